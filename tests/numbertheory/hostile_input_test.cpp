// Box texts found while fuzzing the workbench, replayed: every operation answers with a result
// or a refusal within a moment, on any text.
#include "numbertheory/workbench.h"

#include "support/scripted.h"
#include "support/cpuclock.h"


#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(HostileInput, EveryOperationAnswersAnyText) {
  const QString texts[] = {
      QString(),
      QStringLiteral("\u0000"),
      QStringLiteral("１２"),
      QStringLiteral("٣"),
      QString(QChar(0xD800)),
      QStringLiteral("-0"),
      QStringLiteral("+7"),
      QStringLiteral("0x1F"),
      QStringLiteral("1e9"),
      QStringLiteral("."),
      QStringLiteral("5."),
      QStringLiteral(".5"),
      QStringLiteral("-"),
      QStringLiteral("--5"),
      QStringLiteral("00"),
      QStringLiteral("1\n2"),
      QStringLiteral("18446744073709551615"),
      QStringLiteral("999999999999999999"),
      QStringLiteral("32767"),
      QStringLiteral("32768"),
      QStringLiteral("-32768"),
      QStringLiteral("1" ) + QString(60, u'0'),
  };
  // Each of these codes is chosen directly with p_Click, without opening a drop-down first.
  const std::int16_t operations[] = {11, 12, 13, 14, 2, 31, 32, 33, 34, 35, 36, 4, 5};
  // Never set, so every job runs to its end and the bound below measures a full run.
  std::atomic<bool> cancel{false};
  for (const std::int16_t op : operations) {
    for (const QString& a : texts) {
      for (const QString& b : {QString(), QStringLiteral("3"), QStringLiteral("-32768"), QStringLiteral("999999999999999999")}) {
        SCOPED_TRACE(::testing::Message() << op << " " << a.left(20).toStdString() << " | " << b.toStdString());
        oipcl w;
        w.p_Click(op);
        // T1 and T4 both get the hostile text, so whichever box an operation reads sees it. T3
        // gets empty, small, most-negative 16-bit or eighteen-digit text.
        w.T1 = a;
        w.T3 = b;
        w.T4 = a;
        const auto job = w.job();
        // job() must give a callable for every chosen operation, whatever the boxes hold.
        ASSERT_TRUE(job);
        kv::testing::CpuClock clock;
        w.finish(job(&cancel));
        // Each run must stay below 1000 on CpuClock's count and leave text in T2, whether a result
        // or a refusal.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_FALSE(w.T2.isEmpty());
      }
    }
  }
}

TEST(HostileInput, DigitsOtherThanZeroToNineAreRefused) {
  // Fullwidth digits, Arabic-Indic digits and an embedded NUL are refused with the addend message
  // rather than read as numbers.
  for (const QString& typed : {QStringLiteral("１２"), QStringLiteral("٣"), QStringLiteral("1\u00002")}) {
    oipcl w;
    w.p_Click(32);
    w.T1 = typed;
    w.T3 = QStringLiteral("2");
    w.Command1_Click();
    EXPECT_EQ(w.T2, QStringLiteral("请重新输入加数！加数只能由数字0～9组成，不能有空格或其他符号。")) << typed.toStdString();
  }
}

}  // namespace
}  // namespace kv
