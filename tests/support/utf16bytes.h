#pragma once
// A text as a page in UTF-16 would hand it over: either byte order, with or without its mark.
#include <QByteArray>
#include <QString>

namespace kv::test {

inline QByteArray utf16(const QString& text, bool bigEndian, bool mark) {
  QByteArray bytes;
  if (mark) bytes += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  for (const QChar c : text) {
    const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

}  // namespace kv::test
