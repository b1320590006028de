// The box's own copy and paste: a copy keeps its pictures whole into another window of this run or of
// another, a pasted page is bounded before it is parsed, and every picture a paste cannot bring is
// said; a save never drops a picture without a word.
#include "frame/docdoubles.h"
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/childprocess.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/testdata.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QDataStream>
#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <unistd.h>
#include <memory>
#include <vector>

namespace kv {
namespace {

using test::FakeBox;

class Clipboard : public test::DocumentFileTest {
protected:
  // A window holding "甲", a photo, "乙", a PNG and "丙", each picture inserted from its file; the
  // pictures' files' bytes, in order.
  std::vector<QByteArray> fillWithPictures(DocumentBox& box) {
    const std::vector<QByteArray> files{test::photoJpeg(QSize(320, 240), 7), test::pngOf(40, 30, Qt::red)};
    DocumentCommands cmds(box);
    QTextCursor c(&box.document());
    c.insertText(QStringLiteral("甲"));
    box.setTextCursor(c);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const QString path = file(QStringLiteral("p%1").arg(i));
      EXPECT_TRUE(test::writeFile(path, files[i]));
      common.openAnswers.push_back(path);
      cmds.rtcq_Click(ports);
      QTextCursor after = box.textCursor();
      after.insertText(i == 0 ? QStringLiteral("乙") : QStringLiteral("丙"));
      box.setTextCursor(after);
    }
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    return files;
  }
  // The pictures' own bytes of the file `path` as 打开文件 reads it, in order.
  std::vector<QByteArray> savedPictures(const QString& path) {
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    std::vector<QByteArray> out;
    for (const QTextImageFormat& f : test::picturesIn(box.document())) out.push_back(pictureBytes(box.document(), f.name()));
    return out;
  }
  // Pastes `mime` into a new window and saves it as `name`; the saved file's path.
  QString pasteAndSave(const QMimeData& mime, const QString& name, const QString& expectedText) {
    FakeBox into(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(into);
    EXPECT_TRUE(cmds.insertMimeData(mime, true, ports));
    EXPECT_EQ(into.text(), expectedText);
    const QString path = file(name);
    common.saveAnswers.push_back(path);
    EXPECT_TRUE(cmds.save(ports));
    return path;
  }
};

const QString kPictureText = QStringLiteral("甲\uFFFC乙\uFFFC丙");

// Ctrl+A, Ctrl+C in one window, Ctrl+V in another: the same text and the same pictures, whose own bytes
// the save writes; nothing is asked or said.  The copy's page (for other programs) carries them too.
TEST_F(Clipboard, ACopysPicturesArePastedWholeIntoAnotherWindowAndSaved) {
  FakeBox from(cls::Exercise, QStringLiteral("整数出题自动化"));
  const std::vector<QByteArray> files = fillWithPictures(from);
  ASSERT_EQ(from.text(), kPictureText);
  from.select(0, from.document().characterCount() - 1);
  const auto mime = DocumentCommands(from).selectionMimeData();
  EXPECT_EQ(mime->text(), QStringLiteral("甲乙丙"));
  EXPECT_EQ(savedPictures(pasteAndSave(*mime, QStringLiteral("pasted.rtf"), kPictureText)), files);
  // The page alone, as another program that reads no RTF would offer it back.
  QMimeData page;
  page.setHtml(mime->html());
  EXPECT_EQ(savedPictures(pasteAndSave(page, QStringLiteral("page.rtf"), kPictureText)).size(), 2u);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  EXPECT_TRUE(dlg.okAnswers.empty());
}

// Through the real windows: Ctrl+A and Ctrl+X in one, Ctrl+V in another; the cut leaves its window
// empty, and the other saves the same pictures' bytes.
TEST_F(Clipboard, TheWindowsOwnCutAndPasteKeepThePictures) {
  test::ViewDialogs viewDialogs(dlg);
  DocumentView from(cls::Exercise, QStringLiteral("整数出题自动化")), into(cls::Paper, QStringLiteral("试卷出题自动化"));
  from.show();
  into.show();
  const std::vector<QByteArray> files = fillWithPictures(from);
  const auto keys = [](QTextEdit& box, std::initializer_list<Qt::Key> pressed) {
    for (const Qt::Key k : pressed) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
      QApplication::sendEvent(&box, &press);
    }
    QApplication::processEvents();
  };
  keys(*from.richTextBox(), {Qt::Key_A, Qt::Key_X});
  EXPECT_EQ(from.richTextBox()->toPlainText(), QString());
  keys(*into.richTextBox(), {Qt::Key_V});
  EXPECT_EQ(into.richTextBox()->toPlainText(), kPictureText);
  const QString path = file(QStringLiteral("into.rtf"));
  common.saveAnswers.push_back(path);
  ASSERT_TRUE(into.documentCommands().save(ports));
  EXPECT_EQ(savedPictures(path), files);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// A paste is one step for Ctrl+Z, whatever the window held: into a new window, into one she emptied
// (Ctrl+A and Delete, or Ctrl+X), into one that holds text.  One Ctrl+Z takes the paste back, and the
// history before it stays: the next brings back what she emptied.  Through the real window's keys.
TEST_F(Clipboard, APasteIsOneUndoStepAndKeepsTheHistoryBeforeIt) {
  test::ViewDialogs viewDialogs(dlg);
  FakeBox source(cls::Exercise, QStringLiteral("整数出题自动化"));
  fillWithPictures(source);
  source.select(0, source.document().characterCount() - 1);
  struct Case {
    const char* what;
    QString typed;                     // typed into the window first
    std::vector<Qt::Key> emptiedBy;    // with Ctrl, after typing
    QString afterPaste, afterOneUndo, afterTwoUndos;
  };
  const QString typed = QStringLiteral("3＋4＝7");
  const std::vector<Case> cases = {
      {"a new window", {}, {}, kPictureText, QString(), QString()},
      {"emptied by Ctrl+A and Delete", typed, {Qt::Key_A, Qt::Key_Delete}, kPictureText, QString(), typed},
      {"emptied by Ctrl+A and Ctrl+X", typed, {Qt::Key_A, Qt::Key_X}, kPictureText, QString(), typed},
      {"holding text", typed, {}, typed + kPictureText, typed, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
    into.show();
    QTextEdit& box = *into.richTextBox();
    const auto press = [&box](Qt::Key k, Qt::KeyboardModifiers m, const QString& text = {}) {
      QKeyEvent e(QEvent::KeyPress, k, m, text);
      QApplication::sendEvent(&box, &e);
      QApplication::processEvents();
    };
    for (const QChar ch : c.typed) press(Qt::Key_unknown, Qt::NoModifier, QString(ch));
    for (const Qt::Key k : c.emptiedBy) press(k, k == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier);
    // The copy is put on the clipboard after a cut, which puts its own there.
    QGuiApplication::clipboard()->setMimeData(DocumentCommands(source).selectionMimeData().release());
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), c.afterPaste);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), c.afterOneUndo);
    if (!c.afterOneUndo.isEmpty() || !c.afterTwoUndos.isEmpty() || !c.typed.isEmpty()) {
      press(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(box.toPlainText(), c.afterTwoUndos);
    }
    // What she typed and the paste all taken back, the window is as it was made: nothing unsaved.
    if (c.afterTwoUndos.isEmpty() && c.typed.isEmpty()) {
      EXPECT_FALSE(into.documentCommands().changed());
    }
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// A page pasted into a new window is one step too: Ctrl+Z leaves the window as it was made (empty,
// nothing unsaved, its page and wrapping its own), Ctrl+Y brings the paste back with its pictures, and
// the steps go on alike.  A page refused once it is read (a picture taller than a document may be laid out)
// leaves the new window as it was, with nothing to undo.  Through the real window's keys.
TEST_F(Clipboard, APagePastedIntoANewWindowIsOneStep) {
  test::ViewDialogs viewDialogs(dlg);
  const QString png = QString::fromLatin1(test::pngOf(20, 10, Qt::red).toBase64());
  const QString page = QStringLiteral("<p>甲<img src=\"data:image/png;base64,%1\">乙</p><p style=\"margin-left:40px\">丙"
                                      "<img src=\"data:image/png;base64,%1\" width=\"40\"></p>")
                           .arg(png);
  DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
  into.show();
  QTextEdit& box = *into.richTextBox();
  const auto press = [&box](Qt::Key k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier);
    QApplication::sendEvent(&box, &e);
    QApplication::processEvents();
  };
  const QTextOption option = box.document()->defaultTextOption();
  const auto pictures = [&box] {
    std::vector<QSize> sizes;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
          const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
          const QImage shown = box.document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
          for (int k = 0; k < it.fragment().length(); ++k) sizes.push_back(shown.size());
        }
    return sizes;
  };
  auto* mime = new QMimeData;
  mime->setHtml(page);
  QGuiApplication::clipboard()->setMimeData(mime);
  press(Qt::Key_V);
  const QString pasted = QStringLiteral("甲\uFFFC乙\n丙\uFFFC");
  const std::vector<QSize> shown{QSize(20, 10), QSize(20, 10)};
  ASSERT_EQ(box.toPlainText(), pasted);
  EXPECT_EQ(pictures(), shown);
  const double indent = box.document()->lastBlock().blockFormat().leftMargin();
  EXPECT_GT(indent, 0);
  EXPECT_TRUE(into.documentCommands().changed());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    press(Qt::Key_Z);
    EXPECT_EQ(box.toPlainText(), QString());
    EXPECT_FALSE(into.documentCommands().changed());
    EXPECT_EQ(box.document()->firstBlock().blockFormat().leftMargin(), 0);
    EXPECT_EQ(box.document()->defaultTextOption().wrapMode(), option.wrapMode());
    EXPECT_FALSE(box.document()->isUndoAvailable());
    press(Qt::Key_Y);
    EXPECT_EQ(box.toPlainText(), pasted);
    EXPECT_EQ(pictures(), shown);
    EXPECT_EQ(box.document()->lastBlock().blockFormat().leftMargin(), indent);
    EXPECT_TRUE(into.documentCommands().changed());
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();

