// The random generators' shared pieces for the linear-system window's seeded tests: numbers and
// terms as a pupil types them with their exact values, the one answer of an equation from that
// record, and the checks of a working's step lines read by the independent oracle.
#pragma once

#include "linsys_oracle.h"

#include <QString>
#include <QStringList>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace kv::eq::oracle {

struct Num {
  QString text;  // typed with ASCII keys
  mpq_class value;
};

inline Num randomNumber(std::mt19937& rng, bool nonZero) {
  std::uniform_int_distribution<int> kind(0, 5), small(nonZero ? 1 : 0, 12), den(2, 9), big(100, 999);
  for (;;) {
    Num n;
    switch (kind(rng)) {
      case 0:
      case 1: {
        const int v = small(rng);
        n = {QString::number(v), mpq_class(v)};
        break;
      }
      case 2: {
        const int p = small(rng), q = den(rng);
        mpq_class v(p, q);
        v.canonicalize();
        n = {QString("%1/%2").arg(p).arg(q), v};
        break;
      }
      case 3: {
        const int t = small(rng) * 5 + 5;  // 0.5, 1, 1.5 ... as tenths
        mpq_class v(t, 10);
        v.canonicalize();
        n = {QString("%1.%2").arg(t / 10).arg(t % 10), v};
        break;
      }
      case 4: {
        const int v = big(rng);
        n = {QString::number(v), mpq_class(v)};
        break;
      }
      default: {
        const int q = std::uniform_int_distribution<int>(1, 99)(rng);
        mpq_class v(q, 100);
        v.canonicalize();
        n = {QString("0.%1").arg(q, 2, 10, QChar('0')), v};
        break;
      }
    }
    if (!nonZero || n.value != 0) return n;
  }
}

inline QString typed(const QString& ascii) {
  QString out;
  for (const QChar c : ascii) {
    if (c == u'+') out += u'＋';
    else if (c == u'-') out += u'－';
    else if (c == u'*') out += u'×';
    else if (c == u'\\') out += u'÷';
    else out += c;
  }
  return out;
}

// A term or a side: the keys that type it and its exact function.
struct Piece {
  QString text;
  Fn fn;
};

inline Num wholeNumber(std::mt19937& rng) {
  const int v = std::uniform_int_distribution<int>(1, 12)(rng);
  return {QString::number(v), mpq_class(v)};
}
// x ± B, as typed inside a bracket.
inline Piece xPlus(std::mt19937& rng) {
  const Num b = randomNumber(rng, true);
  const bool minus = std::uniform_int_distribution<int>(0, 1)(rng);
  return {"x" + QString(minus ? "-" : "+") + b.text, add(xFn(), constant(b.value), minus ? -1 : 1)};
}
// A numeric group P ± Q that is not 0.
inline Piece numericGroup(std::mt19937& rng) {
  for (;;) {
    const Num p = wholeNumber(rng), q = wholeNumber(rng);
    const bool minus = std::uniform_int_distribution<int>(0, 1)(rng);
    const mpq_class v = minus ? mpq_class(p.value - q.value) : mpq_class(p.value + q.value);
    if (v != 0) return {"(" + p.text + (minus ? "-" : "+") + q.text + ")", constant(v)};
  }
}

// The one answer of L = R when it has one: the numerator of L − R in lowest terms is of first
// degree and no divisor met is 0 at its root.  `degreeOut` is that numerator's degree.
inline std::optional<mpq_class> oneAnswer(const Fn& l, const Fn& r, int& degreeOut) {
  const Fn f = add(l, r, -1);
  Poly num = f.num;
  if (!num.empty()) {
    Poly reduced;
    remainder(num, gcd(num, f.den), &reduced);
    num = reduced;
  }
  degreeOut = degree(num);
  if (degreeOut != 1) return std::nullopt;
  const mpq_class root = -num[0] / num[1];
  for (const Poly& d : f.divisors)
    if (valueAt(d, root) == 0) return std::nullopt;
  return root;
}

