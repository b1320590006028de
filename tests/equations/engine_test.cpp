// The text engine below the windows: exact number texts, term arithmetic, splitting, products,
// brackets and collection, checked on the texts they give.
#include "equations/engine.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace kv::eq {
namespace {

// Each test gets a fresh transcript and a simplifier engine that prints its steps into it. The
// surface is declared first so it is built before the engine that is handed it, and tests read
// printed steps back through surface.lines().
struct EngineFixture : ::testing::Test {
  Transcript surface;
  ExpressionEngine engine{WindowKind::Simplifier, surface};
};

// Results carry a sign except zero, decimals lose the leading zero ("+.3"), and a value that does
// not end in decimal stays a fraction ("+2/3"). 1÷1024 keeps all ten places. An operand may itself
// be a fraction of decimals: 0.5/3 is 1/6, so ÷1 gives "+1/6".
TEST(Yfth, ExactNumberTexts) {
  struct Case {
    QChar op;
    const char16_t *a, *b, *want;
  } cases[] = {
      {u'+', u"1/2", u"1/3", u"+5/6"},  {u'÷', u"2", u"3", u"+2/3"},     {u'÷', u"-2", u"6", u"-1/3"},
      {u'+', u"0.1", u"0.2", u"+.3"},   {u'×', u"0.2", u"0.5", u"+.1"},  {u'×', u"2", u"3/4", u"+1.5"},
      {u'-', u"1", u"1.5", u"-.5"},     {u'-', u"1/4", u"1/2", u"-.25"}, {u'÷', u"-7", u"5", u"-1.4"},
      {u'-', u"7", u"7", u"0"},         {u'+', u"+3", u"-5", u"-2"},     {u'×', u"4", u"0.25", u"+1"},
      {u'÷', u"1", u"1024", u"+.0009765625"},  // exact, however many places
      {u'÷', u"0.5/3", u"1", u"+1/6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpressionEngine::yfth(c.op, QString::fromUtf16(c.a), QString::fromUtf16(c.b)),
              QString::fromUtf16(c.want))
        << QString::fromUtf16(c.a).toStdString() << " " << QString(c.op).toStdString() << " "
        << QString::fromUtf16(c.b).toStdString();
}

// Returns the EngineError's message, or an empty text when nothing was raised, so a missing error
// shows up as a mismatch.
TEST(Yfth, ZeroDivisorAndOverflowRaiseMessages) {
  auto message = [](QChar op, const QString& a, const QString& b) {
    try {
      ExpressionEngine::yfth(op, a, b);
    } catch (const EngineError& e) {
      return e.message;
    }
    return QString();
  };
  // A zero below the bar of an operand ("3/0") raises even under +. The product of the two
  // ten-digit numbers and a twenty-digit operand both lie outside the range.
  EXPECT_EQ(message(u'÷', "3", "0"), kDivisionByZero);
  EXPECT_EQ(message(u'+', "3/0", "1"), kDivisionByZero);
  EXPECT_EQ(message(u'×', "9999999999", "9999999999"), kOutOfRange);
  EXPECT_EQ(message(u'+', "99999999999999999999", "1"), kOutOfRange);
}

// Asking whether a text is a number never raises, whatever the text; a number text no Rational
// holds says why.
TEST(RationalTryParse, NeverRaisesAndSaysWhyANumberTextIsNone) {
  struct Case {
    const char16_t* text;
    bool read;
    EngineFault fault;  // where not read
  };
  const Case cases[] = {
      {u"3/4", true, {}},
      {u"-2.5", true, {}},
      {u"1/0", false, EngineFault::DivisionByZero},
      {u"12345678901234567890", false, EngineFault::OutOfRange},
      {u"1/12345678901234567890", false, EngineFault::OutOfRange},
      {u"1.2.3", false, EngineFault::NotANumber},
      {u"x", false, EngineFault::NotANumber},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    Rational r;
    // Starts at a fault no case expects, so a failed read that leaves the fault unset cannot pass
    // the check below.
    EngineFault fault = EngineFault::TooManyTerms;  // none of the answers
    bool read = false;
    EXPECT_NO_THROW(read = Rational::tryParse(text, r, &fault)) << text.toStdString();
    EXPECT_EQ(read, c.read) << text.toStdString();
    if (!c.read) {
      EXPECT_EQ(fault, c.fault) << text.toStdString();
    }
  }
  // parse is the raising form of the same reading: a Rational, or an EngineError where tryParse
  // would return false.
  EXPECT_EQ(Rational::parse(QStringLiteral("3/4")), Rational(3, 4));
  EXPECT_THROW(Rational::parse(QStringLiteral("1/0")), EngineError);
}

// Like powers add ("+2x^2"), and a zero sum keeps its x ("0x"). Unlike terms give an empty text.
// Products add exponents, so x×x^-2 is "+1x^-1", and 6x÷3x drops the x to "+2".
TEST(Woft, TermArithmetic) {
  struct Case {
    QChar op;
    const char16_t *a, *b, *want;
  } cases[] = {
      {u'+', u"3x^2", u"-x^2", u"+2x^2"}, {u'-', u"2x", u"2x", u"0x"},       {u'+', u"3x", u"2", u""},
      {u'×', u"2x", u"3x", u"+6x^2"},     {u'×', u"x", u"x^-2", u"+1x^-1"},  {u'×', u"x^-1", u"x^-1", u"+1x^-2"},
      {u'÷', u"6x", u"3x", u"+2"},        {u'÷', u"1", u"x", u"+1x^-1"},     {u'×', u"+1", u"3", u"+3"},
      {u'×', u"-x", u"1/3", u"-1/3x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpressionEngine::woft(c.op, QString::fromUtf16(c.a), QString::fromUtf16(c.b)),
              QString::fromUtf16(c.want));
}

// Under − or + the text splits into signed terms, and the minus of an exponent such as x^-1 is not
// a break. A product stays one term. Under × or ÷ a chain splits into factors, each later one
// keeping its sign.
TEST_F(EngineFixture, SplitsSumsAndChains) {
  engine.boxe(u'-', "x^-1-2x^-2+3");
  EXPECT_EQ(engine.termListA, (QStringList{"x^-1", "-2x^-2", "+3"}));
  engine.boxe(u'+', "-x^2+x");
  EXPECT_EQ(engine.termListA, (QStringList{"-x^2", "+x"}));
  engine.boxe(u'-', "2x^2×x^-1");
  EXPECT_EQ(engine.termListA, (QStringList{"2x^2×x^-1"}));
  engine.boxe(u'×', "2x^2×x^-1");
  EXPECT_EQ(engine.factorList, (QStringList{"2x^2", "×x^-1"}));
  engine.boxe(u'÷', "2x×3÷x");
  EXPECT_EQ(engine.factorList, (QStringList{"2x", "×3", "÷x"}));
}

// tbft reads factorList, so it is set before each call. Brackets are multiplied out without
// collecting: (x+1)(x+2) gives four terms. A divisor bracket of like terms is one number: (+1+1)
// halves each term.
TEST_F(EngineFixture, ProductChains) {
  struct Case {
    QStringList chain;
    QString want;
  } cases[] = {
      {{"2", "×(+x+1)"}, "+2x+2"},
      {{"(+x+1)", "×(+x+2)"}, "+1x^2+1x+2x+2"},
      {{"6x", "÷(+2x)"}, "+3"},
      {{"(+2x+3x)", "÷5"}, "+.4x+.6x"},
      {{"(+x+1)", "÷(+1+1)"}, "+.5x+.5"},
      {{"(+x+1)", "×(+1+2+3)"}, "+6x+6"},
      {{"2", "×x^-1"}, "+2x^-1"},
      {{"2", "×(x)"}, "+2x"},        // a one-term bracket without a sign
      {{"(x)", "×3"}, "+3x"},
      {{"(+x+1)", "×0"}, "0x+0"},    // zero items keep a sign between them
  };
  for (const Case& c : cases) {
    engine.factorList = c.chain;
    EXPECT_EQ(engine.tbft(), c.want) << c.chain.join(' ').toStdString();
  }
}

// Dividing by a bracket of unlike terms has no single divisor and raises.
TEST_F(EngineFixture, QuotientBySumOfUnlikeTermsIsRefused) {
  engine.factorList = {"6", "÷(+x+1)"};
  try {
    engine.tbft();
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.message, kDivideBySum);
  }
}

// Ten (x+1) factors multiplied out without collecting would give 2^10 terms, and simplify raises
// instead.
TEST_F(EngineFixture, ExpansionGuardStopsExplodingProducts) {
  QString s = "(x+1)";
  for (int i = 0; i < 9; ++i) s += "×(x+1)";
  try {
    engine.simplify(s, StepStyle::Expression);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.message, kTooManyTerms);
  }
}

// lmft works out each product or quotient term of a sum and leaves the signed results in
// factorList: 2x×3 is +6x, −x÷x is −1. A sum with no products comes back as typed.
TEST_F(EngineFixture, ProductTermsOfASum) {
  EXPECT_EQ(engine.lmft("2x×3-x÷x"), "+6x-1");
  EXPECT_EQ(engine.factorList, (QStringList{"+6x", "-1"}));
  EXPECT_EQ(engine.lmft("2x+3x"), "2x+3x");
  EXPECT_EQ(engine.lmft("1+0×x"), "1+0x");
}

// trkg works out products inside round brackets only. brkg splits at the top level and gives a
// bare bracket a coefficient of +1 or −1. frkg multiplies each coefficient into its bracket.
TEST_F(EngineFixture, Brackets) {
  EXPECT_EQ(engine.trkg("2×(x+1)-(3x×2)"), "2×(x+1)-(+6x)");
  EXPECT_EQ(engine.trkg("2x+1"), "2x+1");
  engine.brkg("(x+1)-(x-1)+2×(x+3)");
  EXPECT_EQ(engine.termListA, (QStringList{"+1×(x+1)", "-1×(x-1)", "+2×(x+3)"}));
  engine.brkg("x^-1+(x+1)");
  EXPECT_EQ(engine.termListA, (QStringList{"x^-1", "+1×(x+1)"}));
  engine.brkg("-(x+1)");
  EXPECT_EQ(engine.termListA, (QStringList{"-1×(x+1)"}));
  EXPECT_EQ(engine.frkg("2×(+1x+1)-3x"), "+2x+2-3x");
}

// The expected lines show one printed step per group. Square groups turn round only after the
// round groups inside them are done, and braces turn square, then round.
TEST_F(EngineFixture, SquareBracketGroupsPrintOneLineEach) {
  EXPECT_EQ(engine.rkft("2×[3×(x+1)+1]"), "2×(+3x+3+1)");
  EXPECT_EQ(engine.rkft("[x+1]+[x+2]"), "(x+1)+(x+2)");
  // A brace group with two square groups inside: braces become square brackets only afterwards.
  EXPECT_EQ(engine.rkft("{[x]+[1]}×2"), "(+1x+1)×2");
  EXPECT_EQ(surface.lines(), (QStringList{"=2×(3×(x+1)+1)", "=(x+1)+[x+2]", "=(x+1)+(x+2)", "={(x)+[1]}×2",
                                          "={(x)+(1)}×2", "=((x)+(1))×2"}));
}

// wumoa orders the collected terms by falling power with negative powers last, and gives "0" when
// everything cancels. Some inputs come back as written.
TEST_F(EngineFixture, Collection) {
  struct Case {
    QString terms, want;
  } cases[] = {
      {"+2x+2-3x", "-1x+2"},
      {"x^2-x^2+1", "+1"},
      {"+x^2-x^2", "0"},
      {"+2x^-1+3", "+3+2x^-1"},
      {"+1x^-1", "1x^-1"},
      {"x^3+2x^5-x", "+2x^5+1x^3-1x"},
      {"+1/2x+1/4x", "+.75x"},
      {"+1/3x+1/3x", "+2/3x"},
      {"x^12+1", "x^12+1"},
      {"x^5-1+1", "x^5"},          // no "0" after terms of other powers
      {"x^5+2x^-1", "x^5+2x^-1"},  // nor a term run into them
  };
  for (const Case& c : cases) {
    // wumoa collects the terms that boxe leaves in termListA.
    engine.boxe(u'-', c.terms);
    EXPECT_EQ(engine.wumoa(), c.want) << c.terms.toStdString();
  }
}

}  // namespace
}  // namespace kv::eq
