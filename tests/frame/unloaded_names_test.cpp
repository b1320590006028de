// No document of the window loads what it names by itself: a page naming photos by plain path costs the
// window what the same page by file: address costs, each file opened only by the program's reader
// (counted from outside the program, by the system's notices of opens); a relative name or a ~ name,
// with a real file there, opens nothing and is said; a document naming a picture by its path, laid
// out, painted, cloned, pasted as a fragment or opened from a file, opens nothing.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/rtfpicture.h"
#include "document/unloadeddocument.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/scripted.h"

#include "core/processortime.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace kv {
namespace {

// The opens of each file in a folder, as the system tells them to a watch on it: whoever opens them,
// this program's reader, Qt's loader or a decoder.
class OpensIn {
public:
  explicit OpensIn(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN), 0);
  }
  ~OpensIn() { ::close(fd_); }
  OpensIn(const OpensIn&) = delete;
  OpensIn& operator=(const OpensIn&) = delete;
  // The opens told so far, by file name (the folder's own opens left out).
  std::map<QString, int> opens() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        if (e->len > 0 && (e->mask & IN_OPEN)) ++opens_[QFile::decodeName(e->name)];
        EXPECT_FALSE(e->mask & IN_Q_OVERFLOW);
        at += sizeof(inotify_event) + e->len;
      }
    return opens_;
  }

private:
  int fd_;
  std::map<QString, int> opens_;
};

double megabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}

// What a paste cost the window: its thread's processor time (the box laid out and painted after it),
// the memory it took at its peak, what it said and what it opened.
struct Pasted {
  double ms = 0, peakMb = 0;
  QString text;
  QStringList said;
  std::map<QString, int> opens;
};

