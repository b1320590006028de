#pragma once
// What every item generator of the drill sheet and of the paper shares: the draws of one item in
// one number mode, and the two texts it writes.
#include "core/random.h"
#include "quickcalc/decimal.h"

#include <QString>
#include <initializer_list>

namespace kv::qc {

// The draws of one item: each call is the integer part of r*K + B.  Draw each operand in a
// statement of its own, so that the order of the draws is the order of the statements.
struct Draws {
  RandomSource& rnd;
  bool whole;
  long long operator()(long long K, long long B) { return draw(rnd, K, B); }
  // A draw divided by 10^n in decimal mode.
  Dec scaled(long long K, long long B, int n) { return scaledIn(whole, draw(rnd, K, B), n); }
};

struct ItemTexts {
  QString shown;
  QString expr;
};

// The pieces joined with nothing between them.
inline QString cat(std::initializer_list<QString> parts) {
  QString s;
  for (const QString& p : parts) s += p;
  return s;
}

// The evaluable form of a product or quotient item: the signs × and ÷ as * and /.
inline QString asciiSigns(QString shown) {
  shown.replace(u'×', u'*');
  shown.replace(u'÷', u'/');
  return shown;
}
// An item whose evaluable text differs from its display only in the signs × and ÷.
inline ItemTexts product(const QString& shown) { return {shown, asciiSigns(shown)}; }
// An item whose display serves as its evaluable text.
inline ItemTexts same(const QString& shown) { return {shown, shown}; }

inline QString num(long long v) { return QString::number(v); }

using ItemMaker = ItemTexts (*)(Draws&);

}  // namespace kv::qc
