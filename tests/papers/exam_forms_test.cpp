// The written forms of a right answer, drawn at random: every form a teacher counts earns the mark
// and the same forms around another value do not.  The forms are written here from the answers as
// stored, independently of how the marking reads them.
#include "exam_support.h"
#include "fractions/bank.h"
#include "papers/testpaper.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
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
    if (coin()) typed += blanks() + QStringLiteral("。");
    return blanks() + typed + blanks();
  }

  // A section-六 answer as a pupil may write the stored one: the full stop left out or not, a
  // blank between a number and its unit dropped, or one put there.
  QString wordAnswer(const QString& stored) {
    QString t;
    for (qsizetype i = 0; i < stored.size(); ++i) {
      const bool unitBlank = stored[i] == u' ' && i > 0 && stored[i - 1].isDigit();
      if (!(unitBlank && coin())) t += stored[i];
      const bool unitFollows = stored[i].isDigit() && i + 1 < stored.size() && stored[i + 1].unicode() > 0x2000 &&
                               !QStringLiteral("，。：％").contains(stored[i + 1]);
      if (unitFollows && coin()) t += pick<char16_t>({u' ', u'\u3000'});
    }
    if (t.endsWith(u'。') && coin()) t.chop(1);
    return blanks() + anyWidth(t) + blanks();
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

// Every item of section 四 of thirty seeded exams typed in a random accepted form: all twenty count.
// The same forms around an unreduced fraction, a whole number with "/1" or another value count
// nothing.
TEST(ExamForms, EquationAnswersCountInEveryAcceptedFormAndNoOtherValueDoes) {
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
      r.w.screen.answer[static_cast<std::size_t>(i)] = forms.equationAnswer(value);
      const int bar = static_cast<int>(value.indexOf(u'/'));
      const int times = 2 + forms.upTo(3);
      const QString unreduced = bar < 0 ? value + QStringLiteral("/1")
                                        : QString::number(value.left(bar).toLongLong() * times) + u'/' +
                                              QString::number(value.mid(bar + 1).toLongLong() * times);
      for (const QString& wrong : {unreduced, forms.otherValue(value)}) {
        const QString typed = forms.equationAnswer(wrong);
        EXPECT_NE(markedAnswer(typed, 4), value) << typed.toStdString() << " for " << value.toStdString();
      }
    }
    std::vector<QString> typed(r.w.screen.answer.begin(), r.w.screen.answer.end());
    r.press(5);
    EXPECT_EQ(r.results.stores.back(), (test::RecordingResults::Store{42, 4, 20, std::nullopt}))
        << QStringList(typed.begin(), typed.end()).join(u'|').toStdString();
  }
}

// Every answer of the bank in twenty random forms a teacher counts; with one digit changed, or a
// ratio turned round, none counts.
TEST(ExamForms, WordAnswersCountInEveryAcceptedFormAndNoOtherValueDoes) {
  FormWriter forms(2026);
  static const QRegularExpression ratio(QStringLiteral("^(\\d+)：(\\d+)。$"));
  for (int n = 1; n <= kBankSize; ++n) {
    const QString stored = bankAnswerText(n);
    for (int k = 0; k < 20; ++k) {
      const QString typed = forms.wordAnswer(stored);
      EXPECT_TRUE(WordAnswerMatch(typed, stored)) << n << ": " << typed.toStdString() << " for " << stored.toStdString();
      const QString wrong = forms.wordAnswer(forms.otherValue(stored));
      EXPECT_FALSE(WordAnswerMatch(wrong, stored)) << n << ": " << wrong.toStdString() << " for " << stored.toStdString();
    }
    const QRegularExpressionMatch m = ratio.match(stored);
    if (m.hasMatch() && m.captured(1) != m.captured(2)) {
      const QString turned = forms.anyWidth(m.captured(2) + QStringLiteral("：") + m.captured(1));
      EXPECT_FALSE(WordAnswerMatch(turned, stored)) << n << ": " << turned.toStdString();
    }
  }
}

}  // namespace
}  // namespace kv
