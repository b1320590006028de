// Bracket expansion: parentheses multiplied out (numeric ones worked out), and a divisor that holds
// x cleared by multiplying it across.
#include "equations/linsysinternal.h"

namespace kv::eq::ls {

// --- bracket expansion -----------------------------------------------------------------------------

namespace {
// Terms of a bracket's content and, at the same index, the sign that follows each term; the last
// term's sign is empty.
struct Split {
  QStringList terms;
  QStringList signs;
};
// Cuts the content at every sign, so "2－x＋3" gives the terms 2, x and 3 with the signs －, ＋ and an
// empty last one. Twenty-two or more sign characters throw Fault::Invalid.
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
// Used when a minus stands before a bracket that is opened; the first term has no sign of its own
// here, so its sign stays with the text in front.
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
      negative = c == kWideMinus;
      return;
    }
  }
  // With no separator the whole head is the factor, and nothing stays in front of it.
  prefix.clear();
  factor = head;
  negative = false;
}
}  // namespace

// Each "(" is paired with the next ")", and the group becomes the text groupValue gives for its
// content when that content holds none of `kept`. Both callers keep "(", so a group with another
// one inside stays as typed, as does a "(" with no ")" after it.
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

// An empty text stands for "cannot be multiplied out", whether expand returned it or threw a
// Fault.
QString Engine::multipliedOut(const QString& s) {
  try {
    return expand(s);
  } catch (const Fault&) {
    return {};
  }
}

QString Engine::expand(QString s) {
  // Numeric groups first: a parenthesis without a letter becomes its value.
  s = numericGroupsWorkedOut(s, u"()[]xy");
  // Each round rewrites the first bracket it finds; more than kMostRounds rounds gives up with an
  // empty text.
  for (int round = 0; s.contains(u'('); ++round) {
    // A division by a bracket with a letter in it cannot be multiplied out.
    if (s.contains(kv::kDivide + u'(') || round > kMostRounds) return {};
    // When some ")" in the line is followed by × or ÷, the product stays bracketed so that what
    // follows still applies to all of it; a later step carries that factor into each term.
    const bool keepsBrackets = s.contains(QStringLiteral(")") + kDivide) || s.contains(QStringLiteral(")") + kTimes);
    QString prefix, factor;
    bool negative = false;
    // A factor written with × before a bracket: the head is cut so that the factor keeps its ×,
    // and the factor is put before every term. For example, 3－2×(x＋1) gives 3－2×x－2×1, with the
    // signs exchanged after the minus; with kept brackets the minus stays outside and the signs
    // stay.
    const qsizetype ta = s.indexOf(kv::kTimes + u'(');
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
      // A bracket with no × before it: a factor written against it, as in 2(x＋1), goes with ×
      // before each term, giving (2×x＋2×1). A × is written after the ")" unless a sign, "]" or "="
      // or the end follows.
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
      // The first bracket is opened: what follows it up to the next sign, "]" or "=" is appended
      // to every term, so (x＋1)×3 gives x×3＋1×3. A "－" before it exchanges the signs, so 3－(x＋1)
      // gives 3－x－1.
      const qsizetype p = s.indexOf(u'('), q = s.indexOf(u')');
      if (q < p) return {};
      const QString content = s.mid(p + 1, q - p - 1), rest = s.mid(q + 1), head = s.left(p);
      qsizetype end = 0;
      while (end < rest.size() && !isSign(rest[end]) && rest[end] != u'=' && rest[end] != u']') ++end;
      const QString multiplier = rest.left(end), tail = rest.mid(end);
      Split sp = splitContent(content);
      if (head.endsWith(kWideMinus)) reverseSigns(sp);
      QString product;
      for (qsizetype k = 0; k < sp.terms.size(); ++k) product += sp.terms[k] + multiplier + sp.signs[k];
      s = head + product + tail;
    }
  }
  // A piece between signs or "=" holding x twice is a product of x by x, and no expansion is
  // returned.
  for (const QString& piece : cutAt(s, u"\uFF0B\uFF0D="))
    if (piece.count(u'x') > 1) return {};
  return joinedSigns(s);
}

