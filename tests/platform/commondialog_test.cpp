#include "platform/commondialog.h"
#include "platform/fontdialog.h"
#include "platform/translations.h"
#include "support/scripted.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTreeView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(CommonDialog, FiltersBecomeQtFilters) {
  struct Case {
    QString filter, qt;
  };
  const Case cases[] = {
      {QStringLiteral("RTF文件(*.rtf)|*.rtf|TXT文件(*.txt)|*.txt"), QStringLiteral("RTF文件 (*.rtf);;TXT文件 (*.txt)")},
      {QStringLiteral("图片文件|*.png;*.jpg"), QStringLiteral("图片文件 (*.png *.jpg)")},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(qtFileFilter(c.filter), c.qt);
}

TEST(CommonDialog, TypedNameGetsTheChosenFiltersSuffix) {
  struct Case {
    QString path, filter, out;
  };
  const QString rtf = QStringLiteral("RTF文件 (*.rtf)"), txt = QStringLiteral("TXT文件 (*.txt)");
  const Case cases[] = {
      {QStringLiteral("/home/t/练习"), rtf, QStringLiteral("/home/t/练习.rtf")},
      {QStringLiteral("/home/t/练习"), txt, QStringLiteral("/home/t/练习.txt")},
      {QStringLiteral("/home/t/练习.rtf"), rtf, QStringLiteral("/home/t/练习.rtf")},
      {QStringLiteral("/home/t/练习.doc"), rtf, QStringLiteral("/home/t/练习.doc")},
      {QStringLiteral("/home/t.d/练习"), rtf, QStringLiteral("/home/t.d/练习.rtf")},
      {QStringLiteral("/home/t/练习"), QStringLiteral("所有文件 (*)"), QStringLiteral("/home/t/练习")},
      {QString(), rtf, QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(withFilterSuffix(c.path, c.filter), c.out) << c.path.toStdString();
}

// Answers the next modal dialog of type D: `act` runs on it once it is up.
template <class D>
void onNextModal(std::function<void(D*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(d);
    }
  });
  timer->start(10);
}

TEST(CommonDialog, SaveDialogAddsSuffixAndAsksBeforeReplacing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QtCommonDialog common;
  const QString filter = QStringLiteral("RTF文件(*.rtf)|*.rtf|TXT文件(*.txt)|*.txt");
  QString typed = QStringLiteral("练习");
  const std::function<void(QFileDialog*)> typeName = [&dir, &typed](QFileDialog* fd) {
    fd->setDirectory(dir.path());
    // Typed into the name box, as a teacher would (selecting waits for the folder to load).
    auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(typed);
    QMetaObject::invokeMethod(fd, "accept");
  };
  onNextModal<QFileDialog>(typeName);
  const QString first = common.saveFileName(filter);
  EXPECT_EQ(first, dir.filePath(QStringLiteral("练习.rtf")));

  // The file now exists: the dialog asks before replacing it; "否" keeps the dialog open.
  QFile f(first);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  typed = QStringLiteral("练习.rtf");
  bool asked = false;
  onNextModal<QFileDialog>([&](QFileDialog* fd) {
    onNextModal<QMessageBox>([&](QMessageBox* mb) {
      asked = true;
      mb->button(QMessageBox::Yes)->click();
    });
    typeName(fd);
  });
  EXPECT_EQ(common.saveFileName(filter), first);
  EXPECT_TRUE(asked);
}

// The open and save dialogs start in the user's documents folder (the home folder where there is
// none), and from then on in the folder of the file last chosen in either of them; a folder that
// has gone since gives way to the documents folder again.
TEST(CommonDialog, DialogsStartInTheFolderLastUsed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("五年级")));
  const QString folder = dir.filePath(QStringLiteral("五年级"));
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
  forgetDialogFolder();
  EXPECT_EQ(dialogStartFolder(), documents);
  rememberDialogFolder(folder + QStringLiteral("/练习.rtf"));
  EXPECT_EQ(dialogStartFolder(), folder);
  rememberDialogFolder(QString());  // a cancelled dialog chose nothing
  EXPECT_EQ(dialogStartFolder(), folder);

  // The dialogs open there (both take the folder from dialogStartFolder).
  QtCommonDialog common;
  QString startedIn;
  onNextModal<QFileDialog>([&startedIn](QFileDialog* fd) {
    startedIn = fd->directory().absolutePath();
    fd->reject();
  });
  EXPECT_TRUE(common.saveFileName(QStringLiteral("RTF文件(*.rtf)|*.rtf")).isEmpty());
  EXPECT_EQ(startedIn, folder);

  ASSERT_TRUE(QDir(folder).removeRecursively());
  EXPECT_EQ(dialogStartFolder(), documents);
  forgetDialogFolder();
}

