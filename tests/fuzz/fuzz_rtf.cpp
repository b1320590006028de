// A file the user opens: any bytes must be read or refused, never crash or hang.
#include "document/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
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
    const auto fault = kv::layoutFault(doc, kv::kLayoutWidth);
    if (fault && kv::rtfFaultText(*fault).isEmpty()) std::abort();
    // A document that opens can be saved: what is written opens again, as the window would open it.
    const QByteArray saved = kv::writeRtf(doc);
    QTextDocument again;
    const auto reread = kv::readRtf(saved, again);
    if (!fault && !reread) {
      std::fprintf(stderr, "saved document refused on reading: %d\n", static_cast<int>(reread.error()));
      std::abort();
    }
    if (!fault && kv::layoutFault(again, kv::kLayoutWidth)) {
      std::fprintf(stderr, "saved document refused on laying out\n");
      std::abort();
    }
  } else if (kv::rtfFaultText(read.error()).isEmpty()) {
    std::abort();
  }
  return 0;
}
