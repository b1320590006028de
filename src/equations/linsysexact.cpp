// The exact reading of an equation of a system, its answer, and the working written from it.
#include "equations/linsysexact.h"

#include "equations/linsysinternal.h"

#include <algorithm>
#include <limits>

namespace kv::eq::ls {

int degreeOf(const Bivariate& p) {
  int d = 0;
  for (const auto& [k, v] : p) d = std::max(d, k.first + k.second);
  return d;
}
mpq_class coefficientOf(const Bivariate& p, int i, int j) {
  const auto it = p.find({i, j});
  return it == p.end() ? mpq_class(0) : it->second;
}

namespace {

// The degree of a polynomial and of a product of factors, under one name.
using ls::degreeOf;

// Whether a terminating value is written as its decimal: at most 15 significant digits, as many as
// the window's general number text holds; a longer one is written as its fraction, which stays
// within a line (a denominator of 2^63 has 19 digits, its decimal 63 places).
bool decimalShown(const QString& decimal) {
  if (!decimal.contains(u'.')) return true;
  int significant = 0;
  bool leading = true;
  for (const QChar c : decimal) {
    if (!isDigit(c) || (leading && c == u'0')) continue;
    leading = false;
    ++significant;
  }
  return significant <= 15;
}

// A text longer than this is not read: no line a pupil types in the window is nearly as long, and
// the reading's depth stays bounded.
constexpr qsizetype kLongestReading = kLongestTyped;
// Products of brackets past this degree are no equation of a system; reading stops there.
constexpr int kDeepestDegree = 6;
// An equation of a system that the steps work out in lines the window shows.
constexpr qsizetype kShortEquation = 30;

Bivariate constantPoly(const mpq_class& c) {
  Bivariate p;
  if (c != 0) p[{0, 0}] = c;
  return p;
}
void addInto(Bivariate& to, const Bivariate& p, int sign) {
  for (const auto& [k, v] : p) {
    mpq_class& slot = to[k];
    slot += sign * v;
    if (slot == 0) to.erase(k);
  }
}
Bivariate times(const Bivariate& a, const Bivariate& b) {
  Bivariate r;
  for (const auto& [ka, va] : a)
    for (const auto& [kb, vb] : b) {
      const std::pair<int, int> k{ka.first + kb.first, ka.second + kb.second};
      mpq_class& slot = r[k];
      slot += va * vb;
      if (slot == 0) r.erase(k);
    }
  return r;
}
mpq_class valueAt(const Bivariate& p, const mpq_class& x, const mpq_class& y) {
  mpq_class v = 0;
  for (const auto& [k, c] : p) {
    mpq_class t = c;
    for (int i = 0; i < k.first; ++i) t *= x;
    for (int j = 0; j < k.second; ++j) t *= y;
    v += t;
  }
  return v;
}

// A divisor's factors as typed, each scaled so that its highest term has coefficient 1 (the
// constant goes to the numerator), with how often each divides.  Equal divisors compare equal,
// so a divisor written twice (y÷x=2÷x) is cleared once: by the least common multiple.
using Factors = std::map<Bivariate, int>;

int degreeOf(const Factors& f) {
  int d = 0;
  for (const auto& [p, n] : f) d += degreeOf(p) * n;
  return d;
}
Bivariate productOf(const Factors& f) {
  Bivariate r = constantPoly(1);
  for (const auto& [p, n] : f)
    for (int i = 0; i < n; ++i) r = times(r, p);
  return r;
}
// The least common multiple of two products of factors.
Factors lcm(const Factors& a, const Factors& b) {
  Factors r = a;
  for (const auto& [p, n] : b) r[p] = std::max(r[p], n);
  return r;
}
// What `whole` (a multiple of `part`) has beyond `part`.
Factors beyond(const Factors& whole, const Factors& part) {
  Factors r;
  for (const auto& [p, n] : whole) {
    const auto it = part.find(p);
    const int left = n - (it == part.end() ? 0 : it->second);
    if (left > 0) r[p] = left;
  }
  return r;
}
Bivariate scaledPoly(Bivariate p, const mpq_class& k) {
  for (auto& [key, v] : p) v *= k;
  return p;
}

// A fraction of two polynomials: the numerator over the product of the divisors' factors.
struct Fraction {
  Bivariate num;
  Factors den;
};

// Why a reading stopped.
enum class Stop { None, Unreadable, DivisorZero, TooDeep };

// A reader of the explicit reading of an equation's side, or of a numeric line with its products
// written out: sums of products of atoms, "×" and "÷" written, "/" only in a fraction of two
// numbers.  It decides nothing about the notation; it computes.
class Reader {
public:
  explicit Reader(const QString& s) : s_(s) {}
  Stop stop = Stop::None;
  std::vector<Bivariate> divisors;
  // Every divisor's factors met, with how often; the largest number typed.
  Factors met;
  mpz_class largest = 0;
  // A form the steps do not take apart: a letter multiplied by a factor 0 ([6x－1]×(7－7)×4x).
  bool awkward = false;

