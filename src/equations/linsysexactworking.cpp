// The working of a system written from its exact reading: each equation collected to
// a·x＋b·y=c, y's expression from the first, put into the second, x, then y.  Every line is as
// short as its numbers, however many terms the pupil typed.
#include "equations/linsysexact.h"

#include "core/numbers.h"
#include "equations/linsysinternal.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace kv::eq::ls {

namespace {

// The number before a letter: nothing for 1, "-" for -1 as the first term.
QString coefficientText(const mpq_class& k) {
  const mpq_class m = abs(k);
  if (m == 1) return {};
  const QString t = exactText(m);
  return t.contains(u'/') ? t + kTimes : t;
}

// Terms k·letter (an empty letter for a constant) joined with their signs; zeros left out, "0"
// when nothing is left.
QString termsText(const std::vector<std::pair<mpq_class, QString>>& terms) {
  QString out;
  for (const auto& [k, letter] : terms) {
    if (k == 0) continue;
    const QString body = letter.isEmpty() ? exactText(abs(k)) : coefficientText(k) + letter;
    // The ASCII "-" signs a number written alone; a term with a letter opens with "－", as a pupil
    // types it: －2x, －x, but -3.
    if (out.isEmpty()) out = k < 0 ? (letter.isEmpty() ? u'-' : kWideMinus) + body : body;
    else out += (k < 0 ? kv::kWideMinus : kv::kWidePlus) + body;
  }
  return out.isEmpty() ? QStringLiteral("0") : out;
}

QString collected(const ExactEquation& e) {
  return termsText({{e.a, QStringLiteral("x")}, {e.b, QStringLiteral("y")}}) + u'=' + exactText(e.c);
}

// (c − a·x)÷b written with a positive divisor; the bracket only where a divisor follows.
struct Expression {
  QString inside, divisor;  // no divisor for 1
  QString text() const { return divisor.isEmpty() ? inside : u'(' + inside + u')' + kDivide + divisor; }
  QString bracketed() const { return u'(' + inside + u')' + (divisor.isEmpty() ? QString() : kDivide + divisor); }
};
Expression yOf(const ExactEquation& e, const QString& xText, const mpq_class& xTerm) {
  const mpq_class sign = e.b < 0 ? -1 : 1;
  const QString inside = xText.isEmpty() ? termsText({{sign * e.c, {}}, {-sign * xTerm, {}}})
                                         : termsText({{sign * e.c, {}}, {-sign * e.a, xText}});
  const mpq_class divisor = abs(e.b);
  return {inside, divisor == 1 ? QString() : exactText(divisor)};
}

// A divisor of first degree of either equation that is 0 all along the line of `line`, written as
// the pupil would write it; none when no such divisor is (one of higher degree is not written).
std::optional<QString> divisorZeroOnLine(const ExactEquation& line, const ExactEquation& other) {
  for (const ExactEquation* e : {&line, &other}) {
    for (const Bivariate& d : e->divisors) {
      if (degreeOf(d) > 1 || !zeroAlong(d, line)) continue;
      return termsText({{coefficientOf(d, 1, 0), QStringLiteral("x")},
                        {coefficientOf(d, 0, 1), QStringLiteral("y")},
                        {coefficientOf(d, 0, 0), {}}});
    }
  }
  return std::nullopt;
}

class Lines {
public:
  // A line longer than the window shows is left out; the answer still follows.
  void add(const QString& line) {
    if (line.size() <= kLongestLine && (lines_.isEmpty() || lines_.last() != line)) lines_ << line;
  }
  // Every line with its "=" in one screen column, and `tail` (the verdict) after the last, as far
  // as the window's width allows: a line that would pass kLongestLine with its indent is indented
  // less, out of that column.
  QString aligned(const QString& tail = {}) const {
    int column = 0;
    for (const QString& l : lines_) column = std::max(column, equalsColumn(l));
    QString out;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
      const QString& l = lines_[i];
      const qsizetype length = l.size() + (i + 1 == lines_.size() ? tail.size() : 0);
      const qsizetype indent = std::min<qsizetype>(10 + column - equalsColumn(l), kLongestLine - length);
      out += kCrLf + blanks(static_cast<int>(std::max<qsizetype>(indent, 0))) + l;
    }
    return out.mid(kCrLf.size()) + tail;
  }

private:
  QStringList lines_;
};

}  // namespace

QString yExpressionOf(const ExactEquation& e) { return yOf(e, QStringLiteral("x"), 0).bracketed(); }