  DocumentView fresh(cls::Paper, QStringLiteral("试卷出题自动化"));
  fresh.show();
  QTextEdit& freshBox = *fresh.richTextBox();
  auto* tall = new QMimeData;
  tall->setHtml(QStringLiteral("<p>甲<img src=\"data:image/png;base64,%1\" width=\"20\" height=\"7000000\"></p>").arg(png));
  QGuiApplication::clipboard()->setMimeData(tall);
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(&freshBox, &paste);
  QApplication::processEvents();
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages.front().startsWith(QStringLiteral("无法粘贴："))) << dlg.messages.front().toStdString();
  EXPECT_EQ(freshBox.toPlainText(), QString());
  EXPECT_FALSE(fresh.documentCommands().changed());
  EXPECT_FALSE(freshBox.document()->isUndoAvailable());
  EXPECT_FALSE(freshBox.document()->isRedoAvailable());
}

// The clipboard's forms written out and read back in a fresh process of this program, as between two
// runs: the same pictures' bytes at its save.
TEST_F(Clipboard, ACopyIsPastedWholeInAnotherRun) {
  if (const char* dir = std::getenv("KALVIMO_TEST_CLIPBOARD")) {
    // The other run: what the first one copied, read from its file, pasted and saved.
    QFile in(QString::fromLocal8Bit(dir) + QStringLiteral("/clipboard"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QDataStream s(&in);
    QStringList formats;
    s >> formats;
    QMimeData mime;
    for (const QString& f : formats) {
      QByteArray bytes;
      s >> bytes;
      mime.setData(f, bytes);
    }
    FakeBox into(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(into);
    ASSERT_TRUE(cmds.insertMimeData(mime, true, ports));
    common.saveAnswers.push_back(QString::fromLocal8Bit(dir) + QStringLiteral("/pasted.rtf"));
    ASSERT_TRUE(cmds.save(ports));
    return;
  }
  FakeBox from(cls::Exercise, QStringLiteral("整数出题自动化"));
  const std::vector<QByteArray> files = fillWithPictures(from);
  from.select(0, from.document().characterCount() - 1);
  const auto mime = DocumentCommands(from).selectionMimeData();
  {
    QFile out(file(QStringLiteral("clipboard")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QDataStream s(&out);
    s << mime->formats();
    for (const QString& f : mime->formats()) s << mime->data(f);
  }
  const QString said = file(QStringLiteral("other-run.log"));
  test::Child other(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                    {"--gtest_filter=Clipboard.ACopyIsPastedWholeInAnotherRun"},
                    test::environmentWith({{"KALVIMO_TEST_CLIPBOARD", QFile::encodeName(dir.path()).toStdString()}}), said);
  ASSERT_TRUE(other.started());
  // Its paste and save take seconds; one that hangs is killed after ten minutes' looks.
  ASSERT_EQ(other.wait(30000), std::optional<int>(0)) << test::fileBytes(said).toStdString();
  EXPECT_EQ(savedPictures(file(QStringLiteral("pasted.rtf"))), files);
}

// What LibreOffice puts on the clipboard as RTF (its letter with a photo, a photo anchored to its
// paragraph, one in a styled frame) is pasted as 打开文件 opens the same file: the same text and
// photo, saved with the same bytes, and the same words about what it cannot keep.
TEST_F(Clipboard, LibreOfficesRtfIsPastedAsItsFileOpens) {
  for (const char* name : {"libreoffice-letter-with-photo.rtf", "libreoffice-photo-anchored-to-paragraph.rtf",
                           "libreoffice-photo-in-styled-frame.rtf"}) {
    SCOPED_TRACE(name);
    const QByteArray rtf = test::dataFile(name);
    const QString path = file(QString::fromLatin1(name));
    ASSERT_TRUE(test::writeFile(path, rtf));
    FakeBox opened(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands openedCmds(opened);
    dlg.messages.clear();
    open(openedCmds, path);
    const QStringList openedSaid = dlg.messages;
    dlg.messages.clear();
    QMimeData mime;
    mime.setData(QStringLiteral("text/rtf"), rtf);
    const QString saved = pasteAndSave(mime, QStringLiteral("pasted-") + QString::fromLatin1(name), opened.text());
    const QStringList pastedSaid = dlg.messages;
    EXPECT_EQ(savedPictures(saved), savedPictures(path));
    ASSERT_EQ(pastedSaid.size(), openedSaid.size());
    // The same lines, but for the last: what was pasted, not what the next save will ask.
    if (!openedSaid.isEmpty()) {
      EXPECT_EQ(pastedSaid[0].section(u'\n', 0, -2), openedSaid[0].section(u'\n', 1, -2));
    }
  }
}

// A document showing a picture it holds no data for (a copy made elsewhere without its pictures) is
// not saved without her word: 取消 writes nothing, 确定 writes the rest.
TEST_F(Clipboard, ASaveThatWouldDropAPictureAsksFirst) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QTextCursor c(&box.document());
  c.insertText(QStringLiteral("甲"));
  QTextImageFormat broken;
  broken.setName(QStringLiteral("kvpicture-nowhere"));
  c.insertImage(broken);
  c.insertText(QStringLiteral("乙"));
  DocumentCommands cmds(box);
  const QString path = file(QStringLiteral("a.rtf"));
  common.saveAnswers = {path, path};
  EXPECT_FALSE(cmds.save(ports));
  EXPECT_FALSE(QFile::exists(path));
  dlg.okAnswers.push_back(true);
  EXPECT_TRUE(cmds.save(ports));
  EXPECT_EQ(dlg.prompts, QStringList(2, missingPicturesPrompt(1)));
  EXPECT_TRUE(QFile::exists(path));
}

// A page whose one picture is a data: address of 100 MB is decided within the window's bound, its
// picture left out and said; what the page names by a relative path, by the plain path of a file that
// is no picture, and a photo cut short are said by their causes, the photo pasted as far as it reads.
TEST_F(Clipboard, APastedPagesPicturesAreBoundedAndEachLossSaid) {
  {
    QString page = QStringLiteral("<p>甲<img src=\"data:image/png;base64,");
    page += QString(100 * 1024 * 1024, u'A');
    page += QStringLiteral("\">乙</p>");
    QMimeData mime;
    mime.setHtml(page);
    page.clear();
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    dlg.messages.clear();
    kv::testing::CpuClock clock;
    ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(box.text(), QStringLiteral("甲乙"));
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。")});
  }
  dlg.messages.clear();
  const QByteArray photo = test::photoJpeg(QSize(640, 480), 3);
  const QString cut = file(QStringLiteral("cut.jpg")), text = file(QStringLiteral("notes.txt")), whole = file(QStringLiteral("whole.png"));
  ASSERT_TRUE(test::writeFile(cut, photo.left(photo.size() / 2)));
  ASSERT_TRUE(test::writeFile(text, "not a picture"));
  ASSERT_TRUE(test::writeFile(whole, test::pngOf(20, 10, Qt::blue)));
  QMimeData mime;
  mime.setHtml(QStringLiteral("<p>甲<img src=\"images/a.png\"><img src=\"%1\">乙<img src=\"%2\"><img src=\"%3\">丙</p>")
                   .arg(text, QUrl::fromLocalFile(cut).toString(), whole));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("甲乙\uFFFC\uFFFC丙"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片的文件找不到或无法打开，无法粘贴。\n"
                                                     "1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n"
                                                     "1 个图片的数据不完整，只显示了能读出的部分。\n"
                                                     "其余内容已经粘贴。")});
  // Pictures a page names are held together while they decode: past a picture file's bound together,
  // the rest are too large, each within it alone.
  dlg.messages.clear();
  const qsizetype most = kMaxPictureFileBytes * 3 / 5;
  const QString first = file(QStringLiteral("first.bmp")), second = file(QStringLiteral("second.bmp"));
  // Each starts as a bitmap of one pixel (its head shows a picture, so it is read whole) of no colour
  // depth a bitmap has: no decoder takes it.
  QByteArray head(54, '\0');
  const auto le = [&head](int at, quint32 v, int bytes) {
    for (int k = 0; k < bytes; ++k) head[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  head[0] = 'B';
  head[1] = 'M';
  le(10, 54, 4);  // where its pixels start
  le(14, 40, 4);  // the information header Windows writes
  le(18, 1, 4);
  le(22, 1, 4);
  le(26, 1, 2);  // one plane, 0 bits a pixel
  for (const QString& f : {first, second}) {
    ASSERT_TRUE(test::writeFile(f, head));
    ASSERT_EQ(::truncate(QFile::encodeName(f).constData(), most), 0);
  }
  QMimeData two;
  two.setHtml(QStringLiteral("<p>丁<img src=\"%1\"><img src=\"%2\"></p>").arg(first, second));
  FakeBox other(cls::Exercise, QStringLiteral("整数出题自动化"));
  ASSERT_TRUE(DocumentCommands(other).insertMimeData(two, true, ports));
  EXPECT_EQ(other.text(), QStringLiteral("丁"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片太大，这台电脑无法显示，无法粘贴。\n"
                                                     "1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n"
                                                     "其余内容已经粘贴。")});
}

// A page's data: addresses are taken out of the page wherever a tag holds them (quoted, bare, in
// url(…)), never out of its text.
TEST(PastedPage, DataAddressesAreTakenOutOfTagsOnly) {
  const QString page = QStringLiteral("<p>写作 x=\"data:a,b\"</p><img src=\"data:image/png;base64,QUJD\">"
                                      "<img src=data:,xyz><p style=\"background:url(data:,q)\">。</p>");
  const PastedPage bounded = withoutPageData(page.toUtf8());
  EXPECT_EQ(bounded.html, QStringLiteral("<p>写作 x=\"data:a,b\"</p><img src=\"kvpagedata:0\">"
                                         "<img src=kvpagedata:1><p style=\"background:url(kvpagedata:2)\">。</p>"));
  ASSERT_EQ(bounded.data.size(), 3u);
  EXPECT_EQ(pastedPictureBytes(QStringLiteral("kvpagedata:0"), bounded).value_or(QByteArray()), QByteArray("ABC"));
  EXPECT_EQ(pastedPictureBytes(QStringLiteral("kvpagedata:1"), bounded).value_or(QByteArray()), QByteArray("xyz"));
}

// Rich text past a document's bounds is refused whole, the document unchanged; RTF that is not RTF
// leaves the page or the text to be pasted.
TEST_F(Clipboard, PastedRtfIsJudgedAsAnOpenedFileIs) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("一二"));
  box.select(1, 1);
  const QByteArray many = "{\\rtf1\\ansi " + QByteArray(kMaxParagraphChars + 1, 'x') + "}";
  QMimeData mime;
  mime.setData(QStringLiteral("text/rtf"), many);
  EXPECT_FALSE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("一二"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("无法粘贴：粘贴的内容中有一段文字太长"))) << dlg.messages[0].toStdString();
  EXPECT_TRUE(dlg.messages[0].endsWith(QStringLiteral("文档没有改动。"))) << dlg.messages[0].toStdString();
  dlg.messages.clear();
  QMimeData notRtf;
  notRtf.setData(QStringLiteral("text/rtf"), "plain words");
  notRtf.setText(QStringLiteral("三"));
  EXPECT_TRUE(DocumentCommands(box).insertMimeData(notRtf, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("一三二"));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

using test::FakeBox;

// Another program's offer as the platform hands it over: each form it names either comes or ends in a
// fault.
class PlayedOffer final : public OfferPort {
public:
  std::map<QString, std::expected<QByteArray, OfferFault>> forms;
  QStringList formats() const override {
    QStringList out;
    for (const auto& [format, form] : forms) out << format;
    return out;
  }
  bool has(const QString& format) const override { return forms.contains(format); }
  std::expected<OfferedBytes, OfferFailure> read(const QString& format, qint64 most, const OfferProgress&) override {
    const auto& form = forms.at(format);
    if (!form) return std::unexpected(form.error());
    if (form->size() > most) return std::unexpected(OfferFault::TooLarge);
    return OfferedBytes{*form, nullptr};
  }
};

const QString kSaveElsewhere = QStringLiteral("可以在那个程序中把内容保存为文件，再用“打开文件”打开。");

// An offered form that does not come (refused or ended early by the other program, silent, too large,
// or named and read empty) is said with what she can do, and the document is unchanged: never nothing
// without a word.  Where text is offered beside it, the text comes and what did not is said; a program
// gone silent is not waited for a second time.
TEST_F(Clipboard, AnOfferThatDoesNotComeIsSaidAndChangesNothing) {
  struct Case {
    const char* what;
    QString format;
    std::expected<QByteArray, OfferFault> form;
    QString said;
    QString besideText;  // what is said when text beside it came (empty: nothing comes)
  };
  const QString refused = QStringLiteral("复制这些内容的程序没有把内容完整地交出来（它可能已经关闭，或者内容太大）。");
  const QString pageMost = QStringLiteral("粘贴的内容太大（超过 %1 MB）。").arg((2 * (kMaxPictureFileBytes / 3 * 4 + kMaxRtfBytes)) >> 20);
  const std::vector<Case> cases = {
      {"a letter its program stopped sending", QStringLiteral("text/rtf"), std::unexpected(OfferFault::Refused),
       QStringLiteral("无法粘贴：") + refused + QStringLiteral("文档没有改动。\n") + kSaveElsewhere,
       QStringLiteral("带格式的内容没有粘贴：") + refused + QStringLiteral("已粘贴它提供的文字。")},
      {"a letter whose program went silent", QStringLiteral("application/rtf"), std::unexpected(OfferFault::Stalled),
       QStringLiteral("无法粘贴：复制这些内容的程序在 20 秒内没有交出内容。文档没有改动。\n") + kSaveElsewhere, {}},
      {"a page past what a paste may take", QStringLiteral("text/html"), std::unexpected(OfferFault::TooLarge),
       QStringLiteral("无法粘贴：") + pageMost + QStringLiteral("文档没有改动。\n") + kSaveElsewhere,
       QStringLiteral("网页格式的内容没有粘贴：") + pageMost + QStringLiteral("已粘贴它提供的文字。")},
      {"a page handed over empty", QStringLiteral("text/html"), QByteArray(),
       QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n") + kSaveElsewhere,
       QStringLiteral("网页格式的内容没有粘贴：复制这些内容的程序交出的内容是空的。已粘贴它提供的文字。")},
      {"a picture its program refused", QStringLiteral("image/png"), std::unexpected(OfferFault::Refused),
       QStringLiteral("无法粘贴：") + refused + QStringLiteral("文档没有改动。\n可以在那个程序中把图片保存为文件，再用“插入对象”插入。"),
       QStringLiteral("图片没有粘贴：") + refused + QStringLiteral("已粘贴它提供的文字。")},
  };
  for (const Case& c : cases)
    for (const bool beside : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (beside ? ", text beside it" : ", alone"));
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      box.setText(QStringLiteral("一二"));
      box.select(1, 2);
      PlayedOffer offer;
      offer.forms.emplace(c.format, c.form);
      if (beside) offer.forms.emplace(QStringLiteral("text/plain"), QByteArray("plain words"));
      dlg.messages.clear();
      const bool comes = beside && !c.besideText.isEmpty();
      EXPECT_EQ(DocumentCommands(box).insertOffer(offer, true, ports), comes);
      EXPECT_EQ(dlg.messages, QStringList{comes ? c.besideText : c.said});
      EXPECT_EQ(box.text(), comes ? QStringLiteral("一plain words") : QStringLiteral("一二"));
    }
  // The toolkit's own clipboard gives an empty form where its transfer ended early.
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData emptied;
  emptied.setData(QStringLiteral("text/rtf"), QByteArray());
  dlg.messages.clear();
  EXPECT_FALSE(DocumentCommands(box).insertMimeData(emptied, true, ports));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n") + kSaveElsewhere});
  EXPECT_EQ(box.text(), QString());
}

// An offer that holds no form a paste reads is said, a picture by its format; an offer of nothing at
// all is nothing to paste.
TEST_F(Clipboard, AnOfferOfNothingReadableIsSaid) {
  struct Case {
    QString format;
    QString said;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("image/avif"), QStringLiteral("无法粘贴：这种图片格式（AVIF）无法粘贴，文档没有改动。\n"
                                                    "可以在那个程序中把图片另存为 PNG 或 JPEG 文件，再用“插入对象”插入。")},
      {QStringLiteral("image/heic"), QStringLiteral("无法粘贴：这种图片格式（HEIC）无法粘贴，文档没有改动。\n"
                                                    "可以在那个程序中把图片另存为 PNG 或 JPEG 文件，再用“插入对象”插入。")},
      {QStringLiteral("application/x-garbage-7"),
       QStringLiteral("无法粘贴：剪贴板上的内容不是本程序能读取的格式（文字、带格式的文字、网页或图片），文档没有改动。\n") + kSaveElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.toStdString());
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("一二"));
    PlayedOffer offer;
    offer.forms.emplace(c.format, QByteArray("\x00\x01\x02", 3));
    dlg.messages.clear();
    EXPECT_FALSE(DocumentCommands(box).insertOffer(offer, true, ports));
    EXPECT_EQ(dlg.messages, QStringList{c.said});
    EXPECT_EQ(box.text(), QStringLiteral("一二"));
  }
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  PlayedOffer nothing;
  dlg.messages.clear();
  EXPECT_FALSE(DocumentCommands(box).insertOffer(nothing, true, ports));
  EXPECT_TRUE(dlg.messages.isEmpty());
}

