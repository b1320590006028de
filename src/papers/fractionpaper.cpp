/*
 * Builds the fraction paper and its answer key into a window's document text. bmjg_Click composes
 * a whole paper on a spare window: sections one to five come from SectionBuilder with the layout
 * of fractionPaperLayout, then yejgbj adds section six from the bank. The paper and text are moved
 * in only when composing succeeded. yfth_Click rewrites the text as the key, reading the item
 * slots and drawnProblems that the last paper left and storing each item's value back into the
 * slots.
 */
#include "papers/fractionpaper.h"

#include "fractions/bank.h"
#include "fractions/woyt.h"
#include "core/numbers.h"

namespace kv {

PaperLayout fractionPaperLayout() {
  PaperLayout l;
  l.document = true;
  l.brackets = HeadingBrackets::FullWidth;
  l.sectionFivePlaces = paperSection(5).items;
  l.cell = [](int k, const ItemSlots& s) { return fractionItemCell(k, s); };
  return l;
}

分数试卷& 分数试卷::defaultWindow() {
  static 分数试卷 w;
  return w;
}

namespace fractionpaper {

void yejgbj(分数试卷& w, RandomSource& rnd) {
  for (int n = 0; n < 10; ++n) w.docText += CRLF;
  w.docText += sectionHeading(6, HeadingBrackets::FullWidth) + CRLF;
  rnd.reseed();
  const int problems = paperSection(6).items;
  const std::vector<int> drawn = drawDistinctProblems(rnd, problems, kBankSize);
  for (int p = 1; p <= problems; ++p) {
    // When the draw returns fewer numbers than positions, the rest get 0, which composeKey later
    // skips by its range check.
    const int n = p <= static_cast<int>(drawn.size()) ? drawn[static_cast<std::size_t>(p - 1)] : 0;
    w.paper.drawnProblems[static_cast<std::size_t>(p - 1)] = n;
    w.docText += QString::number(p) + bankProblemText(n) + CRLF;
  }
}

PaperResult composePaper(分数试卷& w, RandomSource& rnd, const FractionItemGenerator& items) {
  SectionBuilder b(w.paper.itemState.items, &w.docText, fractionPaperLayout(), rnd);
  // An empty generator counts as an item given up, since the && yields false without calling it.
  const ItemGenerator gen = [&](int k) { return items && items(k, w.paper.itemState, rnd); };
  // A fault in sections one to five returns before yejgbj, so section six is neither reseeded nor
  // drawn.
  if (auto r = b.sectionsOneToFive(gen); !r) return r;
  yejgbj(w, rnd);
  return {};
}

namespace {
KeyValue keyValueOf(const std::expected<QString, FractionFault>& v) {
  if (!v) return {faultText(v.error()), false};
  return {*v, true};
}
}  // namespace

KeyValue keyValue(const QString& expr) { return keyValueOf(woyt(expr, FractionMode::Strict)); }

void composeKey(分数试卷& w) {
  ItemSlots& s = w.paper.itemState.items;
  w.docText = blanks(16) + QStringLiteral("编号:") + CRLF + QStringLiteral("参考答案：") + CRLF;
  for (int p = 0; p <= kItemCount; ++p) {
    const int k = s.order[static_cast<std::size_t>(p)];
    // Order entries outside 1..kItemCount mark no item and print nothing, not even a section
    // heading.
    if (k < 1 || k > kItemCount) continue;
    const int section = sectionOfItem(p);
    if (const int opens = sectionStartingAt(p)) w.docText += keyHeading(opens) + CRLF;
    const auto ki = static_cast<std::size_t>(k);
    const KeyValue value = keyValueOf(itemKeyValue(s, k));
    // A failed evaluation clears the slot's value, while its reason still appears in the key as
    // text.
    s.value[ki] = value.ok ? ItemValue(value.text) : ItemValue();
    const QString& expr = s.expr[ki];
    if (expr.isEmpty()) continue;
    if (section == 4) {
      const QString& shown = s.shown[ki];
      // Padding depends on the shown text alone: a 20-character text gets 58 blanks after its
      // value, with no line break.
      w.docText += shown + QStringLiteral("  X=") + value.text + blanks(78 - static_cast<int>(shown.size()));
    } else if (section >= 5) {
      w.docText += expr + QStringLiteral("=") + value.text + CRLF;
    } else {
      w.docText += expr + QStringLiteral("=") + value.text + blanks(78 - static_cast<int>(expr.size()));
    }
  }
  w.docText += paperSection(6).title + QStringLiteral("：");
  for (int i = 0; i < paperSection(6).items; ++i) {
    w.docText += CRLF;
    const int n = w.paper.drawnProblems[static_cast<std::size_t>(i)];
    if (n >= 1 && n <= kBankSize) w.docText += QString::number(i + 1) + QStringLiteral("、") + bankAnswerText(n);
  }
}

}  // namespace fractionpaper

void bmjg_Click(分数试卷& w, FractionPaperPorts& p) {
  // A new paper takes the place of the box's document: what is in no file yet is asked about first.
  if (!w.mayReplaceBox(BoxReplacement::NewSheet)) return;
  // Built on a copy, so that a paper that cannot be finished leaves the window as it was.
  分数试卷 next;
  next.paper = w.paper;
  if (auto r = fractionpaper::composePaper(next, p.rnd, p.items); !r) {
    p.dlg.message(paperFaultText(r.error()), kProgramTitle);
    return;
  }
  // Only reached on success, so a failed paper leaves the window's paper and text untouched.
  w.paper = std::move(next.paper);
  w.docText = std::move(next.docText);
  w.showDoc();
}

void yfth_Click(分数试卷& w, FractionPaperPorts&) {
  if (!w.mayReplaceBox(BoxReplacement::Key)) return;
  fractionpaper::composeKey(w);
  w.showDoc();
}

}  // namespace kv