ExactWorking exactWorking(const ExactEquation& p, const ExactEquation& q, const ExactSystem& outcome) {
  using O = ExactSystem::Outcome;
  ExactWorking w;
  if (outcome.outcome == O::NoY) {
    return w;
  }
  if (outcome.outcome == O::One && (!fitsWorking(outcome.x) || !fitsWorking(outcome.y))) {
    // Said before any value, so the pupil never sees an x without its y.
    w.verdict = Refusal::TooLarge;
    w.solverText = kTooLarge;
    return w;
  }
  Lines lines;
  // The equation that gives y in terms of x, and the one that gives x.
  const bool yFromFirst = p.b != 0;
  const ExactEquation& forY = yFromFirst ? p : q;
  mpq_class k, m;
  lines.add(collected(p));
  if (yFromFirst) {
    const Expression y = yOf(p, QStringLiteral("x"), 0);
    lines.add(QStringLiteral("y=") + y.text());
    lines.add(collected(q));
    if (q.b != 0) {
      const QString factor = abs(q.b) == 1 ? QString() : exactText(abs(q.b)) + kTimes;
      const QString yTerm = factor + y.bracketed();
      QString left = q.a == 0 ? QString() : termsText({{q.a, QStringLiteral("x")}});
      left += left.isEmpty() ? (q.b < 0 ? kv::kWideMinus : QString()) + yTerm
                             : (q.b < 0 ? kv::kWideMinus : kv::kWidePlus) + yTerm;
      lines.add(left + u'=' + exactText(q.c));
    }
    k = q.a - q.b * p.a / p.b;
    m = q.c - q.b * p.c / p.b;
  } else {
    k = p.a;
    m = p.c;
  }
  lines.add((k == 0 ? QStringLiteral("0x") : termsText({{k, QStringLiteral("x")}})) + u'=' + exactText(m));
  if (outcome.outcome == O::None && yFromFirst && (k != 0 || m == 0)) {
    // The equations cleared of their divisors meet, but a divisor is 0 where they do: the working
    // ends on what shows it, the point (x, then y) or the divisor that is 0 all along their line.
    if (k != 0) {
      const mpq_class x = m / k;
      lines.add(QStringLiteral("x=") + exactText(x));
      lines.add(QStringLiteral("y=") + exactText((p.c - p.a * x) / p.b));
    } else if (const auto divisor = divisorZeroOnLine(p, q)) {
      lines.add(*divisor + QStringLiteral("=0"));
    }
  }
  if (k == 0 || outcome.outcome != O::One) {
    w.verdict = outcome.outcome == O::Every ? Refusal::SystemEverySolution : Refusal::SystemNoSolution;
    w.solverText = lines.aligned(refusalText(*w.verdict));
    return w;
  }
  if (k != 1) lines.add(QStringLiteral("x=") + exactText(m) + kDivide + exactText(k));
  lines.add(QStringLiteral("x=") + exactText(outcome.x));
  if (!yFromFirst) lines.add(collected(q));
  w.solverText = lines.aligned();
  w.xValue = exactText(outcome.x) + u' ';
  w.yValue = exactText(outcome.y);
  const Expression yLine = yOf(forY, QString(), forY.a * outcome.x);
  // y's line with x's value in it, when it fits; its value in any case.
  const QString yAtX = QStringLiteral("y=") + yLine.text();
  w.yLines = yAtX.size() <= kLongestLine ? yAtX : QString();
  if (w.yLines.isEmpty()) w.yLines = QStringLiteral("y=") + w.yValue;
  else if (yLine.text() != w.yValue) w.yLines += kCrLf + u'=' + w.yValue;
  w.solved = true;
  return w;
}

ExactWorking exactOneWorking(const ExactEquation& e, const QString& typed) {
  ExactWorking w;
  Lines lines;
  lines.add(typed);
  lines.add((e.a == 0 ? QStringLiteral("0x") : termsText({{e.a, QStringLiteral("x")}})) + u'=' + exactText(e.c));
  if (e.a == 0) {
    w.verdict = e.c == 0 ? Refusal::EverySolution : Refusal::NoSolution;
    w.solverText = lines.aligned(refusalText(*w.verdict));
    return w;
  }
  const mpq_class x = e.c / e.a;
  if (!fitsWorking(x)) {
    w.verdict = Refusal::TooLarge;
    w.solverText = lines.aligned(kTooLarge);
    return w;
  }
  if (e.a != 1) lines.add(QStringLiteral("x=") + exactText(e.c) + kDivide + exactText(e.a));
  lines.add(QStringLiteral("x=") + exactText(x));
  w.solverText = lines.aligned();
  // Multiplied across a divisor, the equation may have gained the root at which that divisor is 0.
  for (const Bivariate& d : e.divisors) {
    mpq_class v = 0;
    for (const auto& [k, c] : d) {
      mpq_class t = c;
      for (int i = 0; i < k.first; ++i) t *= x;
      v += k.second == 0 ? t : mpq_class(0);
    }
    if (v == 0) {
      w.verdict = Refusal::NoSolution;
      w.solverText = lines.aligned(kNoSolution);
      return w;
    }
  }
  w.xValue = exactText(x);
  w.solved = true;
  return w;
}

QString exactLineWorking(const QString& line, const mpq_class& v) {
  // A value kept in brackets is written between two marks the search for the next bracket passes
  // over, and shown as a parenthesis.
  constexpr QChar kOpenValue = QChar(0x1), kCloseValue = QChar(0x2);
  const auto shown = [&](QString s) { return s.replace(kOpenValue, u'(').replace(kCloseValue, u')'); };
  QString current = trimmedLeft(line), out;
  for (int round = 0; hasBracket(current) && round < kMostRounds; ++round) {
    qsizetype close = 0;
    while (close < current.size() && !closes(current[close])) ++close;
    const qsizetype open = close < current.size() ? bracketPartners(current)[close] : -1;
    if (open < 0) break;
    const ExactLine group = readExactLine(shown(current.mid(open + 1, close - open - 1)));
    if (!group.value) break;
    const QString t = exactText(*group.value);
    const bool kept = t.contains(u'/') || t.startsWith(u'-');
    current = current.left(open) + (kept ? kOpenValue + t + kCloseValue : t) + current.mid(close + 1);
    if (current.size() < kLongestLine) out += kCrLf + u'=' + shown(current);
  }
  const QString value = exactText(v);
  if (current != value) out += kCrLf + u'=' + value;
  // Each line is the value by construction; one that is not ends the working on the value alone.
  return workingKeeps(out, v) ? out : kCrLf + u'=' + value;
}

}  // namespace kv::eq::ls
