#pragma once
// The four word-problem builders as each window holds them: the sentence and the solution of a
// word-problem kind (bmjg1, fiqe) and of a verbal kind (ypjbj, ypjfq).  They differ between the
// windows only in the fields they write, the numbering of the verbal kinds and one sentence.
#include "exercise/exercise.h"
#include "core/itemvalue.h"
#include "problems/wordproblems.h"

#include <QString>

namespace kv {

// The element-0 fields a window's builders write.
struct BuilderFields {
  QString& docText;
  ItemValue& sentence;        // the sentence just built
  ItemValue& formulaScratch;  // kinds 11, 25 and 39 keep their formula here
  ItemValue& evaluated;       // the evaluator's value of the result
  ItemValue& evaluatedText;   // that value written with "0.00"
};

// Shared frame: store the sentence, append it and CR LF.
void appendSentence(BuilderFields& f, const QString& sentence);
// Shared frame of the word-problem solution builder: "" for an empty case.
QString wordSolution(BuilderFields& f, const WordArgs& a, const BuilderMode& mode);
// Shared frame of the verbal solution builder: the empty value when the kind has no answer.
ItemValue verbalSolution(BuilderFields& f, const WordArgs& a, int kind, const QString& diffText34,
                         const QString& diffText12, const BuilderMode& mode);

// The exercise window 自动出题.
void bmjg1(自动出题& w, const WordArgs& a);
QString fiqe(自动出题& w, const WordArgs& a, NumberMode mode);
void ypjbj(自动出题& w, const WordArgs& a);
ItemValue ypjfq(自动出题& w, const WordArgs& a, const QString& diffText34, const QString& diffText12,
                NumberMode mode);

// The fields of the test-paper window that its builders touch (element 0 of each array only).
struct PaperBuilderState {
  QString docText;
  ItemArray itemShown{};
  ItemArray itemExpr{};
  ItemArray itemValue{};
  ItemArray paperNum7{};
};

// The test-paper window's copies: verbal kinds are numbered 81..96 there, and its kind 51 ends
// "T货，需要多少h？ ".
namespace paper {
inline constexpr int kVerbalOffset = 80;
void bmjg1(PaperBuilderState& s, const WordArgs& a);
QString fiqe(PaperBuilderState& s, const WordArgs& a, NumberMode mode);
void ypjbj(PaperBuilderState& s, const WordArgs& a);
ItemValue ypjfq(PaperBuilderState& s, const WordArgs& a, const QString& diffText34, const QString& diffText12,
                NumberMode mode);
// Whether a verbal kind 81..96 has a sentence for these numbers; a section that draws verbal kinds
// draws another kind when it has none, so that no problem is printed as its number alone.
bool verbalKindFits(const WordArgs& a);
}  // namespace paper

}  // namespace kv
