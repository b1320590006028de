/*
 * Installs the Chinese translations and checks that Qt's standard dialogs then show Chinese text:
 * the Ok and Cancel buttons of a message box, the Ok button of an input dialog, and a label
 * containing "文件名" in a save dialog.
 */
#include "platform/translations.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kv {
namespace {

// Qt marks a button's shortcut letter with '&', so every '&' is removed before texts are compared.
QString plain(QString t) { return t.remove(u'&'); }

TEST(Translations, StandardDialogsSpeakChinese) {
  // ASSERT ends the test if installing fails, since every check below depends on it.
  ASSERT_TRUE(installChineseTranslations());
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(plain(box.button(QMessageBox::Ok)->text()), QStringLiteral("确定"));
  EXPECT_EQ(plain(box.button(QMessageBox::Cancel)->text()), QStringLiteral("取消"));

  QInputDialog input;
  input.setLabelText(QStringLiteral("输入打印数"));
  input.show();
  const auto* buttons = input.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(plain(buttons->button(QDialogButtonBox::Ok)->text()), QStringLiteral("确定"));
  input.hide();

  QFileDialog files;
  // Only Qt's own file dialog has QLabel children that findChildren can see.
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptSave);
  QStringList labels;
  for (const QLabel* l : files.findChildren<QLabel*>()) labels << plain(l->text());
  // On failure, every label found is printed, joined by '|'.
  EXPECT_FALSE(labels.filter(QStringLiteral("文件名")).isEmpty()) << labels.join(u'|').toStdString();
}

}  // namespace
}  // namespace kv
