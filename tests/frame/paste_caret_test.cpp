// After a paste the caret stands right after what came: a page with headings, coloured runs, pictures
// named three ways and lists, pasted into a window holding a line, leaves the caret at its very end,
// and what she types next follows it, however late its pictures are put in.
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "support/hostilefiles.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

class PasteCaret : public test::WindowFileTest {
protected:
  test::ViewDialogs viewDialogs_{dlg};
};

void key(QTextEdit& box, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, k, m, text);
  QApplication::sendEvent(&box, &e);
  QApplication::processEvents();
}

void type(QTextEdit& box, const QString& text) {
  for (const QChar c : text) key(box, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// The page: headings, bold and coloured runs, a picture by file:, one by its plain path, one by data:,
// two lists, and paragraphs after them.
QString pageWithPictures(const QString& folder) {
  const QString a = folder + QStringLiteral("/a.png"), b = folder + QStringLiteral("/b.png");
  return QStringLiteral("<h1>标题</h1><p>正文<b>加粗</b><span style='color:#c00'>红色</span></p>"
                        "<p><img src='%1'> 第一张</p><p><img src='%2'> 第二张</p>"
                        "<p><img src='data:image/png;base64,%3'> 第三张</p>"
                        "<ul><li>一</li><li>二</li></ul><ol><li>甲</li><li>乙</li></ol>"
                        "<h2>小结</h2><p>最后一段。</p>")
      .arg(QUrl::fromLocalFile(a).toString(), b, QString::fromLatin1(test::pngOf(4, 3, Qt::green).toBase64()));
}

TEST_F(PasteCaret, APageIntoALineLeavesTheCaretAfterIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"a.png", "b.png"}) {
    QFile f(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::pngOf(6, 4, Qt::blue));
  }
  const QString page = pageWithPictures(folder.path());
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    DocumentView view(cls::Paper, QStringLiteral("试卷出题自动化"));
    view.show();
    QTextEdit& box = *view.richTextBox();
    type(box, QStringLiteral("已有的文字。"));
    auto* mime = new QMimeData;
    mime->setHtml(page);
    mime->setText(QStringLiteral("标题 正文"));
    QGuiApplication::clipboard()->setMimeData(mime);
    dlg.messages.clear();
    key(box, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(box.toPlainText().endsWith(QStringLiteral("最后一段。"))) << box.toPlainText().toStdString();
    EXPECT_EQ(box.textCursor().position(), box.document()->characterCount() - 1);
    type(box, QStringLiteral("补充"));
    EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("最后一段。补充"))) << box.toPlainText().toStdString();
  }
}

}  // namespace
}  // namespace kv
