#include "page/pastedwork.h"

#include "document/rtf.h"
#include "document/rtflimits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace kv::page {

namespace {

// A character's weight: for the scripts the layout breaks by a dictionary and for the marks stacked on
// a letter, twice the layout's own weight (measured for one layout: the paste lays the text out in its
// check and again in the box), else kPastedCharacterWork.
double characterWeight(char16_t c) {
  if ((c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0x1000 && c <= 0x109F))
    return 2 * kDictionaryCharacterWork;
  if (c >= 0x300) {
    const QChar::Category k = QChar(c).category();
    if (k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing || c == 0x200C ||
        c == 0x200D)
      return 2 * kMarkWork;
  }
  return kPastedCharacterWork;
}

bool rightToLeft(char16_t c) {
  // Hebrew, Arabic, Syriac, Thaana, NKo and the presentation forms of Hebrew and Arabic.
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

double pastedPageWork(const QTextDocument& read, int numberedAsText) {
  double work = 0;
  std::unordered_set<int> formatsSeen;
  std::set<std::tuple<QStringList, double, int, bool>> typefaces;
  std::unordered_map<const QTextList*, double> items;
  const QFont base = read.defaultFont();
  Qt::Alignment before = Qt::AlignLeft;
  for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
    work += kPastedParagraphWork;
    const Qt::Alignment aligned = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (block != read.begin() && aligned != before) work += kPastedAlignmentWork;
    before = aligned;
    if (const QTextList* list = block.textList()) ++items[list];
    double runs = 0;
    bool rtl = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      work += kPastedRunWork;
      ++runs;
      const QTextCharFormat f = fragment.charFormat();
      if (formatsSeen.insert(fragment.charFormatIndex()).second) {
        const QFont font = f.font().resolve(base);
        if (typefaces.emplace(font.families(), font.pointSizeF(), font.weight(), font.italic()).second)
          work += kTypefaceWork;
      }
      if (f.isImageFormat()) {
        work += kPictureWork;
        continue;
      }
      for (QChar c : fragment.text()) {
        work += characterWeight(c.unicode());
        rtl = rtl || rightToLeft(c.unicode());
      }
    }
    if (rtl) work += kPastedRightToLeftWork;
    work += kRunPairWork * runs * runs;
  }
  for (const auto& [list, n] : items) work += kPastedListItemPairWork * n * n;
  work += kPastedListWork * (static_cast<double>(items.size()) + numberedAsText);
  return work;
}

}  // namespace kv::page
