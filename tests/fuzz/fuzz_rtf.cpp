// A file the user opens: any bytes must be read or refused, never crash or hang.
#include "platform/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Most damaged files still start like RTF; give the reader's body most of the work.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (size > 0 && data[0] == '!') bytes = "{\\rtf1" + bytes.mid(1);
  QTextDocument doc;
  if (const auto read = kv::readRtf(bytes, doc)) {
    (void)doc.toPlainText();
    // The window lays a read document out before showing it; that backstop is bounded too.
    if (const auto fault = kv::layoutFault(doc, kv::kLayoutWidth); fault && kv::rtfFaultText(*fault).isEmpty())
      std::abort();
    (void)kv::writeRtf(doc);
  } else if (kv::rtfFaultText(read.error()).isEmpty()) {
    std::abort();
  }
  return 0;
}