// A value as the window writes one, worked out here apart from the window: a whole number plainly;
// a value that some power of ten makes whole as a decimal (a "0" before the point, no trailing
// zero) while it has at most 15 significant digits; any other value as n/d in lowest terms.  A
// negative value leads with the ASCII "-".
inline QString valueWritten(const mpq_class& v) {
  const mpz_class n = abs(v.get_num()), d = v.get_den();
  const QString sign = v < 0 ? "-" : "";
  const QString fraction = sign + QString::fromStdString(n.get_str()) + "/" + QString::fromStdString(d.get_str());
  if (d == 1) return sign + QString::fromStdString(n.get_str());
  mpz_class scale = 1;
  int places = 0;
  while (scale % d != 0) {
    // Past 64 places a denominator of 2s and 5s would give more than 15 significant digits anyway.
    if (++places > 64) return fraction;
    scale *= 10;
  }
  const mpz_class scaled = n * scale / d;
  std::string digits = scaled.get_str();
  const std::string significant = digits.substr(digits.find_first_not_of('0'));
  if (significant.size() > 15) return fraction;
  if (digits.size() <= static_cast<size_t>(places)) digits.insert(0, places + 1 - digits.size(), '0');
  digits.insert(digits.size() - places, ".");
  return sign + QString::fromStdString(digits);
}
// The text after the last "=" of a working: where it ends.
inline QString lastValue(const QString& working) { return working.mid(working.lastIndexOf(u'=') + 1); }

// The answer a system's transcript prints on its "∣ x=" and "∣ y=" lines, each read by the oracle;
// nothing for a line that is missing or unreadable.
struct PrintedAnswer {
  std::optional<mpq_class> x, y;
};
inline PrintedAnswer printedAnswer(const QString& transcript) {
  PrintedAnswer a;
  for (const QString& l : transcript.split("\r\n")) {
    if (l.startsWith("     ∣ x=")) a.x = exact(l.mid(9).trimmed());
    if (l.startsWith("     ∣ y=")) a.y = exact(l.mid(9).trimmed());
  }
  return a;
}

// Every step line after the first holds at x (and y): each of its "=" parts has one value.
inline void expectStepsHold(const QString& working, const mpq_class& x, const std::optional<mpq_class>& y,
                     const QString& trace) {
  const QStringList lines = working.split("\r\n");
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (!line.contains(u'=') || line.contains(u'∣') || line.contains("是方程组的解")) continue;
    const QStringList parts = line.split(u'=');
    // A line that opens with "=" goes on with the working of y's value.
    std::optional<mpq_class> first = line.startsWith(u'=') ? y : std::nullopt;
    for (qsizetype k = 0; k < parts.size(); ++k) {
      const QString& part = parts[k];
      if (k == 0 && part.isEmpty() && first) continue;
      const auto v = Oracle(part, x, y).run();
      if (!v) {
        ADD_FAILURE() << trace.toStdString() << "\nunreadable step " << line.toStdString();
        return;
      }
      if (!first) first = v;
      EXPECT_EQ(*v, *first) << trace.toStdString() << "\nstep " << line.toStdString();
    }
  }
}

// Every line of a working after the typed one is a whole equation, or a message: both sides
// readable, none empty, no "－-" or "＋-"; a message at the end of a line is cut off first.
inline void expectWholeLines(const QString& working, const QString& trace) {
  const QStringList lines = working.split("\r\n");
  const mpq_class x(1, 7919), y(1, 7907);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.contains(u'∣') || line.contains("是方程组的解")) continue;
    for (qsizetype k = 0; k < line.size(); ++k)
      if (line[k].unicode() >= 0x4E00 && line[k].unicode() <= 0x9FFF) {
        line = line.left(k);
        break;
      }
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const bool broken = !line.contains(u'=') || line.contains("－-") || line.contains("＋-") ||
                        line.endsWith(u'=') || line.contains("==");
    bool readable = !broken;
    const QStringList parts = line.split(u'=');
    for (qsizetype k = 0; readable && k < parts.size(); ++k) {
      // A line that opens with "=" goes on with the value of the line before.
      if (k == 0 && parts[k].isEmpty() && line.startsWith(u'=')) continue;
      readable = Oracle(parts[k], x, y).run().has_value();
    }
    EXPECT_TRUE(readable) << trace.toStdString() << "\nline that is no whole equation: " << lines[i].toStdString();
    if (!readable) return;
  }
}

}  // namespace kv::eq::oracle
