#include "equations/linsysengine.h"

#include "core/numbers.h"
#include "equations/rational.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv::eq::ls {

bool isOperator(QChar c) { return c == kPlus || c == kMinus || c == kTimes || c == kDivide; }
bool isSign(QChar c) { return c == kPlus || c == kMinus; }
bool hasOperator(const QString& s) { return std::any_of(s.begin(), s.end(), isOperator); }

namespace {

const QString kPlusS(kPlus), kMinusS(kMinus), kTimesS(kTimes), kDivideS(kDivide);

// An evaluation is at most this long, as the original evaluator's table allowed.
constexpr int kLongestExpression = 100;
// The passes of a numeric line and the rounds of the solver never need more; a text that would is
// reported, never worked on for ever.
constexpr int kMostPasses = 8;
constexpr int kMostRounds = 40;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool hasAny(const QString& s, const char16_t* chars) {
  for (const char16_t* p = chars; *p; ++p)
    if (s.contains(QChar(*p))) return true;
  return false;
}
bool hasSign(const QString& s) { return s.contains(kPlus) || s.contains(kMinus); }
bool hasProduct(const QString& s) { return s.contains(kTimes) || s.contains(kDivide); }
bool hasBracket(const QString& s) { return hasAny(s, u"()[]"); }

QString trimmedLeft(QString s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i);
}

Fault faultOf(const EngineError& e) {
  if (e.message == kDivisionByZero) return {Fault::DivideByZero};
  if (e.message == kOutOfRange) return {Fault::Overflow};
  return {Fault::Invalid};
}

// One operand: a number with an optional ASCII sign, or a fraction of two such numbers.
Rational operand(const QString& text) {
  const QString t = text.trimmed();
  bool digit = false;
  for (const QChar c : t) {
    if (isDigit(c)) digit = true;
    else if (c != u'.' && c != u'/' && c != u'-') throw Fault{Fault::Invalid};
  }
  if (!digit) throw Fault{Fault::Invalid};
  Rational r;
  try {
    if (!Rational::tryParse(t, r)) throw Fault{Fault::Invalid};
  } catch (const EngineError& e) {
    throw faultOf(e);
  }
  return r;
}

std::optional<Rational> numberOf(const QString& text) {
  try {
    return operand(text);
  } catch (const Fault&) {
    return std::nullopt;
  }
}

// Whole numbers plainly, terminating values as decimals with a "0" before the point, others n/d.
QString numberText(const Rational& r) {
  QString t = r.plainText();
  if (t.startsWith(u'.')) t.prepend(u'0');
  else if (t.startsWith(QStringLiteral("-."))) t.insert(1, u'0');
  return t;
}
QString fractionText(const Rational& r) {
  if (r.den() == 1) return QString::number(r.num());
  return QString::number(r.num()) + u'/' + QString::number(r.den());
}

// One operation.  An operation whose text holds a fraction bar keeps its value as a fraction;
// otherwise a whole or terminating value is written as a decimal.
QString operate(QChar op, const QString& x, const QString& y, bool fraction) {
  const Rational a = operand(x), b = operand(y);
  Rational r;
  try {
    if (op == kPlus) r = a + b;
    else if (op == kMinus) r = a - b;
    else if (op == kTimes) r = a * b;
    else r = a / b;
  } catch (const EngineError& e) {
    throw faultOf(e);
  }
  return fraction ? fractionText(r) : numberText(r);
}

QString exchangeSigns(QString s) {
  for (QChar& c : s) {
    if (c == kPlus) c = kMinus;
    else if (c == kMinus) c = kPlus;
  }
  return s;
}

QList<qsizetype> signPositions(const QString& s) {
  QList<qsizetype> p;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (isSign(s[i])) p << i;
  return p;
}

// Pieces cut at the given characters (the characters dropped).
QStringList cutAt(const QString& s, const char16_t* at) {
  QStringList pieces;
  QString cur;
  for (const QChar c : s) {
    bool cut = false;
    for (const char16_t* p = at; *p; ++p) cut = cut || c == QChar(*p);
    if (cut) {
      pieces << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  pieces << cur;
  return pieces;
}

// Terms cut before every sign: the first without a sign, the others beginning with theirs.
QStringList termsBeforeSigns(const QString& s) {
  QStringList terms;
  QString cur;
  for (const QChar c : s) {
    if (isSign(c)) {
      terms << cur;
      cur = QString(c);
    } else {
      cur += c;
    }
  }
  terms << cur;
  return terms;
}

bool zeroTailed(const QString& v) {
  if (v.isEmpty()) return true;
  return v == v.left(1) + QString(v.size() - 1, u'0');
}

QString wrapped(const QString& text) {
  return text.contains(u'(') ? u'[' + text + u']' : u'(' + text + u')';
}
// A rewrite joined after its sign: after "－" it is the subtracted group and stands in brackets,
// so the line keeps its value.
QString joinedAfter(const QString& sign, const QString& rewrite) {
  return sign == kMinusS ? wrapped(rewrite) : rewrite;
}

}  // namespace

// --- notation helpers ----------------------------------------------------------------------------

QString explicitEquationProducts(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const QChar prev = out.isEmpty() ? QChar() : out.back();
    const bool prevValue = isDigit(prev) || prev == u'.' || prev == u')' || prev == u']' || prev == u'x' ||
                           prev == u'y';
    if ((c == u'(' || c == u'[') && prevValue) out += kTimes;
    else if ((prev == u')' || prev == u']') && (isDigit(c) || c == u'.' || c == u'x' || c == u'y')) out += kTimes;
    else if ((c == u'x' || c == u'y') && isDigit(prev)) {
      // A fraction written before a letter is its coefficient: 2/3x is 2/3×x.
      qsizetype j = out.size() - 1;
      while (j >= 0 && (isDigit(out[j]) || out[j] == u'.')) --j;
      if (j >= 0 && out[j] == u'/') out += kTimes;
    }
    // A bar next to a letter or after a bracket cannot be the bar of a written fraction: it divides.
    if (c == u'/' && ((i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'y')) || prev == u')' || prev == u']')) {
      out += kDivide;
      continue;
    }
    out += c;
    if ((c == u'(' || c == u'[') && i + 1 < s.size() && s[i + 1] == kMinus) out += u'0';
  }
  return out;
}

QString explicitLineProducts(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const QChar prev = out.isEmpty() ? QChar() : out.back();
    if ((c == u'(' || c == u'[') && !prev.isNull() && !isOperator(prev) && prev != u'[' && prev != u'(' &&
        prev != u' ')
      out += kTimes;
    else if ((prev == u')' || prev == u']') && !isOperator(c) && c != u')' && c != u']')
      out += kTimes;
    out += c;
  }
  return out;
}

