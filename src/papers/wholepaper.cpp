/*
 * Builds the whole-number or decimal test paper and its answer key for the 试卷出题 window.
 * composePaper runs sections 一, 二 and 四 through SectionBuilder with the window's item generator.
 * It builds 三, 五 and 六 here, writing the document, the item slots and the per-item argument slots.
 * bmjg_Click composes on a copy, copies it back only on success, and records the number mode the
 * key reads. yfth_Click rewrites the document with composeKey from the last paper's slots: answers
 * for 一 to 四, then the stored solution lines of 五 and 六.
 */
#include "papers/wholepaper.h"

#include "core/evaluator.h"
#include "core/exactvalue.h"
#include "core/numbers.h"
#include "core/signs.h"
#include "problems/wordproblems.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kv {

试卷出题& 试卷出题::defaultWindow() {
  // A function-local static: every call returns the same window state.
  static 试卷出题 w;
  return w;
}

namespace wholepaper {

namespace {

BuilderMode builderMode(NumberMode m) { return {isWhole(m), isDecimalExact(m)}; }

BuilderFields fieldsOf(试卷出题& w) {
  // The word-problem builders write through these references into the document and into element 0
  // of the builder arrays.
  return BuilderFields{w.docText, w.paper.builder.itemShown[0], w.paper.builder.itemExpr[0], w.paper.builder.paperNum7[0],
                       w.paper.builder.itemValue[0]};
}

// position is the argument position and i the item number; the builders store an item's numbers
// under those two indexes.
ItemValue& arg(试卷出题& w, int position, int i) {
  return w.paper.paperArgSlots[static_cast<std::size_t>(position)][static_cast<std::size_t>(i)];
}

// The numbers of problem i as the builders take them, the kind in position 11.
WordArgs problemArgs(试卷出题& w, int i, int kind) {
  WordArgs a;
  for (int pos = 1; pos <= kWordSlots; ++pos)
    if (pos != 11) a[pos] = arg(w, pos, i).single();
  a[11] = static_cast<float>(kind);
  return a;
}

double r2(double v) { return roundThrough(v, 2); }
// A drawn whole number divided by 10, rounded to two decimals.
double tenth(RandomSource& rnd, long long K, long long B) { return r2(static_cast<double>(draw(rnd, K, B)) / 10.0); }

// numberPrefix(3) gives "(3)  ", the number shown before a problem.
QString numberPrefix(int n) { return QStringLiteral("(") + QString::number(n) + QStringLiteral(")  "); }

QString operandText(double v) { return doubleText(v); }

}  // namespace

FourOperandItem fourOperandItem(double a, double b, double c, double d, int o1, int o2, int o3) {
  static const QString shownOps[] = {QString(), kPlus, QStringLiteral("-"), kTimes, kDivide};
  static const QString exprOps[] = {QString(), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                    QStringLiteral("/")};
  // Operator codes are clamped to 1..4 (plus, minus, times, divide), so any code still yields an
  // operator.
  auto op = [](const QString* ops, int o) { return ops[std::clamp(o, 1, 4)]; };
  const QString A = operandText(a), B = operandText(b), C = operandText(c), D = operandText(d);
  FourOperandItem item;
  // o3 chooses the shape: 3 gives A o1 B o2 C × D, 4 gives (A o1 B o2 C)÷D, and any other code
  // gives [A o1 (B o2 C)] o3 D, whose square brackets become parentheses in the evaluable form.
  // With 47, 13, 60, 54 and codes 1, 2, 4 the item is "(47+13-60)÷54".
  if (o3 == 3) {
    item.shown = A + op(shownOps, o1) + B + op(shownOps, o2) + C + kTimes + D;
    item.expr = A + op(exprOps, o1) + B + op(exprOps, o2) + C + QStringLiteral("*") + D;
  } else if (o3 == 4) {
    item.shown = QStringLiteral("(") + A + op(shownOps, o1) + B + op(shownOps, o2) + C + QStringLiteral(")÷") + D;
    item.expr = QStringLiteral("(") + A + op(exprOps, o1) + B + op(exprOps, o2) + C + QStringLiteral(")/") + D;
  } else {
    item.shown = QStringLiteral("[") + A + op(shownOps, o1) + QStringLiteral("(") + B + op(shownOps, o2) + C +
                 QStringLiteral(")]") + op(shownOps, o3) + D;
    item.expr = QStringLiteral("(") + A + op(exprOps, o1) + QStringLiteral("(") + B + op(exprOps, o2) + C +
                QStringLiteral("))") + op(exprOps, o3) + D;
  }
  return item;
}

bool sectionThreeAccepts(const QString& expr, NumberMode mode) {
  // A pupil works the item step by step: no step may leave the numbers the mode teaches.
  const auto steps = exactSteps(expr);
  if (!steps || steps->negative) return false;
  // An answer of 0 ("(47+13-60)÷54") is no item to work out.
  if (const auto sign = exactSign(expr); !sign || *sign == 0) return false;
  // In decimal modes fractional steps pass; only the whole-number mode refuses them.
  return !(isWhole(mode) && steps->fractional);
}

PaperResult eaytbj(试卷出题& w, RandomSource& rnd, NumberMode mode, int attemptCap) {
  ItemSlots& s = w.paper.itemSlots;
  const PaperSection& three = paperSection(3);
  w.docText += CRLF + CRLF + sectionHeading(3, HeadingBrackets::Ascii);
  rnd.reseed();
  // The operands of all twenty items are drawn before any order number or operator, so these draws
  // come straight after the reseed.
  for (int i = three.firstItem; i <= three.lastItem(); ++i) {
    for (int pos : {5, 2, 3, 4}) {
      if (isWhole(mode)) {
        arg(w, pos, i) = static_cast<float>(draw(rnd, 90, 10));
      } else {
        // A tenth computed in single precision, then brought to the double nearest the tenth.
        const float t = static_cast<float>(draw(rnd, 90, 10)) / 10.0f;
        arg(w, pos, i) = roundThroughSingle(t, 2);
      }
    }
  }
  w.docText += CRLF;

  for (int i = three.firstItem; i <= three.lastItem(); ++i) {
    const double A = arg(w, 5, i).number(), B = arg(w, 2, i).number(), C = arg(w, 3, i).number(),
                 D = arg(w, 4, i).number();
    // k refers to the order place of position i; each draw overwrites it and is refused while it
    // repeats a number held at places first..i-1.
    int& k = s.order[static_cast<std::size_t>(i)];
    auto drawNumber = [&] {
      return redrawUntil([&] {
        k = static_cast<int>(draw(rnd, kSectionKinds, three.firstItem));
        for (int q = three.firstItem; q < i; ++q)
          if (s.order[static_cast<std::size_t>(q)] == k) return false;
        return true;
      });
    };
    FourOperandItem item;
    bool accepted = false;
    // Every attempt draws a new order number and three operators; attemptCap bounds the tries
    // before the fallback below.
    for (int attempt = 0; attempt < attemptCap && !accepted; ++attempt) {
      if (!drawNumber()) return std::unexpected(PaperFault::RedrawCap);
      const int o1 = static_cast<int>(draw(rnd, 4, 1)), o2 = static_cast<int>(draw(rnd, 4, 1)),
                o3 = static_cast<int>(draw(rnd, 4, 1));
      item = fourOperandItem(A, B, C, D, o1, o2, o3);
      accepted = sectionThreeAccepts(item.expr, mode);
    }
    if (!accepted) {
      // Three "+" always pass: positive operands, and whole ones in whole-number mode.
      if (!drawNumber()) return std::unexpected(PaperFault::RedrawCap);
      item = fourOperandItem(A, B, C, D, 1, 1, 1);
    }
    const EvalResult r = evaluate(item.expr);
    // A failed evaluation leaves the value empty.
    const std::optional<double> value = r.ok() ? std::optional<double>(r.value) : std::nullopt;
    // The texts are stored under the drawn number k and the value under the position i; cells are
    // appended in position order.
    s.shown[static_cast<std::size_t>(k)] = item.shown;
    s.expr[static_cast<std::size_t>(k)] = item.expr;
    s.value[static_cast<std::size_t>(i)] = value ? ItemValue(*value) : ItemValue();
    w.docText += itemCell(item.shown);
  }
  w.docText += CRLF;
  return {};
}

PaperResult gaytbj(试卷出题& w, RandomSource& rnd, NumberMode mode) {
  const PaperSection& five = paperSection(5);
  w.docText += CRLF + CRLF + sectionHeading(5, HeadingBrackets::Ascii);
  rnd.reseed();
  const bool whole = isWhole(mode);
  // five.lastItem() is 90, so only items 81..90 get numbers.
  for (int i = five.firstItem; i <= five.lastItem(); ++i) {
    const bool drawn = redrawUntil([&] {
      if (whole) {
        float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 89, 11), c = draw(rnd, 89, 11);
        const float sum = a + b, diff = std::fabs(a - b), cdSum = c + d, cdDiff = std::fabs(c - d);
        // Whole-number draws are kept only when neither pair is equal and a+b divides by both
        // |a-b| and |c-d|. With a=30, b=18, c=16, d=12 the sum 48 divides by 12 and 4, and
        // position 5 gets 48×28 = 1344.
        if (cdDiff == 0 || std::fmod(sum, cdDiff) != 0 || diff == 0 || std::fmod(sum, diff) != 0) return false;
        largerFirst(a, b, c, d);
        arg(w, 1, i) = a;
        arg(w, 2, i) = b;
        arg(w, 3, i) = c;
        arg(w, 4, i) = d;
        arg(w, 5, i) = sum * cdSum;
        arg(w, 7, i) = sum;
        arg(w, 8, i) = diff;
        arg(w, 13, i) = cdSum;
        w.paper.diffTextAB[static_cast<std::size_t>(i)] = differenceText(a, b);
        w.paper.diffTextCD[static_cast<std::size_t>(i)] = differenceText(c, d);
        return true;
      }
      double a = tenth(rnd, 89, 11), b = tenth(rnd, 89, 11), d = tenth(rnd, 89, 11), c = tenth(rnd, 89, 11);
      // Decimal draws refuse only equal pairs.
      if (a == b || c == d) return false;
      largerFirst(a, b, c, d);
      const double cdSum = r2(c + d);
      arg(w, 1, i) = a;
      arg(w, 2, i) = b;
      arg(w, 3, i) = c;
      arg(w, 4, i) = d;
      arg(w, 5, i) = r2(a * cdSum);
      arg(w, 7, i) = a + b;
      arg(w, 8, i) = std::fabs(a - b);
      arg(w, 13, i) = cdSum;
      w.paper.diffTextAB[static_cast<std::size_t>(i)] = differenceText(static_cast<float>(a), static_cast<float>(b));
      w.paper.diffTextCD[static_cast<std::size_t>(i)] = differenceText(static_cast<float>(c), static_cast<float>(d));
      return true;
    });
    if (!drawn) return std::unexpected(PaperFault::RedrawCap);
    // The order of section 五 is the identity; the key's walk stops at its first element.
    w.paper.itemSlots.order[static_cast<std::size_t>(i)] = i;
  }
  w.docText += CRLF;

