#pragma once
// The fraction test paper 分数试卷: its 试卷 command runs the five fraction section builders and
// takes section 六 from the word-problem bank; its 计算 command replaces the paper by the answer
// key, every item evaluated exactly and the bank's answers of section 六.
#include "core/documenttext.h"
#include "fractions/fraction.h"
#include "fractions/items.h"
#include "papers/testpaper.h"
#include "platform/dialogs.h"

#include <QString>
#include <array>
#include <expected>
#include <functional>

namespace kv {

// Item generator of the paper: writes the slots of item k (1..100), false when it gave up.
using FractionItemGenerator = std::function<bool(int k, FractionItemState& st, RandomSource& rnd)>;

// What a paper leaves in its window beside its text, for the key and the next paper.  试卷 builds
// a whole new one and moves it in whole, so a field added here can never be left behind.
struct FractionPaper {
  // The item slots (with the operand texts the generators share).
  FractionItemState itemState;
  // drawnProblems[i]: the bank number printed at position i + 1 of section 六; 0 before the first
  // paper.  Element 10 is never written.
  std::array<int, 11> drawnProblems{};
};

class 分数试卷 : public DocumentText {
public:
  FractionPaper paper;

  static 分数试卷& defaultWindow();
};

struct FractionPaperPorts {
  RandomSource& rnd;
  DialogPort& dlg;
  FractionItemGenerator items;
};

// 试卷: a new paper; one that cannot be finished leaves the window as it was and says so.
void bmjg_Click(分数试卷& w, FractionPaperPorts& p);
// 计算: the key of the last paper (its frame alone before any paper).
void yfth_Click(分数试卷& w, FractionPaperPorts& p);

namespace fractionpaper {

// Section 六: ten line breaks, the heading, and ten distinct bank problems, their numbers kept
// in paper.drawnProblems for the key.
void yejgbj(分数试卷& w, RandomSource& rnd);
// The whole paper into w (docText and w.paper); the window's box is not touched.
PaperResult composePaper(分数试卷& w, RandomSource& rnd, const FractionItemGenerator& items);
// The value the key writes for an evaluable text: the exact value in lowest terms, or, where the
// text cannot be evaluated, the reason in words.
struct KeyValue {
  QString text;
  bool ok = false;
};
KeyValue keyValue(const QString& expr);
// The key of the last paper, written into w.docText; the values go to slots.value.
void composeKey(分数试卷& w);

}  // namespace fractionpaper

}  // namespace kv
