// The written forms of a right answer, drawn at random: every form a teacher counts earns the mark
// and the same forms around another value do not.  The forms are written here from the answers as
// stored, independently of how the marking reads them.
#include "exam_support.h"
#include "fractions/bank.h"
#include "papers/testpaper.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace kv {
namespace {

using test::ExamRig;

class FormWriter {
public:
  explicit FormWriter(std::uint64_t seed) : gen_(seed) {}

  bool coin() { return std::uniform_int_distribution<int>(0, 1)(gen_) == 1; }
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(gen_); }
  template <class T>
  const T& pick(std::initializer_list<T> from) {
    return *(from.begin() + upTo(static_cast<int>(from.size()) - 1));
  }

  // Up to two blanks, ASCII or ideographic.
  QString blanks() {
    QString b;
    for (int i = upTo(2); i > 0; --i) b += coin() ? QChar(u' ') : QChar(u'\u3000');
    return b;
  }

  // Digits, the fraction bar and the decimal point in either width, the ratio's colon, the per
  // cent sign and the comma in any of the forms a Chinese or an English keyboard gives.
  QString anyWidth(const QString& text) {
    QString out;
    for (QChar c : text) {
      if (c.isDigit() && c.unicode() < 128 && coin()) c = QChar(u'０' + (c.unicode() - u'0'));
      else if (c == u'/' && coin()) c = u'／';
      else if (c == u'.' && coin()) c = u'．';
      else if (c == u'：') c = pick<char16_t>({u'：', u':', u'∶'});
      else if (c == u'%') c = pick<char16_t>({u'%', u'％'});
      else if (c == u'，' || c == u',') c = pick<char16_t>({u'，', u','});
      out += c;
    }
    return out;
  }

  // A section-四 answer: the value, or "X = value" with the unknown and "=" in either width.
  QString equationAnswer(const QString& value) {
    QString typed = anyWidth(value);
    if (coin()) typed = pick<char16_t>({u'X', u'x', u'Ｘ', u'ｘ'}) + blanks() + pick<char16_t>({u'=', u'＝'}) + blanks() + typed;
    if (coin()) typed += blanks() + fullStop();
    return blanks() + typed + blanks();
  }

  // The full stop of a sentence, from a Chinese input method or in English mode.
  QString fullStop() { return coin() ? QStringLiteral("。") : QStringLiteral("."); }

  // What a pupil may begin the answer to a word problem with: nothing, or "答" and a colon in
  // either width or a blank.
  QString answerWord() {
    if (upTo(2) != 0) return {};
    return QStringLiteral("答") + blanks() + pick<QString>({"：", ":", " ", "\u3000"}) + blanks();
  }

  // A section-六 answer as a pupil may write the stored one: the full stop left out, kept or typed
  // as ".", a blank between a number and its unit dropped, or one put there.
  QString wordAnswer(const QString& stored) {
    QString t;
    for (qsizetype i = 0; i < stored.size(); ++i) {
      const bool unitBlank = stored[i] == u' ' && i > 0 && stored[i - 1].isDigit();
      if (!(unitBlank && coin())) t += stored[i];
      const bool unitFollows = stored[i].isDigit() && i + 1 < stored.size() && stored[i + 1].unicode() > 0x2000 &&
                               !QStringLiteral("，。：％").contains(stored[i + 1]);
      if (unitFollows && coin()) t += pick<char16_t>({u' ', u'\u3000'});
    }
    QString stop;
    if (t.endsWith(u'。') && coin()) {
      t.chop(1);
      if (coin()) stop = QStringLiteral(".");
    }
    return blanks() + answerWord() + anyWidth(t) + stop + blanks();
  }

  // The same text with one digit changed: another value.
  QString otherValue(const QString& text) {
    std::vector<qsizetype> digits;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i].isDigit()) digits.push_back(i);
    if (digits.empty()) return {};
    QString t = text;
    const qsizetype at = digits[static_cast<std::size_t>(upTo(static_cast<int>(digits.size()) - 1))];
    t[at] = QChar(u'0' + (t[at].unicode() - u'0' + 1 + upTo(8)) % 10);
    return t;
  }

private:
  std::mt19937_64 gen_;
};