  BuilderFields f = fieldsOf(w);
  std::vector<int> kinds;
  for (int i = five.firstItem; i <= five.lastItem(); ++i) {
    int kind = 0;
    QString sentence;
    // A kind whose triangle cannot exist for these numbers has no sentence: another kind is drawn,
    // so that no problem is printed as its number alone.
    const bool drawn = redrawUntil([&] {
      // Kinds are numbered after paper::kVerbalOffset, and the sentence and solution builders take
      // the kind less that offset. A kind already used in this section is refused.
      kind = static_cast<int>(draw(rnd, kVerbalKinds, paper::kVerbalOffset + 1));
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return false;
      sentence = verbalSentence(problemArgs(w, i, kind), kind - paper::kVerbalOffset);
      return !sentence.isEmpty();
    });
    if (!drawn) return std::unexpected(PaperFault::RedrawCap);
    kinds.push_back(kind);
    const WordArgs a = problemArgs(w, i, kind);
    w.docText += numberPrefix(five.placeOf(i));
    appendSentence(f, sentence);
    // The solution line goes to the expression slot of item i, where composeKey reads it for
    // section 五.
    w.paper.itemSlots.expr[static_cast<std::size_t>(i)] =
        verbalSolution(f, a, kind - paper::kVerbalOffset, w.paper.diffTextCD[static_cast<std::size_t>(i)],
                       w.paper.diffTextAB[static_cast<std::size_t>(i)], builderMode(mode))
            .text();
  }
  return {};
}

