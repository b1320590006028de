#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kv {

bool installChineseTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
  auto* t = new QTranslator(QCoreApplication::instance());
  // qtbase holds the texts of every widget dialog ("确定", "取消", "文件名：", ...).
  if (!t->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  // Dialogs that format dates or sizes (the file dialog's columns) follow the same language;
  // number texts of the program are written by its own locale-free rules.
  QLocale::setDefault(chinese);
  translator = t;
  return true;
}

}  // namespace kv