// The value "p/q" or "n" as a decimal when it has one with at most ten places ("11/4" is
// "2.75"), else nothing.
std::optional<QString> terminatingDecimal(const QString& value) {
  const qsizetype bar = value.indexOf(u'/');
  const long long p = value.left(bar).toLongLong(), q = bar < 0 ? 1 : value.mid(bar + 1).toLongLong();
  long long scale = 1;
  for (int places = 1; places <= 10; ++places) {
    scale *= 10;
    if (p * scale % q != 0) continue;
    QString digits = QString::number(p * scale / q).rightJustified(places + 1, u'0');
    return digits.insert(digits.size() - places, u'.');
  }
  return std::nullopt;
}

// The value "p/q" rounded to two decimals, as a pupil who divides out writes it.
QString roundedDecimal(const QString& value) {
  const qsizetype bar = value.indexOf(u'/');
  const long long p = value.left(bar).toLongLong(), q = value.mid(bar + 1).toLongLong();
  const long long hundredths = (200 * p + q) / (2 * q);
  return QString::number(hundredths / 100) + u'.' + QString::number(hundredths % 100).rightJustified(2, u'0');
}

// Every item of section 四 of thirty seeded exams typed in a random accepted form: all twenty count.
// Where the equation is written with a decimal number, the decimal of its exact value is one of
// those forms.  The same forms around an unreduced fraction, a whole number with "/1", another
// value, a decimal rounded, or a decimal where the equation is written in fractions count nothing.
TEST(ExamForms, EquationAnswersCountInEveryAcceptedFormAndNoOtherValueDoes) {
  static const QRegularExpression decimalNumber(QStringLiteral("\\d\\.\\d"));
  int decimalsTyped = 0, decimalsRefused = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    ExamRig r(seed);
    FormWriter forms(seed);
    r.registerAs(QStringLiteral("测"));
    r.press(1);
    for (int k = 2; k <= 4; ++k) r.press(k);
    ASSERT_EQ(r.w.section(), 4);
    for (int i = 0; i < 20; ++i) {
      const QString value = r.expected(61 + i);
      ASSERT_FALSE(value.isEmpty());
      const bool writtenWithDecimals = r.w.screen.question[static_cast<std::size_t>(i)].contains(decimalNumber);
      const auto decimal = terminatingDecimal(value);
      const bool typesDecimal = writtenWithDecimals && decimal && !value.contains(u'.') && forms.coin();
      decimalsTyped += typesDecimal;
      r.w.screen.answer[static_cast<std::size_t>(i)] = forms.equationAnswer(typesDecimal ? *decimal : value);
      const int bar = static_cast<int>(value.indexOf(u'/'));
      const int times = 2 + forms.upTo(3);
      const QString unreduced = bar < 0 ? value + QStringLiteral("/1")
                                        : QString::number(value.left(bar).toLongLong() * times) + u'/' +
                                              QString::number(value.mid(bar + 1).toLongLong() * times);
      QStringList wrongs{unreduced, forms.otherValue(value)};
      if (bar >= 0 && !decimal) wrongs << roundedDecimal(value);
      if (!writtenWithDecimals && decimal && bar >= 0) {
        wrongs << *decimal;
        ++decimalsRefused;
      }
      const bool decimalCounts = r.w.key.decimalCounts[static_cast<std::size_t>(61 + i)];
      for (const QString& wrong : wrongs) {
        const QString typed = forms.equationAnswer(wrong);
        EXPECT_FALSE(itemAnswerCounts(typed, value, 4, decimalCounts))
            << typed.toStdString() << " for " << value.toStdString();
      }
    }
    std::vector<QString> typed(r.w.screen.answer.begin(), r.w.screen.answer.end());
    r.press(5);
    EXPECT_EQ(r.results.stores.back(), (test::RecordingResults::Store{42, 4, 20, std::nullopt}))
        << QStringList(typed.begin(), typed.end()).join(u'|').toStdString();
  }
  // The seeds hold both kinds of equation.
  EXPECT_GT(decimalsTyped, 0);
  EXPECT_GT(decimalsRefused, 0);
}

// A bank answer that is a plain list ("男生60人，女生40人。", "8，12，20吨。", "3/20米，1/5。"):
// entries parted by commas, each a label, a number and a unit, either of the first and last
// possibly empty.  Read here on its own, apart from the marking.
enum class Show { Maybe, Always, Never };

