#pragma once
// The sample files of tests/data (files other programs wrote), read whole.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kv::test {

// The bytes of tests/data/`name`; a file that cannot be read fails the test that asked for it.
inline QByteArray dataFile(const char* name) {
  QFile f(QStringLiteral(KALVIMO_TEST_DATA "/") + QString::fromLatin1(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

}  // namespace kv::test
