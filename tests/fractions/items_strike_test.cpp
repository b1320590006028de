// What a teacher strikes from the fraction items of the paper and the exam, over thousands of
// seeded sections of both windows: a whole number written as a fraction in sections 一 and 二
// ("6×1/1", "4/2×4/3"), a negative number anywhere ("11/16×12/5＋-2/5÷16/11"), an answer or
// unknown of 0 ("6/4－6/4", "10/7＋X=10/7"), a value below 0 on the way through a 脱式计算 item
// ("(2/3 －5)÷1.4＋7"), and a "几分之几" answered with 1 or more.
// Every value is worked by the test's own reader of the printed text.
#include "fractions/items.h"
#include "support/scripted.h"

#include <QRegularExpression>
#include <QStringList>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace kv::test {
namespace {

// The values met while a pupil works a printed expression step by step: every result of a sign
// in the order that brackets and the signs give.  Fractions "p/q" are numbers; "÷" and "×" bind
// before "＋" and "－".
class StepReader {
public:
  explicit StepReader(const QString& text) : s_(text) {}
  // The value, and whether some step went below 0; nothing when unreadable.
  std::optional<mpq_class> run() {
    auto v = sum();
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }
  bool belowZero = false;

private:
  QChar peek() const { return pos_ < s_.size() ? s_[pos_] : QChar(); }
  std::optional<mpq_class> step(mpq_class v) {
    if (v < 0) belowZero = true;
    return v;
  }
  std::optional<mpq_class> sum() {
    auto v = product();
    while (v && (peek() == u'＋' || peek() == u'－')) {
      const QChar op = s_[pos_++];
      const auto r = product();
      if (!r) return std::nullopt;
      v = step(op == u'＋' ? mpq_class(*v + *r) : mpq_class(*v - *r));
    }
    return v;
  }
  std::optional<mpq_class> product() {
    auto v = factor();
    while (v && (peek() == u'×' || peek() == u'÷')) {
      const QChar op = s_[pos_++];
      const auto r = factor();
      if (!r || (op == u'÷' && *r == 0)) return std::nullopt;
      v = step(op == u'×' ? mpq_class(*v * *r) : mpq_class(*v / *r));
    }
    return v;
  }
  std::optional<mpq_class> factor() {
    while (peek() == u' ') ++pos_;
    if (peek() == u'(' || peek() == u'[') {
      const QChar close = peek() == u'(' ? u')' : u']';
      ++pos_;
      auto v = sum();
      if (!v || peek() != close) return std::nullopt;
      ++pos_;
      while (peek() == u' ') ++pos_;
      return v;
    }
    static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?(?:/-?\\d+)?"));
    const auto m = number.match(s_, pos_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) return std::nullopt;
    pos_ += m.capturedLength();
    while (peek() == u' ') ++pos_;
    return numberOf(m.captured());
  }
  // "1.4", "7/3", "-1/3" as a rational.
  static std::optional<mpq_class> numberOf(const QString& text) {
    const QStringList parts = text.split(u'/');
    mpq_class v(1);
    for (qsizetype i = 0; i < parts.size(); ++i) {
      QString digits = parts[i];
      const bool negative = digits.startsWith(u'-');
      if (negative) digits.remove(0, 1);
      const qsizetype point = digits.indexOf(u'.');
      mpz_class den = 1;
      if (point >= 0) {
        for (qsizetype k = point + 1; k < digits.size(); ++k) den *= 10;
        digits.remove(point, 1);
      }
      mpq_class x(mpz_class(digits.toStdString(), 10), den);
      x.canonicalize();
      if (negative) x = -x;
      if (i == 0) v = x;
      else if (x == 0) return std::nullopt;
      else v /= x;
    }
    return v;
  }
  QString s_;
  qsizetype pos_ = 0;
};

// A fraction written whole: its denominator divides its numerator ("3/1", "4/2").
bool wholeFractionIn(const QString& text, bool oneOverOneKept) {
  static const QRegularExpression fraction(QStringLiteral("(?<![\\d.])(\\d+)/(\\d+)"));
  for (auto it = fraction.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    const long long p = m.captured(1).toLongLong(), q = m.captured(2).toLongLong();
    if (q != 0 && p % q == 0 && !(oneOverOneKept && p == 1 && q == 1)) return true;
  }
  return false;
}

// The value of an equation's unknown: the printed expression that solves it.
struct Tally {
  long long items = 0;
  std::map<std::string, long long> counts;
  std::map<std::string, std::string> example;
  void add(const std::string& what, const QString& item) {
    if (counts[what]++ == 0) example[what] = item.toStdString();
  }
  long long faults() const {
    long long n = 0;
    for (const auto& [k, c] : counts) n += c;
    return n;
  }
  std::string report() const {
    std::string r;
    for (const auto& [k, c] : counts) r += k + ": " + std::to_string(c) + ", e.g. " + example.at(k) + "\n";
    return r;
  }
};

void judge(int k, const FractionItemState& st, Tally& t) {
  const auto slot = static_cast<std::size_t>(k);
  const QString& expr = st.items.expr[evaluableSlot(k)];
  const QString printed = k <= 60 ? st.items.expr[slot] : st.items.shown[slot];
  ++t.items;
  if (k <= 40 && wholeFractionIn(printed, k == 39 || k == 40)) t.add("a whole number written as a fraction", printed);
  // The items write subtraction with the full-width sign: a hyphen, or a minus where no number
  // stands before it, is a sign of a number.
  static const QRegularExpression negative(QStringLiteral("-|(?:^|[＋－×÷(\\[=＝])\\s*－"));
  if (printed.contains(negative) || expr.contains(negative)) t.add("a negative number", printed);
  StepReader reader(expr);
  const auto value = reader.run();
  if (!value) {
    t.add("unreadable", expr);
    return;
  }
  if (k <= 80 && *value == 0) t.add("an answer or unknown of 0", printed);
  if (k >= 41 && k <= 60 && reader.belowZero) t.add("below 0 on the way", printed);
  if ((k == 93 || k == 98) && *value >= 1) t.add("几分之几 of 1 or more", printed);
}

// Section s of a paper or an exam: its twenty kinds once each, as the section builder calls them.
TEST(StrikeFreeFractionItems, SectionsOneToFiveOfPaperAndExam) {
  constexpr int kSections = 2000;
  Tally tally;
  for (const FractionItemWindow window : {FractionItemWindow::Paper, FractionItemWindow::Exam}) {
    for (std::uint64_t seed = 1; seed <= kSections; ++seed) {
      ScriptedRandom rnd(seed * 7919 + (window == FractionItemWindow::Exam ? 1 : 0));
      FractionItemState st;
      for (int k = 1; k <= kFractionItemKinds; ++k) {
        ASSERT_TRUE(fractionItem(k, st, rnd, window)) << k;
        judge(k, st, tally);
      }
    }
  }
  EXPECT_EQ(tally.faults(), 0) << tally.report();
  EXPECT_EQ(tally.items, 2LL * kSections * kFractionItemKinds);
}

// The judge on items whose verdict is known.
TEST(StrikeFreeFractionItems, JudgeKnowsAStruckItem) {
  struct Row {
    int k;
    const char16_t* printed;
    const char16_t* expr;
    bool struck;
  };
  const Row rows[] = {
      {11, u"6×1/1", u"6×1/1", true},           {20, u"3/1÷6", u"3/1÷6", true},
      {14, u"4/2×4/3", u"4/2×4/3", true},       {9, u"8/3－6/3", u"8/3－6/3", true},
      {9, u"8/7－6/7", u"8/7－6/7", false},     {9, u"6/4－6/4", u"6/4－6/4", true},
      {39, u"1/2×7/5－1/1×1/2－1/5×1/2", u"1/5－1/5×1/2", false},
      {61, u"10/7＋X=10/7", u"10/7－10/7", true},
      {27, u"11/16×12/5＋-2/5÷16/11", u"11/16×12/5＋-2/5÷16/11", true},
      {27, u"11/16×12/5＋－2/5÷16/11", u"11/16×12/5＋2/5÷16/11", true},
      {61, u"X＝－1/2", u"1/2", true},
      {27, u"11/16×12/5＋4/5÷16/11", u"11/16×12/5＋4/5÷16/11", false},
      {54, u"(2/3 －5)÷1.4＋7", u"(2/3 －5)÷1.4＋7", true},
      {54, u"(5 －2/3)÷1.4＋7", u"(5 －2/3)÷1.4＋7", false},
      {93, u"7/3是0.5的几分之几？", u"7/3÷0.5", true},
      {98, u"7/3比7/9多几分之几？", u"(7/3－7/9)÷7/9", true},
      {98, u"7/6比7/9多几分之几？", u"(7/6－7/9)÷7/9", false},
  };
  for (const Row& r : rows) {
    FractionItemState st;
    const auto slot = static_cast<std::size_t>(r.k);
    st.items.expr[evaluableSlot(r.k)] = QString::fromUtf16(r.expr);
    if (r.k <= 60) st.items.expr[slot] = QString::fromUtf16(r.printed);
    else st.items.shown[slot] = QString::fromUtf16(r.printed);
    Tally t;
    judge(r.k, st, t);
    EXPECT_EQ(t.faults() > 0, r.struck) << QString::fromUtf16(r.printed).toStdString() << " " << t.report();
  }
}

}  // namespace
}  // namespace kv::test
