#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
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

}  // namespace
}  // namespace kv
