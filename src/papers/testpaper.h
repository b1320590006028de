#pragma once
// The test paper shared by the two paper windows (试卷出题, 分数试卷) and the exam
// (六年级数学分数试卷): the header line, the six weighted sections, and the section builders that
// draw each section's order of item numbers into the item slots and run the item generators in
// that order.  Headless: a window hands in its slots, its document (none in the exam), its random
// source and its item generator.
//
// Typical use (the fraction paper; the exam passes no document and examLayout()):
//
//   SectionBuilder b(state.paper.itemState.items, &state.docText, fractionPaperLayout(), rnd);
//   auto done = b.sectionsOneToFive([&](int k) { return fractionItem(k, state.paper.itemState, rnd, FractionItemWindow::Paper); });
//
// Afterwards the slots' order holds, block by block, the order in which the items were generated:
// elements 20b+1 .. 20b+20 the item numbers of section b+1, 0 where none was drawn.
#include "core/itemslots.h"
#include "core/random.h"

#include <QString>
#include <expected>
#include <functional>

namespace kv {

// The paper's first line, 131 characters: where the pupil writes number, school, class and name.
QString paperHeaderLine();

// The whole-number/decimal paper writes its weights in ASCII brackets, "(20%)"; the fraction
// paper in full-width ones, "（20%）".
enum class HeadingBrackets { Ascii, FullWidth };

// Every section of 一 to 五 has twenty item kinds, numbered from its first item on; section 五
// of the papers shows ten of its twenty (the exam all twenty).
inline constexpr int kSectionKinds = 20;

// The one table of the paper's numbering: the keys, the section builders and the exam take their
// boundaries, first items and headings from here.
struct PaperSection {
  int number;      // 1 .. 6
  QString title;   // "口算下面各题"
  int weight;      // per cent
  int firstItem;   // the section's first item number: 1, 21, 41, 61, 81, 91
  int items;       // items on a paper: 20, 20, 20, 20, 10, 10

  int lastItem() const { return firstItem + items - 1; }
  // The item's number on the paper within its section, from 1: "(3)" of section 五 is item 83.
  int placeOf(int item) const { return item - firstItem + 1; }
};
// Section 1 .. 6.
const PaperSection& paperSection(int number);
// The section whose block of the order starts at element `element`, where a key's walk over the
// order writes the section's heading: 1 for 1, 2 for 21, ... 5 for 81; 0 for every other element.
// Section 六 has no block that a key walks: its items come after the walk.
int sectionStartingAt(int element);
// The section that item (or order element) `k` of 1 .. 100 belongs to on a paper: 1 for 1 .. 20,
// ..., 5 for 81 .. 90, 6 for 91 .. 100; 0 outside.
int sectionOfItem(int k);
// "一", "二", ... for 1 .. 6.
QString sectionOrdinal(int number);
// "一、口算下面各题(20%)：" (or with "（20%）").
QString sectionHeading(int number, HeadingBrackets brackets);
// The key's heading, without the weight: "一、口算下面各题：".
QString keyHeading(int number);

// Why a paper could not be finished.
enum class PaperFault {
  RedrawCap,  // a generator or a draw kept refusing its numbers up to the redraw cap
};
// The message a window shows for a fault.
QString paperFaultText(PaperFault f);
using PaperResult = std::expected<void, PaperFault>;

// Generates item k into the slots it was bound to; false when it gave up (its redraw cap).
using ItemGenerator = std::function<bool(int k)>;
// What item k adds to the document once its generator has run.
using ItemCellText = std::function<QString(int k, const ItemSlots& itemSlots)>;

// What differs between the windows that build papers.
struct PaperLayout {
  bool document = true;                                 // false: the exam, which only fills slots
  HeadingBrackets brackets = HeadingBrackets::Ascii;
  int sectionFivePlaces = 10;                           // numbers 81..100 that section 五 draws
  ItemCellText cell;                                    // unused without a document
};
// 试卷出题: ASCII brackets; an item's cell is its shown text padded to 82 characters.
PaperLayout wholePaperLayout();
// 分数试卷: full-width brackets; ten of the twenty kinds 81..100 in section 五; the fraction cells.
PaperLayout fractionPaperLayout();
// The exam: no document; all twenty kinds 81..100 in section 五.
PaperLayout examLayout();

class SectionBuilder {
public:
  // `doc` is the window's document; nullptr where there is none (the exam).
  SectionBuilder(ItemSlots& itemSlots, QString* doc, PaperLayout layout, RandomSource& rnd);

  // The five builders, run in this order; gtbj starts the document and empties the slots.
  PaperResult gtbj(const ItemGenerator& gen);    // 一: items 1..20
  PaperResult ktbj(const ItemGenerator& gen);    // 二: items 21..40
  PaperResult eaytbj(const ItemGenerator& gen);  // 三: items 41..60
  PaperResult qytkbj(const ItemGenerator& gen);  // 四: items 61..80
  PaperResult gaytbj(const ItemGenerator& gen);  // 五: items 81..100, sectionFivePlaces of them
  // All five, stopping at the first fault.
  PaperResult sectionsOneToFive(const ItemGenerator& gen);

  // The steps the builders are made of (the whole-number paper builds three sections of its own
  // from them).
  // Document: the header line, two line breaks, the heading of 一 and a line break.
  void startDocument();
  // Document: two line breaks, the heading, a line break.
  void openSection(int number);
  // Empties the texts of items 1..103 and the order elements 1..100; values stay.
  void clearItems();
  // Draws `places` distinct numbers of first..first+19 into order[first ..]: a uniformly random
  // order of the section's numbers (or of `places` of them).  The generator is not reseeded.
  PaperResult drawOrder(int first, int places);
  // Walks the order from element 0 to 100 and runs the generator of every element that holds
  // one of first..first+19, appending its cell to the document.
  PaperResult runDrawn(int first, const ItemGenerator& gen);

  QString* document() const { return doc_; }
  ItemSlots& itemSlots() const { return slots_; }

private:
  PaperResult section(int number, int places, const ItemGenerator& gen);
  void append(const QString& text) {
    if (doc_) *doc_ += text;
  }
  ItemSlots& slots_;
  QString* doc_;
  PaperLayout layout_;
  RandomSource& rnd_;
};

}  // namespace kv
