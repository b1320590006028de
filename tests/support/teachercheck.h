#pragma once
// What a teacher strikes from a printed problem and its solution line, judged on the two texts
// alone: an answer of 0 or below, a number 0 in the sentence or in a formula, "A与B的差" with A
// not above B, a "…的和，与D的差" whose formula does not end by taking D away, a "大约"
// answer that is not a whole number, a count of things (parts, pictures, people, sets…) that is
// not whole in the sentence or in the answer to its question, takings of a theatre or of a day's milk sales under 99 yuan,
// and a shop that holds "1倍" of the other.  Each test program hands in its own exact reader of a
// formula.  Only for tests.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gmpxx.h>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kv::test {

using ExactReader = std::function<std::optional<mpq_class>(const QString&)>;

// A printed number: digits with an optional decimal part, or a fraction "p/q"; a "-" anywhere
// makes it negative ("-3", "1/-6").
inline std::optional<mpq_class> printedNumber(QString text) {
  text = text.trimmed();
  const bool negative = text.contains(u'-');
  text.remove(u'-');
  static const QRegularExpression form(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:/(\\d+))?$"));
  const auto m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  mpz_class den = 1;
  for (qsizetype i = 0; i < m.captured(2).size(); ++i) den *= 10;
  mpq_class v(mpz_class((m.captured(1) + m.captured(2)).toStdString(), 10), den);
  if (!m.captured(3).isEmpty()) v /= mpq_class(mpz_class(m.captured(3).toStdString(), 10));
  v.canonicalize();
  return negative ? -v : v;
}

// The numbers written in a text.
inline std::vector<mpq_class> numbersIn(const QString& text) {
  static const QRegularExpression number(QStringLiteral("(?<![\\d.])\\d+(?:\\.\\d+)?(?:/\\d+)?"));
  std::vector<mpq_class> found;
  for (auto it = number.globalMatch(text); it.hasNext();)
    if (const auto v = printedNumber(it.next().captured())) found.push_back(*v);
  return found;
}