class UnloadedNames : public test::DocumentFileTest {
protected:
  Pasted paste(const QString& page, const QString& watched) {
    test::ViewDialogs views(dlg);
    dlg.messages.clear();
    DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
    into.show();
    QApplication::processEvents();
    QMimeData mime;
    mime.setHtml(page);
    OpensIn watch(watched);
    Pasted out;
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = megabytes("VmRSS:");
    const long long start = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    into.documentCommands().insertMimeData(mime, true, ports);
    QTextEdit& box = *into.richTextBox();
    (void)box.document()->documentLayout()->documentSize();
    // Painted as the window paints it: a picture Qt drew from a name it loaded itself would be loaded here.
    QImage shot(box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    box.viewport()->render(&shot);
    out.ms = static_cast<double>(processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - start) / 1e6;
    out.peakMb = megabytes("VmHWM:") - before;
    out.opens = watch.opens();
    out.text = box.toPlainText();
    out.said = dlg.messages;
    return out;
  }
};

// Five photos of 3000 × 2000, each named three times: by its plain path the page costs the window no
// more than by its file: address, and each file is opened once, by the program's reader alone.
TEST_F(UnloadedNames, APageNamingPhotosByPathCostsWhatItDoesByAddress) {
  const QString folder = file(QStringLiteral("photos"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QStringList paths;
  for (unsigned i = 0; i < 5; ++i) {
    paths << QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
    ASSERT_TRUE(test::writeFile(paths.last(), test::encodedAs(test::photoImage(QSize(3000, 2000), i), "JPEG", false, 90)));
  }
  const auto page = [&paths](bool asAddress) {
    QString html = QStringLiteral("<p>甲");
    for (int k = 0; k < 3; ++k)
      for (const QString& path : paths)
        html += QStringLiteral("<img src=\"%1\">").arg(asAddress ? QUrl::fromLocalFile(path).toString() : path);
    return html + QStringLiteral("乙</p>");
  };
  const QString shown = QStringLiteral("甲") + QString(15, QChar::ObjectReplacementCharacter) + QStringLiteral("乙");
  std::map<QString, int> once;
  for (const QString& path : paths) once[QFileInfo(path).fileName()] = 1;
  // The address first and last: the picture workers are started, and the cheaper of the two stands.
  Pasted byAddress = paste(page(true), folder);
  const Pasted byPath = paste(page(false), folder);
  const Pasted again = paste(page(true), folder);
  if (again.ms < byAddress.ms) byAddress.ms = again.ms;
  byAddress.peakMb = std::max(byAddress.peakMb, again.peakMb);
  for (const Pasted* p : std::initializer_list<const Pasted*>{&byAddress, &byPath, &again}) {
    EXPECT_EQ(p->text, shown);
    EXPECT_TRUE(p->said.isEmpty()) << p->said.join(u'\n').toStdString();
    EXPECT_EQ(p->opens, once);
  }
  RecordProperty("by_path_ms", std::to_string(byPath.ms));
  RecordProperty("by_address_ms", std::to_string(byAddress.ms));
  RecordProperty("by_path_peak_mb", std::to_string(byPath.peakMb));
  RecordProperty("by_address_peak_mb", std::to_string(byAddress.peakMb));
  EXPECT_LE(byPath.ms, 1.5 * byAddress.ms + 150) << "by address " << byAddress.ms << " ms";
  EXPECT_LE(byPath.peakMb, byAddress.peakMb + 100) << "by address " << byAddress.peakMb << " MB";
}

// A name relative to the working folder, and one from the home folder, each with a real picture there:
// neither is opened (a page's place is not known, so its relative names name no file), and both are
// said.
TEST_F(UnloadedNames, ARelativeOrHomeNameOpensNothingAndIsSaid) {
  const QString folder = file(QStringLiteral("here"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(test::writeFile(QDir(folder).filePath(QStringLiteral("near.png")), test::pngOf(40, 30, Qt::red)));
  ASSERT_TRUE(test::writeFile(QDir(folder).filePath(QStringLiteral("home.png")), test::pngOf(40, 30, Qt::blue)));
  const QString wasHere = QDir::currentPath();
  const QByteArray wasHome = qgetenv("HOME");
  ASSERT_TRUE(QDir::setCurrent(folder));
  qputenv("HOME", QFile::encodeName(folder));
  const Pasted p = paste(QStringLiteral("<p>甲<img src=\"near.png\"><img src=\"./near.png\"><img src=\"~/home.png\">乙</p>"), folder);
  QDir::setCurrent(wasHere);
  qputenv("HOME", wasHome);
  EXPECT_EQ(p.text, QStringLiteral("甲乙"));
  EXPECT_EQ(p.said, QStringList{QStringLiteral("3 个图片的文件找不到或无法打开，无法粘贴。\n其余内容已经粘贴。")});
  EXPECT_TRUE(p.opens.empty()) << p.opens.begin()->first.toStdString();
}

// A document that names a picture by its path, its address, a relative name, shown in the box, painted,
// cloned and painted again, pasted as Qt's own fragment of HTML, and a file of the program's format
// whose field names a picture, opened: the picture's file is never opened.
TEST_F(UnloadedNames, ADocumentNamingAPictureByItsPathOpensNothing) {
  const QString folder = file(QStringLiteral("named"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString picture = QDir(folder).filePath(QStringLiteral("named.png"));
  ASSERT_TRUE(test::writeFile(picture, test::pngOf(60, 40, Qt::green)));
  const QString wasHere = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  OpensIn watch(folder);
  {
    test::ViewDialogs views(dlg);
    DocumentView view(cls::Exercise, QStringLiteral("整数出题自动化"));
    view.show();
    QApplication::processEvents();
    QTextDocument& doc = *view.richTextBox()->document();
    QTextCursor c(&doc);
    for (const QString& name : {picture, QUrl::fromLocalFile(picture).toString(), QStringLiteral("named.png")}) {
      QTextImageFormat f;
      f.setName(name);
      c.insertImage(f);
    }
    c.insertFragment(QTextDocumentFragment::fromHtml(QStringLiteral("<p>乙<img src=\"%1\"><img src=\"named.png\"></p>").arg(picture)));
    (void)doc.documentLayout()->documentSize();
    QImage shot(view.richTextBox()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.richTextBox()->viewport()->render(&shot);
    // The program's own copy, and one as Qt's printing makes it (a child of the document it copies).
    const std::unique_ptr<QTextDocument> copy = copyOfDocument(doc);
    const std::unique_ptr<QTextDocument> printed(doc.clone(&doc));
    QPainter painter(&shot);
    copy->drawContents(&painter);
    printed->drawContents(&painter);
    painter.end();
    // A copy of the box's selection, made as another program would ask for it.
    view.richTextBox()->selectAll();
    const std::unique_ptr<QMimeData> offered = view.documentCommands().selectionMimeData();
    for (const QString& form : offered->formats()) (void)offered->data(form);
  }
  // Its RTF names the picture by a field, as a word processor links one.
  const QString rtf = QDir(folder).filePath(QStringLiteral("linked.rtf"));
  ASSERT_TRUE(test::writeFile(rtf, "{\\rtf1\\ansi{\\field{\\*\\fldinst INCLUDEPICTURE \"" + picture.toUtf8() +
                                       "\" \\\\d}{\\fldrslt }}\\par}"));
  {
    test::FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, rtf);
    (void)box.document().documentLayout()->documentSize();
  }
  QDir::setCurrent(wasHere);
  const auto opens = watch.opens();
  EXPECT_FALSE(opens.contains(QStringLiteral("named.png"))) << opens.at(QStringLiteral("named.png")) << " opens";
}

}  // namespace
}  // namespace kv