struct ListEntry {
  QString label;
  QString number;
  QString unit;      // as written
  QString listUnit;  // the unit the number is in: its own, or the one its list ends with
  Show label_ = Show::Maybe;  // whether the label is written
  Show unit_ = Show::Maybe;   // whether the unit is written
};

std::optional<std::vector<ListEntry>> plainList(QString stored) {
  if (stored.endsWith(u'。')) stored.chop(1);
  static const QRegularExpression entry(
      QStringLiteral("^([^\\d，,、。或]*?)(\\d+：\\d+|\\d+(?:\\.\\d+)?(?:/\\d+)?%?) ?([^\\d，,、。或]*)$"));
  // A label that states the conclusion the question asks for ("亏了10元") is never left out.
  static const QRegularExpression conclusion(QStringLiteral("能|够|赚|亏|店"));
  std::vector<ListEntry> list;
  for (const QString& part : stored.split(QRegularExpression(QStringLiteral("[，,]")))) {
    const QRegularExpressionMatch m = entry.match(part);
    if (!m.hasMatch()) return std::nullopt;
    const Show label = m.captured(1).contains(conclusion) ? Show::Always : Show::Maybe;
    list.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(3), label});
  }
  // "42,63人": a bare number before the list's unit is in that unit, when no label parts them.
  for (std::size_t i = list.size() - 1; i-- > 0;)
    if (list[i].unit.isEmpty() && list[i + 1].label.isEmpty()) list[i].listUnit = list[i + 1].listUnit;
  return list;
}

// One way a pupil writes a plain list: each label written or left out (with a colon or not),
// each number with its unit, the list's unit or none, blanks anywhere between label, number and
// unit, any of "，" "," "、" "和" or a blank between two entries, a final "。", "." or none.  A unit
// written after a bare number stands for it too, so a bare number whose own unit is another one
// ("6，15平方厘米" for "6厘米，15平方厘米") gets its unit, or the next number its label, unless the
// list asks otherwise.
QString writeList(FormWriter& forms, const std::vector<ListEntry>& list) {
  const std::size_t n = list.size();
  auto decide = [&](Show s, bool present) { return present && (s == Show::Always || (s == Show::Maybe && forms.coin())); };
  std::vector<bool> labelled(n), unitWritten(n);
  for (std::size_t i = 0; i < n; ++i) {
    labelled[i] = decide(list[i].label_, !list[i].label.isEmpty());
    unitWritten[i] = decide(list[i].unit_, !list[i].listUnit.isEmpty());
  }
  QString closing;  // the unit the typed text gives entry i: its own, or the one that closes it
  for (std::size_t i = n; i-- > 0;) {
    closing = unitWritten[i] ? list[i].listUnit : i + 1 < n && !labelled[i + 1] ? closing : QString();
    if (closing.isEmpty() || closing == list[i].listUnit) continue;
    if (list[i].unit_ == Show::Maybe && !list[i].listUnit.isEmpty()) {
      unitWritten[i] = true;
      closing = list[i].listUnit;
    } else if (list[i + 1].label_ == Show::Maybe && !list[i + 1].label.isEmpty()) {
      labelled[i + 1] = true;
      closing.clear();
    }
  }
  QString t = forms.blanks() + forms.answerWord();
  for (std::size_t i = 0; i < n; ++i) {
    const ListEntry& e = list[i];
    if (i > 0) t += forms.blanks() + forms.pick<QString>({"，", ",", "、", "和", " ", "\u3000"}) + forms.blanks();
    if (labelled[i]) t += e.label + (forms.upTo(3) == 0 ? "：" : "") + forms.blanks();
    t += forms.anyWidth(e.number);
    if (unitWritten[i]) t += forms.blanks() + e.listUnit;
  }
  if (forms.coin()) t += forms.blanks() + forms.fullStop();
  return t + forms.blanks();
}

