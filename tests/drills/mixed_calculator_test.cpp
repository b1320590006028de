// The formula calculator 算题 and the evaluated drill 括号运算4.
#include "drill_testing.h"
#include "core/resulttext.h"

using namespace kv;
using namespace kv::test;

namespace {

struct CalcRow {
  const char16_t* typed;
  const char16_t* line;  // appended to the document before its line break; empty: nothing
};

// The number mode plays no part: every row gives the same line in both modes.
const CalcRow kRows[] = {
    {u"", u""},
    {u"3×4", u"3×4=12"},
    {u"（3＋4）×5=", u"(3+4)×5 =35"},
    {u"[2+3]×{4-1}", u"(2+3)×(4-1)=15"},
    {u"2*3", u"2×3=6"},
    {u"1÷2", u"1÷2=0.50"},
    {u"10÷4", u"10÷4=2.5"},
    {u"1÷3", u"1÷3≈0.33"},
    {u"2-5", u"2-5=-3.00"},
    {u"4-4", u"4-4=0.00"},
    // Decided on the exact value: 0.3 is not an approximation of itself.
    {u"0.1+0.2", u"0.1+0.2=0.30"},
    {u"0.7+0.1+0.2", u"0.7+0.1+0.2=1"},
    {u"1.005×1", u"1.005×1≈1.01"},
    {u" 2+2", u" 2+2=4"},
    {u"12－2.5＝", u"12-2.5 =9.5"},
    {u"7≈", u"7 =7"},
    {u"2.675", u"2.675≈2.68"},
    // Whole +, - and × are exact beyond the 2^53 a double holds, to the last digit.
    {u"123456789*987654321", u"123456789×987654321=121932631112635269"},
    {u"9007199254740993+0", u"9007199254740993+0=9007199254740993"},
    {u"9223372036854775807-1", u"9223372036854775807-1=9223372036854775806"},
    {u"1-123456789×987654321", u"1-123456789×987654321=-121932631112635268.00"},
    // Only blanks, or only signs that become blanks: nothing to calculate.
    {u"   ", u""},
    {u"＝", u""},
};

TEST(FormulaCalculator, RowsInBothModes) {
  for (const QString& mode : {QStringLiteral("整数"), QStringLiteral("小数")}) {
    const NumberMode nm = numberModeFromText(mode);
    for (const CalcRow& row : kRows) {
      DrillRun r(nm);
      r.w.docText = QStringLiteral("前文\r\n");
      r.dlg.inputAnswers = {QString::fromUtf16(row.typed)};
      r.run(thjg_Click);
      const QString line = QString::fromUtf16(row.line);
      EXPECT_EQ(r.dlg.prompts, QStringList{QStringLiteral("请输入算式:")});
      if (line.isEmpty()) {
        EXPECT_EQ(r.w.docText, QStringLiteral("前文\r\n")) << QString::fromUtf16(row.typed).toStdString();
        EXPECT_EQ(r.w.boxText(), QString()) << "the box is not touched";
      } else {
        EXPECT_EQ(r.w.docText, QStringLiteral("前文\r\n") + line + CRLF) << mode.toStdString();
        // The box shows the line without the break that follows it.
        EXPECT_EQ(r.w.boxText(), QStringLiteral("前文\r\n") + line);
      }
      EXPECT_TRUE(r.dlg.messages.isEmpty());
    }
  }
}

TEST(FormulaCalculator, AFormulaThatCannotBeEvaluatedChangesNothing) {
  // A whole number beyond the 64-bit range cannot be held exactly: the message, not a wrong "=".
  const QString wrong = QStringLiteral("请检查，算式是否有错！");
  struct Case {
    const char16_t* typed;
    QString message;
  };
  for (const Case& c : {Case{u"1÷0", wrong}, Case{u"2÷(3-3)", wrong}, Case{u"3+", wrong}, Case{u"(1+2", wrong},
                        Case{u"abs(3)", wrong}, Case{u"x×2", wrong}, Case{u"MsgBox 1", wrong}, Case{u"2^3", wrong},
                        Case{u"9999999999*9999999999", kCalculatorTooLarge},
                        Case{u"9999999999×9999999999÷1", kCalculatorTooLarge},
                        Case{u"99999999999999999999", kCalculatorTooLarge},
                        Case{u"-9223372036854775807-2", kCalculatorTooLarge},
                        Case{u"9223372036854775807+1-1", kCalculatorTooLarge}}) {
    DrillRun r;
    r.w.docText = QStringLiteral("前文\r\n");
    r.w.showDoc();
    r.dlg.inputAnswers = {QString::fromUtf16(c.typed)};
    r.run(thjg_Click);
    EXPECT_EQ(r.w.docText, QStringLiteral("前文\r\n"));
    EXPECT_EQ(r.w.boxText(), QStringLiteral("前文\r\n"));
    EXPECT_EQ(r.dlg.messages, QStringList{c.message}) << QString::fromUtf16(c.typed).toStdString();
  }
}

TEST(FormulaCalculator, NextSectionStartsOnANewLine) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  r.dlg.inputAnswers = {QStringLiteral("3×4")};
  r.run(thjg_Click);
  r.draws({{4, 90, 10}});
  r.run(rkft4_Click, false);
  EXPECT_TRUE(r.w.docText.startsWith(QStringLiteral("3×4=12\r\n脱式计算下面各题\r\n")));
}