bool bracketsWellFormed(const QString& s) {
  bool paren = false, square = false;
  for (const QChar c : s) {
    if (c == u'(') {
      if (paren) return false;
      paren = true;
    } else if (c == u')') {
      if (!paren) return false;
      paren = false;
    } else if (c == u'[') {
      if (square || paren) return false;
      square = true;
    } else if (c == u']') {
      if (!square || paren) return false;
      square = false;
    }
  }
  return !paren && !square;
}

// --- evaluators ------------------------------------------------------------------------------------

QString Engine::evaluate(QString e, Mode mode) {
  const bool broken = mode == Mode::Quiet
                          ? (e.contains(u'(') != e.contains(u')')) || (e.contains(u'[') != e.contains(u']'))
                          : (e.contains(u')') && !e.contains(u'(')) || (e.contains(u']') && !e.contains(u'['));
  if (broken) {
    screen_ += kBracketsIncomplete;
    return {};
  }
  QString result;
  try {
    for (;;) {
      if (e.contains(u'(')) return result;
      if (e.size() > kLongestExpression) throw Fault{Fault::Invalid};
      qsizetype pos[3] = {-1, -1, -1};
      int n = 0;
      for (qsizetype i = 0; i < e.size() && n < 3; ++i)
        if (isOperator(e[i])) pos[n++] = i;
      if (n == 0) return result;
      auto product = [&](int k) { return e[pos[k]] == kTimes || e[pos[k]] == kDivide; };
      int k = 0;
      QString head, text, tail;
      if (product(0)) {
        text = n > 1 ? e.left(pos[1]) : e;
        tail = n > 1 ? e.mid(pos[1]) : QString();
      } else if (n > 1 && product(1)) {
        k = 1;
        head = e.left(pos[0] + 1);
        const qsizetype end = n > 2 ? pos[2] : e.size();
        text = e.mid(pos[0] + 1, end - pos[0] - 1);
        tail = n > 2 ? e.mid(pos[2]) : QString();
      } else if (n > 1) {
        text = e.left(pos[1]);
        tail = e.mid(pos[1]);
      } else {
        text = e;
      }
      const qsizetype at = pos[k] - head.size();
      const QString x = text.left(at), y = text.mid(at + 1);
      // An operand that runs over "=" (x/2=x/3 in an equation) holds one number on each side.
      auto twice = [](const QString& operand, QChar c) {
        for (const QString& side : operand.split(u'='))
          if (side.count(c) > 1) return true;
        return false;
      };
      if (twice(x, u'.') || twice(y, u'.')) {
        screen_ += kBadDecimal;
        return result;
      }
      if (twice(x, u'/') || twice(y, u'/')) {
        screen_ += kBadFraction;
        return result;
      }
      e = head + operate(e[pos[k]], x, y, text.contains(u'/')) + tail;
      if (mode == Mode::Steps) result += kCrLf + u'=' + e;
      else result = e;
    }
  } catch (const Fault&) {
    if (mode == Mode::Quiet) return result;
    throw;
  }
}

QString Engine::steps(const QString& expr) { return evaluate(expr, Mode::Steps); }
QString Engine::value(const QString& expr) { return evaluate(expr, Mode::Value); }
QString Engine::quietValue(const QString& expr) { return evaluate(expr, Mode::Quiet); }

QString Engine::groupValue(const QString& content) {
  QString c = content.trimmed();
  if (c.startsWith(kMinus)) c[0] = u'-';
  if (c.startsWith(kPlus)) c.remove(0, 1);
  if (!hasOperator(c) && !hasBracket(c)) return c;
  return groupsValue(c);
}

QString Engine::groupsValue(QString s) {
  for (int round = 0; s.contains(u'(') || s.contains(u'['); ++round) {
    const bool paren = s.contains(u'(');
    const QChar open = paren ? u'(' : u'[', close = paren ? u')' : u']';
    const qsizetype p = s.indexOf(open), q = s.indexOf(close, p);
    if (q < 0 || round > kMostRounds) throw Fault{Fault::Invalid};
    s = s.left(p) + groupValue(s.mid(p + 1, q - p - 1)) + s.mid(q + 1);
  }
  if (!hasOperator(s)) return s.trimmed();
  return value(s);
}

bool Engine::zeroValue(const QString& text) {
  if (const auto n = numberOf(text)) return n->isZero();
  QString scratch;
  Engine quiet(scratch);
  try {
    const auto n = numberOf(quiet.groupsValue(text));
    return n && n->isZero();
  } catch (const Fault&) {
    return false;
  }
}

// --- clever-calculation rewrites -------------------------------------------------------------------

QString Engine::commonFactor(const QString& s) {
  const QList<qsizetype> signs = signPositions(s);
  if (signs.size() > 10) return {};
  QStringList terms;
  QList<QChar> signChars;
  qsizetype from = 0;
  for (const qsizetype p : signs) {
    terms << s.mid(from, p - from);
    signChars << s[p];
    from = p + 1;
  }
  terms << s.mid(from);
  QStringList factors;
  for (const QString& t : terms)
    if (t.contains(kTimes)) {
      factors = t.split(kTimes);
      break;
    }
  if (factors.size() < 2) return {};
  const QString f0 = factors[0], f1 = factors[1];
  const auto n0 = numberOf(f0), n1 = numberOf(f1);
  for (QString& term : terms) {
    if (term.contains(kTimes)) continue;
    // The smallest whole f with f×F0 or f×F1 equal to the term (F0 first), looked for while
    // (f − 1)×F1 does not pass the term; a factor of 0 has no multiples to look through.
    const auto tv = numberOf(term);
    if (tv && n0 && n1 && n1->num() > 0) {
      std::optional<std::int64_t> best;
      QString bestText;
      for (const auto* factor : {&*n0, &*n1}) {
        if (factor->isZero()) continue;
        Rational f;
        try {
          f = *tv / *factor;
        } catch (const EngineError&) {
          continue;
        }
        if (f.den() != 1 || f.num() < 1) continue;
        if (static_cast<double>(f.num() - 1) * n1->toDouble() > tv->toDouble()) continue;
        const QString text = QString::number(f.num()) + kTimes + (factor == &*n0 ? f0 : f1);
        if (value(text) != term) continue;
        if (!best || f.num() < *best) {
          best = f.num();
          bestText = text;
        }
      }
      if (best) term = bestText;
    }
    if (!term.contains(kTimes)) term += kTimesS + u'1';
  }
  QString joined = terms[0];
  for (qsizetype i = 0; i < signChars.size(); ++i) joined += signChars[i] + terms[i + 1];
  for (const QString& fj : factors) {
    QString rest;
    const QString a = fj + kTimes, b = kTimes + fj;
    for (qsizetype i = 0; i < joined.size();) {
      if (!fj.isEmpty() && (joined.mid(i, a.size()) == a || joined.mid(i, b.size()) == b)) {
        i += a.size();
        if (i < joined.size()) rest += joined[i];
        ++i;
      } else {
        rest += joined[i++];
      }
    }
    if (rest.contains(kTimes)) continue;
    const QString v = value(rest);
    if (zeroTailed(v) && value(v + kTimes + fj) == value(joined)) return u'(' + rest + u')' + kTimes + fj;
  }
  return {};
}

