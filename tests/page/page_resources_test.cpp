// The page worker opens nothing a page names: backgrounds of the body, a table and a cell, a style's
// background image, a linked style sheet and an @import, however the name is spelt (a path, file:,
// file:///, percent-encoded, through a symlink or sub/../), are answered with nothing in the parse.
// Counted from outside the worker (inotify on the files' folders sees every open of any process); a
// FIFO so named does not block it, and /dev/zero does not feed it.
#include "page/pageworker.h"

#include "document/rtf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kv {
namespace {

// The opens inotify reports of files in the folders watched, from any process, while it lives.
class Opens {
public:
  explicit Opens(const QStringList& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const QString& f : folders) inotify_add_watch(fd_, QFile::encodeName(f).constData(), IN_OPEN);
  }
  ~Opens() { ::close(fd_); }
  Opens(const Opens&) = delete;
  Opens& operator=(const Opens&) = delete;
  bool watching() const { return fd_ >= 0; }
  // The names of the files opened since the last call.
  QStringList taken() {
    QStringList names;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return names;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        names << (e->len > 0 ? QString::fromUtf8(e->name) : QStringLiteral("(the folder)"));
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

private:
  int fd_;
};

// A page that names `name` (a picture) and `sheet` (a style sheet) in every way a page can ask its
// parse for a resource, around text of its own.
QString pageNaming(const QString& name, const QString& sheet) {
  return QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%2\">"
                        "<style>@import \"%2\"; @import url(%2); h1 { background-image: url(%1) }"
                        " p { background: url('%1') }</style></head>"
                        "<body background=\"%1\"><h1>第一题</h1><p style=\"background-image:url(%1)\">小明有 3 本书。</p>"
                        "<table background=\"%1\"><tr><td background=\"%1\">甲</td><td>乙</td></tr></table>"
                        "</body></html>")
      .arg(name, sheet);
}

class PageResources : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid() && other.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // A style sheet that would make the page's text bold and large, and a real picture.
    write(dir.filePath(QStringLiteral("real sheet.css")), "p, td, h1 { font-weight: bold; font-size: 40px; color: red }");
    write(dir.filePath(QStringLiteral("back.png")), QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"));
    write(other.filePath(QStringLiteral("target.css")), "p { font-style: italic }");
    ASSERT_EQ(::symlink(QFile::encodeName(other.filePath(QStringLiteral("target.css"))).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("link.css"))).constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // The worker's answer to `page`, decided within fifteen seconds of waiting (a worker blocked in an
  // open spends no processor time, so its own bound never comes): its RTF, empty where it was refused.
  QByteArray answerOf(const QString& page) {
    QElapsedTimer waited;
    waited.start();
    const auto answer = worker.parse(page, QFont(), [&waited] { return waited.elapsed() < 15000; });
    EXPECT_TRUE(answer.has_value()) << "the page was not decided: " << (answer ? 0 : static_cast<int>(answer.error()));
    if (!answer) return {};
    EXPECT_FALSE(answer->refused.has_value());
    return answer->rtf;
  }

  QTemporaryDir dir, other;
  page::PageWorker worker;
};

TEST_F(PageResources, NoNameAPageGivesIsOpenedAndWhatIsPastedIsAsIfItNamedNothing) {
  Opens opens({dir.path(), other.path(), dir.filePath(QStringLiteral("sub"))});
  ASSERT_TRUE(opens.watching());
  // What the page makes where each name is of no file at all.
  const QByteArray unnamed = answerOf(pageNaming(QStringLiteral("/nonexistent/back.png"), QStringLiteral("/nonexistent/a.css")));
  ASSERT_FALSE(unnamed.isEmpty());
  QTextDocument read;
  ASSERT_TRUE(readRtf(unnamed, read).has_value());
  EXPECT_EQ(read.toPlainText(), QStringLiteral("第一题\n小明有 3 本书。\n甲\n乙\n"));
  const QString png = dir.filePath(QStringLiteral("back.png")), css = dir.filePath(QStringLiteral("real sheet.css"));
  const QString encodedPng = QString::fromLatin1(QUrl::fromLocalFile(png).toEncoded());
  const QString encodedCss = QString::fromLatin1(QUrl::fromLocalFile(css).toEncoded());
  struct Spelling {
    const char* how;
    QString picture, sheet;
  } const spellings[] = {
      {"a path", png, css},
      {"file:", QStringLiteral("file:") + png, QStringLiteral("file:") + css},
      {"file:///", encodedPng, encodedCss},
      {"percent-encoded", QString(png).replace(u'.', QStringLiteral("%2E")), QString(css).replace(u' ', QStringLiteral("%20"))},
      {"sub/../", dir.filePath(QStringLiteral("sub/../back.png")), dir.filePath(QStringLiteral("sub/../real sheet.css"))},
      {"a symlink", png, dir.filePath(QStringLiteral("link.css"))},
      {"a FIFO", dir.filePath(QStringLiteral("fifo")), dir.filePath(QStringLiteral("fifo"))},
      {"a FIFO by file:", QStringLiteral("file://") + dir.filePath(QStringLiteral("fifo")), QStringLiteral("file:") + dir.filePath(QStringLiteral("fifo"))},
      {"devices", QStringLiteral("/dev/zero"), QStringLiteral("/dev/ptmx")},
  };
  (void)opens.taken();
  for (const Spelling& s : spellings) {
    SCOPED_TRACE(s.how);
    EXPECT_TRUE(answerOf(pageNaming(s.picture, s.sheet)) == unnamed) << "what is pasted changed";
    EXPECT_EQ(opens.taken(), QStringList());
  }
}

}  // namespace
}  // namespace kv