// The entries of the context menu that `view` opens over its first row, read as it stands open.
QStringList contextMenuTexts(QAbstractItemView* view) {
  QStringList out;
  QTimer::singleShot(50, [&out] {
    if (QWidget* menu = QApplication::activePopupWidget()) {
      for (const QAction* a : menu->actions()) out << a->text();
      menu->close();
    }
  });
  const QPoint at = view->visualRect(view->model()->index(0, 0, view->rootIndex())).center();
  QMetaObject::invokeMethod(view, "customContextMenuRequested", Q_ARG(QPoint, at));
  return out;
}

// Every text a person reads on `dialog` besides the names of files and faces: labels, buttons,
// group titles, tool tips, menu entries (the context menus included), combo entries and the
// headings and cells of its views (a view of several columns without its first, the names; the
// sidebar of places without the entries that are a folder's own name; `skipView` not at all).
QStringList readableTexts(QWidget& dialog, const QString& skipView = {}) {
  QStringList out{dialog.windowTitle()};
  for (const QWidget* w : dialog.findChildren<QWidget*>()) out << w->toolTip();
  for (const QLabel* w : dialog.findChildren<QLabel*>()) out << w->text();
  for (const QAbstractButton* w : dialog.findChildren<QAbstractButton*>()) out << w->text() << w->toolTip();
  for (const QGroupBox* w : dialog.findChildren<QGroupBox*>()) out << w->title();
  for (const QAction* a : dialog.findChildren<QAction*>()) out << a->text();
  for (const QComboBox* c : dialog.findChildren<QComboBox*>())
    if (c->objectName() != QStringLiteral("lookInCombo"))  // the folder's path
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  for (const QAbstractItemView* v : dialog.findChildren<QAbstractItemView*>()) {
    if (v->objectName() == skipView) continue;
    if (qobject_cast<const QHeaderView*>(v)) continue;  // read through its view's model
    const QAbstractItemModel* m = v->model();
    if (!m) continue;
    if (v->objectName() == QStringLiteral("sidebar")) {
      for (int r = 0; r < m->rowCount(); ++r) {
        const QString place = m->index(r, 0).data().toString();
        if (!m->index(r, 0).data(Qt::ToolTipRole).toString().endsWith(u'/' + place)) out << place;
      }
      out << contextMenuTexts(const_cast<QAbstractItemView*>(v));
      continue;
    }
    if (v->contextMenuPolicy() == Qt::CustomContextMenu && m->rowCount(v->rootIndex()) > 0)
      out << contextMenuTexts(const_cast<QAbstractItemView*>(v));
    const QModelIndex root = v->rootIndex();
    const int columns = m->columnCount(root);
    for (int c = 0; c < columns; ++c) {
      if (columns > 1) out << m->headerData(c, Qt::Horizontal).toString();
      if (columns > 1 && c == 0) continue;  // the names
      for (int r = 0; r < m->rowCount(root); ++r) out << m->index(r, c, root).data().toString();
    }
  }
  return out;
}

// Texts holding an English word: Latin letters with a small one among them ("Folder", "Dec",
// "KiB", "Bold"), leaving aside accelerator marks, file patterns ("*.rtf") and abbreviations in
// capitals ("RTF 文档", "3 KB").
QStringList englishIn(const QStringList& texts) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]*"));
  static const QRegularExpression accelerator(QStringLiteral("\\(&[A-Z]\\)"));
  static const QRegularExpression pattern(QStringLiteral("\\*\\.\\w+"));
  QStringList found;
  for (QString t : texts) {
    t.remove(accelerator).remove(pattern).remove(u'&');
    for (auto it = word.globalMatch(t); it.hasNext();)
      if (it.next().capturedLength() >= 2) {
        found << t;
        break;
      }
  }
  return found;
}

