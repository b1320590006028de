#pragma once
// The marks that stand for a pasted page's pictures while Qt's parser reads it (pagescan.h): a start,
// the picture's number in hex digits, an end; and the escape before a character of the page's own
// that is one of them (or the escape itself), which is put back after the parse.  All from the
// private-use area, which the parser takes as text.
#include <QChar>
#include <QString>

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
