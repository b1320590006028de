// The exact reading of an equation of a system, its answer, and the working written from it.
#include "equations/linsysexact.h"

#include "equations/linsysinternal.h"

#include <limits>

namespace kv::eq::ls {

namespace {

// A text longer than this is not read: no line a pupil types in the window is nearly as long, and
// the reading's depth stays bounded.
constexpr qsizetype kLongestReading = 400;
// Products of brackets past this degree are no equation of a system; reading stops there.
constexpr int kDeepestDegree = 6;

int degreeOf(const Bivariate& p) {
  int d = 0;
  for (const auto& [k, v] : p) d = std::max(d, k.first + k.second);
  return d;
}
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

// A fraction of two polynomials; the denominator's highest term has coefficient 1, so equal
// denominators compare equal and a constant one is 1.
struct Fraction {
  Bivariate num, den = constantPoly(1);
};
void normalise(Fraction& f) {
  if (f.num.empty()) {
    f.den = constantPoly(1);
    return;
  }
  const mpq_class lead = f.den.rbegin()->second;
  if (lead == 1) return;
  for (auto& [k, v] : f.num) v /= lead;
  for (auto& [k, v] : f.den) v /= lead;
}

// Why a reading stopped.
enum class Stop { None, Unreadable, DivisorZero, TooDeep };

class Reader {
public:
  explicit Reader(const QString& s) : s_(s) {}
  Stop stop = Stop::None;
  std::vector<Bivariate> divisors;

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
  bool atSign() const { return at(kPlus) || at(kMinus); }
  bool startsAtom() const {
    return pos_ < s_.size() && (isDigit(s_[pos_]) || at(u'.') || at(u'x') || at(u'y') || at(u'(') || at(u'['));
  }
  std::optional<Fraction> checked(Fraction f) {
    normalise(f);
    if (degreeOf(f.num) > kDeepestDegree || degreeOf(f.den) > kDeepestDegree) return fail(Stop::TooDeep);
    return f;
  }
  std::optional<Fraction> add(const Fraction& a, const Fraction& b, int sign) {
    Fraction r;
    if (a.den == b.den) {
      r.num = a.num;
      addInto(r.num, b.num, sign);
      r.den = a.den;
    } else {
      r.num = times(a.num, b.den);
      addInto(r.num, times(b.num, a.den), sign);
      r.den = times(a.den, b.den);
    }
    return checked(r);
  }
  std::optional<Fraction> mul(const Fraction& a, const Fraction& b) {
    return checked({times(a.num, b.num), times(a.den, b.den)});
  }
  std::optional<Fraction> div(const Fraction& a, const Fraction& b) {
    if (b.num.empty()) return fail(Stop::DivisorZero);
    if (degreeOf(b.num) > 0) divisors.push_back(b.num);
    return checked({times(a.num, b.den), times(a.den, b.num)});
  }