TEST(RoundedResultText, ExactValuesAndRoundedOnes) {
  struct Case {
    double v;
    const char16_t* want;
  };
  const Case cases[] = {
      {12, u"=12"},       {2.5, u"=2.5"},     {12.25, u"=12.25"}, {1, u"=1"},        {0.5, u"=0.50"},
      {0.04, u"=0.04"},   {0, u"=0.00"},      {-3, u"=-3.00"},    {-2.5, u"=-2.50"}, {1.0 / 3, u"≈0.33"},
      {2.0 / 3, u"≈0.67"}, {0.1 + 0.2, u"≈0.30"}, {76.835, u"≈76.84"}, {-1.0 / 3, u"≈-0.33"},
  };
  for (const Case& c : cases) EXPECT_EQ(roundedResultText(c.v), QString::fromUtf16(c.want)) << c.v;
}

TEST(OneNumberFivePlacements, WholeNumberSection) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  r.draws({{4, 90, 10}});  // below the range: drawn as 10
  r.run(rkft4_Click);
  const QStringList shown = {u"10+10×10-10"_qs, u"(10+10)×10-10"_qs, u"(10+10)×(10-10)"_qs, u"10+10×(10-10)"_qs,
                             u"10+(10×10-10)"_qs};
  const QStringList values = {u"100"_qs, u"190"_qs, u"0"_qs, u"10"_qs, u"100"_qs};
  QString want = QStringLiteral("脱式计算下面各题\r\n");
  for (const QString& s : shown) want += padTo(s, 25);
  want += QStringLiteral("\r\n参考答案\r\n");
  for (int k = 0; k < 5; ++k) want += padTo(shown[k] + "=" + values[k], 24);
  want += CRLF;
  EXPECT_EQ(r.w.docText, want);
  // Element 0 keeps the number, the key lines and the values.
  EXPECT_EQ(r.w.itemNum[1][0].text(), QStringLiteral("10"));
  EXPECT_EQ(r.w.itemText[2][0].text(), QStringLiteral("(10+10)×10-10=190"));
  EXPECT_EQ(r.w.itemNum[7][0].number(), 190);
  EXPECT_EQ(r.w.itemNum[6][0].number(), 10);
}

TEST(OneNumberFivePlacements, DecimalValuesWithoutPattern) {
  const NumberMode nm = numberModeFromText(QStringLiteral("小数"));
  DrillRun r(nm);
  r.draws({{37, 90, 10}});
  r.run(rkft4_Click, false);
  // After Cancel the stored texts are the evaluation texts.
  EXPECT_EQ(r.w.itemText[1][0].text(), QStringLiteral("3.7+3.7*3.7-3.7"));
  DrillRun ok(nm);
  ok.draws({{37, 90, 10}});
  ok.run(rkft4_Click);
  EXPECT_EQ(ok.w.itemText[1][0].text(), QStringLiteral("3.7+3.7×3.7-3.7=13.69"));
  EXPECT_EQ(ok.w.itemText[3][0].text(), QStringLiteral("(3.7+3.7)×(3.7-3.7)=0"));
  DrillRun widest(nm);
  widest.draws({{99, 90, 10}});
  widest.run(rkft4_Click);
  EXPECT_EQ(widest.w.itemText[2][0].text(), QStringLiteral("(9.9+9.9)×9.9-9.9=186.12"));
  EXPECT_EQ(widest.w.itemText[2][0].text().size(), 24);
}

}  // namespace
