// Relation fill-in: each kind's problem and key sentence, to the character.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {

// One fill-in example: the number mode text, the two drawn values, the kind picked for every item,
// and the exact problem and key cells expected for that kind.
struct FillCase {
  const char16_t* mode;
  long long a, b;  // drawn 10 .. 99 (tenths in decimal mode)
  int kind;
  const char16_t* problem;
  const char16_t* key;
};

// Worked row: kind 1 with 23 and 57 shows 23+57=80 with 57 blanked; kind 6 in decimal mode shows
// the product 2.3×4.5=10.35 as the dividend.
const FillCase kCases[] = {
    {u"整数", 23, 57, 1, u"23 + (  )  =80", u"23 + (57)  =80"},
    {u"整数", 23, 57, 2, u"80 - (  )  =57", u"80 - (23)  =57"},
    {u"整数", 23, 57, 3, u"(  ) - 23= 57", u"(80)-23=57"},
    {u"整数", 12, 34, 4, u"12 × (  )  =408", u"12 × (34)  =408"},
    {u"整数", 12, 34, 5, u"408 ÷ (  )  =34", u"408 ÷ (12)  =34"},
    {u"整数", 12, 34, 6, u"(  ) ÷ 12= 34", u"(408)÷12=34"},
    // Decimal sums and products are written without trailing zeros.
    {u"小数", 34, 56, 1, u"3.4 + (  )  =9", u"3.4 + (5.6)  =9"},
    {u"小数", 25, 40, 4, u"2.5 × (  )  =10", u"2.5 × (4)  =10"},
    {u"小数", 23, 45, 6, u"(  ) ÷ 2.3= 4.5", u"(10.35)÷2.3=4.5"},
};

TEST(RelationFillIn, EachKindToTheCharacter) {
  for (const FillCase& c : kCases) {
    const NumberMode nm = numberModeFromText(QString::fromUtf16(c.mode));
    DrillRun r(nm);
    // The pair a, b is scripted for 20 items, then the kind is scripted 20 times, so all 20 items
    // show the same problem.
    r.draws({{c.a, 90, 10}, {c.b, 90, 10}}, 20);
    for (int i = 0; i < 20; ++i) r.rnd.pushDraw(c.kind, 6, 1);
    r.run(utfp_Click);
    const QString problem = QString::fromUtf16(c.problem);
    const QString key = QString::fromUtf16(c.key);
    QString want = QStringLiteral("根据加减法或乘除法的关系填空\r\n");
    // All 20 problem cells share one line at width 33, and the key line uses the same width.
    for (int i = 0; i < 20; ++i) want += padTo(problem, 33);
    want += QStringLiteral("\r\n参考答案\r\n");
    for (int i = 0; i < 20; ++i) want += padTo(key, 33);
    want += CRLF;
    EXPECT_EQ(r.w.docText, want) << c.kind;
    // Index 20 is the last item; its cells must match the single expected texts.
    EXPECT_EQ(r.w.itemText[1][20].text(), problem);
    EXPECT_EQ(r.w.itemText[2][20].text(), key);
  }
}

}  // namespace
