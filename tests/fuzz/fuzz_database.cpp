// Random bytes as the database file: opening it must give a message, not a crash.
#include "platform/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
// The folder lives for the whole run, and each input rewrites the same database file inside it.
QTemporaryDir* dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  dir = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = dir->filePath(QStringLiteral("ex06.db"));
  // The file and its journal from the previous input are removed, so each run sees only this
  // input's bytes.
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
  {
    // Scoped so the file is closed, with its bytes written, before the store opens the same path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const kv::PasswordStore store(path);
  // Each call may fail, but a failure with an empty message aborts so the fuzzer records it.
  if (auto has = store.hasPassword(); !has && has.error().message.isEmpty()) std::abort();
  if (auto c = store.check(QStringLiteral("1234")); !c && c.error().message.isEmpty()) std::abort();
  if (auto e = kv::ensureDatabase(path); !e && e.error().message.isEmpty()) std::abort();
  return 0;
}