QString Engine::rewrite(const QString& sign, QString s) {
  QString result;
  try {
    // After "－" the stretch is the subtracted group: its signs are exchanged for every rule.
    if (sign == kMinusS) s = exchangeSigns(s);
    if (s.contains(kTimes) && !s.contains(kDivide)) return commonFactor(s);
    if (hasProduct(s)) return {};
    const qsizetype plus = s.count(kPlus), minus = s.count(kMinus);
    const QStringList t = cutAt(s, u"\uFF0B\uFF0D");
    if (plus == 1 && minus >= 2) {
      if (plus + minus > 3) return {};
      const QList<qsizetype> sp = signPositions(s);
      const QString order = QString(s[sp[0]]) + s[sp[1]] + s[sp[2]];
      const QString &a = t[0], &b = t[1], &c = t[2], &d = t[3];
      if (order == kPlusS + kMinusS + kMinusS) {
        if (zeroTailed(value(c + kPlus + d))) result = a + kPlus + b + kMinus + u'(' + c + kPlus + d + u')';
      } else if (order == kMinusS + kMinusS + kPlusS) {
        if (zeroTailed(value(b + kPlus + c))) {
          if (zeroTailed(value(a + kPlus + d)))
            result = u'(' + a + kPlus + d + u')' + kMinus + u'(' + b + kPlus + c + u')';
          else
            result = a + kMinus + u'(' + b + kPlus + c + u')' + kPlus + d;
        }
      } else if (order == kMinusS + kPlusS + kMinusS) {
        if (zeroTailed(value(c + kMinus + d))) result = a + kMinus + b + kPlus + u'(' + c + kMinus + d + u')';
      }
      return result;
    }
    if (plus + minus == 1) {
      // Rounding to a whole ten, hundred or thousand.
      const bool sum = plus == 1;
      const QString &a0 = t[0], &b0 = t[1];
      if (a0.size() < 2 || b0.size() < (sum ? 3 : 2) || a0.size() > 15 || b0.size() > 15) return {};
      for (const QString& term : t)
        if (!std::all_of(term.begin(), term.end(), isDigit)) return {};
      auto low = [](const QString& x) { return x.left(1) + QString(x.size() - 1, u'0'); };
      auto high = [](const QString& x) {
        return QString::number(x.left(1).toLongLong() + 1) + QString(x.size() - 1, u'0');
      };
      QString a = a0, b = b0, da, db;
      const long long av = a0.toLongLong(), bv = b0.toLongLong();
      const long long al = low(a0).toLongLong(), ah = high(a0).toLongLong();
      const long long bl = low(b0).toLongLong(), bh = high(b0).toLongLong();
      // A difference of 0 is no rewrite: the line would only gain "＋0".
      if (av - al <= 10) {
        if (av != al) da = kPlusS + QString::number(av - al);
        a = low(a0);
      } else if (av - al >= 90) {
        da = kMinusS + QString::number(ah - av);
        a = high(a0);
      }
      if (bv - bl <= 10) {
        if (bv != bl) db = (sum ? kPlusS : kMinusS) + QString::number(bv - bl);
        b = low(b0);
      } else if (bv - bl >= 90) {
        db = (sum ? kMinusS : kPlusS) + QString::number(bh - bv);
        b = high(b0);
      }
      if (da.isEmpty() && db.isEmpty()) return {};
      return a + (sum ? kPlus : kMinus) + b + da + db;
    }
    if (plus == 2 && minus == 0) {
      const QString &a = t[0], &b = t[1], &c = t[2];
      if (zeroTailed(value(b + kPlus + c))) result = a + kPlus + u'(' + b + kPlus + c + u')';
      if (zeroTailed(value(a + kPlus + c))) result = b + kPlus + u'(' + a + kPlus + c + u')';
      return result;
    }
    if (minus == 2 && plus == 0) {
      const QString &a = t[0], &b = t[1], &c = t[2];
      if (zeroTailed(value(b + kPlus + c))) result = a + kMinus + u'(' + b + kPlus + c + u')';
      if (zeroTailed(value(a + kMinus + c))) result = a + kMinus + c + kMinus + b;
      return result;
    }
    return {};
  } catch (const Fault&) {
    return result;
  }
}

QString Engine::rewriteSearch(const QString& line) {
  if (signPositions(line).size() > 13) throw Fault{Fault::Invalid};
  if (QString r = rewrite(kPlusS, line); !r.isEmpty()) return r;
  if (signPositions(line).size() < 2) return {};
  QString kept, join, rest = line;
  for (bool restart = true; restart;) {
    restart = false;
    const QList<qsizetype> rs = signPositions(rest);
    for (const qsizetype at : rs) {
      const QString sk(rest[at]);
      const QString head = rest.left(at), tail = rest.mid(at + 1);
      const QString t = rewrite(sk, tail);
      const QString p = rewrite(join, head);
      const QString lead = kept + join + (p.isEmpty() ? head : joinedAfter(join, p)) + sk;
      if (!t.isEmpty()) return lead + joinedAfter(sk, t);
      const QList<qsizetype> ts = signPositions(tail);
      for (qsizetype j = ts.size(); j >= 2; --j) {
        const QString r = rewrite(sk, tail.left(ts[j - 1]));
        if (!r.isEmpty()) return lead + joinedAfter(sk, r) + tail.mid(ts[j - 1]);
      }
      if (!p.isEmpty()) {
        kept = kept + join + joinedAfter(join, p);
        join = sk;
        rest = tail;
        if (signPositions(rest).size() >= 2) {
          restart = true;
          break;
        }
        return kept + join + rest;
      }
    }
  }
  if (!kept.isEmpty()) return kept + join + rest;
  return {};
}

// --- numeric line --------------------------------------------------------------------------------