  std::optional<Fraction> sum() {
    std::optional<Fraction> v;
    if (atSign()) {
      // One sign may open a side or a bracket; two in a row are read nowhere.
      if (pos_ + 1 < s_.size() && (isSign(s_[pos_ + 1]) || isOperator(s_[pos_ + 1]))) return fail();
      v = Fraction{};
    } else {
      v = product();
    }
    while (v && atSign()) {
      const int sign = s_[pos_++] == kPlus ? 1 : -1;
      auto w = product();
      if (!w) return std::nullopt;
      v = add(*v, *w, sign);
    }
    return v;
  }
  std::optional<Fraction> product() {
    auto v = atom();
    while (v) {
      if (at(kTimes) || at(kDivide)) {
        const bool divide = s_[pos_++] == kDivide;
        if (!startsAtom()) return fail();
        auto w = atom();
        // a÷bx: a number and the letters after it are one term, the whole divisor.
        while (w && divide && (at(u'x') || at(u'y'))) {
          const auto letter = atom();
          if (!letter) return std::nullopt;
          w = mul(*w, *letter);
        }
        if (!w) return std::nullopt;
        v = divide ? div(*v, *w) : mul(*v, *w);
      } else if (startsAtom()) {
        auto w = atom();
        if (!w) return std::nullopt;
        v = mul(*v, *w);
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<Fraction> atom() {
    std::optional<Fraction> v;
    bool fraction = false;
    if (at(u'(') || at(u'[')) {
      const QChar close = s_[pos_] == u'(' ? u')' : u']';
      ++pos_;
      v = sum();
      if (!v) return std::nullopt;
      if (!at(close)) return fail();
      ++pos_;
    } else if (at(u'x') || at(u'y')) {
      v = Fraction{};
      v->num[s_[pos_++] == u'x' ? std::pair{1, 0} : std::pair{0, 1}] = 1;
      // x3: a number after a letter is read nowhere.
      if (pos_ < s_.size() && (isDigit(s_[pos_]) || at(u'.'))) return fail();
    } else {
      const auto n = number();
      if (!n) return fail();
      // A number typed beyond the exact range of the working is refused as too large there.
      if (!fitsWorking(*n)) return fail();
      v = Fraction{constantPoly(*n)};
      if (at(u'/') && pos_ + 1 < s_.size() && (isDigit(s_[pos_ + 1]) || s_[pos_ + 1] == u'.')) {
        ++pos_;
        const auto d = number();
        if (!d) return fail();
        if (*d == 0) return fail(Stop::DivisorZero);
        v = Fraction{constantPoly(*n / *d)};
        fraction = true;
      }
    }
    // A bar after a letter, a bracket or a whole number divides by what follows; a fraction
    // with a second bar is mistyped.
    if (at(u'/')) {
      if (fraction) return fail();
      ++pos_;
      if (!startsAtom()) return fail();
      // x/1/2 could be x÷(1/2) or x÷1÷2: a pupil is asked to write it plainly.
      qsizetype end = pos_;
      while (end < s_.size() && (isDigit(s_[end]) || s_[end] == u'.')) ++end;
      if (end > pos_ && end < s_.size() && s_[end] == u'/') return fail();
      const auto d = atom();
      if (!d) return std::nullopt;
      v = div(*v, *d);
    }
    return v;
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
  // Far past any line the window shows: left to the text working's own checks.
  if (s.size() > kLongestReading) return e;
  const auto sides = s.split(u'=');
  if (sides.size() != 2) return e;
  Reader left(sides[0]), right(sides[1]);
  const auto l = left.side();
  const auto r = l ? right.side() : std::nullopt;
  for (const Reader* reader : {&left, &right}) {
    if (reader->stop == Stop::DivisorZero) e.reading = R::DivisorZero;
    else if (reader->stop == Stop::TooDeep) e.reading = R::NotLinear;
    if (reader->stop != Stop::None) return e;
  }
  if (!l || !r) return e;
  e.divisors = left.divisors;
  e.divisors.insert(e.divisors.end(), right.divisors.begin(), right.divisors.end());
  // Cleared of its divisors: the left numerator times the right denominator, less the reverse.
  Bivariate cleared = times(l->num, r->den);
  addInto(cleared, times(r->num, l->den), -1);
  if (degreeOf(cleared) > 1) {
    e.reading = R::NotLinear;
    return e;
  }
  auto coefficient = [&](int i, int j) {
    const auto it = cleared.find({i, j});
    return it == cleared.end() ? mpq_class(0) : it->second;
  };
  e.a = coefficient(1, 0);
  e.b = coefficient(0, 1);
  e.c = -coefficient(0, 0);
  // Multiplied across a divisor with a letter, the equation keeps the pupil's x positive.
  const bool letterDivisor = degreeOf(l->den) > 0 || degreeOf(r->den) > 0;
  if (letterDivisor && (e.a < 0 || (e.a == 0 && e.b < 0))) {
    e.a = -e.a;
    e.b = -e.b;
    e.c = -e.c;
  }
  e.reading = R::Linear;
  return e;
}

std::optional<mpq_class> exactValue(const QString& text, bool* dividesByZero) {
  QString s = text;
  s.remove(u' ');
  if (s.size() > kLongestReading) return std::nullopt;
  Reader reader(s);
  const auto f = reader.side();
  if (dividesByZero) *dividesByZero = reader.stop == Stop::DivisorZero;
  if (!f || degreeOf(f->num) > 0 || degreeOf(f->den) > 0) return std::nullopt;
  const auto n = f->num.find({0, 0});
  return n == f->num.end() ? mpq_class(0) : mpq_class(n->second / f->den.at({0, 0}));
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
  } else {
    t = QString::fromStdString(n.get_str()) + u'/' + QString::fromStdString(d.get_str());
  }
  return negative ? u'-' + t : t;
}

}  // namespace kv::eq::ls
