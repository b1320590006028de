// One equation and the numeric line of 二元一次方程器 decided by the window's reading, as systems
// are: the cases a tester found, and two seeded generators that type the forms they came from
// (square and nested brackets with x in a divisor, a bracket over a number and then ÷x, ÷ chains,
// x÷x; numeric lines with a bar beside a bracket of any value or beside one-place decimals, a
// mistyped fraction, a division by 0), each line ending on its value written as a number.  Each
// generated line carries its own exact record (GMP), and the independent oracle reads every printed
// answer and working line; the window's reader is not used.
#include "linsys_generator.h"
#include "equations/linsyswindow.h"
#include "support/scripted.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cstdio>
#include <random>

namespace kv::eq {
namespace {

using namespace oracle;

int pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// No working line is broken, ends on a sign or a bar, or passes the window's width with its indent.
void expectLinesWhole(const QString& working, const QString& trace) {
  const QStringList lines = working.split("\r\n");
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString& l = lines[i];
    EXPECT_LE(l.size(), 100) << trace.toStdString() << "\n" << working.toStdString();
    const QString t = l.trimmed();
    if (t.isEmpty()) continue;
    EXPECT_FALSE(t.endsWith(u'/') || t.endsWith(u'=') || QStringLiteral("＋－×÷").contains(t.back()))
        << trace.toStdString() << "\n" << working.toStdString();
  }
}

// --- the cases found -------------------------------------------------------------------------------

struct Found {
  const char* keys;  // a system's two equations apart by '\r'; Enter is pressed after them
  const char* endsWith;  // the end of the transcript after Enter (a numeric line's whole transcript)
  bool box = false;      // a division by 0: the message box, and the line alone
};

const Found kFound[] = {
    // A square bracket with x in a divisor and x elsewhere.
    {"[x-1]-(x-8)=7/8\\x", "[x－1]－(x－8)=7/8÷x\r\nx=0.125"},
    {"x+[(2\\x+1)*2-x]=3", "x＋[(2÷x＋1)×2－x]=3\r\nx=4"},
    {"[(6\\x+1)*2]+x=3+x", "[(6÷x＋1)×2]＋x=3＋x\r\nx=12"},
    {"x+[2\\x*2-x]=3", "x＋[2÷x×2－x]=3\r\nx=4/3"},
    {"x+(5+(5\\x+5)*3-x)=3", "x＋(5＋(5÷x＋5)×3－x)=3\r\nx=-15/17"},
    // A bracket over a number, then ÷x.
    {"(x+1)\\2\\x=1", "(x＋1)÷2÷x=1\r\nx=1"},
    {"(x+1)/2\\x=1", "(x＋1)/2÷x=1\r\nx=1"},
    {"(x+1)\\2x=1", "(x＋1)÷2x=1\r\nx=1"},
    {"[2x+4]\\3\\x=5", "[2x＋4]÷3÷x=5\r\nx=4/13"},
    {"2=(5x+6)\\4\\x", "2=(5x＋6)÷4÷x\r\nx=2"},
    {"(3x-6)\\0.5\\x+4=8", "(3x－6)÷0.5÷x＋4=8\r\nx=6"},
    {"(4x-6)\\4\\x=1", "  此方程无解！"},
    // True for every x but 0.
    {"x\\x=1", "  此方程有无数个解！"},
    {"2x\\x=2", "  此方程有无数个解！"},
    {"y\\y=1", "  此方程有无数个解！"},
    {"(x+1)\\(x+1)=1", "  此方程有无数个解！"},
    // The numeric line: a bar beside a bracket whose value is not whole, a mistyped fraction, a
    // division by 0 beside such a bracket.
    {"15/(12+1/2)", "15/(12＋1/2)\r\n=1.2"},
    {"6/(6-(11\\32.2))", "6/(6－(11÷32.2))\r\n=966/911"},
    {"1\\7/2+15/((6/5/2+14-1/8)-2)", "1÷7/2＋15/((6/5/2＋14－1/8)－2)\r\n分数输错了！"},
    {"10*1/(15.2-63.4)\\0", "10×1/(15.2－63.4)÷0", true},
    // A working from the values stays within the window's width, its indent counted.
    {"-3037000499x+9007199254740993y+18014410657483982=0\r3037000499x+y=12148001994", "∣ x=4 \r\n     ∣ y=-2\r\n"
                                                                                       "       是方程组的解！"},
};

// The window after it is cleared and `keys` and then `key` (Enter or g) are typed: its screen, its
// wide answer, the message boxes it opened.
struct Typed {
  QString screen, wide;
  QStringList boxes;
};
Typed typeLine(const QString& keys, const char* key) {
  二元一次方程器 w;
  test::ScriptedDialogs dialogs;
  w.dialogs = &dialogs;
  w.key(u'c');
  w.type(keys + key);
  return {w.screenText, w.solvedTextWide, dialogs.messages};
}

TEST(LinsysReading, TheCasesFoundAsTheReadingSays) {
  for (const Found& c : kFound) {
    const QString keys = QString::fromUtf8(c.keys);
    SCOPED_TRACE(c.keys);
    for (const char* key : {"\r", "g"}) {
      const Typed w = typeLine(keys, key);
      const QString working = w.wide.isEmpty() ? w.screen : w.wide;
      expectLinesWhole(working, keys);
      expectWholeLines(working, keys);
      EXPECT_EQ(w.boxes, c.box ? QStringList{"除数为零"} : QStringList{});
      if (c.box) {
        EXPECT_EQ(w.screen, QString::fromUtf8(c.endsWith));
      }
      if (*key == 'g') {
        // After a message nothing more.
        if (w.screen.contains(u'！')) {
          EXPECT_TRUE(w.screen.endsWith(u'！')) << w.screen.toStdString();
        }
        continue;
      }
      EXPECT_TRUE(w.screen.endsWith(QString::fromUtf8(c.endsWith))) << w.screen.toStdString();
    }
  }
}

// --- one equation ------------------------------------------------------------------------------------

// x in a divisor as a pupil types it: A÷x, A/B÷x, A÷Bx.
Piece overX(std::mt19937& rng) {
  const Num a = wholeNumber(rng), b = wholeNumber(rng);
  switch (pick(rng, 0, 2)) {
    case 0: return {a.text + "\\x", div(constant(a.value), xFn())};
    case 1: return {a.text + "/" + b.text + "\\x", div(constant(a.value / b.value), xFn())};
    default: return {a.text + "\\" + b.text + "x", div(constant(a.value), mul(constant(b.value), xFn()))};
  }
}

// The two sides of an equation whose x stands in a divisor inside brackets, or after a bracket
// over a number, or in a ÷ chain, or over itself.
std::pair<Piece, Piece> divisorEquation(std::mt19937& rng) {
  const Num b = wholeNumber(rng), c = wholeNumber(rng), d = randomNumber(rng, false), e = wholeNumber(rng);
  const Piece r = overX(rng);
  const Piece right{d.text, constant(d.value)};
  switch (pick(rng, 0, 9)) {
    case 0: {  // x＋[(R＋B)×C－x]=D, or without the －x (not linear)
      const Fn inner = mul(add(r.fn, constant(b.value)), constant(c.value));
      if (pick(rng, 0, 3) == 0) return {{"x+[(" + r.text + "+" + b.text + ")*" + c.text + "]", add(xFn(), inner)}, right};
      return {{"x+[(" + r.text + "+" + b.text + ")*" + c.text + "-x]", add(xFn(), add(inner, xFn(), -1))}, right};
    }
    case 1:  // [(R＋B)×C]＋x=D＋x
      return {{"[(" + r.text + "+" + b.text + ")*" + c.text + "]+x",
               add(mul(add(r.fn, constant(b.value)), constant(c.value)), xFn())},
              {d.text + "+x", add(constant(d.value), xFn())}};
    case 2:  // x＋[R×C－x]=D
      return {{"x+[" + r.text + "*" + c.text + "-x]", add(xFn(), add(mul(r.fn, constant(c.value)), xFn(), -1))}, right};
    case 3: {  // x＋(E＋(R＋B)×C－x)=D: parentheses in parentheses
      const Fn inner = add(add(constant(e.value), mul(add(r.fn, constant(b.value)), constant(c.value))), xFn(), -1);
      return {{"x+(" + e.text + "+(" + r.text + "+" + b.text + ")*" + c.text + "-x)", add(xFn(), inner)}, right};
    }
    case 4: {  // [x－B]－(x－E)=R
      const Fn l = add(add(xFn(), constant(b.value), -1), add(xFn(), constant(e.value), -1), -1);
      return {{"[x-" + b.text + "]-(x-" + e.text + ")", l}, r};
    }
    case 5:
    case 6: {  // (Ax±B)÷C÷x, (Ax±B)/C÷x, (Ax±B)÷Cx, [Ax±B]÷C÷x, and ±E after it
      const Num a = wholeNumber(rng);
      const bool minus = pick(rng, 0, 1), square = pick(rng, 0, 3) == 0;
      const Fn top = add(mul(constant(a.value), xFn()), constant(b.value), minus ? -1 : 1);
      const QString group = QString(square ? "[" : "(") + a.text + "x" + (minus ? "-" : "+") + b.text + (square ? "]" : ")");
      const int bar = pick(rng, 0, 2);
      Piece q{group + (bar == 0 ? "\\" : bar == 1 ? "/" : "\\") + c.text + (bar == 2 ? "x" : "\\x"),
              div(div(top, constant(c.value)), xFn())};
      if (pick(rng, 0, 2) == 0) q = {q.text + "+" + e.text, add(q.fn, constant(e.value))};
      return {q, right};
    }
    case 7: {  // ÷ chains: A÷x÷C, x÷B÷C, A÷C÷x, one term that may open with "－"
      const Num a = wholeNumber(rng);
      Piece chain;
      switch (pick(rng, 0, 2)) {
        case 0: chain = {a.text + "\\x\\" + c.text, div(div(constant(a.value), xFn()), constant(c.value))}; break;
        case 1: chain = {"x\\" + b.text + "\\" + c.text, div(div(xFn(), constant(b.value)), constant(c.value))}; break;
        default: chain = {a.text + "\\" + c.text + "\\x", div(div(constant(a.value), constant(c.value)), xFn())}; break;
      }
      if (pick(rng, 0, 2) == 0) chain = {"-" + chain.text, negated(chain.fn)};
      return {chain, right};
    }
    default: {  // x over itself: Kx÷x, (x±B)÷(x±B), x÷x, against K or another number
      const Num k = wholeNumber(rng);
      const Num other = pick(rng, 0, 1) ? k : wholeNumber(rng);
      const Piece side{other.text, constant(other.value)};
      switch (pick(rng, 0, 2)) {
        case 0: return {{k.text + "x\\x", div(mul(constant(k.value), xFn()), xFn())}, side};
        case 1: {
          const Piece g = xPlus(rng);
          return {{"(" + g.text + ")\\(" + g.text + ")", div(g.fn, g.fn)}, {"1", constant(1)}};
        }
        default: return {{"x\\x", div(xFn(), xFn())}, pick(rng, 0, 1) ? Piece{"1", constant(1)} : side};
      }
    }
  }
}

// What the window must end on for L = R, from the record: an answer, or the words.
struct Expected {
  std::optional<mpq_class> x;
  QString words;
};
Expected expectedOf(const Fn& l, const Fn& r) {
  int deg = 0;
  const auto root = oneAnswer(l, r, deg);
  if (root) return {root, {}};
  if (deg >= 2) return {{}, "   此方程不是一元一次方程！"};
  if (deg < 0) return {{}, "  此方程有无数个解！"};
  return {{}, "  此方程无解！"};
}

TEST(LinsysReading, OneEquationWithXInADivisorEndsAsTheRecordSays) {
  std::mt19937 rng(57001);
  int total = 0, solved = 0, verdicts = 0, notLinear = 0, wrong = 0;
  for (int round = 0; round < 3000; ++round) {
    auto [l, r] = divisorEquation(rng);
    if (pick(rng, 0, 3) == 0) std::swap(l, r);
    const QString keys = l.text + "=" + r.text;
    const Expected want = expectedOf(l.fn, r.fn);
    二元一次方程器 g;
    g.key(u'c');
    g.type(keys + "g");
    const QString working = g.screenText;
    ++total;
    expectLinesWhole(working, keys);
    if (!want.x) {
      if (working.endsWith(want.words)) {
        ++(want.words.contains("不是") ? notLinear : verdicts);
      } else {
        ++wrong;
        ADD_FAILURE() << keys.toStdString() << " should end" << want.words.toStdString() << "\n" << working.toStdString();
      }
      continue;
    }
    二元一次方程器 w;
    w.key(u'c');
    w.type(keys + "\r");
    const QString answer = w.screenText.split("\r\n").last();
    const auto got = answer.startsWith("x=") ? exact(answer.mid(2).split(u'=').first()) : std::nullopt;
    if (!got || *got != *want.x) {
      ++wrong;
      ADD_FAILURE() << keys.toStdString() << ": x=" << want.x->get_str() << "\n" << working.toStdString();
      continue;
    }
    // The answer makes the typed equation hold, and so does every line of the working.
    EXPECT_EQ(Oracle(typed(l.text), *got).run(), Oracle(typed(r.text), *got).run()) << keys.toStdString();
    expectStepsHold(working, *got, std::nullopt, keys);
    ++solved;
  }
  std::printf("one equation, x in a divisor: %d typed, %d solved, %d no or every x, %d not linear, %d printed "
              "outcomes not the record's\n",
              total, solved, verdicts, notLinear, wrong);
  EXPECT_GT(solved, total / 2);
  EXPECT_GT(verdicts, 100);
}

// --- the numeric line ------------------------------------------------------------------------------

// A line with a bar beside a bracket or a decimal ends on its value as the window writes values,
// never on a division left undone: the last line of the working view below, and that value alone in
// the result view.  Each last line is first held to the oracle: every "=" part has the line's value
// and the last is that value written.
TEST(LinsysReading, ALineWithABarEndsOnItsValue) {
  const struct {
    const char *keys, *last;
  } cases[] = {
      {"(3.5+6)/2", "=9.5/2=4.75"},
      {"(3+6)/2", "=9/2=4.5"},
      {"(1.2+0.3)/(0.5)", "=1.5/0.5=3"},
      {"2/(0.5+0.25)", "=2/0.75=8/3"},
      // A denominator with a prime but 2 and 5 has no decimal: the fraction in lowest terms ends it.
      {"(3+2)/13.64", "=5/13.64=125/341"},
      {"(1+1)/(0.3)", "=2/0.3=20/3"},
      {"(1+3)/6", "=4/6=2/3"},
      {"(2+4)/1", "=6/1=6"},
      {"(7-7.5)/2", "=-0.5/2=-0.25"},
      {"-(3.5+6)/2", "=-19/4=-4.75"},
      {"(1.5+2)/(0.5+0.2)", "=3.5/0.7=5"},
      {"1+(0.5+1)/2", "=7/4=1.75"},
      {"4.5/1.5+2", "=5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const QString keys = QString::fromUtf8(c.keys), last = QString::fromUtf8(c.last);
    const auto want = exact(typed(keys));
    ASSERT_TRUE(want.has_value());
    for (const QString& part : last.mid(1).split(u'=')) EXPECT_EQ(exact(part), want) << part.toStdString();
    ASSERT_EQ(lastValue(last), valueWritten(*want));
    EXPECT_EQ(typeLine(keys, "g").screen.split("\r\n").last(), last);
    EXPECT_EQ(typeLine(keys, "\r").screen, typed(keys) + "\r\n=" + lastValue(last));
  }
}

// A piece of a numeric line with its value; `byZero` when it divides by 0 somewhere.
struct Val {
  QString text;
  mpq_class v;
  bool byZero = false;
};
Val operate(const Val& a, char op, const Val& b) {
  Val r{a.text + QChar::fromLatin1(op) + b.text, 0, a.byZero || b.byZero};
  if (op == '+') r.v = a.v + b.v;
  else if (op == '-') r.v = a.v - b.v;
  else if (op == '*') r.v = a.v * b.v;
  else if (b.v == 0) r.byZero = true;
  else r.v = a.v / b.v;
  return r;
}
Val numberVal(std::mt19937& rng) {
  const Num n = randomNumber(rng, false);
  return {n.text, n.value};
}
// A whole number or a decimal: what stands beside a bar.
Val plainVal(std::mt19937& rng) {
  for (;;) {
    const Num n = randomNumber(rng, false);
    if (!n.text.contains(u'/')) return {n.text, n.value};
  }
}
Val groupVal(std::mt19937& rng, int depth);
Val factorVal(std::mt19937& rng, int depth) {
  switch (depth > 0 ? pick(rng, 0, 5) : 0) {
    case 0:
    case 1: return numberVal(rng);
    case 2: return groupVal(rng, depth - 1);
    default: {  // a bar beside a bracket: N/(G), (G)/N, (G)/(H)
      const Val g = groupVal(rng, depth - 1);
      Val q;
      switch (pick(rng, 0, 2)) {
        case 0: q = operate(plainVal(rng), '/', g); break;
        case 1: q = operate(g, '/', plainVal(rng)); break;
        default: q = operate(g, '/', groupVal(rng, 0)); break;
      }
      return q;
    }
  }
}
Val termVal(std::mt19937& rng, int depth) {
  Val t = factorVal(rng, depth);
  for (int n = pick(rng, 0, 2); n > 0; --n) {
    const char op = pick(rng, 0, 2) ? '*' : '\\';
    Val f = factorVal(rng, depth);
    const Val r = operate(t, op == '*' ? '*' : '/', f);
    t = {t.text + QChar::fromLatin1(op) + f.text, r.v, r.byZero};
  }
  return t;
}
// Terms joined by signs; the first may open with "－".
Val sumVal(std::mt19937& rng, int depth, int terms, bool minus = false) {
  Val s = termVal(rng, depth);
  if (minus) s = {"-" + s.text, -s.v, s.byZero};
  for (int n = terms; n > 1; --n) s = operate(s, pick(rng, 0, 1) ? '+' : '-', termVal(rng, depth));
  return s;
}
// A bracket: (…), […] around parentheses, or parentheses around parentheses.
Val groupVal(std::mt19937& rng, int depth) {
  const Val in = sumVal(rng, depth, pick(rng, 2, 3));
  const bool square = in.text.contains(u'(') && pick(rng, 0, 1);
  return {(square ? "[" : "(") + in.text + (square ? "]" : ")"), in.v, in.byZero};
}

// A one-place decimal as a pupil types it: 3.5, 0.3, 12.4.
Val tenthsVal(std::mt19937& rng) {
  const int tenths = pick(rng, 0, 12) * 10 + pick(rng, 1, 9);
  mpq_class v(tenths, 10);
  v.canonicalize();
  return {QString("%1.%2").arg(tenths / 10).arg(tenths % 10), v};
}
// The line a pupil types most with a bar: small whole numbers and one-place decimals, a bracket on
// either side of the bar or on both, or a decimal over a decimal: (3.5+6)/2, (1.2+0.3)/(0.5),
// 2/(0.5+0.25), 4.5/1.5+2; at times a leading "－" or a further term.
Val pupilBarLine(std::mt19937& rng) {
  const auto small = [&] {
    if (pick(rng, 0, 1)) return tenthsVal(rng);
    const int n = pick(rng, 0, 12);
    return Val{QString::number(n), mpq_class(n)};
  };
  const auto group = [&] {
    const Val a = small();
    const Val in = operate(a, pick(rng, 0, 1) ? '+' : '-', small());
    return Val{"(" + in.text + ")", in.v};
  };
  for (;;) {
    const int shape = pick(rng, 0, 4);
    Val q;
    if (shape == 0) q = operate(group(), '/', small());
    else if (shape == 1) q = operate(small(), '/', group());
    else if (shape == 2) {
      const Val g = group(), d = small();
      q = operate(g, '/', Val{"(" + d.text + ")", d.v});
    } else if (shape == 3) {
      const Val g = group();
      q = operate(g, '/', group());
    } else {
      const Val a = tenthsVal(rng);
      q = operate(a, '/', tenthsVal(rng));
    }
    if (pick(rng, 0, 3) == 0) q = {"-" + q.text, -q.v, q.byZero};
    // A decimal over a decimal alone is one number, no line to work out: a term follows it.
    if (shape == 4 || pick(rng, 0, 2) == 0) q = operate(q, pick(rng, 0, 1) ? '+' : '-', small());
    if (!q.byZero) return q;
  }
}

// A bar's "/" taken apart from a fraction's: the text a line holds once "÷" is written for it.
struct Line {
  Val val;
  bool badFraction = false;
  bool pupil = false;  // the pupil's shape: one-place decimals beside a bar
};
Line randomNumericLine(std::mt19937& rng) {
  if (pick(rng, 0, 9) == 0) return {pupilBarLine(rng), false, true};
  Line line{sumVal(rng, pick(rng, 1, 2), pick(rng, 1, 3), pick(rng, 0, 4) == 0)};
  switch (pick(rng, 0, 5)) {
    case 0: {  // a fraction with two bars
      const Val t = termVal(rng, 0);
      line.val.text += "+" + QString::number(pick(rng, 1, 9)) + "/" + QString::number(pick(rng, 2, 9)) + "/" +
                       QString::number(pick(rng, 2, 9)) + "*" + t.text;
      line.badFraction = true;
      break;
    }
    case 1: {  // a division by 0: ÷0, ÷(a－a), ＋b/(a－a)
      const QString a = QString::number(pick(rng, 1, 9));
      const int how = pick(rng, 0, 2);
      line.val.text += how == 0   ? "\\0"
                       : how == 1 ? "\\(" + a + "-" + a + ")"
                                  : "+" + QString::number(pick(rng, 1, 9)) + "/(" + a + "-" + a + ")";
      line.val.byZero = true;
      break;
    }
    default: break;
  }
  return line;
}

TEST(LinsysReading, NumericLinesEndAsTheRecordSays) {
  std::mt19937 rng(57002);
  int total = 0, valued = 0, byZero = 0, badFraction = 0, wrong = 0, broken = 0;
  int pupil = 0, pupilShort = 0, barred = 0, barredShort = 0;
  const QRegularExpression barBeside(R"([)\]]/|/[(\[]|\.\d+/|/\d+\.)");
  // As many lines of the other shapes as before the pupil's shape joined them.
  for (int round = 0; total - pupil < 3000 && round < 40000; ++round) {
    const Line line = randomNumericLine(rng);
    const QString keys = line.val.text, shown = typed(keys);
    // A lone number is no line to work out; a line longer than a pupil types is not typed.
    if (!shown.mid(1).contains(QRegularExpression("[＋－×÷]")) || shown.size() > 60) continue;
    ++total;
    const int failures = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    bool right = true, endedShort = false;
    for (const char* key : {"g", "\r"}) {
      const Typed typed = typeLine(keys, key);
      const QString& screen = typed.screen;
      const QStringList& boxes = typed.boxes;
      const bool working = *key == 'g';
      if (line.badFraction) {
        right = right && screen == shown + (working ? " " : "\r\n") + "分数输错了！" && boxes.isEmpty();
      } else if (line.val.byZero) {
        right = right && screen == shown && boxes == QStringList{"除数为零"};
      } else {
        // Every line keeps the value (the result view shows one line), and the last ends on the
        // value itself, written as a number, not on a division left undone of the same value.
        if (working) expectLinesWhole(screen, keys);
        const QStringList lines = screen.split("\r\n");
        right = right && lines.first() == shown && (working ? lines.size() >= 2 : lines.size() == 2);
        for (qsizetype i = 1; right && i < lines.size(); ++i) {
          right = lines[i].startsWith(u'=');
          for (const QString& part : lines[i].mid(1).split(u'=')) right = right && exact(part) == line.val.v;
        }
        const bool onValue = lastValue(screen) == valueWritten(line.val.v);
        endedShort = endedShort || (right && !onValue);
        right = right && onValue;
      }
      if (!right) {
        ADD_FAILURE() << keys.toStdString() << " [" << (working ? "g" : "Enter") << "] value "
                      << (line.badFraction ? "分数输错了" : line.val.byZero ? "÷0" : line.val.v.get_str()) << "\n"
                      << screen.toStdString();
        break;
      }
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failures) ++broken;
    // The shapes a bar stands in: the pupil's, and a bar beside a bracket or a decimal in the rest.
    const bool valuedLine = !line.badFraction && !line.val.byZero;
    if (valuedLine && line.pupil) {
      ++pupil;
      pupilShort += endedShort;
    } else if (valuedLine && keys.contains(barBeside)) {
      ++barred;
      barredShort += endedShort;
    }
    if (!right) ++wrong;
    else if (line.badFraction) ++badFraction;
    else if (line.val.byZero) ++byZero;
    else ++valued;
  }
  std::printf("numeric lines with bars beside brackets: %d typed, %d valued, %d divisions by 0, %d mistyped "
              "fractions, %d printed outcomes not the record's, %d with a broken or wrong line\n",
              total, valued, byZero, badFraction, wrong, broken);
  std::printf("lines that end short of their value: %d of %d with one-place decimals beside a bar, %d of %d other "
              "lines with a bar beside a bracket or a decimal\n",
              pupilShort, pupil, barredShort, barred);
  EXPECT_GT(pupil, 500);
  EXPECT_GT(barred, 500);
  EXPECT_GT(valued, total / 2);
  EXPECT_GT(byZero, 100);
  EXPECT_GT(badFraction, 100);
}

}  // namespace
}  // namespace kv::eq
