// Every bank entry checked against the solution stored with it: each solution expression is
// evaluated exactly (GMP rationals, a small evaluator of its own), and the answer text must state
// exactly those results, in order, written as the answer writes them.
#include "fractions/bank.h"
#include "fractions/bankdrill.h"
#include "support/scripted.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

namespace kv {
namespace {

// Exact value of an ASCII arithmetic text: decimals, + - * /, parentheses, unary minus.
class Exact {
public:
  explicit Exact(const QString& s) : s_(s) {}
  std::optional<mpq_class> run() {
    auto v = sum();
    skip();
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  bool eat(char16_t c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::optional<mpq_class> sum() {
    auto v = product();
    while (v) {
      if (eat(u'+')) {
        auto r = product();
        if (!r) return std::nullopt;
        *v += *r;
      } else if (eat(u'-')) {
        auto r = product();
        if (!r) return std::nullopt;
        *v -= *r;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<mpq_class> product() {
    auto v = unary();
    while (v) {
      if (eat(u'*')) {
        auto r = unary();
        if (!r) return std::nullopt;
        *v *= *r;
      } else if (eat(u'/')) {
        auto r = unary();
        if (!r || *r == 0) return std::nullopt;
        *v /= *r;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<mpq_class> unary() {
    if (eat(u'-')) {
      auto v = unary();
      if (v) *v = -*v;
      return v;
    }
    if (eat(u'(')) {
      auto v = sum();
      if (!v || !eat(u')')) return std::nullopt;
      return v;
    }
    skip();
    const qsizetype start = pos_;
    while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
    if (pos_ == start) return std::nullopt;
    return decimal(s_.mid(start, pos_ - start));
  }
  QString s_;
  qsizetype pos_ = 0;

public:
  // "75.5" as 755/10; nullopt for anything that is not digits with at most one point.
  static std::optional<mpq_class> decimal(const QString& t) {
    const QStringList parts = t.split(u'.');
    if (parts.size() > 2 || parts[0].isEmpty() || (parts.size() == 2 && parts[1].isEmpty())) return std::nullopt;
    mpz_class whole(parts.join(QString()).toStdString(), 10);
    mpz_class scale = 1;
    if (parts.size() == 2)
      for (qsizetype i = 0; i < parts[1].size(); ++i) scale *= 10;
    mpq_class q(whole, scale);
    q.canonicalize();
    return q;
  }
};

// The results an answer text states, in reading order: a whole number or a decimal, a fraction
// n/m in lowest terms (m > 1), a ratio n：m of whole numbers in lowest terms (read as n/m), each
// possibly a percentage.  A fraction not in lowest terms is a fault of the answer.
struct Stated {
  std::vector<mpq_class> values;
  QStringList faults;
};

Stated statedResults(const QString& answer) {
  static const QRegularExpression number(QStringLiteral("(\\d+(?:\\.\\d+)?)(?:/(\\d+)|[：∶](\\d+(?:\\.\\d+)?))?(%)?"));
  Stated out;
  for (auto it = number.globalMatch(answer); it.hasNext();) {
    const auto m = it.next();
    mpq_class v = *Exact::decimal(m.captured(1));
    if (!m.captured(2).isEmpty()) {
      const mpz_class den(m.captured(2).toStdString(), 10);
      if (m.captured(1).contains(u'.') || den <= 1 || gcd(v.get_num(), den) != 1) out.faults << m.captured(0);
      v /= den;
    } else if (!m.captured(3).isEmpty()) {
      const mpq_class second = *Exact::decimal(m.captured(3));
      if (m.captured(1).contains(u'.') || m.captured(3).contains(u'.') || second == 0 ||
          gcd(v.get_num(), second.get_num()) != 1)
        out.faults << m.captured(0);
      if (second != 0) v /= second;
    }
    if (!m.captured(4).isEmpty()) v /= 100;
    out.values.push_back(v);
  }
  return out;
}

struct Row {
  int number = 0;
  QString text, answer, solution;
};

std::vector<Row> tableRows() {
  QFile f(QStringLiteral(":/fractions/bank.tsv"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  std::vector<Row> rows;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(u'#')) continue;
    const QStringList p = line.split(u'\t');
    EXPECT_EQ(p.size(), 4) << line.toStdString();
    if (p.size() != 4) continue;
    rows.push_back({p[0].toInt(), p[1], p[2], p[3]});
  }
  return rows;
}

TEST(BankContent, EveryAnswerStatesExactlyTheResultsOfItsSolution) {
  const std::vector<Row> rows = tableRows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(kBankSize));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.number);
    // The table the program uses is the table checked here.
    EXPECT_EQ(bankProblemText(r.number), r.text);
    EXPECT_EQ(bankAnswerText(r.number), r.answer);
    std::vector<mpq_class> expected;
    for (const QString& e : r.solution.split(u';')) {
      const auto v = Exact(e.trimmed()).run();
      ASSERT_TRUE(v.has_value()) << e.toStdString();
      expected.push_back(*v);
    }
    const Stated stated = statedResults(r.answer);
    EXPECT_TRUE(stated.faults.isEmpty()) << r.answer.toStdString() << ": " << stated.faults.join(u' ').toStdString();
    ASSERT_EQ(stated.values.size(), expected.size()) << r.answer.toStdString();
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(stated.values[i], expected[i]) << r.answer.toStdString() << " result " << i + 1 << ": expected "
                                               << expected[i].get_str();
  }
}

// The reader of answers itself: lowest terms, ratios and percentages as the answers write them.
TEST(BankContent, AnswerReaderTakesEachWrittenForm) {
  struct C {
    const char16_t* answer;
    std::vector<mpq_class> values;
    bool faulty;
  };
  for (const C& c : {C{u"男生120人，女生32人。", {120, 32}, false}, C{u"18/7公顷。", {mpq_class(18, 7)}, false},
                     C{u"6：5。", {mpq_class(6, 5)}, false}, C{u"20%。", {mpq_class(1, 5)}, false},
                     C{u"6.1%", {mpq_class(61, 1000)}, false}, C{u"18米/秒,170米。", {18, 170}, false},
                     C{u"6/8米。", {mpq_class(3, 4)}, true}, C{u"4/1。", {4}, true}, C{u"4：6。", {mpq_class(2, 3)}, true}}) {
    const QString a = QString::fromUtf16(c.answer);
    const Stated s = statedResults(a);
    EXPECT_EQ(s.values, c.values) << a.toStdString();
    EXPECT_EQ(!s.faults.isEmpty(), c.faulty) << a.toStdString();
  }
  EXPECT_EQ(*Exact(QStringLiteral("24/(1+1/2)-3*2")).run(), 10);
  EXPECT_EQ(*Exact(QStringLiteral("(56/2*4/7)*(56/2*3/7)")).run(), 192);
  EXPECT_EQ(*Exact(QStringLiteral("5000*2.25/100*2")).run(), 225);
  EXPECT_EQ(*Exact(QStringLiteral("0.072+0.08")).run(), mpq_class(19, 125));  // leading zeros are decimal
  EXPECT_FALSE(Exact(QStringLiteral("1/(2-2)")).run().has_value());
  EXPECT_FALSE(Exact(QStringLiteral("2+")).run().has_value());
}

// The form every entry keeps, so that each window can show it as it stands.
TEST(BankFormat, EveryEntryKeepsTheBankForm) {
  const auto& bank = fractionProblemBank();
  ASSERT_EQ(bank.size(), static_cast<size_t>(kBankSize));
  static const QRegularExpression positionNumber(QStringLiteral("^\\s*\\d+\\s*、"));
  static const QRegularExpression foreignSigns(QStringLiteral("[０-９／\\r\\n\\t]"));
  std::set<QString> texts;
  int withoutStop = 0;
  for (int n = 1; n <= kBankSize; ++n) {
    SCOPED_TRACE(n);
    const BankProblem& e = bank[static_cast<size_t>(n - 1)];
    EXPECT_EQ(e.number, n);
    const QString& t = e.text;
    const QString& a = e.answer;
    EXPECT_TRUE(t.startsWith(u'、')) << t.toStdString();
    EXPECT_FALSE(t.mid(1).contains(positionNumber)) << t.toStdString();  // no numbering of its own
    EXPECT_GE(t.size(), 22);
    EXPECT_LE(t.size(), 148);
    EXPECT_TRUE(t.endsWith(u'？') || t.endsWith(u'?') || t.endsWith(u'。')) << t.toStdString();
    // One kind of question mark per text.
    EXPECT_FALSE(t.contains(u'？') && t.contains(u'?')) << t.toStdString();
    EXPECT_FALSE(t.contains(foreignSigns)) << t.toStdString();
    EXPECT_FALSE(a.contains(foreignSigns)) << a.toStdString();
    EXPECT_TRUE(texts.insert(t).second) << "same text as an earlier entry: " << t.toStdString();
    EXPECT_GE(a.size(), 3);
    EXPECT_LE(a.size(), 27);
    EXPECT_FALSE(a.contains(positionNumber)) << a.toStdString();
    EXPECT_FALSE(a.startsWith(u'、'));
    // Every tenth entry from 45 to 125 ends without the full stop, all others with it.
    const bool bare = n >= 45 && n <= 125 && n % 10 == 5;
    EXPECT_EQ(a.endsWith(u'。'), !bare) << a.toStdString();
    withoutStop += a.endsWith(u'。') ? 0 : 1;
    // A comma kind per answer: full-width or ASCII, not both.
    EXPECT_FALSE(a.contains(u'，') && a.contains(u',')) << a.toStdString();
    if (n <= kDrillBankLimit) {
      // The drill window's boxes take answers of up to 14 characters.
      const QString drill = drillAnswerText(n);
      EXPECT_GE(drill.size(), 3);
      EXPECT_LE(drill.size(), 14) << drill.toStdString();
      EXPECT_LE(a.size(), 14) << a.toStdString();
    }
  }
  EXPECT_EQ(withoutStop, 9);
}

// A problem that repeats another with other numbers, or with the parties swapped, gives a pupil the
// same exercise twice: with every number and every party name (甲乙丙, A, B) masked, no two texts agree.
TEST(BankFormat, NoEntryRepeatsAnotherWithOtherNumbersOrPartiesSwapped) {
  static const QRegularExpression number(QStringLiteral("\\d+(?:\\.\\d+)?"));
  static const QRegularExpression party(QStringLiteral("[甲乙丙A-Z]"));
  std::map<QString, int> seen;
  for (const BankProblem& e : fractionProblemBank()) {
    QString skeleton = e.text;
    skeleton.replace(number, QStringLiteral("N")).replace(party, QStringLiteral("X"));
    const auto [it, fresh] = seen.emplace(skeleton, e.number);
    EXPECT_TRUE(fresh) << "entry " << e.number << " repeats entry " << it->second << ": " << e.text.toStdString();
  }
  // The mask itself: a copy with other numbers and the teams swapped is caught.
  QString a = QStringLiteral("、修一条公路，甲队单独修要15天，乙队单独修要10天。");
  QString b = QStringLiteral("、修一条公路，乙队单独修要20天，甲队单独修要60天。");
  a.replace(number, QStringLiteral("N")).replace(party, QStringLiteral("X"));
  b.replace(number, QStringLiteral("N")).replace(party, QStringLiteral("X"));
  EXPECT_EQ(a, b);
}

// Every entry text and answer that the other windows and their keys quote, to the character.
TEST(BankFormat, QuotedEntries) {
  struct Quoted {
    int number;
    const char16_t* text;  // nullptr: only the answer is quoted
    const char16_t* answer;
  };
  const Quoted quoted[] = {
      {1, u"、某校参加数学竞赛的男生人数比女生人数的4倍少8人，比女生人数的3倍多24人，这个学校参加数学竞赛的男生有多少人？女生有多少人？", u"男生120人，女生32人。"},
      {2, u"、修一条长200米的水渠，已经修了80米，再修多少米刚好修了这条水渠的3/5？", u"40米。"},
      {24, u"、六（2）在一次数学考试中，平均成绩是78分。已知男生的平均成绩是75.5分，女生的平均成绩是81分。这个班男、女生人数的比是多少？", u"6：5。"},
      {45, u"、街道今年投资42万元实行扶贫计划，比去年多投资1/2，去年投资多少万元?", u"28万元"},
      {166, u"、甲数比乙数多25％，乙数比甲数少百分之几？", u"20%。"},
      {190, u"、一列火车通过一座 1000米的大桥要 65秒，如果用同样的速度通过一座 730米的隧道则要50秒。求这列火车前进的速度和火车的长度。", u"18米/秒,170米。"},
      {3, nullptr, u"390页。"},
      {9, nullptr, u"16/25米。"},
      {12, nullptr, u"460，532，368 米。"},
      {15, nullptr, u"18/7公顷。"},
      {17, nullptr, u"9/8，15/8吨。"},
      {30, nullptr, u"72/7小时。"},
      {46, nullptr, u"400个。能完成。"},
      {47, nullptr, u"60克。"},
      {51, nullptr, u"42,63人。"},
      {55, nullptr, u"6.1%"},
      {65, nullptr, u"20/11小时"},
      {96, nullptr, u"20%。"},
      {144, nullptr, u"8550元。能。"},
      {146, nullptr, u"20%。"},
      {297, nullptr, u"155，145个。"},
      {345, nullptr, u"腰长4厘米，底长10厘米或腰长7.5厘米，底长3厘米。"},
      {356, nullptr, u"到乙店买合算，只要3444元。"},
  };
  for (const Quoted& q : quoted) {
    if (q.text) {
      EXPECT_EQ(bankProblemText(q.number), QString::fromUtf16(q.text)) << q.number;
    }
    EXPECT_EQ(bankAnswerText(q.number), QString::fromUtf16(q.answer)) << q.number;
  }
  // Entry 356 is quoted by its beginning, its end and its length.
  const QString last = bankProblemText(356);
  EXPECT_TRUE(last.startsWith(QStringLiteral("、运动队需买70个足球，甲、乙、丙三个体育用品店采取不同的促销方式：")));
  EXPECT_TRUE(last.endsWith(QStringLiteral("到哪店购买合算？")));
  EXPECT_EQ(last.size(), 95);
  EXPECT_EQ(bankProblemText(166).size(), 22);  // the shortest text
  // The drill window's four answers without their unit.
  const std::pair<int, const char16_t*> drill[] = {{9, u"16/25。"}, {15, u"18/7。"}, {17, u"9/8，15/8。"}, {30, u"72/7。"}};
  for (const auto& [n, a] : drill) EXPECT_EQ(drillAnswerText(n), QString::fromUtf16(a)) << n;
}

TEST(BankFormat, NumbersThatNameNoEntry) {
  // Numbers that name no entry give no text.
  for (int n : {0, -1, kBankSize + 1, 1000}) {
    EXPECT_TRUE(bankProblemText(n).isEmpty()) << n;
    EXPECT_TRUE(bankAnswerText(n).isEmpty()) << n;
  }
  // Windows hold entry numbers in their slots as numbers or as text.
  EXPECT_EQ(bankNumberIn(ItemValue()), 0);
  EXPECT_EQ(bankNumberIn(ItemValue(12)), 12);
  EXPECT_EQ(bankNumberIn(ItemValue(12.0f)), 12);
  EXPECT_EQ(bankNumberIn(ItemValue(QStringLiteral("12"))), 12);
  EXPECT_EQ(bankNumberIn(ItemValue(12.5)), 0);
  EXPECT_EQ(bankNumberIn(ItemValue(291), kDrillBankLimit), 0);
  EXPECT_EQ(bankNumberIn(ItemValue(356)), 356);
  EXPECT_EQ(bankNumberIn(ItemValue(357)), 0);
  EXPECT_EQ(bankNumberIn(ItemValue(QStringLiteral("abc"))), 0);
}

}  // namespace
}  // namespace kv
