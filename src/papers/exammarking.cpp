// The marking rules of the fraction exam: how a typed answer is read and when it earns the mark.
#include "papers/exammarking.h"

#include "core/exactvalue.h"
#include "papers/testpaper.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <vector>

namespace kv {

namespace {

const QString kFullStop = QStringLiteral("。");

bool isBlank(QChar c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }

}  // namespace

QString markedAnswer(const QString& typed, int section) {
  QString t;
  t.reserve(typed.size());
  for (QChar c : typed) {
    // A Chinese input method gives full-width digits and slash: the same answer to the pupil.
    if (c >= u'０' && c <= u'９') c = QChar(u'0' + (c.unicode() - u'０'));
    else if (c == u'／') c = u'/';
    t += c;
  }
  // The same input method writes the decimal point of "３７．６８" full-width; between two digits
  // it is no full stop.
  for (qsizetype i = 1; i + 1 < t.size(); ++i)
    if (t[i] == u'．' && t[i - 1].isDigit() && t[i + 1].isDigit()) t[i] = u'.';
  t = t.trimmed();
  if (section == 4) {
    // Section 四 asks for X: "X=7/12", "x = 7/12" and "Ｘ＝7/12" answer it as well as "7/12".
    static const QRegularExpression unknown(QStringLiteral("^[XxＸｘ][\\s\\x{3000}]*[=＝][\\s\\x{3000}]*"));
    const QRegularExpressionMatch m = unknown.match(t);
    if (m.hasMatch()) t = t.mid(m.capturedLength());
  }
  // A sentence's full stop after the answer ("7/12。", "X＝7/12。") ends it and is no part of it.
  if (t.endsWith(kFullStop)) {
    t.chop(1);
    t = t.trimmed();
  }
  return t;
}

bool takesDecimalAnswer(const QString& question) {
  static const QRegularExpression decimal(QStringLiteral("\\d\\.\\d"));
  return question.contains(decimal) && !question.contains(QStringLiteral("几分之几"));
}

bool itemAnswerCounts(const QString& typed, const QString& expected, int section, bool decimalCounts) {
  if (typed.isEmpty() || expected.isEmpty()) return false;
  const QString answer = markedAnswer(typed, section);
  if (answer == expected) return true;
  if (!decimalCounts) return false;
  // A question written with decimals may be worked in decimals: a decimal that is the answer's
  // exact value counts, read as the decimal it is written as (never as a binary double, so 0.67
  // is not 2/3).  The answer is a fraction or whole number, so only a decimal form can add to it.
  static const QRegularExpression decimal(QStringLiteral("^\\d+\\.\\d+$"));
  static const QRegularExpression fraction(QStringLiteral("^-?\\d+(?:/\\d+)?$"));
  if (!decimal.match(answer).hasMatch() || !fraction.match(expected).hasMatch()) return false;
  const auto sign = exactSign(answer + QStringLiteral("-(") + expected + u')');
  return sign && *sign == 0;
}

namespace {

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

bool continuesNumber(QChar c) { return c.isDigit() || c == u'.' || c == u'/'; }

// The text in one form of its signs and blanks: the colon of a ratio, the per cent sign and the
// comma in one width; a blank between two characters of numbers parts two numbers ("4 0" is two),
// any other blank is none ("男生 60 人").
QString wordAnswerText(const QString& text) {
  QString t;
  t.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == u':' || c == u'∶') c = u'：';
    else if (c == u'％') c = u'%';
    else if (c == u',') c = u'，';
    if (isBlank(c)) {
      qsizetype end = i;
      while (end < text.size() && isBlank(text[end])) ++end;
      if (!t.isEmpty() && end < text.size() && continuesNumber(t.back()) && continuesNumber(text[end]))
        t += u'，';
      i = end - 1;
      continue;
    }
    t += c;
  }
  return t;
}

// The pieces of a text between its separators, empty ones kept: what parts the numbers of a list
// is a comma or enumeration comma in either width, a semicolon, a full stop, and the "或" between
// two solutions.
QStringList splitAtSeparators(const QString& run) {
  static const QRegularExpression separator(QStringLiteral("[，、；;。或]"));
  return run.split(separator);
}

QStringList nonEmpty(const QStringList& parts) {
  QStringList out;
  for (const QString& p : parts)
    if (!p.isEmpty()) out << p;
  return out;
}

