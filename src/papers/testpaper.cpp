/*
 * Holds the paper's numbering and assembles its sections. A SectionBuilder works on a window's
 * item slots, its document (dropped when the layout has none) and its random source. Each section
 * either starts the document and empties the slots (section 一) or appends its heading. It then
 * draws a distinct order of item numbers into its block of the order and runs the generator for
 * each drawn number in the order's sequence, appending that item's cell. Section 一 must run first,
 * because it clears what later sections rely on.
 */
#include "papers/testpaper.h"

#include "core/numbers.h"
#include "core/redrawcap.h"

#include <algorithm>
#include <array>

namespace kv {

QString paperHeaderLine() {
  // The widths add up to the header's length: 15+39+20+20+25 blanks plus four labels of three
  // characters give 131.
  return blanks(15) + QStringLiteral("编号：") + blanks(39) + QStringLiteral("学校：") + blanks(20) +
         QStringLiteral("年级：") + blanks(20) + QStringLiteral("姓名：") + blanks(25);
}

const PaperSection& paperSection(int number) {
  static const std::array<PaperSection, 6> sections{{
      {1, QStringLiteral("口算下面各题"), 20, 1, 20},
      {2, QStringLiteral("简算下面各题"), 20, 21, 20},
      {3, QStringLiteral("脱式计算下面各题"), 20, 41, 20},
      {4, QStringLiteral("解下面各方程"), 20, 61, 20},
      {5, QStringLiteral("列式计算下面各题"), 10, 81, 10},
      {6, QStringLiteral("列式求解下面各题"), 10, 91, 10},
  }};
  // Numbers outside 1..6 are clamped: 0 yields section 一 and 9 yields section 六.
  return sections[static_cast<std::size_t>(std::clamp(number, 1, 6) - 1)];
}

int sectionStartingAt(int element) {
  // Only 1..5 are tried, so element 91 returns 0.
  for (int n = 1; n <= 5; ++n)
    if (paperSection(n).firstItem == element) return n;
  return 0;
}

int sectionOfItem(int k) {
  for (int n = 1; n <= 6; ++n)
    if (k >= paperSection(n).firstItem && k <= paperSection(n).lastItem()) return n;
  return 0;
}

QString sectionOrdinal(int number) {
  static const QString ordinals = QStringLiteral("一二三四五六");
  return ordinals.mid(std::clamp(number, 1, 6) - 1, 1);
}

QString sectionHeading(int number, HeadingBrackets brackets) {
  const PaperSection& s = paperSection(number);
  const bool full = brackets == HeadingBrackets::FullWidth;
  return sectionOrdinal(number) + QStringLiteral("、") + s.title + (full ? QStringLiteral("（") : QStringLiteral("(")) +
         QString::number(s.weight) + QStringLiteral("%") + (full ? QStringLiteral("）") : QStringLiteral(")")) +
         QStringLiteral("：");
}

QString keyHeading(int number) {
  return sectionOrdinal(number) + QStringLiteral("、") + paperSection(number).title + QStringLiteral("：");
}

QString paperFaultText(PaperFault f) {
  switch (f) {
    case PaperFault::RedrawCap: return kRedrawCapMessage;
  }
  return kRedrawCapMessage;
}

PaperLayout wholePaperLayout() {
  PaperLayout l;
  l.document = true;
  l.brackets = HeadingBrackets::Ascii;
  l.sectionFivePlaces = paperSection(5).items;
  // An item whose shown text is empty adds no cell.
  l.cell = [](int k, const ItemSlots& s) {
    const QString& shown = s.shown[static_cast<std::size_t>(k)];
    return shown.isEmpty() ? QString() : itemCell(shown);
  };
  return l;
}

PaperLayout examLayout() {
  PaperLayout l;
  l.document = false;
  l.brackets = HeadingBrackets::FullWidth;
  l.sectionFivePlaces = kSectionKinds;
  return l;
}

SectionBuilder::SectionBuilder(ItemSlots& itemSlots, QString* doc, PaperLayout layout, RandomSource& rnd)
    : slots_(itemSlots), doc_(layout.document ? doc : nullptr), layout_(std::move(layout)), rnd_(rnd) {}

void SectionBuilder::startDocument() {
  if (!doc_) return;
  *doc_ = paperHeaderLine() + CRLF + CRLF + sectionHeading(1, layout_.brackets) + CRLF;
}

void SectionBuilder::openSection(int number) { append(CRLF + CRLF + sectionHeading(number, layout_.brackets) + CRLF); }

void SectionBuilder::clearItems() {
  // The evaluable forms 101..103 go too: a key must never read them from an earlier paper.
  for (std::size_t k = 1; k < slots_.shown.size(); ++k) {
    slots_.shown[k].clear();
    slots_.expr[k].clear();
  }
  // As with the texts, element 0 is left alone; the zeros mark places that runDrawn skips.
  for (std::size_t k = 1; k < slots_.order.size(); ++k) slots_.order[k] = 0;
}

PaperResult SectionBuilder::drawOrder(int first, int places) {
  for (int p = first; p < first + places; ++p) {
    int& slot = slots_.order[static_cast<std::size_t>(p)];
    // A place is redrawn while its number equals one placed earlier in the block; reaching the cap
    // fails the whole section.
    const bool drawn = redrawUntil([&] {
      slot = static_cast<int>(draw(rnd_, kSectionKinds, first));
      for (int q = first; q < p; ++q)
        if (slots_.order[static_cast<std::size_t>(q)] == slot) return false;
      return true;
    });
    if (!drawn) return std::unexpected(PaperFault::RedrawCap);
  }
  return {};
}

// The walk covers the whole order, and the range test skips other blocks: with order[21] = 27,
// item 27 runs before the items placed at 22..40.
PaperResult SectionBuilder::runDrawn(int first, const ItemGenerator& gen) {
  for (std::size_t p = 0; p < slots_.order.size(); ++p) {
    const int k = slots_.order[p];
    if (k < first || k >= first + kSectionKinds) continue;
    if (!gen(k)) return std::unexpected(PaperFault::RedrawCap);
    if (doc_ && layout_.cell) *doc_ += layout_.cell(k, slots_);
  }
  return {};
}

PaperResult SectionBuilder::section(int number, int places, const ItemGenerator& gen) {
  const int first = paperSection(number).firstItem;
  // Section 一's heading comes from startDocument, so openSection serves only the later sections.
  if (number == 1) {
    startDocument();
    clearItems();
  } else {
    openSection(number);
  }
  if (auto r = drawOrder(first, places); !r) return r;
  return runDrawn(first, gen);
}

PaperResult SectionBuilder::gtbj(const ItemGenerator& gen) { return section(1, paperSection(1).items, gen); }
PaperResult SectionBuilder::ktbj(const ItemGenerator& gen) { return section(2, paperSection(2).items, gen); }
PaperResult SectionBuilder::eaytbj(const ItemGenerator& gen) { return section(3, paperSection(3).items, gen); }
PaperResult SectionBuilder::qytkbj(const ItemGenerator& gen) { return section(4, paperSection(4).items, gen); }
PaperResult SectionBuilder::gaytbj(const ItemGenerator& gen) {
  // Clamped to 0..20, so the draw never leaves the block 81..100.
  return section(5, std::clamp(layout_.sectionFivePlaces, 0, kSectionKinds), gen);
}

PaperResult SectionBuilder::sectionsOneToFive(const ItemGenerator& gen) {
  // A fault stops the run and keeps the document text and slots of the sections already built.
  for (auto step : {&SectionBuilder::gtbj, &SectionBuilder::ktbj, &SectionBuilder::eaytbj, &SectionBuilder::qytkbj,
                    &SectionBuilder::gaytbj})
    if (auto r = (this->*step)(gen); !r) return r;
  return {};
}

}  // namespace kv
