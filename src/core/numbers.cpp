#include "core/numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace kv {
namespace {

// Number texts always use the point: the C library's conversions follow the user's locale (set
// by QApplication), where a comma may be the decimal sign, so they go through the C locale here.
locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}
double cStrtod(const char* s, char** end) { return strtod_l(s, end, cLocale()); }

// Decimal digits of |v| rounded to `sig` significant digits: digits (no leading zeros unless 0)
// and the exponent of the first digit.
struct DecimalDigits {
  bool negative = false;
  std::string digits;  // e.g. "2675"
  int exp10 = 0;       // value = 0.d1d2d3... * 10^(exp10)
};

DecimalDigits decimalDigits(double v, int sig) {
  DecimalDigits d;
  d.negative = std::signbit(v) && v != 0.0;
  char buf[64];
  // Locale-independent "%.*e": "d.ddddde+XX".
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, sig - 1);
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  std::string mant = s.substr(0, e);
  int ex = std::atoi(s.c_str() + e + 1);
  for (char c : mant)
    if (c != '.') d.digits.push_back(c);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exp10 = ex + 1;
  if (d.digits == "0") d.exp10 = 1;
  return d;
}

// Plain (no exponent) text of the digits, trailing zeros removed.
QString plainText(const DecimalDigits& d, LeadingZero lz) {
  std::string out;
  if (d.digits == "0") return QStringLiteral("0");
  const int n = static_cast<int>(d.digits.size());
  if (d.exp10 <= 0) {
    if (lz == LeadingZero::Yes) out += '0';
    out += '.';
    out.append(static_cast<size_t>(-d.exp10), '0');
    out += d.digits;
  } else if (d.exp10 >= n) {
    out = d.digits;
    out.append(static_cast<size_t>(d.exp10 - n), '0');
  } else {
    out = d.digits.substr(0, static_cast<size_t>(d.exp10)) + "." +
          d.digits.substr(static_cast<size_t>(d.exp10));
  }
  if (d.negative) out.insert(out.begin(), '-');
  return QString::fromLatin1(out.c_str());
}

// Rounds the decimal digits to `decimals` places, half away from zero, and writes them with
// exactly that many decimals.
QString fixedFromDigits(DecimalDigits d, int decimals) {
  if (decimals < 0) decimals = 0;
  // Work on an integer digit string scaled by 10^decimals.
  // value = 0.digits * 10^exp10; we want the digits up to position exp10 + decimals.
  const int keep = d.exp10 + decimals;  // number of leading digits kept
  std::string kept;
  bool roundUp = false;
  if (d.digits == "0" || keep < 0) {
    kept = "0";
  } else {
    std::string digits = d.digits;
    if (static_cast<int>(digits.size()) < keep + 1) digits.append(static_cast<size_t>(keep + 1 - digits.size()), '0');
    kept = keep > 0 ? digits.substr(0, static_cast<size_t>(keep)) : std::string("0");
    roundUp = digits[static_cast<size_t>(keep)] >= '5';
  }
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
        --i;
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  // kept is the scaled integer; place the point.
  if (static_cast<int>(kept.size()) <= decimals)
    kept.insert(kept.begin(), static_cast<size_t>(decimals + 1 - kept.size()), '0');
  std::string out = kept;
  if (decimals > 0) out.insert(out.size() - static_cast<size_t>(decimals), ".");
  // strip leading zeros before the point, keep one
  size_t firstNonZero = 0;
  while (firstNonZero + 1 < out.size() && out[firstNonZero] == '0' && out[firstNonZero + 1] != '.') ++firstNonZero;
  out = out.substr(firstNonZero);
  bool allZero = out.find_first_not_of("0.") == std::string::npos;
  if (d.negative && !allZero) out.insert(out.begin(), '-');
  return QString::fromLatin1(out.c_str());
}

// No value the program writes is infinite or not a number; should one slip through, it is
// written as such rather than as digits that look like a result.
QString nonFiniteText(double v) {
  if (std::isnan(v)) return QStringLiteral("nan");
  return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

}  // namespace

QString singleText(float v, LeadingZero lz) {
  return std::isfinite(v) ? plainText(decimalDigits(v, 7), lz) : nonFiniteText(v);
}
QString doubleText(double v, LeadingZero lz) {
  return std::isfinite(v) ? plainText(decimalDigits(v, 15), lz) : nonFiniteText(v);
}
QString intText(long long v) { return QString::number(v); }

QString fixedText(double v, int decimals) {
  return std::isfinite(v) ? fixedFromDigits(decimalDigits(v, 15), decimals) : nonFiniteText(v);
}
QString fixedTextSingle(float v, int decimals) {
  return std::isfinite(v) ? fixedFromDigits(decimalDigits(v, 7), decimals) : nonFiniteText(v);
}

QString formatPattern(double v, const QString& pattern) {
  const int dot = pattern.indexOf(u'.');
  return fixedText(v, dot < 0 ? 0 : static_cast<int>(pattern.size()) - dot - 1);
}

double readBack(const QString& text) {
  const QByteArray b = text.trimmed().toLatin1();
  if (b.isEmpty()) return 0.0;
  char* end = nullptr;
  double r = cStrtod(b.constData(), &end);
  return end == b.constData() ? 0.0 : r;
}

double roundThrough(double v, int decimals) { return readBack(fixedText(v, decimals)); }
double roundThroughSingle(float v, int decimals) { return readBack(fixedTextSingle(v, decimals)); }

qsizetype decimalRunEnd(const QString& text, qsizetype from) {
  bool point = false;
  qsizetype i = from;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'.' && !point)
      point = true;
    else if (c < u'0' || c > u'9')
      break;
  }
  return i;
}

double val(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::string num;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) num.push_back(static_cast<char>(text[i++].unicode()));
  const int end = static_cast<int>(decimalRunEnd(text, i));
  const QString run = text.mid(i, end - i);
  i = end;
  if (run.isEmpty() || run == u'.') return 0.0;
  num += run.toStdString();
  // An exponent part, only when complete.
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    int j = i + 1;
    std::string ex = "e";
    if (j < n && (text[j] == u'-' || text[j] == u'+')) ex.push_back(static_cast<char>(text[j++].unicode()));
    bool expDigits = false;
    while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
      ex.push_back(static_cast<char>(text[j++].unicode()));
      expDigits = true;
    }
    if (expDigits) num += ex;
  }
  return cStrtod(num.c_str(), nullptr);
}

long long roundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return static_cast<long long>(f) + 1;
  if (diff < 0.5) return static_cast<long long>(f);
  long long fi = static_cast<long long>(f);
  return (fi % 2 == 0) ? fi : fi + 1;
}

QString blanks(int n) { return n > 0 ? QString(n, u' ') : QString(); }
QString padTo(const QString& text, int width) { return text + blanks(width - static_cast<int>(text.size())); }

}  // namespace kv