PaperResult yejgbj(试卷出题& w, RandomSource& rnd, NumberMode mode) {
  // Ten line breaks precede heading 六, instead of the two that the other sections use.
  for (int n = 0; n < 10; ++n) w.docText += CRLF;
  const PaperSection& six = paperSection(6);
  w.docText += sectionHeading(6, HeadingBrackets::Ascii);
  rnd.reseed();
  const bool whole = isWhole(mode);
  for (int i = six.firstItem; i <= six.lastItem(); ++i) {
    if (whole) {
      const float a = draw(rnd, 89, 11), b = draw(rnd, 89, 11), d = draw(rnd, 29, 2), c = draw(rnd, 29, 2);
      const float e = draw(rnd, 29, 2), f = draw(rnd, 29, 2);
      const float sum = a + b, diff = std::fabs(a - b);
      // Position 11 is skipped because problemArgs writes the kind there.
      for (const auto& [pos, v] : std::initializer_list<std::pair<int, float>>{
               {1, a}, {2, b}, {3, c}, {4, d}, {5, a * c}, {6, b * d}, {7, sum}, {8, diff}, {9, c * sum},
               {10, c * diff}, {12, a * d}, {13, a * c * d}, {14, a * e * f}, {15, e}, {16, f}})
        arg(w, pos, i) = v;
    } else {
      const double a = tenth(rnd, 89, 11), b = tenth(rnd, 89, 11);
      // In decimal mode only a and b are tenths; c, d, e and f stay whole numbers passed through
      // r2.
      const double d = r2(static_cast<double>(draw(rnd, 29, 2))), c = r2(static_cast<double>(draw(rnd, 29, 2)));
      const double e = r2(static_cast<double>(draw(rnd, 29, 2))), f = r2(static_cast<double>(draw(rnd, 29, 2)));
      const double sum = a + b, diff = std::fabs(a - b);
      for (const auto& [pos, v] : std::initializer_list<std::pair<int, double>>{
               {1, a}, {2, b}, {3, c}, {4, d}, {5, r2(a * c)}, {6, r2(b * d)}, {7, sum}, {8, diff},
               {9, r2(c * sum)}, {10, r2(c * diff)}, {12, r2(a * d)}, {13, r2(a * c * d)}, {14, r2(a * e * f)},
               {15, e}, {16, f}})
        arg(w, pos, i) = v;
    }
    w.paper.itemSlots.order[static_cast<std::size_t>(i)] = i;
  }
  w.docText += CRLF;

  BuilderFields fields = fieldsOf(w);
  std::vector<int> kinds;
  for (int i = six.firstItem; i <= six.lastItem(); ++i) {
    int kind = 0;
    QString line;
    // A kind whose formula has no answer for these numbers is drawn again.
    const bool drawn = redrawUntil([&] {
      // A kind already used in the section is refused; the accepted solution line is what
      // composeKey prints for 六.
      kind = static_cast<int>(draw(rnd, kWordKinds, 1));
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return false;
      line = wordSolution(fields, statedArgs(problemArgs(w, i, kind), builderMode(mode)), builderMode(mode));
      return !line.isEmpty();
    });
    if (!drawn) return std::unexpected(PaperFault::RedrawCap);
    kinds.push_back(kind);
    w.paper.itemSlots.expr[static_cast<std::size_t>(i)] = line;
    w.docText += numberPrefix(six.placeOf(i));
    // The sentence is built from the same stated arguments that produced the solution.
    appendSentence(fields, wordSentence(statedArgs(problemArgs(w, i, kind), builderMode(mode)), true));
  }
  return {};
}