  std::optional<Fraction> side() {
    auto v = sum();
    if (!v || pos_ != s_.size()) return fail();
    return v;
  }

private:
  std::nullopt_t fail(Stop why = Stop::Unreadable) {
    if (stop == Stop::None) stop = why;
    return std::nullopt;
  }
  bool at(QChar c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool atSign() const { return at(kWidePlus) || at(kWideMinus); }
  std::optional<Fraction> checked(Fraction f) {
    if (degreeOf(f.num) > kDeepestDegree || degreeOf(f.den) > kDeepestDegree) return fail(Stop::TooDeep);
    return f;
  }
  std::optional<Fraction> add(const Fraction& a, const Fraction& b, int sign) {
    Fraction r;
    r.den = lcm(a.den, b.den);
    r.num = times(a.num, productOf(beyond(r.den, a.den)));
    addInto(r.num, times(b.num, productOf(beyond(r.den, b.den))), sign);
    return checked(r);
  }
  std::optional<Fraction> mul(const Fraction& a, const Fraction& b) {
    const auto lettered = [](const Fraction& f) { return degreeOf(f.num) > 0 || !f.den.empty(); };
    if ((a.num.empty() && lettered(b)) || (b.num.empty() && lettered(a))) awkward = true;
    Fraction r{times(a.num, b.num), a.den};
    for (const auto& [p, n] : b.den) r.den[p] += n;
    return checked(r);
  }
  std::optional<Fraction> div(const Fraction& a, const Fraction& b) {
    if (b.num.empty()) return fail(Stop::DivisorZero);
    const mpq_class lead = b.num.rbegin()->second;
    Fraction r{scaledPoly(times(a.num, productOf(b.den)), 1 / lead), a.den};
    if (degreeOf(b.num) > 0) {
      divisors.push_back(b.num);
      r.den[scaledPoly(b.num, 1 / lead)] += 1;
      met[scaledPoly(b.num, 1 / lead)] += 1;
    }
    return checked(r);
  }

  std::optional<Fraction> sum() {
    // A side or a bracket may open with a sign.
    std::optional<Fraction> v = atSign() ? std::optional<Fraction>(Fraction{}) : product();
    while (v && atSign()) {
      const int sign = s_[pos_++] == kWidePlus ? 1 : -1;
      auto w = product();
      if (!w) return std::nullopt;
      v = add(*v, *w, sign);
    }
    return v;
  }
  std::optional<Fraction> product() {
    auto v = atom();
    while (v && (at(kTimes) || at(kDivide))) {
      const bool divide = s_[pos_++] == kDivide;
      const auto w = atom();
      if (!w) return std::nullopt;
      v = divide ? div(*v, *w) : mul(*v, *w);
    }
    return v;
  }
  std::optional<Fraction> atom() {
    if (at(u'(') || at(u'[')) {
      const QChar close = s_[pos_] == u'(' ? u')' : u']';
      ++pos_;
      auto v = sum();
      if (!v) return std::nullopt;
      if (!at(close)) return fail();
      ++pos_;
      return v;
    }
    if (at(u'x') || at(u'y')) {
      Fraction v;
      v.num[s_[pos_++] == u'x' ? std::pair{1, 0} : std::pair{0, 1}] = 1;
      return v;
    }
    const auto n = number();
    if (!n) return fail();
    // A number typed beyond the exact range of the working is refused as too large there.
    if (!fitsWorking(*n)) return fail();
    if (!at(u'/')) return Fraction{constantPoly(*n), {}};
    ++pos_;
    const auto d = number();
    if (!d) return fail();
    if (*d == 0) return fail(Stop::DivisorZero);
    return Fraction{constantPoly(*n / *d), {}};
  }
  std::optional<mpq_class> number() {
    std::string t;
    if (at(u'-')) t += s_[pos_++].toLatin1();
    int points = 0, digits = 0;
    while (pos_ < s_.size() && (isDigit(s_[pos_]) || at(u'.'))) {
      if (at(u'.')) ++points;
      else ++digits;
      t += s_[pos_++].toLatin1();
    }
    if (digits == 0 || points > 1) return std::nullopt;
    std::string plain = t;
    std::erase(plain, '.');
    std::erase(plain, '-');
    largest = std::max(largest, mpz_class(plain, 10));
    const auto dot = t.find('.');
    if (dot == std::string::npos) return mpq_class(mpz_class(t, 10));
    std::string whole = t.substr(0, dot) + t.substr(dot + 1);
    if (whole == "-" || whole.empty()) whole = "0";
    mpz_class den = 1;
    for (size_t i = dot + 1; i < t.size(); ++i) den *= 10;
    mpq_class q(mpz_class(whole, 10), den);
    q.canonicalize();
    return q;
  }

  QString s_;
  qsizetype pos_ = 0;
};

}  // namespace

ExactEquation readExactEquation(const QString& equation) {
  using R = ExactEquation::Reading;
  ExactEquation e;
  QString s = equation;
  s.remove(u' ');
  if (s.size() > kLongestReading) {
    e.reading = R::TooLong;
    return e;
  }
  if (s.count(u'=') != 1) return e;
  const EquationForm form = equationForm(s);
  const auto sides = form.reading.split(u'=');
  Reader left(sides[0]), right(sides[1]);
  const auto l = left.side();
  const auto r = l ? right.side() : std::nullopt;
  // The first fault met names the line: a division by 0 before a form read nowhere is said as such.
  for (const Reader* reader : {&left, &right}) {
    if (reader->stop == Stop::DivisorZero) e.reading = R::DivisorZero;
    else if (reader->stop == Stop::TooDeep) e.reading = R::NotLinear;
    if (reader->stop != Stop::None) return e;
  }
  if (!l || !r || !form.readable) return e;
  e.divisors = left.divisors;
  e.divisors.insert(e.divisors.end(), right.divisors.begin(), right.divisors.end());
  // Cleared of its divisors: both sides times the least common multiple of their divisors.
  const Factors common = lcm(l->den, r->den);
  Bivariate cleared = times(l->num, productOf(beyond(common, l->den)));
  addInto(cleared, times(r->num, productOf(beyond(common, r->den))), -1);
  if (degreeOf(cleared) > 1) {
    e.reading = R::NotLinear;
    return e;
  }
  e.a = coefficientOf(cleared, 1, 0);
  e.b = coefficientOf(cleared, 0, 1);
  e.c = -coefficientOf(cleared, 0, 0);
  // Multiplied across a divisor with a letter, the equation keeps the pupil's x positive.
  const bool letterDivisor = !common.empty();
  if (letterDivisor && (e.a < 0 || (e.a == 0 && e.b < 0))) {
    e.a = -e.a;
    e.b = -e.b;
    e.c = -e.c;
  }
  e.reading = R::Linear;
  // Within 2^31 the products of two numbers of the steps stay within 64 bits.
  const mpz_class small = mpz_class(1) << 31;
  auto isSmall = [&](const mpq_class& v) { return abs(v.get_num()) < small && v.get_den() < small; };
  const bool once = std::ranges::all_of(left.met, [&](const auto& f) {
    const auto it = right.met.find(f.first);
    return f.second + (it == right.met.end() ? 0 : it->second) == 1;
  }) && std::ranges::all_of(right.met, [](const auto& f) { return f.second == 1; });
  // Nor do they take a square bracket typed as a divisor apart.
  const bool squareDivisor = s.contains(QString(kDivide) + u'[');
  e.stepsApply = once && !left.awkward && !right.awkward && !squareDivisor && left.largest < small &&
                 right.largest < small && isSmall(e.a) && isSmall(e.b) && isSmall(e.c) && s.size() <= kLongestExpression;
  // The brackets the pupil typed, not those the reading gave a bar.
  const qsizetype brackets = s.count(u'(') + s.count(u'[');
  e.plainForm = !letterDivisor && brackets <= 1 && s.size() <= kShortEquation;
  return e;
}

bool oneStepsApply(const ExactEquation& e) {
  if (!e.stepsApply) return false;
  if (e.a == 0) return true;
  const mpq_class x = e.c / e.a;
  return std::ranges::none_of(e.divisors, [&](const Bivariate& d) { return valueAt(d, x, 0) == 0; });
}

std::optional<Refusal> firstRefusalOf(const ExactEquation& e, const QString& typed) {
  if (const auto why = refusalOf(e, typed, true)) return why;
  if (e.a == 0 && e.b == 0) return Refusal::NoSystem;
  return std::nullopt;
}

std::optional<Refusal> refusalOf(const ExactEquation& e, const QString& typed, bool ofSystem) {
  using R = ExactEquation::Reading;
  switch (e.reading) {
    case R::Linear: return std::nullopt;
    case R::NotLinear: return Refusal::NotLinear;
    case R::DivisorZero: return Refusal::DivisorZero;
    case R::TooLong: return Refusal::TooLong;
    case R::Unreadable: break;
  }
  if (typed.count(u'=') != 1) return ofSystem ? Refusal::NoSystem : Refusal::CheckEquation;
  return formFault(typed, stepsForm(typed)).value_or(Refusal::CheckEquation);
}

std::optional<mpq_class> exactValue(const QString& text, bool* dividesByZero) {
  QString s = text;
  s.remove(u' ');
  if (s.size() > kLongestReading) return std::nullopt;
  Reader reader(s);
  const auto f = reader.side();
  if (dividesByZero) *dividesByZero = reader.stop == Stop::DivisorZero;
  if (!f || degreeOf(f->num) > 0 || !f->den.empty()) return std::nullopt;
  return coefficientOf(f->num, 0, 0);
}

namespace {
// Every closing bracket closes the last one still open, of its own shape, and none stays open.
bool bracketsPair(const QString& s) {
  QString open;
  for (const QChar c : s) {
    if (opens(c)) open += c;
    if (!closes(c)) continue;
    if (open.isEmpty() || open.back() != (c == u')' ? u'(' : u'[')) return false;
    open.chop(1);
  }
  return open.isEmpty();
}
}  // namespace

ExactLine readExactLine(const QString& line) {
  ExactLine r;
  QString s = line;
  s.remove(u' ');
  // A letter makes no numeric line, whatever else is wrong with it.
  if (s.size() > kLongestReading || s.contains(u'x') || s.contains(u'y')) {
    r.refusal = Refusal::CheckLine;
    return r;
  }
  if (!bracketsPair(s)) {
    r.refusal = Refusal::BracketsIncomplete;
    return r;
  }
  // Two points or two bars in a number are said as such; a number past the range, like a value
  // past it, is a line the window cannot work out.
  if (const auto bad = numberFault(s)) {
    r.refusal = *bad == Refusal::TooLarge ? Refusal::CheckLine : *bad;
    return r;
  }
  const LineForm form = lineForm(s);
  Reader reader(form.reading);
  const auto f = reader.side();
  if (reader.stop == Stop::DivisorZero && form.readable) {
    r.dividesByZero = true;
    return r;
  }
  if (!form.readable) {
    r.refusal = form.chained ? Refusal::BadFraction : Refusal::CheckLine;
    return r;
  }
  if (!f || degreeOf(f->num) > 0 || !f->den.empty() || !fitsWorking(coefficientOf(f->num, 0, 0))) {
    r.refusal = Refusal::CheckLine;
    return r;
  }
  r.value = coefficientOf(f->num, 0, 0);
  return r;
}

namespace {
// Every line whole and every "=" part of it of the value `v`, whatever its form.
bool linesKeep(const QString& working, const mpq_class& v) {
  const QStringList lines = working.split(kCrLf);
  if (lines.size() < 2 || !lines.first().isEmpty()) return false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (!lines[i].startsWith(u'=')) return false;
    for (const QString& part : lines[i].mid(1).split(u'=')) {
      const ExactLine read = readExactLine(part);
      if (!read.value || *read.value != v) return false;
    }
  }
  return true;
}
// Whether the working ends on the value itself: 9.5/2 has the value 4.75 but is a division left
// undone, and 4/6 a fraction not yet in its lowest terms.
bool endsOnValue(const QString& working, const mpq_class& v) {
  return working.mid(working.lastIndexOf(u'=') + 1) == exactText(v);
}
}  // namespace

bool workingKeeps(const QString& working, const mpq_class& v) {
  return linesKeep(working, v) && endsOnValue(working, v);
}

std::optional<QString> workingOnValue(const QString& working, const mpq_class& v) {
  if (!linesKeep(working, v)) return std::nullopt;
  return endsOnValue(working, v) ? working : working + u'=' + exactText(v);
}

// A polynomial of degree n that is 0 at n + 1 points of a line is 0 along all of it.
bool zeroAlong(const Bivariate& d, const ExactEquation& line) {
  for (int t = 0; t <= degreeOf(d); ++t) {
    const mpq_class x = line.b != 0 ? mpq_class(t) : mpq_class(line.c / line.a);
    const mpq_class y = line.b != 0 ? mpq_class((line.c - line.a * t) / line.b) : mpq_class(t);
    if (valueAt(d, x, y) != 0) return false;
  }
  return true;
}

ExactSystem solveExact(const ExactEquation& p, const ExactEquation& q) {
  using O = ExactSystem::Outcome;
  ExactSystem r;
  if (p.b == 0 && q.b == 0) {
    r.outcome = O::NoY;
    return r;
  }
  const mpq_class det = p.a * q.b - q.a * p.b;
  if (det == 0) {
    const bool consistent = p.a * q.c - q.a * p.c == 0 && p.b * q.c - q.b * p.c == 0;
    r.outcome = consistent ? O::Every : O::None;
    // Every point of one line solves both, except where a divisor is 0: a divisor that is 0 all
    // along the line ((x＋y－1)÷(x＋y－1)=1 with x＋y=1) leaves no point at all.
    const ExactEquation& line = p.a != 0 || p.b != 0 ? p : q;
    if (consistent && (line.a != 0 || line.b != 0))
      for (const ExactEquation* e : {&p, &q})
        for (const Bivariate& d : e->divisors)
          if (zeroAlong(d, line)) r.outcome = O::None;
    return r;
  }
  r.x = (p.c * q.b - q.c * p.b) / det;
  r.y = (p.a * q.c - q.a * p.c) / det;
  r.outcome = O::One;
  for (const ExactEquation* e : {&p, &q})
    for (const Bivariate& d : e->divisors)
      if (valueAt(d, r.x, r.y) == 0) r.outcome = O::None;
  return r;
}

bool fitsWorking(const mpq_class& v) {
  const auto fits = [](const mpz_class& z) {
    return z >= std::numeric_limits<std::int64_t>::min() + 1 && z <= std::numeric_limits<std::int64_t>::max();
  };
  return fits(v.get_num()) && fits(v.get_den());
}

QString exactText(const mpq_class& v) {
  const bool negative = v < 0;
  const mpz_class n = abs(v.get_num()), d = v.get_den();
  QString t;
  mpz_class rest = d;
  int twos = 0, fives = 0;
  while (rest % 2 == 0) rest /= 2, ++twos;
  while (rest % 5 == 0) rest /= 5, ++fives;
  if (d == 1) {
    t = QString::fromStdString(n.get_str());
  } else if (rest == 1) {
    // A terminating value: as many decimals as the larger power of 2 or 5 in the denominator.
    const int places = std::max(twos, fives);
    mpz_class scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    const mpz_class scaled = n * scale / d;
    QString digits = QString::fromStdString(scaled.get_str());
    if (digits.size() <= places) digits = QString(places - digits.size() + 1, u'0') + digits;
    t = digits.left(digits.size() - places) + u'.' + digits.right(places);
  }
  if (d != 1 && (rest != 1 || !decimalShown(t))) {
    t = QString::fromStdString(n.get_str()) + u'/' + QString::fromStdString(d.get_str());
  }
  return negative ? u'-' + t : t;
}

}  // namespace kv::eq::ls
