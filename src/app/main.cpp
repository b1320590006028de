#include "app/registry.h"
#include "platform/windows.h"

#include <QApplication>
#include <QFont>
#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && (!platform || !*platform)) {
    std::fprintf(stderr, "Kalvimo needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set.\n");
    return 1;
  }
  QApplication app(argc, argv);
  // QApplication adopts the user's locale for the C library; number texts always use the point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Kalvimo"));
  QApplication::setOrganizationName(QStringLiteral("Kalvimo"));
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
  kv::registerAll();
  kv::windows().show(kv::startWindow());
  return app.exec();
}
