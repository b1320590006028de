#include "numbertheory/bignumber.h"

#include "core/numbers.h"

#include <cmath>
#include <optional>

namespace kv {
namespace {

// Digit texts are checked before they get here, so Latin-1 is exact.
mpz_class toMpz(const QString& digits) {
  const QByteArray b = digits.toLatin1();
  mpz_class v;
  mpz_set_str(v.get_mpz_t(), b.constData(), 10);
  return v;
}

QString toText(const mpz_class& v) {
  // One buffer of the right size, written in place, is cheaper than get_str's std::string.
  const std::size_t room = mpz_sizeinbase(v.get_mpz_t(), 10) + 2;
  QByteArray buf(static_cast<qsizetype>(room), '\0');
  mpz_get_str(buf.data(), 10, v.get_mpz_t());
  return QString::fromLatin1(buf.constData(), static_cast<qsizetype>(std::strlen(buf.constData())));
}

// Reads both operands of a two-number operation, or gives the first refusal.
std::optional<Outcome> checkPair(const QString& a, const QString& roleA, const QString& b, const QString& roleB,
                                 WholeText& wa, WholeText& wb) {
  wa = readWhole(a, roleA, kMaxDigits);
  if (!wa.ok()) return Outcome{wa.refusal, true};
  wb = readWhole(b, roleB, kMaxDigits);
  if (!wb.ok()) return Outcome{wb.refusal, true};
  return std::nullopt;
}

}  // namespace

int ax0(const QString& a, const QString& b) {
  const int c = cmp(toMpz(a), toMpz(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString ax19(const QString& a, const QString& b) { return toText(toMpz(a) - toMpz(b)); }

Outcome ax6(const QString& a, const QString& b) {
  WholeText wa, wb;
  if (auto r = checkPair(a, QStringLiteral("被减数"), b, QStringLiteral("减数"), wa, wb)) return *r;
  const mpz_class x = toMpz(wa.digits), y = toMpz(wb.digits);
  if (y > x) return {kSubtrahendRefusal, true};
  return {toText(x - y)};
}

Outcome ax7(const QString& a, const QString& b) {
  WholeText wa, wb;
  if (auto r = checkPair(a, QStringLiteral("加数"), b, QStringLiteral("加数"), wa, wb)) return *r;
  return {toText(toMpz(wa.digits) + toMpz(wb.digits))};
}

Outcome ax11(const QString& a, const QString& b) {
  WholeText wa, wb;
  if (auto r = checkPair(a, QStringLiteral("因数"), b, QStringLiteral("因数"), wa, wb)) return *r;
  mpz_class p;
  mpz_mul(p.get_mpz_t(), toMpz(wa.digits).get_mpz_t(), toMpz(wb.digits).get_mpz_t());
  return {toText(p)};
}

Outcome ax14(const QString& a, const QString& e, CancelFlag cancel) {
  const WholeText wa = readWhole(a, QStringLiteral("底数"), kMaxDigits);
  if (!wa.ok()) return {wa.refusal, true};
  const WholeText we = readWhole(e, QStringLiteral("指数"), kMaxDigits);
  if (!we.ok()) return {we.refusal, true};
  // 0 and 1 keep their value under any exponent; a^0 is 1, also 0^0.
  if (we.digits == u"0") return {QStringLiteral("1")};
  if (wa.digits == u"0" || wa.digits == u"1") return {wa.digits};
  const QString tooLong = QStringLiteral("结果超过") + QString::number(kMaxDigits) +
                          QStringLiteral("位，太长了！请重新输入指数！");
  if (we.digits.size() > 9) return {tooLong, true};
  const unsigned long exp = we.digits.toULong();
  // Digits of a^e from the leading digits of a: decided before anything is built.
  const double lead = wa.digits.left(15).toDouble();
  const double log10a = std::log10(lead) + static_cast<double>(wa.digits.size() - std::min<qsizetype>(15, wa.digits.size()));
  if (static_cast<double>(exp) * log10a >= kMaxDigits) return {tooLong, true};
  // Square and multiply from the top bit, looking at the cancel flag between the steps.
  const mpz_class base = toMpz(wa.digits);
  mpz_class r = base;
  int top = 63 - __builtin_clzl(exp);
  for (int bit = top - 1; bit >= 0; --bit) {
    if (cancelled(cancel)) return {kCancelledText, true};
    mpz_mul(r.get_mpz_t(), r.get_mpz_t(), r.get_mpz_t());
    if ((exp >> bit) & 1UL) mpz_mul(r.get_mpz_t(), r.get_mpz_t(), base.get_mpz_t());
  }
  if (cancelled(cancel)) return {kCancelledText, true};
  return {toText(r)};
}

QString fourDecimalText(const mpz_class& scaled, bool exact) {
  const QString s = toText(scaled);
  QString whole, decimals;
  if (s.size() > 4) {
    whole = s.left(s.size() - 4);
    decimals = s.right(4);
  } else {
    decimals = QString(4 - s.size(), u'0') + s;
  }
  QString out = exact ? QStringLiteral("=") : QStringLiteral("≈");
  out += whole;
  if (decimals != u"0000")
    out += u'.' + decimals;
  else if (whole.isEmpty())
    out += u'0';
  return out;
}

Outcome ax12(const QString& a, const QString& b) {
  WholeText wa, wb;
  if (auto r = checkPair(a, QStringLiteral("被除数"), b, QStringLiteral("除数"), wa, wb)) return *r;
  // A divisor 0 is refused whatever the dividend, 0 ÷ 0 too.
  if (wb.digits == u"0") return {QStringLiteral("=") + kDivisorRefusal};
  mpz_class x = toMpz(wa.digits);
  x *= 10000;
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), x.get_mpz_t(), toMpz(wb.digits).get_mpz_t());
  return {fourDecimalText(q, r == 0)};
}

int rootDegree(const QString& typed) {
  const double v = val(typed);
  // Out of the 16-bit range it is refused like a degree below 1.
  if (!(v > -32768.5 && v < 32767.5)) return 0;
  return static_cast<int>(roundHalfEven(v));
}

Outcome ax18(const QString& a, int n, CancelFlag cancel) {
  const WholeText wa = readWhole(a, QStringLiteral("被开方数"), kMaxDigits);
  if (!wa.ok()) return {wa.refusal, true};
  if (wa.digits == u"0") return {QStringLiteral("请重新输入被开方数！被开方数不能是0。"), true};
  if (n < 1 || n > kMaxRootDegree)
    return {QStringLiteral("请重新输入开方次数！开方次数应是1到") + QString::number(kMaxRootDegree) +
                QStringLiteral("之间的整数。"),
            true};
  // Four decimals of the root are the root of the radicand with 4·n zeros appended.
  mpz_class x = toMpz(wa.digits);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, 4UL * static_cast<unsigned long>(n));
  x *= scale;
  if (cancelled(cancel)) return {kCancelledText, true};
  mpz_class root, rem;
  mpz_rootrem(root.get_mpz_t(), rem.get_mpz_t(), x.get_mpz_t(), static_cast<unsigned long>(n));
  if (cancelled(cancel)) return {kCancelledText, true};
  return {fourDecimalText(root, rem == 0)};
}

}  // namespace kv
