#pragma once
// A page pasted from another program, before anything of it is parsed: its bytes as they came, read
// where they lie by its encoding, and its data: pictures taken out by their length.
#include "page/pageencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

namespace kv {

// A page pasted from another program, bounded before a byte of it is converted: its code units read
// where they lie (`form`, pageencoding.h), the data: addresses in it taken out by their length, and
// the rest, decoded, in `html`, where each address stands as "kvpagedata:N" at dataAt[N]; data[N]
// holds where it stands in `source` (the page as it came), in code units.  An address is read only
// when its picture is, and one whose length alone shows its picture past a picture file's bound
// (kMaxPictureFileBytes, for one and for all of a page's together) is never read: its length in
// `data` is 0; one whose end is not found (its quote, or for one written without quotes a space or a
// '>', not before the page's end) is damaged and never read either: length -1.  A page whose HTML
// without its addresses passes what a document keeps (kMaxRtfBytes) is `tooLarge`, and nothing of it
// is converted.  `undecoded` counts the characters its converter could not read.
struct PastedPage {
  QByteArray source;
  PageForm form;
  QString html;
  std::vector<std::pair<qsizetype, qsizetype>> data;  // (start, length) in code units of `source`
  std::vector<qsizetype> dataAt;                      // where each stands in `html`
  qsizetype undecoded = 0;
  bool tooLarge = false;
  // What its parse kept of it otherwise than the page showed it, as the page worker told: its tables,
  // kept as their cells' text, and the empty cells of those left out.
  int tables = 0;
  int emptyCells = 0;
};
PastedPage withoutPageData(QByteArray page, bool qtRichText = false);
// The text a page wrote as the data: address `n` of `page`, for an address that turns out to stand in
// its text; null where it is longer than a document's text may be.
QString pageDataText(const PastedPage& page, qsizetype n);

// The most the bytes of a data: address can be, from its head (what stands before its comma) and the
// length of what follows.
qsizetype dataBytesAtMost(QByteArrayView head, qsizetype length);
// The bytes of a data: address, read straight from where they lie; empty where it holds no picture's
// data (none, or data whose first bytes show no picture).
QByteArray dataAddressBytes(QByteArrayView address);

}  // namespace kv