Engine::LineOutcome Engine::numericLine(const QString& input) {
  const qsizetype start = screen_.size();
  QString line = trimmedLeft(input);
  QStringList seen{line};
  QString stepText;
  try {
    for (int pass = 0; pass < kMostPasses; ++pass) {
      bool again = false;
      if (!hasBracket(line)) {
        const QString r = rewriteSearch(line);
        if (!r.isEmpty() && !seen.contains(r)) {
          screen_ += kCrLf + u'=' + r;
          line = r;
          seen << r;
          again = true;
        }
      }
      if (line.startsWith(kMinus)) line[0] = u'-';
      if (line.contains(u'(') || line.contains(u'[')) {
        if ((line.contains(u'(') && !line.contains(u')')) || (line.contains(u'[') && !line.contains(u']'))) {
          screen_ += kBracketsIncomplete;
          return LineOutcome::Failed;
        }
        for (const QChar open : {QChar(u'('), QChar(u'[')}) {
          const QChar close = open == u'(' ? u')' : u']';
          while (line.contains(open)) {
            const qsizetype p = line.indexOf(open), q = line.indexOf(close);
            // A closing bracket before the opening one can never be paired.
            if (q < p) {
              screen_ += kBracketsIncomplete;
              return LineOutcome::Failed;
            }
            QString content = line.mid(p + 1, q - p - 1);
            if (content.startsWith(kMinus)) content[0] = u'-';
            const QString v = hasOperator(content) ? value(content) : content;
            line = line.left(p) + v + line.mid(q + 1);
            screen_ += kCrLf + u'=' + line;
          }
        }
        seen << line;
      }
      stepText = steps(line);
      if (!again) break;
    }
  } catch (const Fault& f) {
    if (f.kind == Fault::DivideByZero) return LineOutcome::DivideByZero;
    screen_ += kCheckLine;
    return LineOutcome::Failed;
  }
  screen_ += stepText;
  if (screen_.endsWith(u'！')) return LineOutcome::Failed;
  // The decimal form of a fraction whose denominator has no prime factor but 2 and 5.
  const qsizetype eq = screen_.lastIndexOf(u'=');
  if (eq >= start) {
    const QString v = screen_.mid(eq + 1);
    const qsizetype bar = v.indexOf(u'/');
    if (bar > 0 && v.indexOf(u'/', bar + 1) < 0) {
      const auto n = numberOf(v.left(bar)), d = numberOf(v.mid(bar + 1));
      if (n && d && !d->isZero() && n->den() == 1 && d->den() == 1 && d->num() != 1) {
        const Rational r = *n / *d;
        if (r.terminates()) screen_ += u'=' + numberText(r);
      }
    }
  }
  return LineOutcome::Done;
}

// --- steps of the equation solver ----------------------------------------------------------------

void Engine::printStep(const QString& line, int column) {
  const qsizetype e = line.indexOf(u'=');
  int k = 0;
  if (e >= 0) {
    k = static_cast<int>(e) + 1;
    for (qsizetype i = 0; i < e; ++i)
      if (isOperator(line[i])) ++k;
  }
  screen_ += kCrLf + QString(std::abs(column - k), u' ') + line;
}

QString Engine::moveTerms(const QString& equation, const QString& t) {
  const qsizetype e1 = equation.indexOf(u'=');
  if (e1 < 0) throw Fault{Fault::Invalid};
  const qsizetype e2 = equation.indexOf(u'=', e1 + 1);
  const QString l = equation.left(e1);
  const QString r = e2 < 0 ? equation.mid(e1 + 1) : equation.mid(e1 + 1, e2 - e1 - 1);
  auto moved = [](const QString& term) {
    if (term.startsWith(kPlus)) return kMinusS + term.mid(1);
    if (term.startsWith(kMinus)) return kPlusS + term.mid(1);
    return kMinusS + term;
  };
  QString nl, nr = r;
  for (const QString& term : termsBeforeSigns(l)) {
    if (term.isEmpty()) continue;
    if (term.contains(t)) nl += term;
    else nr += moved(term);
  }
  QString nr2;
  for (const QString& term : termsBeforeSigns(nr)) {
    if (term.isEmpty()) continue;
    if (term.contains(t)) nl += moved(term);
    else nr2 += term;
  }
  auto tidy = [](QString s) {
    if (s.startsWith(kPlus)) s.remove(0, 1);
    if (s.startsWith(kMinus)) s[0] = u'-';
    return s.isEmpty() ? QStringLiteral("0") : s;
  };
  return tidy(nl) + u'=' + tidy(nr2);
}

