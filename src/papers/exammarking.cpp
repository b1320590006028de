// The marking rules of the fraction exam: how a typed answer is read and when it earns the mark.
#include "papers/exammarking.h"

#include "core/exactvalue.h"
#include "papers/testpaper.h"

#include <QRegularExpression>

namespace kv {

namespace {

const QString kFullStop = QStringLiteral("。");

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
  // A sentence's full stop after the answer ("7/12。", "X＝7/12。") ends it and is no part of it;
  // typed with the input method in English mode it is a "." ("3/5.", "40米.").
  if (t.endsWith(kFullStop) || t.endsWith(u'.')) {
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

int countRightAnswers(const ExamAnswerKey& key, int section, const std::array<QString, kExamBoxes>& typed) {
  int count = 0;
  if (section == 6) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(kExamWordProblems); ++k)
      if (WordAnswerMatch(typed[k], key.wordProblems[k], key.wordQuestions[k])) ++count;
  } else if (section >= 1 && section <= 5) {
    for (int i = 0; i < kExamBoxes; ++i) {
      const auto k = static_cast<std::size_t>(paperSection(section).firstItem + i);
      if (itemAnswerCounts(typed[static_cast<std::size_t>(i)], key.items[k], section, key.decimalCounts[k])) ++count;
    }
  }
  return count;
}

}  // namespace kv