// --- clearing a divisor that holds x ---------------------------------------------------------------

std::optional<QString> Engine::clearDivisors(QString s) {
  // Numeric groups become their values; groups with x stay.
  s = numericGroupsWorkedOut(s, u"()x");
  const QString divBracket = kv::kDivide + u'(', bracketDiv = QStringLiteral(")") + kDivide;
  // Without a division by a bracket or of a bracket, the text comes back with only its numeric
  // groups worked out.
  if (!s.contains(divBracket) && !s.contains(bracketDiv)) return s;
  const auto [l, r] = splitSides(s);
  // The left side's terms and each term's factors, outside brackets.
  struct Piece {
    QChar op;  // the sign or operator before it; null for the first
    QString text;
  };
  // Cuts at top-level separators chosen by `at`. A separator before any text only sets the piece's
  // op, so a leading "－" becomes the first term's op rather than an empty piece.
  auto cut = [](const QString& text, bool (*at)(QChar)) {
    QList<Piece> pieces{{QChar(), QString()}};
    int depth = 0;
    for (const QChar c : text) {
      if (opens(c)) ++depth;
      if (closes(c)) --depth;
      if (depth == 0 && at(c) && !pieces.back().text.isEmpty()) pieces.append({c, QString()});
      else if (depth == 0 && at(c)) pieces.back().op = c;
      else pieces.back().text += c;
    }
    return pieces;
  };
  const QList<Piece> terms = cut(l, isSign);
  qsizetype quotient = -1, divisorAt = -1;
  QList<Piece> factors;
  // Looks for the one term holding a division by a factor with x; a second such divisor, in the
  // same term or another, gives up.
  for (qsizetype i = 0; i < terms.size(); ++i) {
    const QList<Piece> f = cut(terms[i].text, [](QChar c) { return c == kTimes || c == kDivide; });
    qsizetype found = -1;
    for (qsizetype k = 0; k < f.size(); ++k) {
      if (f[k].op != kDivide || !f[k].text.contains(u'x')) continue;
      if (found >= 0) return std::nullopt;  // x in two divisors of one term
      found = k;
    }
    if (found >= 0) {
      if (quotient >= 0) return std::nullopt;
      quotient = i;
      divisorAt = found;
      factors = f;
    }
  }
  if (quotient < 0) return s;
  // Every other term is a number that moves to the right: N÷D = R′ becomes D×R′－N=0.
  QString moved = r;
  // Each sign is appended as the term's own and then overwritten with its opposite, so the term
  // crosses the "=" with its sign exchanged: in 2＋6÷(x＋1)=5, the 2 moves as "5－2".
  for (qsizetype i = 0; i < terms.size(); ++i) {
    if (i == quotient) continue;
    if (terms[i].text.contains(u'x')) return std::nullopt;
    moved += (terms[i].op == kWideMinus ? kv::kWideMinus : kv::kWidePlus);
    moved += terms[i].text;
    moved.replace(moved.size() - terms[i].text.size() - 1, 1, terms[i].op == kWideMinus ? kv::kWidePlus : kv::kWideMinus);
  }
  // v is the moved right side's value (3 in the example); a quotient subtracted on the left has it
  // negated.
  QString v = groupsValue(moved);
  if (terms[quotient].op == kWideMinus) v = value(QStringLiteral("0") + kWideMinus + v);
  // The quotient's other factors, joined by their own × or ÷, make N. A term that opens with ÷, or
  // has no factor besides the divisor, is not cleared.
  QString numerator;
  for (qsizetype k = 0; k < factors.size(); ++k) {
    if (k == divisorAt) continue;
    if (!numerator.isEmpty()) numerator += factors[k].op;
    numerator += factors[k].text;
  }
  if (numerator.isEmpty() || factors[0].op == kDivide) return std::nullopt;
  // The example gives (x＋1)×3－6=0, with the divisor keeping its brackets.
  return factors[divisorAt].text + kTimes + v + kWideMinus + numerator + QStringLiteral("=0");
}

}  // namespace kv::eq::ls