TEST(FontDialog, OpensOnTheSelectionsFontSoThatOkAloneChangesNothing) {
  ASSERT_TRUE(installChineseTranslations());
  struct Case {
    bool bold, italic;
    const char* style;
  };
  for (const Case& c : {Case{false, false, "常规"}, Case{true, false, "粗体"}, Case{false, true, "倾斜"},
                        Case{true, true, "粗偏斜"}}) {
    QFont preset(QStringLiteral("Noto Sans Mono CJK SC"));
    preset.setPointSizeF(10.5);
    preset.setBold(c.bold);
    preset.setItalic(c.italic);
    preset.setUnderline(c.italic);
    // Through the window's dialog port, as 字体 opens it: 确定 is pressed without a change.
    QString shownStyle, shownSize, shownFamily;
    QStringList english;
    onNextModal<FontDialog>([&](FontDialog* d) {
      shownStyle = d->findChild<QListWidget*>(QStringLiteral("styles"))->currentItem()->text();
      shownFamily = d->findChild<QListWidget*>(QStringLiteral("families"))->currentItem()->text();
      shownSize = d->findChild<QComboBox*>(QStringLiteral("size"))->currentText();
      english = englishIn(readableTexts(*d, QStringLiteral("families")));
      d->accept();
    });
    QtCommonDialog common;
    const std::optional<QFont> chosen = common.chooseFont(preset);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(shownStyle, QString::fromUtf8(c.style));
    EXPECT_EQ(shownFamily, QStringLiteral("Noto Sans Mono CJK SC"));
    EXPECT_EQ(shownSize, QStringLiteral("10.5"));
    EXPECT_TRUE(english.isEmpty()) << english.join(u'|').toStdString();
    EXPECT_EQ(chosen->bold(), c.bold);
    EXPECT_EQ(chosen->weight(), preset.weight());
    EXPECT_EQ(chosen->italic(), c.italic);
    EXPECT_EQ(chosen->underline(), c.italic);
    EXPECT_FALSE(chosen->strikeOut());
    EXPECT_EQ(chosen->pointSizeF(), 10.5);
    EXPECT_EQ(chosen->family(), preset.family());
  }
}

TEST(FontDialog, AppliesTheChosenStyleAndSize) {
  QFont preset(QStringLiteral("Noto Sans CJK SC"));
  preset.setPointSizeF(12);
  FontDialog d(preset);
  d.findChild<QListWidget*>(QStringLiteral("styles"))->setCurrentRow(2);
  d.findChild<QComboBox*>(QStringLiteral("size"))->setEditText(QStringLiteral("15.75"));
  const QFont f = d.selectedFont();
  EXPECT_TRUE(f.bold());
  EXPECT_FALSE(f.italic());
  EXPECT_EQ(f.pointSizeF(), 15.75);
}

TEST(FileDialog, ColumnsAndTextsAreChinese) {
  ASSERT_TRUE(installChineseTranslations());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("练习")));
  QFile f(dir.filePath(QStringLiteral("速算一.rtf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(3000, 'x'));
  f.close();
  QtCommonDialog common;
  for (const bool save : {false, true}) {
    QStringList headings, folderRow, fileRow, english, texts;
    onNextModal<QFileDialog>([&](QFileDialog* fd) {
      fd->setDirectory(dir.path());
      auto* tree = fd->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      // The folder is read in the background: wait until both entries stand in the view.
      for (int i = 0; i < 200 && tree->model()->rowCount(tree->rootIndex()) < 2; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
      }
      const QAbstractItemModel* m = tree->model();
      for (int c = 0; c < m->columnCount(tree->rootIndex()); ++c) headings << m->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(tree->rootIndex()); ++c) row << m->index(r, c, tree->rootIndex()).data().toString();
        (row[0] == QStringLiteral("练习") ? folderRow : fileRow) = row;
      }
      texts = readableTexts(*fd, QStringLiteral("listView"));
      english = englishIn(texts + folderRow.mid(1) + fileRow.mid(1));
      fd->reject();
    });
    if (save)
      common.saveFileName(QStringLiteral("RTF文件(*.rtf)|*.rtf|TXT文件(*.txt)|*.txt"));
    else
      common.openFileName(QStringLiteral("RTF文件(*.rtf)|*.rtf|TXT文件(*.txt)|*.txt"));
    EXPECT_EQ(headings, (QStringList{"名称", "大小", "类型", "修改日期"}));
    ASSERT_EQ(folderRow.size(), 4);
    ASSERT_EQ(fileRow.size(), 4);
    EXPECT_EQ(folderRow[2], QStringLiteral("文件夹"));
    EXPECT_EQ(fileRow[1], QStringLiteral("3 KB"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_TRUE(fileRow[3].startsWith(today)) << fileRow[3].toStdString();
    EXPECT_TRUE(english.isEmpty()) << english.join(u'|').toStdString();
    // The size column is 大小 wherever it is named, the header's menu of columns included.
    EXPECT_TRUE(texts.filter(QStringLiteral("体积")).isEmpty()) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("计算机"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.value(0), save ? QStringLiteral("另存为") : QStringLiteral("打开"));
  }
}

TEST(FileDialog, SizesInBytesAndKilobytes) {
  struct Case {
    qint64 bytes;
    const char* text;
  };
  for (const Case& c : {Case{0, "0 字节"}, Case{1023, "1023 字节"}, Case{1024, "1 KB"}, Case{1025, "2 KB"},
                        Case{3000, "3 KB"}, Case{5 * 1024 * 1024, "5,120 KB"}})
    EXPECT_EQ(fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

}  // namespace
}  // namespace kv
