// Clever-calculation rewrites: a common factor taken out, rounding to a whole ten, hundred or
// thousand, and grouping terms whose sum is zero-tailed; and the search of a line for one.
#include "equations/linsysinternal.h"

namespace kv::eq::ls {

namespace {

// True for an empty text and for a first character followed only by zeros: 300 and 7 qualify,
// while 310 and -300 do not.
bool zeroTailed(const QString& v) {
  if (v.isEmpty()) return true;
  return v == v.left(1) + QString(v.size() - 1, u'0');
}

// A text that already holds parentheses gets square brackets, so no bracket directly holds one of
// its own shape.
QString wrapped(const QString& text) {
  return text.contains(u'(') ? u'[' + text + u']' : u'(' + text + u')';
}
// A rewrite joined after its sign: after "－" it is the subtracted group and stands in brackets,
// so the line keeps its value.
QString joinedAfter(const QString& sign, const QString& rewrite) {
  return sign == kv::kWideMinus ? wrapped(rewrite) : rewrite;
}

}  // namespace

// --- clever-calculation rewrites -------------------------------------------------------------------

QString Engine::commonFactor(const QString& s) {
  // Cut at the signs into terms and the signs between them; more than 10 signs give no rewrite.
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
  // The factors of the first term with a ×, split at every ×. Only the first two are tried as
  // multiples for terms without ×, but all of them are tried as the common factor.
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
        // The bound is compared in doubles.
        if (static_cast<double>(f.num() - 1) * n1->toDouble() > tv->toDouble()) continue;
        const QString text = QString::number(f.num()) + kTimes + (factor == &*n0 ? f0 : f1);
        // The product must work out to the term's exact text, not just to the same value.
        if (value(text) != term) continue;
        if (!best || f.num() < *best) {
          best = f.num();
          bestText = text;
        }
      }
      if (best) term = bestText;
    }
    // A term still without × takes ×1, so every term is a product the factor can be taken from.
    if (!term.contains(kTimes)) term += kv::kTimes + u'1';
  }
  QString joined = terms[0];
  for (qsizetype i = 0; i < signChars.size(); ++i) joined += signChars[i] + terms[i + 1];
  // For each factor, every "fj×" or "×fj" is removed, and the character after a match is copied
  // unchecked. The factor is taken out only if no × is left, the rest is zero-tailed, and the rest
  // times the factor keeps the line's value: 25×37＋25×63 gives (37＋63)×25.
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