QString Engine::isolate(QString eq, const QString& t) {
  QString l, r;
  auto take = [&] {
    const qsizetype e1 = eq.indexOf(u'=');
    if (e1 < 0) throw Fault{Fault::Invalid};
    const qsizetype e2 = eq.indexOf(u'=', e1 + 1);
    l = eq.left(e1);
    r = e2 < 0 ? eq.mid(e1 + 1) : eq.mid(e1 + 1, e2 - e1 - 1);
  };
  auto print = [&] { printStep(eq, eqPos); };
  // One step of the isolation: "lhs = expr" printed, then expr worked out (group by group when
  // it holds a bracket) in the line that stays.
  auto transpose = [&](const QString& lhs, const QString& expr, bool grouped) {
    eq = lhs + u'=' + expr;
    print();
    eq = lhs + u'=' + (grouped ? groupsValue(expr) : value(expr));
  };
  take();
  qsizetype p = eq.indexOf(t);
  // Skips a bracket group when the scan reaches its closing bracket.
  auto skipGroup = [&](qsizetype& i) {
    const qsizetype rb = l.indexOf(u']');
    if (rb >= 0 && rb == i && l.indexOf(u'[') >= 0 && l.indexOf(u'[') < i) {
      i = l.indexOf(u'[');
      return;
    }
    const qsizetype rp = l.indexOf(u')');
    if (rp >= 0 && rp == i && l.indexOf(u'(') >= 0 && l.indexOf(u'(') < i) i = l.indexOf(u'(');
  };
  for (int round = 0;; ++round) {
    if (round > kMostRounds) throw Fault{Fault::Invalid};
    if (!hasOperator(l) && l.contains(u'/')) {
      if (hasOperator(r)) {
        eq = l + u'=' + groupsValue(r);
        print();
        take();
      }
      if (!r.contains(u'/')) r += QStringLiteral("/1");
      const QStringList lp = l.split(u'/'), rp = r.split(u'/');
      // x/1/2 is no fraction: crossing over its first bar alone would drop the second.
      if (lp.size() > 2 || rp.size() > 2) throw Fault{Fault::Invalid};
      const QString &a = lp[0], &b = lp[1], &c = rp[0], &d = rp[1];
      // Crossing over a fraction bar multiplies by its denominator: a denominator of 0 (x/0=2) is
      // a division by zero, not the equation x×1=0×2.
      for (const QString* den : {&b, &d})
        if (const std::optional<Rational> v = numberOf(*den); v && v->isZero()) throw Fault{Fault::DivideByZero};
      eq = (c.contains(t) || b.contains(t)) ? b + kTimes + c + u'=' + a + kTimes + d
                                            : a + kTimes + d + u'=' + b + kTimes + c;
      print();
      take();
      p = eq.indexOf(t);
    }
    if (hasOperator(r)) {
      eq = l + u'=' + groupsValue(r);
      print();
      take();
      p = eq.indexOf(t);
    }
    // Additions and subtractions, from the outside in.
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
      if (i < l.size() && isSign(l[i])) {
        const QString a = l.left(i), b = l.mid(i + 1);
        QString v;
        if (l[i] == kPlus) {
          if (i > p) {
            transpose(a, r + kMinus + b, false);
          } else if (hasSign(a)) {
            transpose(b, r + kMinus + u'(' + a + u')', true);
          } else {
            transpose(b, r + kMinus + a, false);
          }
        } else {
          if (i > p) {
            transpose(a, r + kPlus + b, false);
          } else if (!hasSign(r)) {
            transpose(b, a + kMinus + r, false);
          } else {
            transpose(b, a + kMinus + u'(' + r + u')', true);
          }
        }
        print();
        take();
        i = std::min(i, l.size());
      }
      skipGroup(i);
    }
    // Multiplications and divisions.
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
      p = l.indexOf(t);
      if (i < l.size() && (l[i] == kTimes || l[i] == kDivide)) {
        const QString a = l.left(i), b = l.mid(i + 1);
        if (l[i] == kTimes) {
          if (i > p) {
            if (zeroValue(b)) throw Fault{Fault::Cancelled, zeroValue(r)};
            transpose(a, r + kDivide + b, false);
          } else if (!hasProduct(a)) {
            if (zeroValue(a)) throw Fault{Fault::Cancelled, zeroValue(r)};
            transpose(b, r + kDivide + a, false);
          } else {
            if (zeroValue(a)) throw Fault{Fault::Cancelled, zeroValue(r)};
            transpose(b, r + kDivide + u'(' + a + u')', true);
          }
        } else {
          if (i > p) {
            transpose(a, r + kTimes + b, false);
          } else {
            if (zeroValue(r)) throw Fault{Fault::Cancelled, zeroValue(a)};
            if (!hasProduct(r)) {
              transpose(b, a + kDivide + r, false);
            } else {
              transpose(b, a + kDivide + u'(' + r + u')', true);
            }
          }
        }
        print();
        take();
        i = std::min(i, l.size());
      }
      skipGroup(i);
    }
    if (hasOperator(l)) return r;
    if (l.contains(u'/')) continue;
    const QString a = l.left(l.size() - 1);
    if (a.isEmpty()) return r;
    if (zeroValue(a)) throw Fault{Fault::Cancelled, zeroValue(r)};
    transpose(t, r + kDivide + a, false);
    print();
    take();
    return r;
  }
}

// --- bracket expansion -----------------------------------------------------------------------------

namespace {
struct Split {
  QStringList terms;
  QStringList signs;
};
Split splitContent(const QString& content) {
  Split s;
  QString cur;
  for (const QChar c : content) {
    if (isSign(c)) {
      s.terms << cur;
      s.signs << QString(c);
      cur.clear();
    } else {
      cur += c;
    }
  }
  s.terms << cur;
  s.signs << QString();
  if (s.signs.size() > 22) throw Fault{Fault::Invalid};
  return s;
}
void reverseSigns(Split& s) {
  for (QString& sign : s.signs) sign = exchangeSigns(sign);
}
// The prefix of a head up to and including the last "＋", "－", "[" or "=", and the factor after it.
void cutHead(const QString& head, QString& prefix, QString& factor, bool& negative) {
  for (qsizetype j = head.size() - 1; j >= 0; --j) {
    const QChar c = head[j];
    if (isSign(c) || c == u'[' || c == u'=') {
      prefix = head.left(j + 1);
      factor = head.mid(j + 1);
      negative = c == kMinus;
      return;
    }
  }
  prefix.clear();
  factor = head;
  negative = false;
}
}  // namespace