// The wrong neighbours of a plain list: a number missing, an extra number, one number with an
// extra digit, a wrong or doubled unit, the next number's unit on a number ("6平方厘米 15平方厘米"
// for 6厘米，15平方厘米), two numbers or two labels swapped, and a bare number before another unit
// that closes it.
std::vector<std::vector<ListEntry>> wrongLists(FormWriter& forms, const std::vector<ListEntry>& list) {
  std::vector<std::vector<ListEntry>> wrongs;
  const std::size_t n = list.size();
  const std::size_t at = static_cast<std::size_t>(forms.upTo(static_cast<int>(n) - 1));
  if (n > 1) {
    auto missing = list;
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(at));
    wrongs.push_back(missing);
  }
  auto extra = list;
  extra.insert(extra.begin() + static_cast<std::ptrdiff_t>(at) + forms.upTo(1), ListEntry{{}, QString::number(1 + forms.upTo(8)), {}, {}});
  wrongs.push_back(extra);
  // A digit before the number or at its end (before a per cent sign); never a 0 that a decimal
  // could end with and keep its value.
  auto longer = list;
  QString& number = longer[at].number;
  const QString digit = QString::number(1 + forms.upTo(8));
  if (forms.coin()) number.prepend(digit);
  else number.insert(number.endsWith(u'%') ? number.size() - 1 : number.size(), digit);
  wrongs.push_back(longer);
  if (!list[at].listUnit.isEmpty()) {
    auto unit = list;
    const QString other = forms.pick<QString>({"米", "千克", "人", "元", "天", "吨", "个"});
    unit[at].listUnit = other == list[at].listUnit ? other + other : forms.coin() ? other : list[at].listUnit + list[at].listUnit;
    unit[at].label_ = unit[at].unit_ = Show::Always;
    wrongs.push_back(unit);
  }
  for (std::size_t j = 0; j + 1 < n; ++j) {
    if (list[j].number != list[j + 1].number) {
      auto swapped = list;
      std::swap(swapped[j].number, swapped[j + 1].number);
      wrongs.push_back(swapped);
    }
    if (!list[j].label.isEmpty() && !list[j + 1].label.isEmpty() && list[j].label != list[j + 1].label) {
      auto labels = list;
      std::swap(labels[j].label, labels[j + 1].label);
      labels[j].label_ = labels[j].unit_ = Show::Always;
      wrongs.push_back(labels);
    }
    if (!list[j].listUnit.isEmpty() && !list[j + 1].listUnit.isEmpty() && list[j].listUnit != list[j + 1].listUnit) {
      auto next = list;
      next[j].listUnit = list[j + 1].listUnit;
      next[j].unit_ = Show::Always;
      wrongs.push_back(next);
      auto closed = list;
      closed[j].unit_ = Show::Never;
      closed[j + 1].unit_ = Show::Always;
      closed[j + 1].label_ = Show::Never;
      wrongs.push_back(closed);
    }
  }
  return wrongs;
}

// A plain list whose every entry bears its own label, in a random order with every label written
// ("女生32人，男生120人"); nothing when the labels do not tell the entries apart.
std::optional<std::vector<ListEntry>> reordered(FormWriter& forms, std::vector<ListEntry> list) {
  QStringList labels;
  for (ListEntry& e : list) {
    if (e.label.isEmpty() || labels.contains(e.label)) return std::nullopt;
    labels << e.label;
    e.label_ = Show::Always;
  }
  for (std::size_t i = list.size(); i > 1; --i)
    std::swap(list[i - 1], list[static_cast<std::size_t>(forms.upTo(static_cast<int>(i) - 1))]);
  return list;
}

// A clause of the question that asks one quantity, parted where it asks: "还要" and "小时完成" of
// 还要几小时完成.
struct Asked {
  QString before;
  QString after;  // the unit and the question's words after it
};

// The question's asking clauses when there is one for each entry of a plain list, in its order,
// each going on with the entry's unit ("小时完成" for 5小时, "" for 99% of 现价是原价的百分之几),
// none asking several at once; "第" and a numeral of the words before written as "第" and a digit
// or not.
std::optional<std::vector<Asked>> askingClauses(FormWriter& forms, const QString& question,
                                                const std::vector<ListEntry>& list) {
  static const QRegularExpression clauseEnd(QStringLiteral("[，,。？?！!；;]"));
  static const QRegularExpression asked(QStringLiteral("百分之几|几分之几|多少|几"));
  std::vector<Asked> clauses;
  for (const QString& clause : question.split(clauseEnd, Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = asked.match(clause);
    if (!m.hasMatch()) continue;
    if (clause.contains(u'各') || clause.contains(QStringLiteral("分别"))) return std::nullopt;
    clauses.push_back({clause.left(m.capturedStart()), clause.mid(m.capturedEnd())});
  }
  if (clauses.size() != list.size()) return std::nullopt;
  static const QString numerals = QStringLiteral("一二三四五六七八九");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const QString& unit = list[i].listUnit;
    const QString& after = clauses[i].after;
    if (list[i].label_ == Show::Always || !after.startsWith(unit) || (unit.isEmpty() && !after.isEmpty()))
      return std::nullopt;
    QString& words = clauses[i].before;
    for (qsizetype c = 1; c < words.size() && forms.coin(); ++c)
      if (words[c - 1] == u'第' && numerals.contains(words[c]))
        words[c] = QChar(static_cast<char16_t>(u'1' + numerals.indexOf(words[c])));
  }
  return clauses;
}

