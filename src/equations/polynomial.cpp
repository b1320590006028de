/*
 * Implements arithmetic on polynomials kept as exponent-to-coefficient maps, and a
 * recursive-descent reader that turns a typed or printed expression into a Poly. The arithmetic
 * keeps only non-zero coefficients, so the zero polynomial is the empty map. readExpression checks
 * bracket balance first, then runs Reader::sum, which calls product, factor and term in turn, all
 * advancing one shared index i. The reader keeps the first grammar error, and separately marks the
 * value unknown when an exact operation fails, so a line can keep to the grammar yet have no
 * value. grammarMessage maps that error to the text a window prints.
 */
#include "equations/polynomial.h"

#include <algorithm>
#include <vector>

namespace kv::eq {

Poly Poly::constant(const Rational& r) { return power(r, 0); }

Poly Poly::power(const Rational& r, long long e) {
  Poly p;
  // A zero coefficient adds no entry, which keeps the map free of zeros so isZero and isMonomial
  // can go by its size.
  if (!r.isZero()) p.coef[e] = r;
  return p;
}

Poly Poly::operator+(const Poly& o) const {
  Poly r = *this;
  for (const auto& [e, c] : o.coef) {
    // Sums that cancel are erased: (x+1) plus (-x) leaves only the exponent 0.
    const Rational s = r.coef.count(e) ? r.coef[e] + c : c;
    if (s.isZero()) r.coef.erase(e);
    else r.coef[e] = s;
  }
  return r;
}

Poly Poly::operator-(const Poly& o) const {
  Poly n;
  for (const auto& [e, c] : o.coef) n.coef[e] = -c;
  return *this + n;
}

Poly Poly::operator*(const Poly& o) const {
  Poly r;
  for (const auto& [e1, c1] : coef)
    for (const auto& [e2, c2] : o.coef) r = r + power(c1 * c2, e1 + e2);
  return r;
}

std::optional<Poly> Poly::dividedBy(const Poly& o) const {
  // Only a one-term divisor is taken; a zero divisor is the empty map, so it fails here as well.
  if (!o.isMonomial()) return std::nullopt;
  const auto& [e2, c2] = *o.coef.begin();
  Poly r;
  // Exponents subtract: 6x^3 divided by 2x gives 3x^2, and 1 divided by x gives x^-1.
  for (const auto& [e, c] : coef) r.coef[e - e2] = c / c2;
  return r;
}

Rational Poly::at(const Rational& x) const {
  Rational sum;
  for (const auto& [e, c] : coef) {
    Rational p(1);
    // A negative power at x=0 would need the reciprocal of zero, so it is refused before any
    // multiplication.
    if (e < 0 && x.isZero()) throw EngineError{EngineFault::DivisionByZero};
    // The power is built by |e| multiplications and a negative exponent takes the reciprocal: x=2,
    // e=-2 gives p=4 and adds c/4.
    for (long long i = 0; i < (e < 0 ? -e : e); ++i) p = p * x;
    sum = sum + c * (e < 0 ? Rational(1) / p : p);
  }
  return sum;
}

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

struct Reader {
  const QString& s;
  Grammar g;
  qsizetype i = 0;
  ReadError error = ReadError::None;
  bool known = true;  // false once a value cannot be worked out
  bool zeroDenominator = false;

  bool at(QChar c) const { return i < s.size() && s[i] == c; }
  void fail(ReadError e) {
    if (error == ReadError::None) error = e;
  }

  // Applies an operation, noting when the value cannot be worked out.
  template <class F>
  Poly guard(F f) {
    // An EngineError from the arithmetic makes the value unknown without being a grammar error;
    // reading goes on with an empty Poly.
    try {
      return f();
    } catch (const EngineError&) {
      known = false;
      return {};
    }
  }

  bool decimal(QString& out) {
    const qsizetype start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // At least one digit must appear on either side of the point: ".5" and "5." read, "." alone
    // does not.
    bool digits = i > start;
    if (at(u'.')) {
      ++i;
      const qsizetype f = i;
      while (i < s.size() && isDigit(s[i])) ++i;
      digits = digits || i > f;
    }
    out = s.mid(start, i - start);
    return digits;
  }

  // number ["/" number] ["x" ["^" ["-"] digits]]; also "x..." alone.
  Poly term() {
    Rational c(1);
    bool number = false;
    if (i < s.size() && (isDigit(s[i]) || s[i] == u'.')) {
      QString a, b;
      if (!decimal(a)) return fail(ReadError::Term), Poly{};
      QString text = a;
      // "/" is taken as a fraction bar only when a digit or point follows; otherwise product meets
      // it, where the typed grammar refuses it.
      if (at(u'/') && i + 1 < s.size() && (isDigit(s[i + 1]) || s[i + 1] == u'.')) {
        ++i;
        decimal(b);
        text += u'/' + b;
        // A denominator such as "0" or "0.00" has no digit 1 to 9, so it is flagged even though
        // parsing it then fails.
        if (std::none_of(b.begin(), b.end(), [](QChar c) { return c >= u'1' && c <= u'9'; })) zeroDenominator = true;
      }
      try {
        c = Rational::parse(text);
      } catch (const EngineError&) {
        // The number still counts as read, so the term keeps to the grammar while its value is
        // unknown.
        known = false;
      }
      number = true;
    }
    long long e = 0;
    if (at(u'x')) {
      ++i;
      e = 1;
      if (at(u'^')) {
        ++i;
        const bool neg = at(u'-');
        if (neg) ++i;
        const qsizetype start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        const qsizetype n = i - start;
        // Typed lines allow at most two exponent digits: x^100 is a Term error there but reads in
        // printed steps.
        if (n == 0 || (g == Grammar::Typed && n > 2)) return fail(ReadError::Term), Poly{};
        e = s.mid(start, n).toLongLong();
        if (neg) e = -e;
      }
    } else if (!number) {
      // Neither a number nor x starts here, as with a line beginning with "×".
      return fail(ReadError::Term), Poly{};
    }
    // c stays 1 for a bare x, so "x^2" is 1·x^2; a number alone has exponent 0.
    return Poly::power(c, e);
  }