// The faults of one problem: its sentence and its solution line (the line after its number).
inline QStringList teacherFaults(const QString& sentence, const QString& solution, const ExactReader& exact) {
  QStringList faults;
  const auto numbers = numbersIn(sentence);
  if (std::any_of(numbers.begin(), numbers.end(), [](const mpq_class& v) { return v == 0; }))
    faults << QStringLiteral("a number 0 in the sentence");
  static const QRegularExpression difference(
      QStringLiteral("(?<![\\d./])(\\d+(?:\\.\\d+)?(?:/\\d+)?)与(\\d+(?:\\.\\d+)?(?:/\\d+)?)的差"));
  for (auto it = difference.globalMatch(sentence); it.hasNext();) {
    const auto m = it.next();
    if (!(*printedNumber(m.captured(1)) > *printedNumber(m.captured(2))))
      faults << QStringLiteral("\"A与B的差\" with A not above B");
  }
  // A theatre's takings or a day's sales of milk that a few tickets or packages make: a show that
  // takes 29 yuan has one spectator, and no fewest or most is left to find.
  static const QRegularExpression takings(QStringLiteral("(?:本场票房收入为|这种牛奶共卖了)(\\d+(?:\\.\\d+)?)元"));
  if (const auto m = takings.match(sentence); m.hasMatch() && *printedNumber(m.captured(1)) < 99)
    faults << QStringLiteral("takings a few tickets make");
  // "最少/最多" between two prices that are one price: nothing to choose.
  static const QRegularExpression twoPrices(
      QStringLiteral("(?:甲票座位\\d+个，|甲包装)(\\d+(?:\\.\\d+)?)元/(?:人|件)，(?:乙票座位\\d+个，|乙包装)(\\d+(?:\\.\\d+)?)元/"));
  if (const auto m = twoPrices.match(sentence); m.hasMatch() && *printedNumber(m.captured(1)) == *printedNumber(m.captured(2)))
    faults << QStringLiteral("\"最少/最多\" at one price");
  // "甲店是乙店的1倍": the two hold the same, no multiple to work with.
  static const QRegularExpression once(QStringLiteral("(?<![\\d.])1倍"));
  if (sentence.contains(once)) faults << QStringLiteral("\"1倍\"");
  // "388.6个机器零件", "每天生产4.2个": a count of things is whole; a time ("1.5个小时") is a measure.
  static const QRegularExpression decimalCount(
      QStringLiteral("(?<![\\d.])\\d+\\.\\d+(?:个(?!小时|月)|张|套|件|人|辆|名|棵|本|台|只|条|位|座|下)"));
  if (sentence.contains(decimalCount)) faults << QStringLiteral("a count of things not whole");
  // The last question of the sentence asks for a count ("这批零件一共有多少个？"): its answer is whole.
  QString lastQuestion = sentence.trimmed();
  while (lastQuestion.endsWith(u'？') || lastQuestion.endsWith(u'?') || lastQuestion.endsWith(u' '))
    lastQuestion.chop(1);
  lastQuestion = lastQuestion.mid(lastQuestion.lastIndexOf(QRegularExpression(QStringLiteral("[，。？,]"))) + 1);
  static const QRegularExpression countQuestion(
      QStringLiteral("(?:多少|几)(?:个(?!小时|月)|张|套|件|人|辆|名|棵|本|台|只|条|位|座|下)"));
  const bool asksCount = lastQuestion.contains(countQuestion);
  if (solution.contains(QStringLiteral("三角形"))) return faults;  // an answer in words
  const QStringList parts = solution.split(QStringLiteral("    "));
  for (qsizetype k = 0; k < parts.size(); ++k) {
    const QString& part = parts[k];
    const qsizetype at = std::max(part.lastIndexOf(u'='), part.lastIndexOf(u'≈'));
    if (at < 0) {
      faults << QStringLiteral("no result");
      continue;
    }
    const QString formula = part.left(at);
    const auto operands = numbersIn(formula);
    if (std::any_of(operands.begin(), operands.end(), [](const mpq_class& v) { return v == 0; }))
      faults << QStringLiteral("a number 0 in the formula");
    const auto printed = printedNumber(part.mid(at + 1));
    const auto value = exact(formula);
    if (!printed || !value) {
      faults << QStringLiteral("unreadable");
      continue;
    }
    if (*printed == 0 || *value == 0) faults << QStringLiteral("an answer of 0");
    if (*printed < 0 || *value < 0) faults << QStringLiteral("a result below zero");
    if (k + 1 < parts.size()) continue;
    if (asksCount && printed->get_den() != 1) faults << QStringLiteral("a count answered with a number not whole");
    static const QRegularExpression lastDifference(QStringLiteral("的和，再?与(\\d+(?:\\.\\d+)?(?:/\\d+)?)的差"));
    if (const auto m = lastDifference.match(sentence); m.hasMatch()) {
      const QString f = formula.trimmed();
      if (!f.endsWith(u'-' + m.captured(1)) && !f.endsWith(u'－' + m.captured(1)))
        faults << QStringLiteral("\"与D的差\" not taking D away");
    }
    if (sentence.contains(QStringLiteral("大约"))) {
      const bool equals = part[at] == u'=';
      const mpz_class nearest = (2 * value->get_num() + value->get_den()) / (2 * value->get_den());
      if (part.mid(at + 1).contains(u'.') || *printed != mpq_class(nearest) || equals != (*value == *printed))
        faults << QStringLiteral("\"大约\" not the nearest whole number");
    }
  }
  return faults;
}

// Faults counted by kind, with a few examples of each.
struct StrikeTally {
  long long problems = 0;
  std::map<QString, long long> counts;
  std::map<QString, QStringList> examples;
  void check(const QString& where, const QString& sentence, const QString& solution, const ExactReader& exact) {
    ++problems;
    for (const QString& f : teacherFaults(sentence, solution, exact)) {
      const QString key = where + QStringLiteral(": ") + f;
      ++counts[key];
      if (examples[key].size() < 3) examples[key] << sentence + QStringLiteral(" | ") + solution;
    }
  }
  long long faults() const {
    long long n = 0;
    for (const auto& [key, c] : counts) n += c;
    return n;
  }
  std::string report() const {
    QString r = QStringLiteral("%1 problems\n").arg(problems);
    for (const auto& [key, n] : counts)
      r += QStringLiteral("%1 (%2), e.g.\n    ").arg(key).arg(n) + examples.at(key).join(QStringLiteral("\n    ")) + u'\n';
    return r.toStdString();
  }
};

}  // namespace kv::test
