#include "app/registry.h"
#include "document/rtfpicture.h"
#include "platform/closerequests.h"
#include "platform/database.h"
#include "platform/translations.h"
#include "platform/windows.h"

#include <QApplication>
#include <QFont>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && (!platform || !*platform)) {
    std::fprintf(stderr, "Kalvimo needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set.\n");
    return 1;
  }
  // A local X display whose server is gone would make Qt abort inside its constructor: say so first.
  if (const char* display = std::getenv("DISPLAY");
      display && display[0] == ':' && !std::getenv("WAYLAND_DISPLAY") && (!platform || !*platform)) {
    const std::string socket = std::string("/tmp/.X11-unix/X") + std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    if (access(socket.c_str(), F_OK) != 0) {
      std::fprintf(stderr, "Kalvimo needs a graphical display: the display %s cannot be reached.\n", display);
      return 1;
    }
  }
  QApplication app(argc, argv);
  // QApplication adopts the user's locale for the C library; number texts always use the point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Kalvimo"));
  QApplication::setOrganizationName(QStringLiteral("Kalvimo"));
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
  kv::installChineseTranslations();
  // No document loads a picture, a file or an address it names by itself: what it holds nothing for
  // shows the program's stand-in.
  kv::answerUnheldPicturesWithStandIn();
  // What she types and clicks while a command is underway, and her closes meanwhile, are hers: held
  // and given back in her order.
  kv::installCloseRequests();

  // --db PATH (or --db=PATH) places the database file; otherwise KALVIMO_DB or the default place.
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--db")) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "--db needs a file name.\n");
        return 2;
      }
      kv::setDatabasePathOverride(args[++i]);
    } else if (args[i].startsWith(QStringLiteral("--db="))) {
      kv::setDatabasePathOverride(args[i].mid(5));
    }
  }

  kv::registerAll();
  kv::windows().show(kv::startWindow());
  return app.exec();
}
