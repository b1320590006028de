#pragma once
// The whole-number/decimal test paper 试卷出题: its 试卷 command composes a paper of six weighted
// sections, its 计算 command replaces the paper by the answer key built from the item slots of the
// last paper.  Sections 一, 二 and 四 come from the paper's item generators (injected, so that
// tests can script them), section 三 is four-operand expressions drawn here, sections 五 and 六
// verbal and word problems of the word-problem builders.
#include "core/documenttext.h"
#include "papers/testpaper.h"
#include "platform/dialogs.h"
#include "core/itemvalue.h"
#include "core/numbermode.h"
#include "problems/builders.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace kv {

// Item generator of the paper: writes shown[k] and expr[k] of item k (1..80), false when it gave up.
using PaperItemGenerator = std::function<bool(int k, ItemSlots& itemSlots, RandomSource& rnd, NumberMode mode)>;

// What a paper leaves in its window beside its text, for the key and the next paper.  试卷 builds
// a whole new one and moves it in whole, so a field added here can never be left behind.
struct WholePaper {
  // Items 1..80 as the generators and section 三 wrote them; items 81..100 keep their solution
  // lines in expr.  order[1..80] is the order of the items of sections 一 to 四 on the paper;
  // order[81..100] holds the item's own number once section 五 or 六 made it (never 0, so that
  // the key's walk ends at section 五).
  ItemSlots itemSlots;
  // The numbers of the problems by word-problem position (1..kWordSlots) and item (41..60, 81..100):
  // section 三 keeps its operands A, B, C, D in positions 5, 2, 3, 4.
  std::array<ItemArray, kWordSlots + 1> paperArgSlots{};
  std::array<QString, 101> diffTextAB{};
  std::array<QString, 101> diffTextCD{};
  // Element-0 scratch of the word-problem builders.
  PaperBuilderState builder;
  // The number mode the last paper was drawn in; its key is rounded by it.
  std::optional<NumberMode> paperMode;
};

class 试卷出题 : public DocumentText {
public:
  WholePaper paper;

  static 试卷出题& defaultWindow();
};

// What the paper commands work through: the random source, the dialogs, the number mode the
// window read when the command started and the item generator of sections 一, 二 and 四.
struct PaperPorts {
  RandomSource& rnd;
  DialogPort& dlg;
  NumberMode mode = NumberMode::Other;
  PaperItemGenerator items;
};

// 试卷: a new paper in place of whatever the window held.  A paper that cannot be finished
// leaves the window as it was and says so.
void bmjg_Click(试卷出题& w, PaperPorts& p);
// 计算: the answer key of the last paper (its frame alone before any paper).
void yfth_Click(试卷出题& w, PaperPorts& p);

namespace wholepaper {

// Section 三 tries this many operator draws per place; then it takes the all-"+" shape, which is
// always accepted.
inline constexpr int kSectionThreeAttempts = 10'000;

// One four-operand expression of section 三: the shape is chosen by the third operator.
struct FourOperandItem {
  QString shown;  // "[45÷(23-14)]+12"
  QString expr;   // "(45/(23-14))+12"
};
// Operators 1..4 are + - × ÷; operands are written in their shortest decimal form.
FourOperandItem fourOperandItem(double a, double b, double c, double d, int o1, int o2, int o3);
// Whether an evaluable text stands in section 三, decided on exact values: it can be worked out
// (no zero divisor), no step of it, in the order the brackets and operators give, falls below 0
// (45-78+34×67 passes through 45-78), and in whole-number mode every step is whole
// ([80×(33÷10)]+67 passes through 3.3).  The final value is one of the steps.
bool sectionThreeAccepts(const QString& expr, NumberMode mode);

// The sections the paper builds itself, appended to w.docText.
PaperResult eaytbj(试卷出题& w, RandomSource& rnd, NumberMode mode, int attemptCap = kSectionThreeAttempts);
PaperResult gaytbj(试卷出题& w, RandomSource& rnd, NumberMode mode);
PaperResult yejgbj(试卷出题& w, RandomSource& rnd, NumberMode mode);

// The whole paper into w (docText and w.paper); the window's box is not touched.
PaperResult composePaper(试卷出题& w, RandomSource& rnd, NumberMode mode, const PaperItemGenerator& items);

// The paper key's rounding: to the unit in whole-number mode, to five decimals in every other.
int paperKeyDecimals(NumberMode mode);

// The answer of an item of sections 一 to 四 as the key writes it, decided on the exact value of
// its evaluable text (a double would cut 0.565625 to 0.56562): rounded to paperKeyDecimals,
// halves away from zero, trailing zeros dropped, "0" before the point.  Nothing when the text
// cannot be evaluated.
struct KeyAnswer {
  QString text;         // "0.66667"
  bool exact = false;   // the text is the value itself: "=" before it, otherwise "≈"
  double value = 0;     // the text read back, for the item's value slot

  // "=0.25" or "≈0.66667".
  QString signedText() const { return (exact ? QStringLiteral("=") : QStringLiteral("≈")) + text; }
};
std::optional<KeyAnswer> keyAnswer(const QString& expr, NumberMode mode);
// The key of the last paper, written into w.docText; the answers go to slots.value.
void composeKey(试卷出题& w);

}  // namespace wholepaper

}  // namespace kv