// The answer as the question's asking sentences with the values in place of what they ask
// ("还要5小时完成", "需要加水600毫升，能配成750毫升的饮料", "甲、乙两地相距450千米", "现价是原价的99%"),
// with a word that is not the question's after sentence `foreign`, when there is one.
QString writeAsked(FormWriter& forms, const std::vector<Asked>& clauses, const QStringList& values, int foreign = -1) {
  QString t = forms.blanks() + forms.answerWord();
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    const Asked& c = clauses[i];
    if (i > 0) t += forms.blanks() + forms.pick<QString>({"，", ",", " "}) + forms.blanks();
    t += c.before;
    if (c.before.isEmpty() || !c.before.back().isDigit()) t += forms.blanks();
    t += forms.anyWidth(values[static_cast<qsizetype>(i)]);
    if (!c.after.isEmpty()) t += forms.blanks() + c.after;
    if (static_cast<int>(i) == foreign) t += QStringLiteral("左右");
  }
  if (forms.coin()) t += forms.blanks() + forms.fullStop();
  return t + forms.blanks();
}

// A question that asks several quantities in one clause, with 各 or 分别 ("甲、乙两个车间各做了多少个
// 零件", "这批图书共有多少本？三个班各分得多少本？"), parted for the plain list that answers it: the
// clauses before it ask one entry each, that one the rest.
struct EachQuestion {
  std::vector<Asked> before;  // the clauses before it, one entry each
  QString subject;            // the words before 各: "甲、乙两个车间"
  QString each;               // "各" or "分别"
  QString verb;               // the words between it and what is asked: "做了"
  QString after;              // the unit and the words after what is asked: "个零件"
  std::size_t first = 0;      // the first entry it asks
};

std::optional<EachQuestion> eachQuestion(const QString& question, const std::vector<ListEntry>& list) {
  static const QRegularExpression clauseEnd(QStringLiteral("[，,。？?！!；;]"));
  static const QRegularExpression asked(QStringLiteral("百分之几|几分之几|多少|几"));
  static const QRegularExpression each(QStringLiteral("各|分别"));
  std::optional<EachQuestion> q;
  std::vector<Asked> before;
  for (const QString& clause : question.split(clauseEnd, Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = asked.match(clause);
    if (!m.hasMatch()) continue;
    const QString words = clause.left(m.capturedStart());
    const QRegularExpressionMatch e = each.match(words);
    // One such clause, and the last that asks.
    if (q) return std::nullopt;
    if (!e.hasMatch()) {
      before.push_back({words, clause.mid(m.capturedEnd())});
      continue;
    }
    q = EachQuestion{{}, words.left(e.capturedStart()), e.captured(), words.mid(e.capturedEnd()), clause.mid(m.capturedEnd())};
  }
  if (!q || list.size() < before.size() + 2) return std::nullopt;
  q->before = before;
  q->first = before.size();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const QString& unit = list[i].listUnit;
    const QString& after = i < q->first ? before[i].after : q->after;
    if (list[i].label_ == Show::Always || !after.startsWith(unit) || (unit.isEmpty() && !after.isEmpty()))
      return std::nullopt;
  }
  return q;
}

