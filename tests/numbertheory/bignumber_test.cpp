/*
 * Checks the big-number routines against schoolbook arithmetic on decimal strings, with fixed
 * seeds so every run tries the same cases. Sums, differences and products must match the reference
 * exactly. Quotients and roots come back as text cut at four decimals; they are turned back into
 * integers scaled by 10^4 and checked against bounds that only a correctly cut result meets.
 * Powers are compared with repeated multiplication.
 */
#include "numbertheory/bignumber.h"

#include "support/scripted.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace kv;

namespace {

// Schoolbook arithmetic on decimal strings, independent of the library under test.
std::string strip(std::string s) {
  // An empty or all-zero string becomes "0" rather than empty.
  const auto nz = s.find_first_not_of('0');
  return nz == std::string::npos ? "0" : s.substr(nz);
}
std::string add(const std::string& a, const std::string& b) {
  std::string r;
  int carry = 0;
  // Walks from the last digits, counting a digit before the front as 0, while a carry remains;
  // e.g. 95+7 writes 2 (carry 1), then 0 (carry 1), then 1, reversed to 102.
  for (int i = static_cast<int>(a.size()) - 1, j = static_cast<int>(b.size()) - 1; i >= 0 || j >= 0 || carry; --i, --j) {
    const int s = (i >= 0 ? a[i] - '0' : 0) + (j >= 0 ? b[j] - '0' : 0) + carry;
    r.push_back(static_cast<char>('0' + s % 10));
    carry = s / 10;
  }
  return strip(std::string(r.rbegin(), r.rend()));
}
std::string sub(const std::string& a, const std::string& b) {  // a ≥ b
  std::string r;
  int borrow = 0;
  for (int i = static_cast<int>(a.size()) - 1, j = static_cast<int>(b.size()) - 1; i >= 0; --i, --j) {
    int s = a[i] - '0' - (j >= 0 ? b[j] - '0' : 0) - borrow;
    borrow = s < 0;
    if (s < 0) s += 10;
    r.push_back(static_cast<char>('0' + s));
  }
  return strip(std::string(r.rbegin(), r.rend()));
}
std::string mul(const std::string& a, const std::string& b) {
  std::vector<int> cells(a.size() + b.size(), 0);
  // Digit a[i] times b[j] lands in cell i+j+1, so cell 0 is kept for the last carry; 99·99 gives
  // cells 0,81,162,81, then 9,8,0,1 after carrying.
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) cells[i + j + 1] += (a[i] - '0') * (b[j] - '0');
  for (std::size_t k = cells.size() - 1; k > 0; --k) {
    cells[k - 1] += cells[k] / 10;
    cells[k] %= 10;
  }
  std::string r;
  for (int c : cells) r.push_back(static_cast<char>('0' + c));
  return strip(r);
}
// Valid only without leading zeros: the longer string is larger, and equal lengths compare as text
// in numeric order.
bool less(const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

std::string randomNumber(std::mt19937_64& rnd, int maxDigits) {
  const int n = 1 + static_cast<int>(rnd() % maxDigits);
  std::string s;
  // A first digit of 1–9 keeps the number free of leading zeros, as the helpers expect.
  s.push_back(static_cast<char>('1' + rnd() % 9));
  for (int i = 1; i < n; ++i) s.push_back(static_cast<char>('0' + rnd() % 10));
  return s;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// A FourDecimalText back as the cut value times 10^4.
std::string scaledOf(const QString& text) {
  // Drops the leading mark and the dot, so "=12.5000" gives 125000 and "=7" gives 70000.
  QString t = text.mid(1);
  const qsizetype dot = t.indexOf(u'.');
  if (dot < 0) return strip(t.toStdString() + "0000");
  EXPECT_EQ(t.size() - dot, 5) << text.toStdString();
  return strip((t.left(dot) + t.mid(dot + 1)).toStdString());
}

}  // namespace

TEST(BigNumbers, SumDifferenceAndProductMatchSchoolbook) {
  std::mt19937_64 rnd(2024);
  for (int i = 0; i < 60; ++i) {
    // Every third pair joins a long number with a short one; the swap keeps a ≥ b as sub requires.
    std::string a = randomNumber(rnd, 3000), b = randomNumber(rnd, i % 3 == 0 ? 30 : 3000);
    if (less(a, b)) std::swap(a, b);
    EXPECT_EQ(ax7(q(a), q(b)).text, q(add(a, b)));
    EXPECT_EQ(ax6(q(a), q(b)).text, q(sub(a, b)));
    // Only when b is strictly smaller must the reversed difference be refused.
    if (a != b) {
      EXPECT_EQ(ax6(q(b), q(a)).text, kSubtrahendRefusal);
    }
    EXPECT_EQ(ax11(q(a), q(b)).text, q(mul(a, b)));
  }
}

// (a ÷ b)·b + r = a at four decimals: the cut quotient q satisfies q·b ≤ a·10^4 < (q + 1)·b, and
// the sign is "=" exactly when q·b = a·10^4.
TEST(BigNumbers, DivisionIsCutAtFourDecimals) {
  std::mt19937_64 rnd(99);
  for (int i = 0; i < 120; ++i) {
    const std::string a = randomNumber(rnd, i < 60 ? 2000 : 12), b = randomNumber(rnd, i % 2 ? 2000 : 8);
    const QString text = ax12(q(a), q(b)).text;
    const std::string scaled = a + "0000";
    // The first check below is q·b ≤ a·10^4 and the second a·10^4 < (q+1)·b.
    const std::string qb = mul(scaledOf(text), b);
    ASSERT_FALSE(less(scaled, qb)) << a << " / " << b;
    ASSERT_TRUE(less(scaled, add(qb, b))) << a << " / " << b;
    ASSERT_EQ(text.startsWith(u'='), qb == scaled) << text.toStdString();
  }
}

// root^n ≤ a·10^(4n) < (root + 1)^n, "=" exactly when equal.
TEST(BigNumbers, RootIsCutAtFourDecimals) {
  std::mt19937_64 rnd(7);
  for (int i = 0; i < 40; ++i) {
    const std::string a = randomNumber(rnd, 1500);
    // The root's degree runs from 1 to 7, and a is scaled by 10^(4n) to match four cut decimals.
    const int n = 1 + static_cast<int>(rnd() % 7);
    const QString text = ax18(q(a), n).text;
    const std::string y = scaledOf(text), y1 = add(y, "1");
    std::string scaled = a + std::string(4 * n, '0'), yn = "1", y1n = "1";
    for (int k = 0; k < n; ++k) {
      yn = mul(yn, y);
      y1n = mul(y1n, y1);
    }
    ASSERT_FALSE(less(scaled, yn)) << a << " n=" << n;
    ASSERT_TRUE(less(scaled, y1n)) << a << " n=" << n;
    ASSERT_EQ(text.startsWith(u'='), yn == scaled);
  }
  // A first root of an integer is the integer itself, exact, so it carries "=".
  EXPECT_EQ(ax18(QStringLiteral("123456789"), 1).text, QStringLiteral("=123456789"));
}

TEST(BigNumbers, PowerMatchesRepeatedMultiplication) {
  std::mt19937_64 rnd(1);
  for (int i = 0; i < 20; ++i) {
    const std::string a = randomNumber(rnd, 40);
    // Exponents run from 0 to 39; e = 0 expects "1".
    const int e = static_cast<int>(rnd() % 40);
    std::string p = "1";
    for (int k = 0; k < e; ++k) p = mul(p, a);
    EXPECT_EQ(ax14(q(a), QString::number(e)).text, q(p));
  }
}
