/*
 * Counts what a pasted page's document costs the window: the layout count under kPastedWeights,
 * plus a cost for each list that grows with the square of its items.
 */
#include "page/pastedwork.h"

#include "document/rtf.h"
#include "document/rtflimits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <unordered_map>

namespace kv::page {

double pastedPageWork(const QTextDocument& read, int numberedAsText) {
  double work = layoutWork(read, kPastedWeights);
  std::unordered_map<const QTextList*, double> items;
  for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
    if (const QTextList* list = block.textList()) ++items[list];
  // A list of 2,000 items adds 0.014 × 2,000² = 56,000.
  for (const auto& [list, n] : items) work += kPastedListItemPairWork * n * n;
  // Each item whose number was kept as text counts as one more list.
  work += kPastedListWork * (static_cast<double>(items.size()) + numberedAsText);
  return work;
}

}  // namespace kv::page
