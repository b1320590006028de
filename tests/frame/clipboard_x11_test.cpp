// Ctrl+V in a real document window on an X11 display, another program holding the clipboard: a letter
// it takes longer to hand over than the toolkit waits comes whole; one whose program ends before it is
// handed over is said, the document unchanged; a picture offered alone comes as a picture.  The
// display is the test's own (Xvfb); the other program and the window are this test program run again,
// each a program of its own on that display.
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "support/childprocess.h"
#include "support/hostilefiles.h"
#include "support/testdata.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv {
namespace {

using test::Child;

// What the other program offers, and how.
struct X11Offer {
  const char* name;
  const char* format;
  int answerAfterMs;    // how long it takes to hand the form over
  bool endsFirst;       // it ends before handing it over
  const char* fixture;  // a file LibreOffice wrote, offered as it offers it; none: a letter made here
};

const X11Offer kX11Offers[] = {
    // A word processor writing a letter with photos as RTF takes longer than the toolkit's 5 s.
    {"SlowLetter", "text/rtf", 6500, false, nullptr},
    {"ProgramEndsBeforeHandingOver", "text/rtf", 500, true, nullptr},
    {"PictureAlone", "image/png", 0, false, nullptr},
    // LibreOffice's own RTF: its letter with a photo (and the photo's large second copy), a photo
    // anchored to its paragraph, a photo in a styled frame.
    {"LibreOfficeLetter", "text/rtf", 0, false, "libreoffice-letter-with-photo.rtf"},
    {"LibreOfficeAnchoredPhoto", "text/rtf", 0, false, "libreoffice-photo-anchored-to-paragraph.rtf"},
    {"LibreOfficePhotoInFrame", "text/rtf", 0, false, "libreoffice-photo-in-styled-frame.rtf"},
};

// The letter: words, a photo, and a large second copy of it as a word processor writes one for older
// readers (passed over), about 30 MB.
QByteArray letter() {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard \\u30002?\\u20057?";
  rtf += "{\\*\\shppict{\\pict\\pngblip\\picw40\\pich30 " + test::pngOf(40, 30, Qt::blue).toHex() + "}}";
  rtf += "{\\nonshppict{\\pict\\wmetafile8 " + QByteArray(30 * 1024 * 1024, 'a') + "}}";
  return rtf + "\\par}";
}

// The other program's offer: the form handed over after its time, or the program ending first.
class SlowOffer final : public QMimeData {
public:
  explicit SlowOffer(const X11Offer& o) : o_(o) {}
  QStringList formats() const override { return {QString::fromLatin1(o_.format)}; }
  bool hasFormat(const QString& f) const override { return formats().contains(f); }

protected:
  QVariant retrieveData(const QString& f, QMetaType) const override {
    if (f != QString::fromLatin1(o_.format)) return {};
    QThread::msleep(static_cast<unsigned long>(o_.answerAfterMs));
    if (o_.endsFirst) std::_Exit(0);
    if (o_.fixture) return test::dataFile(o_.fixture);
    return std::strcmp(o_.format, "image/png") == 0 ? test::pngOf(23, 17, Qt::red) : letter();
  }

private:
  const X11Offer& o_;
};

class ClipboardOnX11 : public ::testing::TestWithParam<X11Offer> {
protected:
  static const char* role() { return std::getenv("KALVIMO_TEST_X11_ROLE"); }
  void SetUp() override {
    if (role()) return;
    ASSERT_TRUE(dir_.isValid());
    display_.emplace(dir_.path());
    if (display_->name.empty()) GTEST_SKIP() << display_->error;
  }
  std::unique_ptr<Child> start(const char* as) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::make_unique<Child>(
        QCoreApplication::applicationFilePath().toStdString(),
        std::vector<std::string>{std::string("--gtest_filter=") + info->test_suite_name() + '.' + info->name()},
        test::environmentWith({{"KALVIMO_TEST_X11_ROLE", as}, {"DISPLAY", display_->name}, {"QT_QPA_PLATFORM", "xcb"}}),
        dir_.filePath(QString::fromLatin1(as)));
  }
  QByteArray output(const char* as) {
    QFile f(dir_.filePath(QString::fromLatin1(as)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
  std::optional<test::TestDisplay> display_;
};

// Holds the clipboard until the test ends it.
[[noreturn]] void runOwner(const X11Offer& o) {
  QGuiApplication::clipboard()->setMimeData(new SlowOffer(o));
  std::printf("owner ready\n");
  std::fflush(stdout);
  QApplication::exec();
  std::_Exit(0);
}

// Pastes with Ctrl+V into a real document window.
void runPaster(const X11Offer& o) {
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
  into.show();
  QApplication::processEvents();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(into.richTextBox(), &press);
  QApplication::processEvents();
  const QString text = into.richTextBox()->toPlainText();
  if (o.endsFirst) {
    EXPECT_EQ(text, QString());
    ASSERT_EQ(t.dlg.messages.size(), 1);
    EXPECT_TRUE(t.dlg.messages[0].startsWith(QStringLiteral("无法粘贴：复制这些内容的程序没有把内容完整地交出来"))) << t.dlg.messages[0].toStdString();
    EXPECT_TRUE(t.dlg.messages[0].endsWith(QStringLiteral("再用“打开文件”打开。"))) << t.dlg.messages[0].toStdString();
    return;
  }
  if (o.fixture) {
    // As 打开文件 opens the same file: the same text, the same photo's bytes, the same words of what the
    // document cannot keep.
    const QStringList pastedSaid = t.dlg.messages;
    t.dlg.messages.clear();
    const QString path = t.file(QStringLiteral("letter.rtf"));
    ASSERT_TRUE(test::writeFile(path, test::dataFile(o.fixture)));
    test::FakeBox opened(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(opened);
    t.common.openAnswers.push_back(path);
    cmds.rgyw_Click(t.ports);
    EXPECT_EQ(text, opened.text());
    const auto bytesOf = [](QTextDocument& doc) {
      std::vector<QByteArray> out;
      for (const QTextImageFormat& f : test::picturesIn(doc)) out.push_back(pictureBytes(doc, f.name()));
      return out;
    };
    EXPECT_EQ(bytesOf(*into.richTextBox()->document()), bytesOf(opened.document()));
    ASSERT_EQ(pastedSaid.size(), t.dlg.messages.size());
    // The same lines, but for the last: what was pasted, not what the next save will ask.
    if (!pastedSaid.isEmpty()) {
      EXPECT_EQ(pastedSaid[0].section(u'\n', 0, -2), t.dlg.messages[0].section(u'\n', 1, -2));
    }
    return;
  }
  EXPECT_TRUE(t.dlg.messages.isEmpty()) << t.dlg.messages.join(u'\n').toStdString();
  EXPECT_EQ(text, std::strcmp(o.format, "image/png") == 0 ? QStringLiteral("\uFFFC") : QStringLiteral("甲乙\uFFFC"));
  const auto pictures = test::picturesIn(*into.richTextBox()->document());
  ASSERT_EQ(pictures.size(), 1u);
  const QImage shown = into.richTextBox()->document()->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).value<QImage>();
  EXPECT_EQ(shown.size(), std::strcmp(o.format, "image/png") == 0 ? QSize(23, 17) : QSize(40, 30));
}

TEST_P(ClipboardOnX11, CtrlVBringsTheOfferOrSaysWhyNot) {
  const X11Offer& o = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) runOwner(o);
    runPaster(o);
    return;
  }
  const auto owner = start("owner");
  test::awaitPolls([&] { return output("owner").contains("owner ready") || !owner->running(); }, 1500);
  ASSERT_TRUE(output("owner").contains("owner ready")) << output("owner").toStdString();
  const auto paster = start("paster");
  EXPECT_EQ(paster->wait(6000), std::optional<int>(0)) << output("paster").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Offers, ClipboardOnX11, ::testing::ValuesIn(kX11Offers),
                         [](const ::testing::TestParamInfo<X11Offer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
