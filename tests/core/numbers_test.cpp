/*
 * Tests the helpers that turn numbers into text and back: float and double texts with an optional
 * leading zero, fixed-decimal patterns, read-back, val, half-even rounding, padding, random draws
 * in a range, decimal runs and CR LF handling. One test moves LC_NUMERIC to a comma locale,
 * compiling one when none is installed, to show the texts keep the decimal point.
 */
#include "core/evaluator.h"
#include "core/numbers.h"
#include "core/resulttext.h"
#include "support/childprocess.h"
#include "support/scriptedrandom.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <limits>
#include <string>

using namespace kv;

TEST(NumberText, SingleAndDoubleDigits) {
  struct Case { QString got, want; };
  const float third = 100.0f / 3.0f;
  const double mix = 3.7 + 3.7 * 3.7 - 3.7;
  // singleText keeps float precision, so 100/3 shows seven digits. doubleText gives 0.3 for
  // 0.1+0.2, fewer digits than the double holds. Neither uses exponent form (1e-5 gives 0.00001,
  // 123456789012 prints in full).
  const Case cases[] = {
      {singleText(4.3f), "4.3"},
      {singleText(third), "33.33333"},
      {doubleText(mix), "13.69"},
      {doubleText(0.1 + 0.2), "0.3"},
      {doubleText(0.5), "0.5"},
      {doubleText(0.5, LeadingZero::No), ".5"},
      {singleText(-0.25f, LeadingZero::No), "-.25"},
      {singleText(90000.0f), "90000"},
      {doubleText(1234567.5), "1234567.5"},
      {doubleText(0.0), "0"},
      {doubleText(-12.0), "-12"},
      {singleText(0.1f + 0.2f), "0.3"},
      {doubleText(1e-5), "0.00001"},
      {doubleText(123456789012.0), "123456789012"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NumberText, FixedPatternsJudgeTheHalfOnDecimalText) {
  struct Case { QString got, want; };
  // The double nearest 2.675 lies below it, yet 2.68 comes out: the half is judged on the decimal
  // text and rounds away from zero (-2.5 gives -3). 9.995 carries to 10.00, and -0.001 loses its
  // minus.
  const Case cases[] = {
      {fixedText(2.675, 2), "2.68"},
      {fixedText(76.835, 2), "76.84"},
      {fixedTextSingle(430.0f / 100.0f, 2), "4.30"},
      {fixedText(0.005, 2), "0.01"},
      {fixedText(0.004, 2), "0.00"},
      {fixedText(-2.5, 0), "-3"},
      {fixedText(2.5, 0), "3"},
      {fixedText(9.995, 2), "10.00"},
      {fixedText(0.0, 1), "0.0"},
      {fixedText(12.0, 0), "12"},
      {fixedText(0.25, 1), "0.3"},
      {formatPattern(1.0 / 3.0, "0.000"), "0.333"},
      {fixedTextSingle(999.0f / 100.0f, 2), "9.99"},
      {fixedText(-0.001, 2), "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NumberText, ReadBackDropsZeros) {
  // readBack parses the text, dropping zeros, and gives 0 for non-numbers; roundThrough(2.675, 2)
  // rounds by way of that text to 2.68.
  EXPECT_EQ(doubleText(readBack(fixedTextSingle(4.3f, 2))), "4.3");
  EXPECT_EQ(readBack("4.30"), 4.3);
  EXPECT_EQ(readBack("abc"), 0.0);
  EXPECT_EQ(roundThrough(2.675, 2), 2.68);
}

TEST(NumberText, ValReadsTheLongestPrefix) {
  // val skips leading blanks and reads the longest number prefix: a second point ends it, and an e
  // without digits is ignored (2e gives 2).
  EXPECT_EQ(val("  12.5abc"), 12.5);
  EXPECT_EQ(val("-3"), -3.0);
  EXPECT_EQ(val("x12"), 0.0);
  EXPECT_EQ(val(""), 0.0);
  EXPECT_EQ(val("1.2.3"), 1.2);
  EXPECT_EQ(val("2e3"), 2000.0);
  EXPECT_EQ(val("2e"), 2.0);
}

TEST(NumberText, HalvesGoToEven) {
  // Unlike fixedText, halves go to the even neighbour, so -2.5 gives -2.
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(2.51), 3);
  EXPECT_EQ(roundHalfEven(7.49), 7);
}

TEST(NumberText, PaddingNeverGoesNegative) {
  // Width counts characters ("＝12" is three, so two spaces make five); a longer text isn't cut,
  // and a negative count gives no blanks.
  EXPECT_EQ(padTo("＝12", 5), "＝12  ");
  EXPECT_EQ(padTo("123456", 3), "123456");
  EXPECT_EQ(blanks(-4), "");
}

TEST(RandomDraw, StaysInItsRange) {
  // r of 0 gives the low end 100, and r near or exactly 1 gives 999, so the draw never passes
  // low+span-1; rFor gives the r that draws 430.
  EXPECT_EQ(drawFrom(0.0, 900, 100), 100);
  EXPECT_EQ(drawFrom(0.9999999999, 900, 100), 999);
  EXPECT_EQ(drawFrom(1.0, 900, 100), 999);
  EXPECT_EQ(drawFrom(test::rFor(430, 900, 100), 900, 100), 430);
  EngineRandom e(7);
  for (int i = 0; i < 10000; ++i) {
    double r = e.next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

TEST(RandomDraw, ReseedMovesOn) {
  EngineRandom a(1), b(1);
  a.reseed();
  // After a reseed the sequence does not restart at the seed's first value.
  EXPECT_NE(a.next(), EngineRandom(1).next());
  (void)b;
}

namespace {
// Switches LC_NUMERIC to a locale whose decimal sign is a comma: an installed one, else one
// compiled into a temporary folder from the system's locale sources.  False when neither exists.
bool useCommaLocale(QTemporaryDir& dir) {
  // Installed locales are tried first, since setlocale fails without changing anything when a name
  // is missing.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  // Otherwise de_DE is compiled from the system's locale sources with localedef; either being
  // absent ends the attempt.
  if (!dir.isValid() || !QFile::exists("/usr/share/i18n/locales/de_DE")) return false;
  const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
  if (localedef.isEmpty()) return false;
  test::Child compile(QFile::encodeName(localedef).toStdString(),
                      {"-i", "de_DE", "-f", "UTF-8", QFile::encodeName(dir.filePath("de_DE.UTF-8")).toStdString()},
                      test::environmentWith({}), dir.filePath("localedef.log"));
  // It compiles the locale in a few seconds; one that hangs is killed after ten minutes' looks.
  if (compile.wait(30000) != std::optional<int>(0)) return false;
  // LOCPATH sends glibc's setlocale to the compiled folder; once the locale is set, unsetting it
  // does not undo it.
  setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
  const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return ok;
}
}  // namespace

// QApplication takes the user's locale for the C library; where the decimal sign is a comma the
// number texts must still use the point, and read back the same.
TEST(NumberText, IndependentOfTheUserLocale) {
  // The current LC_NUMERIC name is saved so the end of the test can put it back.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  QTemporaryDir dir;
  if (!useCommaLocale(dir)) GTEST_SKIP() << "no locale with a decimal comma is available";
  // Checking the comma first shows the assertions below really run under a comma locale.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(doubleText(13.69), "13.69");
  EXPECT_EQ(singleText(100.0f / 3.0f), "33.33333");
  EXPECT_EQ(fixedText(2.675, 2), "2.68");
  EXPECT_EQ(readBack("4.30"), 4.3);
  EXPECT_EQ(val("12.5abc"), 12.5);
  EXPECT_EQ(evaluate("0.1+0.2").value, 0.1 + 0.2);
  EXPECT_EQ(roundedResultText(2.5), "=2.5");
  std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(NumberText, NonFiniteValuesAreNotWrittenAsDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  // Infinities and NaN become words, never digit strings.
  EXPECT_EQ(doubleText(inf), "inf");
  EXPECT_EQ(doubleText(-inf), "-inf");
  EXPECT_EQ(singleText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(fixedText(-inf, 2), "-inf");
}

TEST(Numbers, DecimalRunEndsAtTheSecondPointOrTheFirstOtherCharacter) {
  struct Case { const char* text; qsizetype from, end; };
  // The end index is exclusive. A second point ends the run ("1.2.3" gives 3), as do an exponent
  // letter (007e3 gives 3) and a full-width digit; from selects where to begin.
  const Case cases[] = {{"12.5+1", 0, 4}, {"1.2.3", 0, 3}, {".5", 0, 2}, {".", 0, 1}, {"x12", 0, 0},
                        {"x12", 1, 3},    {"", 0, 0},       {"007e3", 0, 3}, {"1２", 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(decimalRunEnd(QString::fromUtf8(c.text), c.from), c.end) << c.text;
}

TEST(Numbers, LineFeedsStandForCrLfOnly) {
  // Only CR LF pairs become LF; a lone CR, a lone LF and an LF CR pair are left as they are.
  EXPECT_EQ(withLineFeeds(QStringLiteral("a\r\nb\r\n\r\nc")), QStringLiteral("a\nb\n\nc"));
  EXPECT_EQ(withLineFeeds(QStringLiteral("a\rb\nc\n\r")), QStringLiteral("a\rb\nc\n\r"));
}