PaperResult composePaper(试卷出题& w, RandomSource& rnd, NumberMode mode, const PaperItemGenerator& items) {
  SectionBuilder b(w.paper.itemSlots, &w.docText, wholePaperLayout(), rnd);
  // Without a generator, gen returns false, so gtbj fails with RedrawCap and no paper is built.
  const ItemGenerator gen = [&](int k) { return items && items(k, w.paper.itemSlots, rnd, mode); };
  // The order of these calls matters: gtbj starts the document and clears the slots that the later
  // sections fill.
  if (auto r = b.gtbj(gen); !r) return r;
  if (auto r = b.ktbj(gen); !r) return r;
  if (auto r = eaytbj(w, rnd, mode); !r) return r;
  if (auto r = b.qytkbj(gen); !r) return r;
  if (auto r = gaytbj(w, rnd, mode); !r) return r;
  return yejgbj(w, rnd, mode);
}

// The key rounds to whole numbers in whole-number mode and to five decimals otherwise.
int paperKeyDecimals(NumberMode mode) { return isWhole(mode) ? 0 : 5; }

std::optional<KeyAnswer> keyAnswer(const QString& expr, NumberMode mode) {
  // An expression that exactRounding cannot handle gives no answer; otherwise the key carries the
  // plain text, the exact form and the plain text read back as a value.
  const auto r = exactRounding(expr.trimmed(), paperKeyDecimals(mode));
  if (!r) return std::nullopt;
  return KeyAnswer{r->plain, r->exact, readBack(r->plain)};
}