// A picture offered as a picture (a screenshot, a viewer's copy) comes as 插入对象 brings its file: its
// pixels shown and its own bytes saved.  Offered beside a page that names it by its web address (a
// browser's copy of a picture), it comes from its data; damaged, it is said as what was pasted.
TEST_F(Clipboard, APictureOfferedAsAPictureComes) {
  QImage drawn(23, 17, QImage::Format_RGB32);
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(x * 11, y * 15, (x * y) & 255));
  const QByteArray png = test::pngOf(drawn);
  for (const bool browser : {false, true}) {
    SCOPED_TRACE(browser ? "a browser's copy" : "a screenshot");
    QMimeData mime;
    mime.setData(QStringLiteral("image/png"), png);
    if (browser) mime.setHtml(QStringLiteral("<meta charset='utf-8'><img src=\"https://example.com/cat.png\" alt=\"猫\"/>"));
    dlg.messages.clear();
    const QString saved = pasteAndSave(mime, browser ? QStringLiteral("browser.rtf") : QStringLiteral("shot.rtf"), QStringLiteral("\uFFFC"));
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    EXPECT_EQ(savedPictures(saved), std::vector<QByteArray>{png});
    FakeBox opened(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(opened);
    open(cmds, saved);
    const auto shown = test::picturesIn(opened.document());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(opened.document().resource(QTextDocument::ImageResource, QUrl(shown[0].name())).value<QImage>().convertToFormat(QImage::Format_RGB32),
              drawn);
  }
  // A page with words beside its picture is the page: its web picture is said, its words come.
  QMimeData page;
  page.setHtml(QStringLiteral("<p>看这只猫<img src=\"https://example.com/cat.png\"></p>"));
  page.setData(QStringLiteral("image/png"), png);
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  dlg.messages.clear();
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(page, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("看这只猫"));
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("1 个图片是网上的图片"))) << dlg.messages[0].toStdString();
  QMimeData damaged;
  damaged.setData(QStringLiteral("image/png"), png.left(20));
  dlg.messages.clear();
  EXPECT_FALSE(DocumentCommands(box).insertMimeData(damaged, true, ports));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("无法粘贴图片：粘贴的内容不是可以读取的图片。文档没有改动。")});
}