QString Engine::numericGroupsWorkedOut(const QString& s, const char16_t* kept) {
  QString out;
  for (qsizetype i = 0; i < s.size();) {
    if (s[i] == u'(') {
      const qsizetype q = s.indexOf(u')', i + 1);
      const QString content = q < 0 ? QString() : s.mid(i + 1, q - i - 1);
      if (q > 0 && !hasAny(content, kept)) {
        out += groupValue(content);
        i = q + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out.isEmpty() ? s : out;
}

QString Engine::expand(QString s) {
  // Numeric groups first: a parenthesis without a letter becomes its value.
  s = numericGroupsWorkedOut(s, u"()[]xy");
  for (int round = 0; s.contains(u'('); ++round) {
    // A division by a bracket with a letter in it cannot be multiplied out.
    if (s.contains(kDivideS + u'(') || round > kMostRounds) return {};
    const bool keepsBrackets = s.contains(QStringLiteral(")") + kDivide) || s.contains(QStringLiteral(")") + kTimes);
    QString prefix, factor;
    bool negative = false;
    const qsizetype ta = s.indexOf(kTimesS + u'(');
    if (ta >= 0) {
      const qsizetype q = s.indexOf(u')', ta);
      if (q < 0) return {};
      const QString content = s.mid(ta + 2, q - ta - 2), rest = s.mid(q + 1);
      cutHead(s.left(ta + 1), prefix, factor, negative);
      Split sp = splitContent(content);
      if (!keepsBrackets && negative) reverseSigns(sp);
      QString product;
      for (qsizetype k = 0; k < sp.terms.size(); ++k) product += factor + sp.terms[k] + sp.signs[k];
      s = keepsBrackets ? prefix + u'(' + product + u')' + rest : prefix + product + rest;
      continue;
    }
    {
      const qsizetype p = s.indexOf(u'('), q = s.indexOf(u')', p);
      if (q < 0) return {};
      const QString content = s.mid(p + 1, q - p - 1), rest = s.mid(q + 1);
      cutHead(s.left(p), prefix, factor, negative);
      const Split sp = splitContent(content);
      QString product;
      for (qsizetype k = 0; k < sp.terms.size(); ++k)
        product += (factor.isEmpty() ? QString() : factor + kTimes) + sp.terms[k] + sp.signs[k];
      const bool plain = keepsBrackets || rest.isEmpty() || isSign(rest[0]) || rest[0] == u']' || rest[0] == u'=';
      s = prefix + u'(' + product + (plain ? QStringLiteral(")") : QStringLiteral(")") + kTimes) + rest;
    }
    {
      const qsizetype p = s.indexOf(u'('), q = s.indexOf(u')');
      if (q < p) return {};
      const QString content = s.mid(p + 1, q - p - 1), rest = s.mid(q + 1), head = s.left(p);
      qsizetype end = 0;
      while (end < rest.size() && !isSign(rest[end]) && rest[end] != u'=' && rest[end] != u']') ++end;
      const QString multiplier = rest.left(end), tail = rest.mid(end);
      Split sp = splitContent(content);
      if (head.endsWith(kMinus)) reverseSigns(sp);
      QString product;
      for (qsizetype k = 0; k < sp.terms.size(); ++k) product += sp.terms[k] + multiplier + sp.signs[k];
      s = head + product + tail;
    }
  }
  for (const QString& piece : cutAt(s, u"\uFF0B\uFF0D="))
    if (piece.count(u'x') > 1) return {};
  return s;
}

// --- clearing a divisor that holds x ---------------------------------------------------------------

QString Engine::clearDivisors(QString s) {
  // Numeric groups become their values; groups with x stay.
  s = numericGroupsWorkedOut(s, u"()x");
  const QString divBracket = kDivideS + u'(', bracketDiv = QStringLiteral(")") + kDivide;
  if (!s.contains(divBracket) && !s.contains(bracketDiv)) return s;
  const qsizetype e1 = s.indexOf(u'=');
  if (e1 < 0) throw Fault{Fault::Invalid};
  const qsizetype e2 = s.indexOf(u'=', e1 + 1);
  const QString l = s.left(e1);
  const QString r = e2 < 0 ? s.mid(e1 + 1) : s.mid(e1 + 1, e2 - e1 - 1);
  // The left side's terms and each term's factors, outside brackets.
  struct Piece {
    QChar op;  // the sign or operator before it; null for the first
    QString text;
  };
  auto cut = [](const QString& text, bool (*at)(QChar)) {
    QList<Piece> pieces{{QChar(), QString()}};
    int depth = 0;
    for (const QChar c : text) {
      if (c == u'(' || c == u'[') ++depth;
      if (c == u')' || c == u']') --depth;
      if (depth == 0 && at(c) && !pieces.back().text.isEmpty()) pieces.append({c, QString()});
      else if (depth == 0 && at(c)) pieces.back().op = c;
      else pieces.back().text += c;
    }
    return pieces;
  };
  const QList<Piece> terms = cut(l, isSign);
  qsizetype quotient = -1, divisorAt = -1;
  QList<Piece> factors;
  for (qsizetype i = 0; i < terms.size(); ++i) {
    const QList<Piece> f = cut(terms[i].text, [](QChar c) { return c == kTimes || c == kDivide; });
    qsizetype found = -1;
    for (qsizetype k = 0; k < f.size(); ++k) {
      if (f[k].op != kDivide || !f[k].text.contains(u'x')) continue;
      if (found >= 0) return kSimpleEquation;  // x in two divisors of one term
      found = k;
    }
    if (found >= 0) {
      if (quotient >= 0) return kSimpleEquation;
      quotient = i;
      divisorAt = found;
      factors = f;
    }
  }
  if (quotient < 0) return s;
  // Every other term is a number that moves to the right: N÷D = R′ becomes D×R′－N=0.
  QString moved = r;
  for (qsizetype i = 0; i < terms.size(); ++i) {
    if (i == quotient) continue;
    if (terms[i].text.contains(u'x')) return kSimpleEquation;
    moved += (terms[i].op == kMinus ? kMinusS : kPlusS);
    moved += terms[i].text;
    moved.replace(moved.size() - terms[i].text.size() - 1, 1, terms[i].op == kMinus ? kPlusS : kMinusS);
  }
  QString v = groupsValue(moved);
  if (terms[quotient].op == kMinus) v = value(QStringLiteral("0") + kMinus + v);
  QString numerator;
  for (qsizetype k = 0; k < factors.size(); ++k) {
    if (k == divisorAt) continue;
    if (!numerator.isEmpty()) numerator += factors[k].op;
    numerator += factors[k].text;
  }
  if (numerator.isEmpty() || factors[0].op == kDivide) return kSimpleEquation;
  return factors[divisorAt].text + kTimes + v + kMinus + numerator + QStringLiteral("=0");
}

// --- one linear equation ---------------------------------------------------------------------------

bool Engine::solve(const QString& equation) {
  const qsizetype before = screen_.size();
  QString e = explicitEquationProducts(trimmedLeft(equation));
  if (!bracketsWellFormed(e)) {
    screen_ += kBracketsIncomplete;
    return false;
  }
  quietValue(e);
  if (screen_.size() > before && screen_.endsWith(u'！')) return false;
  if (!e.contains(u'=') || !e.contains(u'x')) {
    screen_ += kCheckEquation;
    return false;
  }
  try {
    const QString answer = solveSteps(e);
    Q_UNUSED(answer);
  } catch (const Fault& f) {
    if (f.kind == Fault::Cancelled) screen_ += f.everyX ? kEverySolution : kNoSolution;
    else if (f.kind == Fault::DivideByZero) screen_ += kDivisorZero;
    else screen_ += kCheckEquation;
    return false;
  }
  if (screen_.endsWith(u'！')) return false;
  // The answer line must be x= and a number.
  const QString last = screen_.mid(screen_.lastIndexOf(kCrLf) + 2).trimmed();
  const QString answer = screen_.mid(screen_.lastIndexOf(u'=') + 1);
  if (!last.startsWith(QStringLiteral("x=")) || !numberOf(answer)) {
    screen_ += kCheckEquation;
    return false;
  }
  // Multiplying by a divisor that holds x can bring in a root at which that divisor is 0.
  if (e.contains(kDivide)) {
    QString scratch, put;
    for (qsizetype i = 0; i < e.size(); ++i) {
      if (e[i] != u'x') {
        put += e[i];
        continue;
      }
      if (i > 0 && (isDigit(e[i - 1]) || e[i - 1] == u'.')) put += kTimes;
      put += answer.trimmed();
    }
    try {
      Engine check(scratch);
      for (const QString& side : put.split(u'=')) check.groupsValue(side);
    } catch (const Fault& f) {
      if (f.kind == Fault::DivideByZero) {
        screen_ += kNoSolution;
        return false;
      }
    }
  }
  return true;
}

void Engine::workOutGroup(QString& e, QChar open, QChar close) {
  const qsizetype a = e.indexOf(open);
  const qsizetype b = e.indexOf(close, a);
  if (a < 0 || b < 0) throw Fault{Fault::Invalid};
  const QString g = e.mid(a + 1, b - a - 1);
  const qsizetype x = e.indexOf(u'x');
  if (x < 0 || x < a || x > b) {
    e = e.left(a) + groupValue(g) + e.mid(b + 1);
    return;
  }
  const qsizetype pa = e.indexOf(u'(', b);
  if (pa >= 0) {
    const qsizetype pb = e.indexOf(u')', pa);
    if (pb < 0) throw Fault{Fault::Invalid};
    e = e.left(pa) + groupValue(e.mid(pa + 1, pb - pa - 1)) + e.mid(pb + 1);
  }
  e = g + u'=' + isolate(e, g);
}

QString Engine::solveSteps(QString e) {
  // Linearity, before anything is printed.
  auto refuse = [&] {
    screen_ = e + kNotLinear;
    return QString();
  };
  const QString divBracket = kDivideS + u'(';
  const qsizetype open = e.indexOf(u'('), close = e.indexOf(u')');
  // Pieces cut at the signs (and "=") outside the first parenthesis.
  auto outsidePieces = [&](const QString& cutters) {
    QStringList pieces;
    QString cur;
    for (qsizetype i = 0; i < e.size(); ++i) {
      const bool outside = open < 0 || i < open || i > close;
      if (cutters.contains(e[i]) && outside) {
        pieces << cur;
        cur.clear();
      } else if (!(cutters.contains(e[i]) && !outside && e[i] != u'=')) {
        cur += e[i];
      }
    }
    pieces << cur;
    return pieces;
  };
  const QString cutters = kPlusS + kMinusS + u'=';
  if (e.contains(divBracket)) {
    const qsizetype d = e.indexOf(divBracket) + 1;
    const QString dText = close > d ? e.mid(d, close - d) : QString();
    if (dText.contains(u'x')) {
      int withX = 0;
      for (const QString& piece : outsidePieces(cutters)) withX += piece.contains(u'x');
      if (withX > 1) return refuse();
    }
    if (e.count(kDivide) >= 2) {
      QString flat;
      bool inside = false;
      for (const QChar c : e) {
        if (c == u'(') {
          inside = true;
          flat += u'#';
        } else if (c == u')') {
          inside = false;
        } else if (!inside) {
          flat += c;
        }
      }
      if (!flat.contains(kPlus) && !flat.contains(kMinus) && !flat.contains(kTimes)) {
        const QStringList pieces = e.split(kDivide);
        if (pieces.size() > 2 && pieces[1].contains(u'x') && pieces[2].contains(u'x')) return refuse();
      }
    }
  } else {
    int xs = 0, ds = 0;
    for (const QString& piece : outsidePieces(cutters)) {
      if (piece.count(u'x') > 1) {
        const qsizetype firstX = piece.indexOf(u'x'), firstOpen = piece.indexOf(u'(');
        if (firstOpen < 0 || firstX < firstOpen) return refuse();
      }
      if (piece.contains(u'x')) ++xs;
      if (piece.lastIndexOf(u'x') > piece.lastIndexOf(kDivide)) {
        if (piece.contains(kDivide)) ++ds;
        if (ds != 0 && ds != xs) return refuse();
      }
    }
  }

  // The first line of the working; every step line puts its "=" under this one's.
  {
    const qsizetype eqAt = e.indexOf(u'=');
    int k = static_cast<int>(eqAt) + 1;
    for (qsizetype i = 0; i < eqAt; ++i)
      if (isOperator(e[i])) ++k;
    eqPos = k + 10;
    screen_ = blanks(10) + e;
  }

  // x to the left.
  {
    const qsizetype e1 = e.indexOf(u'='), e2 = e.indexOf(u'=', e1 + 1);
    const QString l = e.left(e1), r = e2 < 0 ? e.mid(e1 + 1) : e.mid(e1 + 1, e2 - e1 - 1);
    if (r.contains(u'x') && !l.contains(u'x')) {
      e = r + u'=' + l;
    } else if (r.contains(u'x')) {
      QString moved;
      QString cur;
      int depth = 0;
      auto flush = [&] {
        if (cur.isEmpty()) return;
        if (cur.startsWith(kPlus)) moved += kMinusS + cur.mid(1);
        else if (cur.startsWith(kMinus)) moved += kPlusS + cur.mid(1);
        else moved += kMinusS + cur;
        cur.clear();
      };
      for (const QChar c : r) {
        if (c == u'(' || c == u'[') ++depth;
        if (c == u')' || c == u']') --depth;
        if (isSign(c) && depth == 0) flush();
        cur += c;
      }
      flush();
      e = l + moved + QStringLiteral("=0");
    } else {
      e = l + u'=' + r;
    }
  }

  auto print = [&](const QString& line) { printStep(line, eqPos); };
  auto toParens = [](QString s) {
    s.replace(u'[', u'(');
    s.replace(u']', u')');
    return s;
  };

  // Square brackets.
  for (int round = 0; e.contains(u'['); ++round) {
    if (round > kMostRounds) throw Fault{Fault::Invalid};
    QString rebuilt;
    for (qsizetype i = 0; i < e.size(); ++i) {
      if (e[i] == u'x' && (i == 0 || !isDigit(e[i - 1]))) rebuilt += u'1';
      rebuilt += e[i];
      if ((e[i] == u'[' || e[i] == u'(') && i + 1 < e.size() && e[i + 1] == kMinus) rebuilt += u'0';
    }
    e = rebuilt;
    if (e.count(u'x') > 1) {
      if (e.contains(u'(')) {
        e = expand(e);
        print(e);
        if (e.isEmpty()) throw Fault{Fault::Invalid};
      }
      e = expand(toParens(e));
      print(e);
      if (e.isEmpty()) throw Fault{Fault::Invalid};
    } else {
      workOutGroup(e, u'[', u']');
    }
  }

  // Parentheses.
  for (int round = 0; e.contains(u'('); ++round) {
    if (round > kMostRounds) throw Fault{Fault::Invalid};
    if (e.count(u'x') > 1) {
      QString t;
      const qsizetype bd = e.indexOf(QStringLiteral(")") + kDivide);
      if (bd >= 0)
        for (qsizetype i = bd + 2; i < e.size() && !isOperator(e[i]); ++i) t += e[i];
      if (t.contains(u'x') || e.contains(divBracket)) {
        e = clearDivisors(e);
        if (e == kSimpleEquation) {
          print(e);
          throw Fault{Fault::Invalid};
        }
      }
      e = expand(e);
      if (e.isEmpty()) throw Fault{Fault::Invalid};
      print(e);
    } else {
      workOutGroup(e, u'(', u')');
    }
  }

  // Transposition, collection and the division by the coefficient.
  if (e.startsWith(kMinus)) {
    if (e.size() > 1 && e[1] == u'x') e.replace(0, 1, QStringLiteral("-1"));
    else e[0] = u'-';
  }
  const qsizetype xs = e.count(u'x');
  if (xs == 0) throw Fault{Fault::Invalid};
  QString result;
  if (xs == 1) {
    result = isolate(e, QStringLiteral("x"));
  } else {
    e.replace(kMinusS + u'x', kMinusS + QStringLiteral("1x"));
    e = moveTerms(e, QStringLiteral("x"));
    const qsizetype eqAt = e.indexOf(u'=');
    const QString l = e.left(eqAt), r = e.mid(eqAt + 1);
    QString c;
    for (qsizetype i = 0; i < l.size(); ++i) {
      const QChar ch = l[i];
      if (i == 0) {
        c += ch == kMinus ? QStringLiteral("-1") : ch == u'x' ? QStringLiteral("1") : QString(ch);
      } else if (ch == u'x') {
        if (isOperator(l[i - 1])) c += u'1';
      } else {
        c += ch;
      }
    }
    const QString coefficient = hasOperator(c) ? value(c) : c;
    if (!numberOf(coefficient)) throw Fault{Fault::Invalid};
    QString collected;
    if (l.contains(kDivideS + u'x')) collected = coefficient + kDivide + QStringLiteral("x=") + r;
    else if (coefficient == u"1") collected = QStringLiteral("1x=") + r;
    else if (coefficient.contains(u'/')) collected = coefficient + kTimes + QStringLiteral("x=") + r;
    else collected = coefficient + QStringLiteral("x=") + r;
    result = isolate(collected, QStringLiteral("x"));
  }

  // The decimal form of a fractional answer that terminates.
  const QString a = screen_.mid(screen_.lastIndexOf(u'=') + 1);
  const qsizetype bar = a.indexOf(u'/');
  if (bar > 0) {
    const auto n = numberOf(a.left(bar)), d = numberOf(a.mid(bar + 1));
    if (n && d && !d->isZero()) {
      Rational r;
      try {
        r = *n / *d;
      } catch (const EngineError& err) {
        throw faultOf(err);
      }
      if (r.terminates()) screen_ += u'=' + numberText(r);
    }
  }
  return result;
}

// --- y in terms of x -------------------------------------------------------------------------------

QString Engine::yInTermsOfX(const QString& equation, QStringList& expanded) {
  QString e = explicitEquationProducts(trimmedLeft(equation));
  auto reject = [&](const QString& message) {
    screen_ = equation + message;
    expanded.clear();
    return QString();
  };
  const qsizetype fx = e.indexOf(u'x'), fy = e.indexOf(u'y');
  if (fx < 0 || fy < fx || !hasSign(e.mid(fx, fy - fx + 1))) return reject(kNoSystem);
  const QStringList terms = cutAt(e, u"\uFF0B\uFF0D=");
  int xs = 0, ds = 0;
  for (const QString& term : terms) {
    if (term.count(u'x') > 1) return reject(kNotLinear);
    if (term.contains(u'x')) ++xs;
    if (term.lastIndexOf(u'x') > term.lastIndexOf(kDivide)) {
      if (term.contains(kDivide)) ++ds;
      if (ds != 0 && ds != xs) return reject(kNotLinear);
    }
  }
  if (!bracketsWellFormed(e)) return reject(kBracketsIncomplete);
  // A bracket with a letter in it after "÷" cannot be multiplied out: no linear system.
  for (qsizetype i = e.indexOf(kDivide); i >= 0; i = e.indexOf(kDivide, i + 1)) {
    if (i + 1 < e.size() && (e[i + 1] == u'(' || e[i + 1] == u'[')) {
      const qsizetype q = e.indexOf(e[i + 1] == u'(' ? u')' : u']', i + 1);
      if (q > 0 && hasAny(e.mid(i + 2, q - i - 2), u"xy")) return reject(kNoSystem);
    }
  }
  try {
    for (int round = 0; e.contains(u'(') || e.contains(u'['); ++round) {
      if (round > kMostRounds) return reject(kNoSystem);
      if (!e.contains(u'(')) {
        e.replace(u'[', u'(');
        e.replace(u']', u')');
      }
      e = expand(e);
      if (e.isEmpty()) return reject(kNotLinear);
      expanded << e;
    }
    if (e.startsWith(kMinus)) e.prepend(u'0');
    e = moveTerms(e, QStringLiteral("y"));
    const qsizetype eqAt = e.indexOf(u'=');
    const QString l = e.left(eqAt);
    QString r = e.mid(eqAt + 1);
    if (r.contains(u'y') || l.contains(kDivideS + u'y') || l.contains(u'x')) return reject(kNoSystem);
    if (r.startsWith(u'-')) r = u'0' + kMinusS + r.mid(1);
    const QString body = u'(' + r + u')';
    QString coefficient;
    if (l.count(u'y') == 1 && l.endsWith(u'y')) {
      coefficient = l.left(l.size() - 1);
      if (l.size() > 1 && l[l.size() - 2] == kTimes) coefficient = l.left(l.size() - 2);
      if (coefficient.isEmpty()) return body;
      if (coefficient == u"-") coefficient = QStringLiteral("-1");
    } else {
      QString c;
      for (qsizetype i = 0; i < l.size(); ++i) {
        const QChar ch = l[i];
        if (i == 0) c += ch == u'y' ? QChar(u'1') : ch;
        else if (ch == u'y') {
          if (isOperator(l[i - 1]) || l[i - 1] == u'-') c += u'1';
        } else {
          c += ch;
        }
      }
      coefficient = c;
    }
    if (hasOperator(coefficient)) coefficient = value(coefficient);
    const auto n = numberOf(coefficient);
    if (!n) return reject(kNotLinear);
    if (n->isZero()) return reject(kNoSystem);
    return body + kDivide + coefficient;
  } catch (const Fault& f) {
    return reject(f.kind == Fault::DivideByZero ? kDivisorZero : kNoSystem);
  }
}

}  // namespace kv::eq::ls