  static QChar closing(QChar open) { return open == u'(' ? u')' : open == u'[' ? u']' : u'}'; }

  // level: 0 outside every bracket, else the bracket that encloses.
  Poly factor(QChar level) {
    if (at(u'(') || at(u'[') || at(u'{')) {
      const QChar open = s[i];
      if (g == Grammar::Typed) {
        // In typed lines "(" may open anywhere but directly inside "(", "[" only at top level or
        // inside "{", and "{" only at top level: {[(x)]} passes, ([x]) fails.
        const bool allowed = open == u'(' ? level != u'(' : open == u'[' ? (level == 0 || level == u'{') : level == 0;
        if (!allowed) fail(ReadError::Brackets);
      }
      ++i;
      Poly inner = sum(open);
      if (!at(closing(open))) {
        // "(x+1)^2" inside another bracket: the power is what cannot be read, not the brackets.
        fail(at(u'^') ? ReadError::Power : ReadError::Brackets);
        return {};
      }
      ++i;
      if (at(u'^')) fail(ReadError::Power);
      return inner;
    }
    return term();
  }

  Poly product(QChar level) {
    Poly p = factor(level);
    while (error == ReadError::None && i < s.size()) {
      if (at(u'×') || at(u'÷')) {
        const bool divide = s[i] == u'÷';
        ++i;
        Poly f = factor(level);
        if (divide) {
          std::optional<Poly> q;
          // A zero or many-term divisor leaves the value unknown, not a grammar error: x÷(x+1)
          // reads but has no value.
          if (!f.isZero()) {
            try {
              q = p.dividedBy(f);
            } catch (const EngineError&) {
            }
          }
          if (q) p = *q;
          else known = false;
        } else {
          p = guard([&] { return p * f; });
        }
      } else if (at(u'/')) {
        // "/" after x or after a bracket: division by a number only in printed steps ("1x/3").
        if (g == Grammar::Typed) return fail(ReadError::Slash), p;
        ++i;
        QString d;
        if (!decimal(d)) return fail(ReadError::Term), p;
        try {
          const Rational dv = Rational::parse(d);
          if (dv.isZero()) known = false;
          else p = *p.dividedBy(Poly::constant(dv));
        } catch (const EngineError&) {
          known = false;
        }
      } else {
        break;
      }
    }
    return p;
  }

  Poly sum(QChar level) {
    Poly total;
    bool first = true;
    while (error == ReadError::None) {
      bool neg = false;
      if (at(u'+') || at(u'-')) {
        neg = s[i] == u'-';
        ++i;
      } else if (!first) {
        // After the first term a sign is required; anything else ends this sum and is left for the
        // caller or for the leftover check.
        break;
      }
      Poly p = product(level);
      total = guard([&] { return neg ? total - p : total + p; });
      first = false;
      if (!(at(u'+') || at(u'-'))) break;
    }
    return total;
  }
};

// Balance and order of the three kinds of brackets, checked before anything else.
bool bracketsBalanced(const QString& s) {
  std::vector<QChar> stack;
  for (QChar c : s) {
    if (c == u'(' || c == u'[' || c == u'{') {
      stack.push_back(c);
    } else if (c == u')' || c == u']' || c == u'}') {
      if (stack.empty()) return false;
      const QChar open = stack.back();
      stack.pop_back();
      // A closer must match the most recent opener, so crossed brackets like "([)]" fail even
      // though the counts balance.
      if (Reader::closing(open) != c) return false;
    }
  }
  return stack.empty();
}

}  // namespace

ReadResult readExpression(const QString& text, Grammar g) {
  ReadResult res;
  if (!bracketsBalanced(text)) {
    res.error = ReadError::Brackets;
    return res;
  }
  Reader r{text, g};
  Poly value;
  try {
    // A null QChar is level 0, outside every bracket.
    value = r.sum(QChar());
  } catch (const EngineError&) {
    r.known = false;
  }
  // Leftover text or an empty line is a Term error: in "x2" the reader stops after x with "2"
  // unread.
  if (r.error == ReadError::None && (text.isEmpty() || r.i != text.size())) r.fail(ReadError::Term);
  res.error = r.error;
  res.zeroDenominator = r.zeroDenominator;
  if (res.error == ReadError::None && r.known) res.value = value;
  return res;
}

QString grammarMessage(const QString& text) {
  switch (readExpression(text, Grammar::Typed).error) {
    case ReadError::None: return {};
    case ReadError::Brackets: return kBracketsMessage;
    case ReadError::Slash: return kSlashMessage;
    case ReadError::Term: return kTermMessage;
    case ReadError::Power: return kBracketPowerMessage;
  }
  // Reached only for a ReadError value outside the listed cases.
  return kTermMessage;
}

}  // namespace kv::eq