void composeKey(试卷出题& w) {
  ItemSlots& s = w.paper.itemSlots;
  // Uses the mode of the last built paper, or Other when none was recorded.
  const NumberMode mode = w.paper.paperMode.value_or(NumberMode::Other);
  // The document is replaced, not appended to.
  w.docText = blanks(16) + QStringLiteral("编号:") + CRLF + QStringLiteral("参考答案：") + CRLF;
  for (std::size_t p = 0; p < s.order.size(); ++p) {
    const int v = s.order[p];
    // Elements holding no item number are skipped before the heading test, so a heading appears
    // only when the element its block starts at holds a number.
    if (v <= 0 || v > kItemCount) continue;
    // section comes from the position p, so the equation mark depends on the block, not on the
    // item number.
    const int section = sectionOfItem(static_cast<int>(p));
    if (const int opens = sectionStartingAt(static_cast<int>(p))) {
      w.docText += keyHeading(opens) + CRLF;
      // Sections 五 and 六 are keyed by their solution lines below, not by the order.
      if (opens == 5) break;
    }
    const auto vi = static_cast<std::size_t>(v);
    const std::optional<KeyAnswer> answer = keyAnswer(s.expr[vi], mode);
    // Each key run overwrites the item's value with the key's rounded answer, or empties it.
    s.value[vi] = answer ? ItemValue(answer->value) : ItemValue();
    const QString& shown = s.shown[vi];
    if (shown.isEmpty()) continue;
    const bool equation = section == 4;
    // Each entry is padded to 80 characters, counted from the length of the shown text.
    w.docText += shown + (equation ? QStringLiteral("  X") : QString()) +
                 (answer ? answer->signedText() : QStringLiteral("=（无法计算）")) +
                 blanks(80 - static_cast<int>(shown.size()));
  }
  // Prints each non-empty solution line under its place on the paper, as "(3)   ...".
  auto solutions = [&](const PaperSection& section) {
    for (int i = section.firstItem; i <= section.lastItem(); ++i) {
      const QString& line = s.expr[static_cast<std::size_t>(i)];
      if (line.isEmpty()) continue;
      w.docText += QStringLiteral("(") + QString::number(section.placeOf(i)) + QStringLiteral(")   ") + line + CRLF;
    }
  };
  // The walk wrote heading 五; heading 六 comes only here.
  solutions(paperSection(5));
  w.docText += keyHeading(6) + CRLF;
  solutions(paperSection(6));
}

}  // namespace wholepaper

void bmjg_Click(试卷出题& w, PaperPorts& p) {
  // A new paper takes the place of the box's document: what is in no file yet is asked about first.
  if (!w.mayReplaceBox(BoxReplacement::NewSheet)) return;
  // Built on a copy, so that a paper that cannot be finished leaves the window as it was.
  试卷出题 next;
  // The copy starts from the current paper, including its slots and recorded mode.
  next.paper = w.paper;
  if (auto r = wholepaper::composePaper(next, p.rnd, p.mode, p.items); !r) {
    p.dlg.message(paperFaultText(r.error()), kProgramTitle);
    return;
  }
  // The mode is recorded only for a finished paper; composeKey reads it.
  next.paper.paperMode = p.mode;
  w.paper = std::move(next.paper);
  w.docText = std::move(next.docText);
  w.showDoc();
}

void yfth_Click(试卷出题& w, PaperPorts&) {
  // The key is built in place, since composeKey reports no fault.
  if (!w.mayReplaceBox(BoxReplacement::Key)) return;
  wholepaper::composeKey(w);
  w.showDoc();
}

}  // namespace kv
