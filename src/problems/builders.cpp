#include "problems/builders.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// Whether the number after the last "=" or "≈" of a solution line is 0.
bool answerReadsZero(const QString& line) {
  const qsizetype at = std::max(line.lastIndexOf(u'='), line.lastIndexOf(u'≈'));
  if (at < 0) return false;
  bool ok = false;
  const double v = line.mid(at + 1).toDouble(&ok);
  return ok && v == 0;
}
}  // namespace

void appendSentence(BuilderFields& f, const QString& sentence) {
  f.sentence = sentence;
  f.docText += f.sentence.text();
  f.docText += CRLF;
}

QString wordSolution(BuilderFields& f, const WordArgs& a, const BuilderMode& given) {
  // A kind of counts alone states whole numbers in either mode (statedArgs) and is worked as
  // whole-number mode works them.
  const auto whole = [](float v) { return v == std::floor(v); };
  const bool counted = countsOnlyKind(a.kind()) && whole(a[1]) && whole(a[2]);
  const BuilderMode mode = counted ? BuilderMode::wholeNumbers() : given;
  const CaseOutcome c = wordCase(a, mode);
  if (c.empty) return {};
  QString formula = c.formula;
  if (c.formulaInScratch) {
    f.formulaScratch = formula;
    formula = f.formulaScratch.text();
  }
  const TailResult t = solutionTail(formula, c.value, true, mode, c.exactValue, c.wholeEstimate);
  // An answer that reads 0 (two cars at one speed are 0 km apart; a tiny rest rounds to 0.00) is
  // no problem to set: the kind has no solution for these numbers, and the section draws again.
  if (answerReadsZero(t.line)) return {};
  f.evaluated = t.evaluated ? ItemValue(*t.evaluated) : ItemValue();
  f.evaluatedText = t.evaluatedText;
  return t.line;
}

ItemValue verbalSolution(BuilderFields& f, const WordArgs& a, int kind, const QString& diffText34,
                         const QString& diffText12, const BuilderMode& mode) {
  const CaseOutcome c = verbalCase(a, kind, diffText34, diffText12, mode);
  // The evaluator is asked on every call; an empty value evaluates to nothing.
  const TailResult t = solutionTail(c.formula, c.empty ? std::nullopt : c.value, false, mode, c.exactValue);
  f.evaluated = t.evaluated ? ItemValue(*t.evaluated) : ItemValue();
  f.evaluatedText = t.evaluatedText;
  if (c.empty) return {};
  return ItemValue(t.line);
}

namespace {
BuilderFields fieldsOf(自动出题& w) {
  return BuilderFields{w.docText, w.itemText[1][0], w.itemText[2][0], w.itemNum[7][0], w.itemNum[8][0]};
}
BuilderFields fieldsOf(PaperBuilderState& s) {
  return BuilderFields{s.docText, s.itemShown[0], s.itemExpr[0], s.paperNum7[0], s.itemValue[0]};
}
}  // namespace

void bmjg1(自动出题& w, const WordArgs& a) {
  BuilderFields f = fieldsOf(w);
  appendSentence(f, wordSentence(a, false));
}

QString fiqe(自动出题& w, const WordArgs& a, NumberMode mode) {
  BuilderFields f = fieldsOf(w);
  return wordSolution(f, a, BuilderMode::of(mode));
}

void ypjbj(自动出题& w, const WordArgs& a) {
  BuilderFields f = fieldsOf(w);
  appendSentence(f, verbalSentence(a, a.kind()));
}

ItemValue ypjfq(自动出题& w, const WordArgs& a, const QString& diffText34, const QString& diffText12,
                NumberMode mode) {
  BuilderFields f = fieldsOf(w);
  return verbalSolution(f, a, a.kind(), diffText34, diffText12, BuilderMode::of(mode));
}

namespace paper {

namespace {
int verbalKind(const WordArgs& a) {
  const int k = a.kind();
  return k >= kVerbalOffset + 1 && k <= kVerbalOffset + kVerbalKinds ? k - kVerbalOffset : 0;
}
}  // namespace

void bmjg1(PaperBuilderState& s, const WordArgs& a) {
  BuilderFields f = fieldsOf(s);
  appendSentence(f, wordSentence(a, true));
}

QString fiqe(PaperBuilderState& s, const WordArgs& a, NumberMode mode) {
  BuilderFields f = fieldsOf(s);
  return wordSolution(f, a, BuilderMode::of(mode));
}

void ypjbj(PaperBuilderState& s, const WordArgs& a) {
  BuilderFields f = fieldsOf(s);
  appendSentence(f, verbalSentence(a, verbalKind(a)));
}

ItemValue ypjfq(PaperBuilderState& s, const WordArgs& a, const QString& diffText34, const QString& diffText12,
                NumberMode mode) {
  BuilderFields f = fieldsOf(s);
  return verbalSolution(f, a, verbalKind(a), diffText34, diffText12, BuilderMode::of(mode));
}

bool verbalKindFits(const WordArgs& a) { return !verbalSentence(a, verbalKind(a)).isEmpty(); }

}  // namespace paper

}  // namespace kv
