#pragma once
// A section-六 answer as read: its numbers, each with the label before it and the unit after it, and
// the words that stand apart.  What the rule of one answer (wordanswer.cpp) compares.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kv::wordanswer {

// One number of a word answer with what stands around it: "男生" "60" "人".
struct Stated {
  QString label;
  QString number;
  QString unit;
};

// A word answer as read.  words[i] are the pieces without a number that stand apart before
// number i ("不够" of "不够，还差20升"); words[n] those after the last number ("能完成").
// spliced[i] holds the text between numbers i − 1 and i when no separator parts it ("60人40人"):
// which of it is unit and which is label is decided against the expected answer.
struct WordReading {
  std::vector<Stated> numbers;
  std::vector<QStringList> words;
  std::vector<std::optional<QString>> spliced;
};

// A word answer as read; with the question, its own words may stand as a label.
WordReading readWordAnswer(const QString& text, const QString& question = QString());
// A bare number before the next number's unit, with no label between them, is in that unit.
void giveClosingUnits(WordReading& r);
// The expected answer as read, each number with the unit it stands in.
WordReading readExpectedAnswer(const QString& expected);
// The question's clauses, parted at its punctuation.
QStringList questionClauses(const QString& question);
// Whether a clause asks a quantity (多少, 几).
bool asksQuantity(const QString& clause);
// A clause of the question that asks a quantity, parted where it asks: "还要" and "小时完成" of
// 还要几小时完成, "现价是原价的" and "" of 现价是原价的百分之几; `after` in the reading's one form of
// its signs.
struct AskingClause {
  QString before;
  QString after;
};
// The question's clauses that ask a quantity (`asksQuantity`), in its order.
std::vector<AskingClause> askingClauses(const QString& question);
// Whether the words before what a clause asks ask several quantities at once ("三个班各分得",
// "这两个数分别是").
bool asksSeveral(const QString& before);
// The asking clause (an index into `askingClauses`) that each of an answer's n quantities answers,
// in the question's order: one quantity for each clause, or, where one clause asks several at once
// (`asksSeveral`), one for each other clause and the rest for that one ("这批图书共有多少本？三个班
// 各分得多少本？" for four).  Nothing where the clauses do not add up to n so.
std::optional<std::vector<std::size_t>> askedClauseOfPlaces(const QString& question, std::size_t n);
// The length of the longest start of `text` that is a unit a pupil writes on a number ("平方厘米"
// of "平方厘米15", "千米/时", "时"), 0 for none.
qsizetype unitWordAt(const QString& text);

}  // namespace kv::wordanswer
