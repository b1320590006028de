/*
 * Answers the 官能团 questions for a typed prime or composite, and divides a number made by repeating
 * a digit block. Each ax reads its texts with readSmallWhole or readWhole, checks them in order
 * and returns the first refusal as an Outcome. checkPrime and checkComposite produce the refusals
 * for non-primes, non-composites and numbers that have no group. A composite is first stripped of
 * its factors 2 and 5, and the rest goes to modarith::blockRepeatCount with block length 1 for the
 * basic group or the typed length for the others.
 */
#include "numbertheory/groups.h"

#include "numbertheory/modarith.h"

#include <gmpxx.h>
#include <optional>

namespace kv {
namespace {

using modarith::u64;

const QString kPrimeRole = QStringLiteral("质数");
const QString kCompositeRole = QStringLiteral("合数");
const QString kBlockLengthRole = QStringLiteral("重复数的位数");
const QString kOnlyDivides = QStringLiteral("。这个官能团，只能除尽，不能整除！");

// A typed prime: refused unless it is one (0 and 1 are not); 2 and 5 have no group.
std::optional<Outcome> checkPrime(const SmallWhole& p, const QString& noGroup) {
  if (!p.ok()) return Outcome{p.refusal, true};
  if (!modarith::isPrime(p.value)) return Outcome{p.digits + QStringLiteral("不是质数！请重新输入一个质数"), true};
  // 2 and 5 pass the prime test but are refused with the caller's no-group text.
  if (p.value == 2 || p.value == 5) return Outcome{p.digits + noGroup, true};
  return std::nullopt;
}

// A typed composite, reduced by its factors 2 and 5 into x; `divided` tells whether any was.
std::optional<Outcome> checkComposite(const SmallWhole& c, const QString& noGroup, u64& x, bool& divided) {
  if (!c.ok()) return Outcome{c.refusal, true};
  // 0 and 1 are refused as not composite before the prime test runs.
  if (c.value < 2) return Outcome{c.digits + QStringLiteral("不是合数！请重新输入一个合数"), true};
  if (modarith::isPrime(c.value)) return Outcome{c.digits + QStringLiteral("是质数！请重新输入一个合数"), true};
  x = c.value;
  divided = false;
  // For 12 this leaves x = 3 with divided set; for 40, x reaches 1 and the caller's no-group text
  // is returned.
  for (u64 f : {2, 5})
    while (x % f == 0) {
      x /= f;
      divided = true;
    }
  if (x == 1) return Outcome{c.digits + noGroup, true};
  return std::nullopt;
}

std::optional<Outcome> checkBlockLength(const SmallWhole& n) {
  if (!n.ok()) return Outcome{n.refusal, true};
  if (n.value == 0) return Outcome{QStringLiteral("请重新输入重复数的位数！重复数的位数不能是0。"), true};
  return std::nullopt;
}

QString count(u64 k) { return QString::number(k); }

}  // namespace

Outcome ax1(const QString& typed) {
  const SmallWhole p = readSmallWhole(typed, kPrimeRole);
  if (auto r = checkPrime(p, QStringLiteral("没有数学官能团！"))) return *r;
  return {p.digits + QStringLiteral("的基本官能团是：[a]") + count(modarith::blockRepeatCount(p.value, 1))};
}

Outcome ax2(const QString& typed, const QString& length) {
  const SmallWhole p = readSmallWhole(typed, kPrimeRole);
  if (auto r = checkPrime(p, QStringLiteral("没有其他数学官能团！"))) return *r;
  const SmallWhole n = readSmallWhole(length, kBlockLengthRole);
  if (auto r = checkBlockLength(n)) return *r;
  return {QStringLiteral("重复数为") + n.digits + QStringLiteral("位，") + p.digits +
          QStringLiteral("的其他官能团是：[a") + n.digits + QStringLiteral("]") +
          count(modarith::blockRepeatCount(p.value, n.value))};
}

Outcome ax4(const QString& typed) {
  const SmallWhole c = readSmallWhole(typed, kCompositeRole);
  u64 x = 0;
  bool divided = false;
  if (auto r = checkComposite(c, QStringLiteral("没有数学官能团！"), x, divided)) return *r;
  // kOnlyDivides is appended whenever a 2 or 5 was removed.
  return {c.digits + QStringLiteral("的基本官能团是：[a]") + count(modarith::blockRepeatCount(x, 1)) +
          (divided ? kOnlyDivides : QString())};
}

Outcome ax5(const QString& typed, const QString& length) {
  const SmallWhole c = readSmallWhole(typed, kCompositeRole);
  u64 x = 0;
  bool divided = false;
  if (auto r = checkComposite(c, QStringLiteral("没有其他数学官能团！"), x, divided)) return *r;
  const SmallWhole n = readSmallWhole(length, kBlockLengthRole);
  if (auto r = checkBlockLength(n)) return *r;
  return {QStringLiteral("重复数为") + n.digits + QStringLiteral("位，") + c.digits +
          QStringLiteral("的其他数学官能团是：[a") + n.digits + QStringLiteral("]") +
          count(modarith::blockRepeatCount(x, n.value)) + (divided ? kOnlyDivides : QString())};
}

Outcome ax3(const QString& typedBlock, const QString& typedCount, const QString& typedDivisor) {
  const WholeText b = readWhole(typedBlock, QStringLiteral("官能团的重复数"), kMaxDigits, true);
  if (!b.ok()) return {b.refusal, true};
  const WholeText m = readWhole(typedCount, QStringLiteral("重复数的重复次数"), kMaxDigits);
  if (!m.ok()) return {m.refusal, true};
  if (m.digits == u"0") return {QStringLiteral("请重新输入重复数的重复次数！重复次数不能是0。"), true};
  const WholeText d = readWhole(typedDivisor, QStringLiteral("除数"), kMaxDigits);
  if (!d.ok()) return {d.refusal, true};
  if (d.digits == u"0") return {QStringLiteral("请重新输入除数！除数不能是0。"), true};
  // A repeat count of more than seven digits stands for kMaxDigits + 1, so the length test below
  // refuses it for any nonempty block without converting the text.
  const qsizetype times = m.digits.size() > 7 ? kMaxDigits + 1 : m.digits.toLongLong();
  if (times * b.digits.size() > kMaxDigits)
    return {QStringLiteral("重复后的数超过") + QString::number(kMaxDigits) +
                QStringLiteral("位，太长了！请重新输入重复次数！"),
            true};
  const QByteArray block = b.digits.toLatin1();
  QByteArray all;
  all.reserve(block.size() * times);
  // Block "12" repeated 3 times gives 121212; divided by 7 this writes "[12]3÷7=17316", and with
  // remainder 0 no "……" part is added.
  for (qsizetype i = 0; i < times; ++i) all += block;
  mpz_class dividend, divisor, q, r;
  mpz_set_str(dividend.get_mpz_t(), all.constData(), 10);
  mpz_set_str(divisor.get_mpz_t(), d.digits.toLatin1().constData(), 10);
  // Truncating division of two digit-text values, so both are nonnegative and the remainder is
  // below the divisor.
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), dividend.get_mpz_t(), divisor.get_mpz_t());
  QString out = QStringLiteral("[") + b.digits + QStringLiteral("]") + m.digits + QStringLiteral("÷") + d.digits +
                QStringLiteral("=") + QString::fromStdString(q.get_str());
  if (r != 0) out += QStringLiteral("……") + QString::fromStdString(r.get_str());
  return {out};
}

}  // namespace kv