// How the question names each entry its 各 clause asks, for one sentence each: the stored answer's
// labels ("甲仓", "男生"), or the items of the clause's own list, the one-character ones given what
// follows the last one's mark and numeral ("甲、乙两个车间": 甲车间, 乙车间; "男、女生": 男生, 女生;
// "水泥、沙子、石子" as they are); nothing where the clause lists none.
std::optional<QStringList> eachNames(const EachQuestion& q, const std::vector<ListEntry>& list) {
  QStringList names;
  for (std::size_t i = q.first; i < list.size(); ++i) names << list[i].label;
  if (!names.contains(QString()) && names.removeDuplicates() == 0) return names;
  QStringList items = q.subject.split(u'、');
  if (items.size() < 2) items = q.subject.split(u'和');
  if (items.size() != static_cast<qsizetype>(list.size() - q.first)) return std::nullopt;
  static const QRegularExpression numeral(QStringLiteral("^[两二三四五六七八九十][个根位名条只台辆]?"));
  if (std::all_of(items.begin(), items.end() - 1, [](const QString& item) { return item.size() == 1; })) {
    const QString rest = items.back().mid(1).remove(numeral);
    for (QString& item : items) item = item.left(1) + rest;
  }
  return items;
}

// The kinds of answer a pupil writes to a 各 question: the clause's words with the values listed,
// the same without the "、" of its list, and one sentence for each entry named as the question names
// it; each after the sentences of the clauses before it.
enum class EachForm { Listed, ListedWithout, Sentences };

// Such an answer with `values` in place of the entries' ("甲、乙两个车间各做了155个、145个零件",
// "甲车间做了155个零件，乙车间做了145个零件", "这批图书共有240本，三个班各分得60本、80本、100本").  A
// listed value carries its unit, or leaves it to the next one's where they share it; the words after
// the unit come after the last.  `names` for the sentences; `subject` for the words before 各, the
// question's or others; with "左右" after value `foreign`, and the 各 words written after value `moved`
// of the list in place of before it.
QString writeEach(FormWriter& forms, const EachQuestion& q, const std::vector<ListEntry>& list, const QStringList& values,
                  EachForm form, const QStringList& names, const QString& subject, int foreign = -1, int moved = -1) {
  auto sep = [&] { return forms.blanks() + forms.pick<QString>({"，", ",", " "}) + forms.blanks(); };
  auto entry = [&](qsizetype i, bool unit, bool after) {
    const ListEntry& e = list[static_cast<std::size_t>(std::min<qsizetype>(i, static_cast<qsizetype>(list.size()) - 1))];
    const QString& asked = static_cast<std::size_t>(i) < q.first ? q.before[static_cast<std::size_t>(i)].after : q.after;
    QString t = forms.anyWidth(values[i]);
    if (after && !asked.isEmpty()) t += forms.blanks() + asked;
    else if (unit && !e.listUnit.isEmpty()) t += forms.blanks() + e.listUnit;
    if (i == foreign) t += QStringLiteral("左右");
    return t;
  };
  QString t = forms.blanks() + forms.answerWord();
  const qsizetype n = values.size();
  for (qsizetype i = 0; i < std::min<qsizetype>(n, static_cast<qsizetype>(q.first)); ++i)
    t += q.before[static_cast<std::size_t>(i)].before + forms.blanks() + entry(i, true, true) + sep();
  const QString words = subject + q.each + q.verb;
  if (form == EachForm::Sentences) {
    for (qsizetype i = static_cast<qsizetype>(q.first); i < n; ++i) {
      if (i > static_cast<qsizetype>(q.first)) t += sep();
      t += names[i - static_cast<qsizetype>(q.first)] + q.verb + forms.blanks() + entry(i, true, forms.coin());
    }
  } else {
    const QString listed = form == EachForm::ListedWithout ? QString(words).remove(u'、') : words;
    if (moved < 0) t += listed + forms.blanks();
    for (qsizetype i = static_cast<qsizetype>(q.first); i < n; ++i) {
      if (i > static_cast<qsizetype>(q.first)) t += forms.blanks() + forms.pick<QString>({"、", "，", ","}) + forms.blanks();
      if (i == moved) t += listed + forms.blanks();
      const bool last = i + 1 == n;
      const bool shared = !last && list[static_cast<std::size_t>(i)].listUnit == list[static_cast<std::size_t>(i) + 1].listUnit;
      t += entry(i, last || !shared || forms.coin(), last);
    }
  }
  if (forms.coin()) t += forms.blanks() + forms.fullStop();
  return t + forms.blanks();
}

// One random form of each kind a 各 question takes, written with `values`, and the wrong neighbours
// beside the right values: another value, a number of the question's own, two values swapped, the
// last value left out, two names swapped, the 各 words after the list's first value, the 各 words
// without the first item of their list, a word added.
struct EachForms {
  std::vector<std::pair<const char*, QString>> right, wrong;  // what each is, and its text
};

