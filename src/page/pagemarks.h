#pragma once
// The marks that stand for a pasted page's pictures while Qt's parser reads it (pagescan.h puts them
// in): a start, the picture's number in hex digits, an end; and the escape before a character of the
// page's own that is one of them (or the escape itself), which is put back after the parse.  All from
// the private-use area, which the parser takes as text, and which the document's own RTF writes and
// reads back as it stands (\uN), so that they come through a page's reading apart unchanged.
#include <QChar>
#include <QString>

#include <functional>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace kv::pagemarks {

inline constexpr char16_t kMarkDigits = 0xF8E0, kMarkStart = 0xF8F0, kMarkEnd = 0xF8F1, kMarkEscape = 0xF8F2;
inline bool isMarkCharacter(char16_t c) { return c >= kMarkDigits && c <= kMarkEscape; }

// The mark of the picture numbered `n`.
inline QString markOf(std::size_t n) {
  QString mark{QChar(kMarkStart)};
  for (const QChar digit : QString::number(n, 16))
    mark += QChar(static_cast<char16_t>(kMarkDigits + (digit.isDigit() ? digit.unicode() - u'0' : digit.unicode() - u'a' + 10)));
  mark += QChar(kMarkEnd);
  return mark;
}

}  // namespace kv::pagemarks

namespace kv {

// A picture a page names, its <img> tag taken out of the page before it is parsed: what it names and
// the size the page gives it (none: -1).
struct MarkedImage {
  QString src;
  double width = -1, height = -1;
};

// Puts back into `doc` (what the parser made of a scan's HTML), in one edit: each picture of `images`
// where its mark stands, in the format of the text around it, named as `nameOf` names it (without it,
// by what the page names), the marks of those `nameOf` names nothing taken out; and the page's own
// characters that were escaped.
void placeMarkedImages(QTextDocument& doc, const std::vector<MarkedImage>& images,
                       const std::function<QString(const MarkedImage&)>& nameOf = {});

// Puts `run` in at `at` in `format` (the reader's run of what the parse of a scan's HTML made), as
// placeMarkedImages would leave it: each picture of `images` where its mark stands, the marks of those
// `nameOf` names nothing taken out, and the page's own escaped characters as themselves.  A mark the
// run cuts short stays as text, as placeMarkedImages leaves one it cannot read.
void putMarkedRun(QTextCursor& at, const QString& run, const QTextCharFormat& format, const std::vector<MarkedImage>& images,
                  const std::function<QString(const MarkedImage&)>& nameOf = {});

// The part of a page Qt's parser reads when it marks a fragment (<!--StartFragment-->, as a browser on
// Windows writes it): `html` cut as the parser cuts it, so that a reading of it reads what the parser
// reads, and the places `dataAt` (see scanPage) moved along with it.
QString fragmentAsParsed(const QString& html, std::vector<qsizetype>* dataAt = nullptr);

}  // namespace kv
