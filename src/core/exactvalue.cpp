/*
 * Evaluates arithmetic texts on exact GMP rationals by giving ArithmeticParser an arithmetic
 * policy. ExactArith reads each numeral as its digits over a power of ten. StepArith also flags
 * intermediate results that are negative or not whole. Syntax and division faults are thrown as
 * Fault and turned into std::unexpected by guarded() or exactSteps(). The exact value is rounded
 * half away from zero by roundedUnits and written by placed; signedText adds the minus only when
 * the rounded units are nonzero.
 */
#include "core/exactvalue.h"

#include "core/arithgrammar.h"

#include <gmpxx.h>

#include <cmath>
#include <string>

namespace kv {
namespace {

// Carries an ExactFault out of the parser's callbacks as an exception; guarded() and exactSteps()
// catch it.
struct Fault {
  ExactFault kind;
};

// Exact rationals: every number read over its own power of ten.
struct ExactArith {
  using Value = mpq_class;
  [[noreturn]] void fail(GrammarFault) { throw Fault{ExactFault::Syntax}; }
  // Drops the point and counts the digits after it: "86.30" gives digits 8630 and 2 decimals, so
  // 8630/100. A bare "." leaves no digits and is a syntax fault.
  mpq_class number(const QString& run) {
    const std::string text = run.toStdString();
    std::string digits;
    unsigned long decimals = 0;
    bool point = false;
    for (char c : text) {
      if (c == '.') {
        point = true;
        continue;
      }
      digits.push_back(c);
      if (point) ++decimals;
    }
    if (digits.empty()) fail(GrammarFault::Syntax);
    mpz_class den;
    mpz_ui_pow_ui(den.get_mpz_t(), 10, decimals);
    mpq_class v(mpz_class(digits, 10), den);
    // Puts 8630/100 in lowest terms, 863/10, so that the get_den() == 1 tests used to judge a
    // whole value hold.
    v.canonicalize();
    return v;
  }
  mpq_class add(const mpq_class& a, const mpq_class& b) { return a + b; }
  mpq_class sub(const mpq_class& a, const mpq_class& b) { return a - b; }
  mpq_class mul(const mpq_class& a, const mpq_class& b) { return a * b; }
  mpq_class div(const mpq_class& a, const mpq_class& b) {
    // A zero divisor becomes a DivisionByZero fault before any GMP division is attempted.
    if (b == 0) throw Fault{ExactFault::DivisionByZero};
    return a / b;
  }
  mpq_class negate(const mpq_class& v) { return -v; }
};

// The same arithmetic, noting how every step's value stands.
struct StepArith : ExactArith {
  // negate and number are inherited unnoted, so a sign or a lone literal 0.5 sets no flag; only
  // the four operators' results count.
  ExactSteps steps;
  // Sets a flag when a result is below zero or, being canonical, has a denominator other than 1;
  // flags are never cleared.
  mpq_class noted(mpq_class v) {
    if (v < 0) steps.negative = true;
    if (v.get_den() != 1) steps.fractional = true;
    return v;
  }
  mpq_class add(const mpq_class& a, const mpq_class& b) { return noted(a + b); }
  mpq_class sub(const mpq_class& a, const mpq_class& b) { return noted(a - b); }
  mpq_class mul(const mpq_class& a, const mpq_class& b) { return noted(a * b); }
  mpq_class div(const mpq_class& a, const mpq_class& b) { return noted(ExactArith::div(a, b)); }
};

// The value of a whole text; an empty text is 0.
mpq_class exactValueOf(const QString& s) {
  // Blank text gives 0 without parsing.
  if (s.trimmed().isEmpty()) return 0;
  ExactArith arith;
  return ArithmeticParser<ExactArith>(s, arith).all();
}

// A negative n gives 10^0 = 1; callers that need division pass the negated count themselves.
mpz_class power10(long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? 0 : n));
  return p;
}