EachForms eachForms(FormWriter& forms, const EachQuestion& q, const std::vector<ListEntry>& list, const QString& question) {
  static const QRegularExpression questionNumber(QStringLiteral("\\d+(?:\\.\\d+)?(?:/\\d+)?%?"));
  QStringList values;
  for (const ListEntry& e : list) values << e.number;
  const auto names = eachNames(q, list);
  std::vector<EachForm> kinds{EachForm::Listed};
  if (q.subject.contains(u'、')) kinds.push_back(EachForm::ListedWithout);
  if (names) kinds.push_back(EachForm::Sentences);
  EachForms out;
  static const char* const kindNames[] = {"listed", "listed without 、", "sentences"};
  for (EachForm k : kinds)
    out.right.emplace_back(kindNames[static_cast<int>(k)], writeEach(forms, q, list, values, k, names.value_or(QStringList{}), q.subject));
  auto anyKind = [&] { return kinds[static_cast<std::size_t>(forms.upTo(static_cast<int>(kinds.size()) - 1))]; };
  auto wrong = [&](const char* what, const QStringList& v, EachForm k, const QStringList& ns, const QString& subject,
                   int foreign = -1, int moved = -1) {
    out.wrong.emplace_back(what, writeEach(forms, q, list, v, k, ns, subject, foreign, moved));
  };
  const QStringList ns = names.value_or(QStringList{});
  const int n = static_cast<int>(values.size());
  const int at = static_cast<int>(q.first) + forms.upTo(n - 1 - static_cast<int>(q.first));
  auto replaced = [&](const char* what, const QString& other) {
    QStringList v = values;
    v[at] = other;
    wrong(what, v, anyKind(), ns, q.subject);
  };
  replaced("another value", forms.otherValue(values[at]));
  for (auto it = questionNumber.globalMatch(question); it.hasNext();)
    if (const QString number = it.next().captured(); !values.contains(number)) replaced("the question's number", number);
  for (int j = 0; j + 1 < n; ++j)
    if (values[j] != values[j + 1]) {
      QStringList v = values;
      v.swapItemsAt(j, j + 1);
      wrong("values swapped", v, anyKind(), ns, q.subject);
      if (names && j >= static_cast<int>(q.first)) {
        QStringList swapped = ns;
        swapped.swapItemsAt(j - static_cast<int>(q.first), j + 1 - static_cast<int>(q.first));
        wrong("names swapped", values, EachForm::Sentences, swapped, q.subject);
      }
    }
  wrong("the last value left out", values.mid(0, n - 1), anyKind(), ns, q.subject);
  wrong("各 words after the first value", values, kinds[static_cast<std::size_t>(forms.upTo(q.subject.contains(u'、') ? 1 : 0))], ns, q.subject, -1,
        static_cast<int>(q.first) + 1);
  if (const qsizetype cut = q.subject.indexOf(u'、'); cut > 0)
    wrong("各 words without their first item", values, EachForm::Listed, ns, q.subject.mid(cut + 1));
  wrong("a word added", values, anyKind(), ns, q.subject, at);
  return out;
}

