// The marking rules of the fraction exam: how a typed answer is read and when it earns the mark.
#include "papers/exammarking.h"

#include "core/evaluator.h"
#include "core/itemvalue.h"
#include "papers/testpaper.h"

#include <QRegularExpression>
#include <QStringList>

namespace kv {

namespace {

const QString kFullStop = QStringLiteral("。");

bool holdsDigit(const QString& t) {
  for (QChar c : t)
    if (c.isDigit()) return true;
  return false;
}

// Two item values are equal only when they are of one kind and hold the same: a number never
// equals a text.
bool sameValue(const ItemValue& a, const ItemValue& b) {
  if (a.isText() != b.isText()) return false;
  if (a.isText()) return a.text() == b.text();
  return a.number() == b.number();
}

}  // namespace

// Characters that continue a number: a part of one ("0" of "40", "1" of "1/3" or "3：2") is not
// that number.
static bool continuesNumber(QChar c) {
  return c.isDigit() || c == u'.' || c == u'/' || c == u':' || c == u'：' || c == u'%' || c == u'％';
}

// Whether `part` stands in `whole` without cutting a number at either of its ends: "120人"
// stands in "男生120人，女生32人。", "0米" does not stand in "40米。".
static bool containsWholeNumbers(const QString& whole, const QString& part) {
  for (qsizetype at = whole.indexOf(part); at >= 0; at = whole.indexOf(part, at + 1)) {
    const qsizetype end = at + part.size();
    const bool cutsBefore = at > 0 && continuesNumber(part.front()) && continuesNumber(whole[at - 1]);
    const bool cutsAfter = end < whole.size() && continuesNumber(part.back()) && continuesNumber(whole[end]);
    if (!cutsBefore && !cutsAfter) return true;
  }
  return false;
}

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

namespace {

// The signs a pupil may type in either width or form: the colon of a ratio ("：", ":" or "∶"),
// the per cent sign ("%" or "％") and the comma between numbers ("，" or ",").
QString wordAnswerSigns(const QString& text) {
  QString t = text;
  for (QChar& c : t) {
    if (c == u':' || c == u'∶') c = u'：';
    else if (c == u'％') c = u'%';
    else if (c == u',') c = u'，';
  }
  return t;
}

// An answer without the blanks between a number and its unit ("368 米", "20 %"): a stored answer
// or a typed one may have them, and the value is the same.  A blank between two digits stays.
QString withoutUnitBlanks(const QString& t) {
  QString out;
  out.reserve(t.size());
  for (qsizetype i = 0; i < t.size(); ++i) {
    const bool blank = t[i] == u' ' || t[i] == u'\u3000';
    if (blank && i > 0 && t[i - 1].isDigit() && i + 1 < t.size() && !t[i + 1].isDigit() && !t[i + 1].isSpace())
      continue;
    out += t[i];
  }
  return out;
}

// "42人，63人" as "42，63人": one unit written after each number of a list is the unit of the
// list.  Anything else comes back as it is.
QString listWithOneUnit(const QString& t) {
  static const QRegularExpression numberAndUnit(QStringLiteral("^([\\d./%：]*\\d[\\d./%：]*)(\\D+)$"));
  const QStringList parts = t.split(QStringLiteral("，"));
  if (parts.size() < 2) return t;
  QStringList numbers;
  QString unit;
  for (const QString& part : parts) {
    const QRegularExpressionMatch m = numberAndUnit.match(part);
    if (!m.hasMatch() || (!unit.isEmpty() && m.captured(2) != unit)) return t;
    unit = m.captured(2);
    numbers << m.captured(1);
  }
  return numbers.join(QStringLiteral("，")) + unit;
}

}  // namespace

bool WordAnswerMatch(const QString& typed, const QString& expected) {
  // An answer that could not be looked up earns nothing, not even for an empty box.
  if (expected.isEmpty()) return false;
  // Read as the other sections read a typed answer: "４０米 " is 40米.
  // (its final full stop dropped).
  const QString answer = markedAnswer(typed, 6);
  const QString& core = answer;
  // A full stop or a unit alone occurs in nearly every answer: only a number counts.
  if (!holdsDigit(core)) return false;
  if (typed == expected || answer == expected || core == expected) return true;
  if (containsWholeNumbers(expected, core)) return true;
  // The same answer with its signs in another form ("6:5" for "6：5。", "20％" for "20%。"),
  // with or without a blank between a number and its unit ("368米" for "368 米", "40 米" for
  // "40米。"), or its unit after each number of a list ("42人，63人" for "42,63人。").
  const QString signs = wordAnswerSigns(core);
  const QString written = withoutUnitBlanks(signs);
  const QString stored = withoutUnitBlanks(wordAnswerSigns(expected));
  for (const QString& form : {signs, written, listWithOneUnit(written)})
    for (const QString& in : {wordAnswerSigns(expected), stored})
      if (containsWholeNumbers(in, form)) return true;
  // Worked out as arithmetic, never run as a script: the value is a number, and a number never
  // equals an answer text ("30+10" against "40米。").
  const EvalResult r = evaluate(answer);
  return r.ok() && sameValue(ItemValue(r.value), ItemValue(expected));
}

int countRightAnswers(const ExamAnswerKey& key, int section, const std::array<QString, kExamBoxes>& typed) {
  int count = 0;
  if (section == 6) {
    for (int i = 0; i < kExamWordProblems; ++i)
      if (WordAnswerMatch(typed[static_cast<std::size_t>(i)], key.wordProblems[static_cast<std::size_t>(i)])) ++count;
  } else if (section >= 1 && section <= 5) {
    for (int i = 0; i < kExamBoxes; ++i) {
      const QString& answer = typed[static_cast<std::size_t>(i)];
      const QString& expected = key.items[static_cast<std::size_t>(paperSection(section).firstItem + i)];
      if (!answer.isEmpty() && !expected.isEmpty() && markedAnswer(answer, section) == expected) ++count;
    }
  }
  return count;
}

}  // namespace kv
