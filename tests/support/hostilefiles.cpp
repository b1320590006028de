#include "support/hostilefiles.h"

namespace kv::test {

namespace {
QByteArray be16(int v) { return QByteArray(1, static_cast<char>((v >> 8) & 0xFF)) + static_cast<char>(v & 0xFF); }
QByteArray segment(unsigned char marker, const QByteArray& body) {
  return QByteArray(1, '\xFF') + static_cast<char>(marker) + be16(static_cast<int>(body.size()) + 2) + body;
}
}  // namespace

QByteArray jpegStart(int width, int height, int components, bool progressive, int scans, int scanComponents) {
  QByteArray frame = QByteArray(1, 8) + be16(height) + be16(width) + static_cast<char>(components);
  for (int c = 1; c <= components; ++c) frame += QByteArray(1, static_cast<char>(c)) + '\x11' + '\x00';
  // One table of 110 codes, all eight bits long.
  QByteArray table(1, '\x00');
  table += QByteArray(7, '\0') + static_cast<char>(110) + QByteArray(8, '\0');
  for (int v = 0; v < 110; ++v) table += static_cast<char>(v);
  const int inScan = scanComponents > 0 ? scanComponents : components;
  QByteArray scan(1, static_cast<char>(inScan));
  for (int c = 1; c <= inScan; ++c) scan += QByteArray(1, static_cast<char>(c)) + '\x00';
  scan += QByteArray("\x00\x00\x01", 3);  // the first scan of the DC coefficients
  QByteArray out("\xFF\xD8", 2);
  out += segment(progressive ? 0xC2 : 0xC0, frame);
  out += segment(0xC4, table);
  for (int s = 0; s < scans; ++s) {
    out += segment(0xDA, scan);
    if (s + 1 < scans) out += QByteArray("\x12\x34\xFF\x00\x56", 5);  // scan data, a stuffed 0xFF inside
  }
  return out;
}

QByteArray rtfWithJpeg(const QByteArray& jpeg) {
  return "{\\rtf1\\ansi\\ansicpg936\\deff0\\pard {\\pict\\jpegblip\\picw16000\\pich16000\\picwgoal9600\\pichgoal9600\n" +
         jpeg.toHex() + "\n}\\par }";
}

}  // namespace kv::test