WordReading readWordAnswer(const QString& text) {
  // A ratio ("6：5") and a per cent ("20%") are one number each; a fraction's bar and a decimal
  // point belong to the number they stand in.
  static const QRegularExpression number(QStringLiteral("\\d+：\\d+|\\d+(?:\\.\\d+)?(?:/\\d+)?%?"));
  const QString t = wordAnswerText(text);
  WordReading r;
  QStringList runs;
  qsizetype at = 0;
  for (auto it = number.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    runs << t.mid(at, m.capturedStart() - at);
    r.numbers.push_back({QString(), m.captured(), QString()});
    at = m.capturedEnd();
  }
  runs << t.mid(at);
  const std::size_t n = r.numbers.size();
  r.words.resize(n + 1);
  r.spliced.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    const QStringList parts = splitAtSeparators(runs[static_cast<qsizetype>(i)]);
    if (i > 0 && i < n && parts.size() == 1) {
      r.spliced[i] = parts.front();
      continue;
    }
    qsizetype first = 0, last = parts.size();
    if (i > 0) r.numbers[i - 1].unit = parts[first++];
    if (i < n) r.numbers[i].label = parts[--last];
    r.words[i] = nonEmpty(parts.mid(first, last - first));
  }
  return r;
}

// The expected answer as read, each number with the unit it stands in: a text between two numbers
// that nothing parts is the unit of the first, and a bare number of a list takes the unit that
// the list ends with ("42,63人。": both numbers are people).
WordReading readExpectedAnswer(const QString& expected) {
  WordReading e = readWordAnswer(expected);
  const std::size_t n = e.numbers.size();
  for (std::size_t i = 1; i < n; ++i)
    if (e.spliced[i]) e.numbers[i - 1].unit = *e.spliced[i];
  for (std::size_t i = n; i-- > 1;) {
    Stated& bare = e.numbers[i - 1];
    const Stated& next = e.numbers[i];
    if (bare.unit.isEmpty() && next.label.isEmpty() && e.words[i].isEmpty() && !e.spliced[i]) bare.unit = next.unit;
  }
  return e;
}

// A label the pupil may write before expected number i: its own, or the words that stand before
// it alone or joined ("只要", "到乙店买合算", "不够还差"); a colon after it names the number as the
// label alone does ("甲：4天").
bool labelFits(QString label, const WordReading& e, std::size_t i) {
  if (label.size() > 1 && label.endsWith(u'：')) label.chop(1);
  if (label.isEmpty() || label == e.numbers[i].label) return true;
  return e.words[i].contains(label) || label == e.words[i].join(QString()) + e.numbers[i].label;
}

// Words the pupil wrote apart before number i (or after the last): each one the expected answer
// has there, or the label written apart from its number ("还差，20升").
bool wordsFit(const QStringList& words, const WordReading& e, std::size_t i) {
  for (const QString& w : words)
    if (!e.words[i].contains(w) && !(i < e.numbers.size() && w == e.numbers[i].label)) return false;
  return true;
}

bool unitFits(const QString& unit, const Stated& expected) { return unit.isEmpty() || unit == expected.unit; }

}  // namespace

bool WordAnswerMatch(const QString& typed, const QString& expected) {
  // An answer that could not be looked up earns nothing, not even for an empty box.
  if (expected.isEmpty()) return false;
  // Read as the other sections read a typed answer: "４０米 " is 40米.
  const WordReading t = readWordAnswer(markedAnswer(typed, 6));
  const WordReading e = readExpectedAnswer(expected);
  const std::size_t n = e.numbers.size();
  // A unit or a full stop alone states nothing; a number missing or too many is another answer.
  if (n == 0 || t.numbers.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (t.numbers[i].number != e.numbers[i].number) return false;
  for (std::size_t i = 0; i <= n; ++i) {
    if (i > 0 && i < n && t.spliced[i]) {
      // "60人40人": the unit of the first as expected, if it is there, and the rest a label.
      const QString& run = *t.spliced[i];
      const QString& unit = e.numbers[i - 1].unit;
      const bool unitWritten = !unit.isEmpty() && run.startsWith(unit);
      if (!labelFits(unitWritten ? run.mid(unit.size()) : run, e, i)) return false;
      continue;
    }
    if (i > 0 && !unitFits(t.numbers[i - 1].unit, e.numbers[i - 1])) return false;
    if (i < n && !labelFits(t.numbers[i].label, e, i)) return false;
    if (!wordsFit(t.words[i], e, i)) return false;
  }
  return true;
}

int countRightAnswers(const ExamAnswerKey& key, int section, const std::array<QString, kExamBoxes>& typed) {
  int count = 0;
  if (section == 6) {
    for (int i = 0; i < kExamWordProblems; ++i)
      if (WordAnswerMatch(typed[static_cast<std::size_t>(i)], key.wordProblems[static_cast<std::size_t>(i)])) ++count;
  } else if (section >= 1 && section <= 5) {
    for (int i = 0; i < kExamBoxes; ++i) {
      const auto k = static_cast<std::size_t>(paperSection(section).firstItem + i);
      if (itemAnswerCounts(typed[static_cast<std::size_t>(i)], key.items[k], section, key.decimalCounts[k])) ++count;
    }
  }
  return count;
}

}  // namespace kv