// A picture offered as a picture is said as 插入对象 says the same bytes as a file: cut short, kept only
// as large as it is shown (the document's pictures near their bound), refused; the file's name and
// "这个文件" in the words of the paste are what was pasted.
TEST_F(Clipboard, APictureOfferedAsAPictureIsSaidAsItsFileIs) {
  const QByteArray photo = test::photoJpeg(QSize(1200, 900), 5);
  const auto holding = [](FakeBox& box, qsizetype bytes) {
    QTextCursor c(&box.document());
    addPicture(box.document(), QStringLiteral("held"), QImage(), QByteArray("\xFF\xD8") + QByteArray(bytes, '\0'));
    QTextImageFormat f;
    f.setName(QStringLiteral("held"));
    f.setWidth(10);
    f.setHeight(10);
    c.insertImage(f);
    box.setTextCursor(c);
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    qsizetype held;  // bytes the document's pictures already keep
  };
  const std::vector<Case> cases = {
      {"a photo cut short", photo.first(photo.size() * 2 / 3), 0},
      {"a photo past what the pictures may keep", photo, kMaxPictureDataBytes - photo.size() / 2},
      {"bytes that are no picture", QByteArray(5000, 'z'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = file(QStringLiteral("相片.jpg"));
    ASSERT_TRUE(test::writeFile(path, c.bytes));
    FakeBox inserted(cls::Exercise, QStringLiteral("整数出题自动化")), pasted(cls::Exercise, QStringLiteral("整数出题自动化"));
    if (c.held > 0) {
      holding(inserted, c.held);
      holding(pasted, c.held);
    }
    dlg.messages.clear();
    common.openAnswers.push_back(path);
    DocumentCommands(inserted).rtcq_Click(ports);
    ASSERT_EQ(dlg.messages.size(), 1);
    QString expected = dlg.messages.front();
    const bool came = expected.startsWith(QStringLiteral("插入图片："));
    expected.replace(QStringLiteral("插入图片：相片.jpg\n"), QStringLiteral("粘贴图片："))
        .replace(QStringLiteral("无法插入图片：") + path + QStringLiteral("\n"), QStringLiteral("无法粘贴图片："))
        .replace(QStringLiteral("这个文件"), QStringLiteral("粘贴的内容"));
    if (!came) expected += QStringLiteral("文档没有改动。");
    QMimeData mime;
    mime.setData(QStringLiteral("image/jpeg"), c.bytes);
    dlg.messages.clear();
    EXPECT_EQ(DocumentCommands(pasted).insertMimeData(mime, true, ports), came);
    EXPECT_EQ(dlg.messages, QStringList{expected});
    EXPECT_EQ(pasted.text(), inserted.text());
  }
}

// 编辑 > 粘贴 reads another program's clipboard as the box's paste does where the program reads it
// itself: its text comes in place of the selection, a text handed over empty is said.
TEST_F(Clipboard, TheMenusPasteReadsAnotherProgramsOfferItself) {
  struct Case {
    const char* what;
    std::expected<QByteArray, OfferFault> text;
    QString after;
    QStringList said;
  };
  const std::vector<Case> cases = {
      {"its text", QByteArray("七八"), QStringLiteral("一七八"), {}},
      {"its text handed over empty", QByteArray(), QStringLiteral("一二"),
       {QStringLiteral("无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n") + kSaveElsewhere}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("一二"));
    box.select(1, 2);
    clip.setText(QStringLiteral("toolkit's text"));
    ports.clipboardOffer = [&c] {
      auto offer = std::make_unique<PlayedOffer>();
      offer->forms.emplace(QStringLiteral("text/plain"), c.text);
      return offer;
    };
    dlg.messages.clear();
    DocumentCommands(box).ohmh_Click(ports);
    ports.clipboardOffer = nullptr;
    EXPECT_EQ(box.text(), c.after);
    EXPECT_EQ(dlg.messages, c.said);
  }
}

// 编辑 > 拷贝 and 剪切 give the text without the pictures' marks, and 粘贴 puts no such mark in.
TEST_F(Clipboard, TheMenusTextHoldsNoPictureMarks) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  fillWithPictures(box);
  box.select(0, box.document().characterCount() - 1);
  DocumentCommands cmds(box);
  cmds.rfmh_Click(ports);
  EXPECT_EQ(clip.text(), QStringLiteral("甲乙丙"));
  cmds.ueav_Click(ports);
  EXPECT_EQ(clip.text(), QStringLiteral("甲乙丙"));
  EXPECT_EQ(box.text(), QString());
  clip.setText(QStringLiteral("一\uFFFC二\uFFFC"));
  cmds.ohmh_Click(ports);
  EXPECT_EQ(box.text(), QStringLiteral("一二"));
  QMimeData text;
  text.setText(QStringLiteral("\uFFFC三"));
  EXPECT_TRUE(cmds.insertMimeData(text, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("一二三"));
}

// Pasted RTF cut short is said as what was pasted, not as a file; a page whose data: address never
// closes is decided at once, the address not read.
TEST_F(Clipboard, CutRtfAndAnUnclosedAddressAreSaidAsPasted) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData cut;
  cut.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\pard \\u30002?\\u20057?\\par \\u19993?");
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(cut, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("甲乙\n丙"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("粘贴的内容不完整（在中途结束），后面的内容可能已经丢失。\n其余内容已经粘贴。")});
  QByteArray page;
  page.reserve(300 * 1024 * 1024 + 64);
  page += "<p>\xE4\xB8\x81<img src=\"data:image/png;base64,iVBORw0KGgo";
  page.append(300 * 1024 * 1024, 'A');
  QMimeData unclosed;
  unclosed.setData(QStringLiteral("text/html"), page);
  page.clear();
  FakeBox other(cls::Exercise, QStringLiteral("整数出题自动化"));
  dlg.messages.clear();
  kv::testing::CpuClock clock;
  DocumentCommands(other).insertMimeData(unclosed, true, ports);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(other.text(), QStringLiteral("丁"));
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。")});
}

}  // namespace
}  // namespace kv