// Gives an empty text when no rule fits; a Fault while working out a value returns whatever result
// was set before it.
QString Engine::rewrite(const QString& sign, QString s) {
  QString result;
  try {
    // After "－" the stretch is the subtracted group: its signs are exchanged for every rule.
    if (sign == kv::kWideMinus) s = exchangeSigns(s);
    if (s.contains(kTimes) && !s.contains(kDivide)) return commonFactor(s);
    if (hasProduct(s)) return {};
    // The counts of ＋ and － choose the rule: three signs with one ＋, one sign, two ＋ or two －; any
    // other mix gets nothing.
    const qsizetype plus = s.count(kWidePlus), minus = s.count(kWideMinus);
    const QStringList t = cutAt(s, u"\uFF0B\uFF0D");
    // One ＋ and two －, in each of their three orders. The pair whose sum or difference is
    // zero-tailed is grouped in brackets with any minus outside; for a－b－c＋d both pairs may be
    // grouped.
    if (plus == 1 && minus >= 2) {
      if (plus + minus > 3) return {};
      const QList<qsizetype> sp = signPositions(s);
      const QString order = QString(s[sp[0]]) + s[sp[1]] + s[sp[2]];
      const QString &a = t[0], &b = t[1], &c = t[2], &d = t[3];
      if (order == kv::kWidePlus + kv::kWideMinus + kv::kWideMinus) {
        if (zeroTailed(value(c + kWidePlus + d))) result = a + kWidePlus + b + kWideMinus + u'(' + c + kWidePlus + d + u')';
      } else if (order == kv::kWideMinus + kv::kWideMinus + kv::kWidePlus) {
        if (zeroTailed(value(b + kWidePlus + c))) {
          if (zeroTailed(value(a + kWidePlus + d)))
            result = u'(' + a + kWidePlus + d + u')' + kWideMinus + u'(' + b + kWidePlus + c + u')';
          else
            result = a + kWideMinus + u'(' + b + kWidePlus + c + u')' + kWidePlus + d;
        }
      } else if (order == kv::kWideMinus + kv::kWidePlus + kv::kWideMinus) {
        if (zeroTailed(value(c + kWideMinus + d))) result = a + kWideMinus + b + kWidePlus + u'(' + c + kWideMinus + d + u')';
      }
      return result;
    }
    if (plus + minus == 1) {
      // Rounding to a whole ten, hundred or thousand.
      const bool sum = plus == 1;
      const QString &a0 = t[0], &b0 = t[1];
      // Only plain digits: the first number with at least two, the second with at least three for
      // a sum or two for a difference, and neither longer than 15.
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
        if (av != al) da = kv::kWidePlus + QString::number(av - al);
        a = low(a0);
      } else if (av - al >= 90) {
        da = kv::kWideMinus + QString::number(ah - av);
        a = high(a0);
      }
      if (bv - bl <= 10) {
        if (bv != bl) db = (sum ? kv::kWidePlus : kv::kWideMinus) + QString::number(bv - bl);
        b = low(b0);
      } else if (bv - bl >= 90) {
        db = (sum ? kv::kWideMinus : kv::kWidePlus) + QString::number(bh - bv);
        b = high(b0);
      }
      if (da.isEmpty() && db.isEmpty()) return {};
      return a + (sum ? kWidePlus : kWideMinus) + b + da + db;
    }
    // a＋b＋c: b＋c is grouped when zero-tailed, but a＋c wins when it is zero-tailed too, since it is
    // checked last.
    if (plus == 2 && minus == 0) {
      const QString &a = t[0], &b = t[1], &c = t[2];
      if (zeroTailed(value(b + kWidePlus + c))) result = a + kWidePlus + u'(' + b + kWidePlus + c + u')';
      if (zeroTailed(value(a + kWidePlus + c))) result = b + kWidePlus + u'(' + a + kWidePlus + c + u')';
      return result;
    }
    // a－b－c: the subtracted b＋c is grouped; when a－c is zero-tailed, c is taken first instead,
    // overriding the grouping.
    if (minus == 2 && plus == 0) {
      const QString &a = t[0], &b = t[1], &c = t[2];
      if (zeroTailed(value(b + kWidePlus + c))) result = a + kWideMinus + u'(' + b + kWidePlus + c + u')';
      if (zeroTailed(value(a + kWideMinus + c))) result = a + kWideMinus + c + kWideMinus + b;
      return result;
    }
    return {};
  } catch (const Fault&) {
    return result;
  }
}

// More than 13 signs throw Fault::Invalid. The whole line is tried first, then the stretches on
// either side of each sign.
QString Engine::rewriteSearch(const QString& line) {
  if (signPositions(line).size() > 13) throw Fault{Fault::Invalid};
  if (QString r = rewrite(kv::kWidePlus, line); !r.isEmpty()) return r;
  if (signPositions(line).size() < 2) return {};
  QString kept, join, rest = line;
  for (bool restart = true; restart;) {
    restart = false;
    // At each sign, the tail is tried whole and then cut before its later signs, longest first,
    // always keeping a sign inside. The head is rewritten with the sign that joins it to what was
    // kept.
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
      // A rewritten head is kept, and the search restarts on the tail while it still has two
      // signs; otherwise the line so far is returned with the tail as typed.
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
  // When heads were rewritten but no tail was, the kept part is joined to the unchanged rest.
  if (!kept.isEmpty()) return kept + join + rest;
  return {};
}

}  // namespace kv::eq::ls
