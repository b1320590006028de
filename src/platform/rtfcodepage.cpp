// Text bytes of older files: GBK under code page 936, Windows-1252 otherwise.
#include "platform/rtfinternal.h"

#include <iconv.h>

#include <cerrno>

namespace kv::rtfdetail {

namespace {

// One converter per thread, opened at first use: opening one for every run of text would cost
// more than the conversion itself.
struct GbkConverter {
  iconv_t cd = iconv_open("UTF-16LE", "GB18030");
  ~GbkConverter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

bool isAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

QString decodeCodePage(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return {};
  if (codePage == 936 && !isAscii(bytes)) {
    thread_local GbkConverter converter;
    iconv_t cd = converter.cd;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start after an earlier failure
      QByteArray in = bytes;
      QByteArray out(in.size() * 4 + 8, '\0');
      char* ip = in.data();
      std::size_t il = static_cast<std::size_t>(in.size());
      char* op = out.data();
      std::size_t ol = static_cast<std::size_t>(out.size());
      QString result;
      while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
          // A byte GBK cannot read becomes a replacement character; the rest goes on.
          if (errno == E2BIG) break;
          result += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()),
                                       (op - out.data()) / 2);
          result += QChar(QChar::ReplacementCharacter);
          op = out.data();
          ol = static_cast<std::size_t>(out.size());
          ++ip;
          --il;
        }
      }
      result += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()), (op - out.data()) / 2);
      return result;
    }
  }
  return QString::fromLatin1(bytes);
}

}  // namespace kv::rtfdetail