// Every answer of the bank in twenty random forms a teacher counts, marked with its question; with
// one digit changed, a ratio turned round, or (for a plain list) a number missing, extra or
// lengthened, a unit wrong or closing a number of another unit, two numbers or labels swapped, none
// counts.  The answer also counts written as the question's asking sentences, one for each
// quantity in its order, with the words before and after the value; not so with another value or a
// number of the question's own in place of one, two values swapped or a word added.  Where one
// clause asks several quantities (各, 分别), so does each form a pupil writes for it, after the other
// clauses' sentences: its words with the values listed, without their "、", and one sentence for
// each quantity named as the question names it; not so with the wrong neighbours of `eachForms`.
TEST(ExamForms, WordAnswersCountInEveryAcceptedFormAndNoOtherValueDoes) {
  FormWriter forms(2026);
  static const QRegularExpression ratio(QStringLiteral("^(\\d+)：(\\d+)。$"));
  static const QRegularExpression questionNumber(QStringLiteral("\\d+(?:\\.\\d+)?(?:/\\d+)?%?"));
  int reorderedLists = 0, askedSentences = 0, wordsAfter = 0, eachQuestions = 0;
  for (int n = 1; n <= kBankSize; ++n) {
    const QString stored = bankAnswerText(n);
    const QString question = bankProblemText(n);
    const auto list = plainList(stored);
    const auto counts = [&](const QString& typed) { return WordAnswerMatch(typed, stored, question); };
    for (int k = 0; k < 20; ++k) {
      const QString typed = list && forms.coin() ? writeList(forms, *list) : forms.wordAnswer(stored);
      EXPECT_TRUE(counts(typed)) << n << ": " << typed.toStdString() << " for " << stored.toStdString();
      const QString wrong = forms.wordAnswer(forms.otherValue(stored));
      EXPECT_FALSE(counts(wrong)) << n << ": " << wrong.toStdString() << " for " << stored.toStdString();
      if (!list) continue;
      if (const auto other = reordered(forms, *list); other && list->size() > 1) {
        const QString typedOther = writeList(forms, *other);
        EXPECT_TRUE(counts(typedOther)) << n << ": " << typedOther.toStdString() << " for " << stored.toStdString();
        ++reorderedLists;
      }
      for (const auto& wrongList : wrongLists(forms, *list)) {
        const QString typedWrong = writeList(forms, wrongList);
        EXPECT_FALSE(counts(typedWrong)) << n << ": " << typedWrong.toStdString() << " for " << stored.toStdString();
      }
      if (const auto each = eachQuestion(question, *list)) {
        ++eachQuestions;
        const EachForms written = eachForms(forms, *each, *list, question);
        for (const auto& [what, typed] : written.right)
          EXPECT_TRUE(counts(typed)) << n << " (" << what << "): " << typed.toStdString() << " for " << stored.toStdString();
        for (const auto& [what, typed] : written.wrong)
          EXPECT_FALSE(counts(typed)) << n << " (" << what << "): " << typed.toStdString() << " for " << stored.toStdString();
      }
      const auto clauses = askingClauses(forms, question, *list);
      if (!clauses) continue;
      ++askedSentences;
      QStringList values;
      for (std::size_t i = 0; i < list->size(); ++i) {
        values << (*list)[i].number;
        wordsAfter += (*clauses)[i].after.size() > (*list)[i].listUnit.size();
      }
      const QString sentence = writeAsked(forms, *clauses, values);
      EXPECT_TRUE(counts(sentence)) << n << ": " << sentence.toStdString() << " for " << stored.toStdString();
      // Another value, a number of the question's own, two values swapped, a word added.
      const qsizetype at = forms.upTo(static_cast<int>(values.size()) - 1);
      std::vector<QStringList> wrongValues;
      auto replaced = [&](const QString& other) {
        QStringList v = values;
        v[at] = other;
        wrongValues.push_back(v);
      };
      replaced(forms.otherValue(values[at]));
      for (auto it = questionNumber.globalMatch(question); it.hasNext();)
        if (const QString q = it.next().captured(); !values.contains(q)) replaced(q);
      for (qsizetype j = 0; j + 1 < values.size(); ++j)
        if (values[j] != values[j + 1]) {
          QStringList v = values;
          v.swapItemsAt(j, j + 1);
          wrongValues.push_back(v);
        }
      for (const QStringList& v : wrongValues) {
        const QString wrong = writeAsked(forms, *clauses, v);
        EXPECT_FALSE(counts(wrong)) << n << ": " << wrong.toStdString() << " for " << stored.toStdString();
      }
      const QString added = writeAsked(forms, *clauses, values, static_cast<int>(at));
      EXPECT_FALSE(counts(added)) << n << ": " << added.toStdString() << " for " << stored.toStdString();
    }
    const QRegularExpressionMatch m = ratio.match(stored);
    if (m.hasMatch() && m.captured(1) != m.captured(2)) {
      const QString turned = forms.anyWidth(m.captured(2) + QStringLiteral("：") + m.captured(1));
      EXPECT_FALSE(counts(turned)) << n << ": " << turned.toStdString();
    }
  }
  EXPECT_GT(reorderedLists, 0);
  EXPECT_GT(askedSentences, 0);
  EXPECT_GT(wordsAfter, 0);
  EXPECT_GT(eachQuestions, 0);
}


}  // namespace
}  // namespace kv