// |v| scaled by 10^places and rounded to a whole number, halves away from zero.
mpz_class roundedUnits(const mpq_class& v, long places) {
  // Works on the absolute value, so halves round away from zero for either sign. Example: -2.675
  // at 2 places gives 267.5 + 0.5, floored to 268.
  mpq_class scaled = abs(v);
  if (places >= 0) scaled *= power10(places);
  else scaled /= power10(-places);
  scaled += mpq_class(1, 2);
  mpz_class units;
  mpz_fdiv_q(units.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
  return units;
}

// units / 10^places written with the point; trailing zeros removed when `strip`.
std::string placed(const mpz_class& units, long places, bool strip, LeadingZero lz) {
  // With negative places the units count whole 10^-places: 12 at places -2 becomes "1200", while
  // "0" gets no zeros.
  std::string digits = units.get_str();
  if (places < 0) {
    if (digits != "0") digits.append(static_cast<size_t>(-places), '0');
    return digits;
  }
  // Each trailing zero removed also removes a place: "150" at 2 places becomes "15" at 1, that is
  // 1.5.
  if (strip)
    while (places > 0 && digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      --places;
    }
  if (strip && digits == "0") return digits;
  if (places > 0) {
    // Pads so at least one digit precedes the point: "5" at 2 places becomes "005", then "0.05".
    if (static_cast<long>(digits.size()) <= places)
      digits.insert(0, static_cast<size_t>(places + 1 - static_cast<long>(digits.size())), '0');
    digits.insert(digits.size() - static_cast<size_t>(places), ".");
    // Only a leading "0." is shortened to "."; values of 1 or more are untouched.
    if (lz == LeadingZero::No && digits.rfind("0.", 0) == 0) digits.erase(0, 1);
  }
  return digits;
}

QString signedText(const mpq_class& v, const mpz_class& units, std::string text) {
  // Nonzero units are required for the minus, so -0.001 at two decimals is written "0.00", never
  // "-0.00".
  if (v < 0 && units != 0) text.insert(0, "-");
  return QString::fromLatin1(text.c_str());
}

ExactRounding roundingOf(const mpq_class& v, int decimals) {
  ExactRounding r;
  const long places = decimals < 0 ? 0 : decimals;
  const mpq_class scaled = v * power10(places);
  // Exact means v has at most `places` decimals: 0.19 at 2 is exact, 0.195 is not.
  r.exact = scaled.get_den() == 1;
  r.belowOne = v < 1;
  const mpz_class units = roundedUnits(v, places);
  r.fixed = signedText(v, units, placed(units, places, false, LeadingZero::Yes));
  r.plain = signedText(v, units, placed(units, places, true, LeadingZero::Yes));
  return r;
}

// Evaluates expr and hands the rational to f; a Fault thrown while parsing or dividing becomes the
// unexpected value. f's return type sets the value type.
template <class F>
auto guarded(const QString& expr, F f) -> std::expected<decltype(f(mpq_class())), ExactFault> {
  try {
    return f(exactValueOf(expr));
  } catch (const Fault& fault) {
    return std::unexpected(fault.kind);
  }
}

}  // namespace

std::expected<ExactRounding, ExactFault> exactRounding(const QString& expr, int decimals) {
  return guarded(expr, [&](const mpq_class& v) { return roundingOf(v, decimals); });
}

std::expected<ExactSteps, ExactFault> exactSteps(const QString& expr) {
  try {
    StepArith arith;
    // A blank text is not parsed, so it reports no flags.
    if (!expr.trimmed().isEmpty()) ArithmeticParser<StepArith>(expr, arith).all();
    return arith.steps;
  } catch (const Fault& fault) {
    return std::unexpected(fault.kind);
  }
}

std::expected<int, ExactFault> exactSign(const QString& expr) {
  return guarded(expr, [](const mpq_class& v) { return sgn(v); });
}

std::expected<QString, ExactFault> exactRoundedText(const QString& expr, int decimals, LeadingZero lz) {
  return guarded(expr, [&](const mpq_class& v) {
    const long places = decimals < 0 ? 0 : decimals;
    const mpz_class units = roundedUnits(v, places);
    return signedText(v, units, placed(units, places, true, lz));
  });
}

std::expected<QString, ExactFault> exactSignificantText(const QString& expr, int digits) {
  return guarded(expr, [&](const mpq_class& v) {
    // Zero has no logarithm, so it is answered first.
    if (v == 0) return QStringLiteral("0");
    // e with 10^(e-1) <= |v| < 10^e, found from the double and corrected exactly.
    const mpq_class a = abs(v);
    // The double estimate can be off by one near a power of ten; the two loops correct it against
    // exact powers.
    long e = static_cast<long>(std::floor(std::log10(a.get_d()))) + 1;
    auto pow10q = [](long n) { return n >= 0 ? mpq_class(power10(n)) : mpq_class(mpz_class(1), power10(-n)); };
    while (a >= pow10q(e)) ++e;
    while (a < pow10q(e - 1)) --e;
    // For example, 1234.5 with 3 digits has e = 4 and places -1, giving 123 units written "1230".
    // 0.012345 has e = -1 and places 4, giving "0.0123".
    const long places = digits - e;
    const mpz_class units = roundedUnits(v, places);
    return signedText(v, units, placed(units, places, true, LeadingZero::Yes));
  });
}

std::expected<QString, ExactFault> exactResultText(const QString& expr, bool twoDecimalsBelowOne) {
  // Rounds to two decimals; resultText writes "=" only when the value is exact.
  const auto r = exactRounding(expr, 2);
  if (!r) return std::unexpected(r.error());
  return r->resultText(twoDecimalsBelowOne);
}

}  // namespace kv
