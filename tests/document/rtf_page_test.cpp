// The page a file was made for (size, margins, orientation) is kept with the document and written
// back; a page the document cannot keep is counted.
#include "document/rtf.h"
#include "support/testdata.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kv {

void PrintTo(const RtfPage& p, std::ostream* os) {
  *os << p.width << 'x' << p.height << " margins " << p.left << ',' << p.right << ',' << p.top << ',' << p.bottom
      << (p.landscape ? " landscape" : "");
}

namespace {

using test::dataFile;

struct Read {
  std::optional<RtfPage> page;
  RtfLosses losses;
};

Read readPage(const QByteArray& rtf) {
  QTextDocument doc;
  const auto read = readRtf(rtf, doc);
  EXPECT_TRUE(read.has_value()) << rtf.toStdString();
  return {documentPage(doc), read.value_or(RtfLosses{})};
}

constexpr RtfPage kA4{11906, 16838, 1417, 1417, 1134, 1134, false};

TEST(RtfPage, ThePageWordsOfTheDocumentAndOfItsSectionAreKept) {
  struct Case {
    const char* what;
    QByteArray words;
    std::optional<RtfPage> page;
  };
  const Case cases[] = {
      {"none", "", std::nullopt},
      {"the document's", "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1134\\margb1134", kA4},
      {"a section's only", "\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1417\\margrsxn1417\\margtsxn1134\\margbsxn1134",
       kA4},
      {"a section's over the document's", "\\paperw12240\\paperh15840\\sectd\\pgwsxn11906\\pghsxn16838"
                                          "\\marglsxn1417\\margrsxn1417\\margtsxn1134\\margbsxn1134",
       kA4},
      {"RTF's own margins where none are given", "\\paperw11906\\paperh16838",
       RtfPage{11906, 16838, 1800, 1800, 1440, 1440, false}},
      {"turned", "\\landscape\\paperw16838\\paperh11906", RtfPage{16838, 11906, 1800, 1800, 1440, 1440, true}},
      {"a turned section", "\\paperw16838\\paperh11906\\sectd\\lndscpsxn",
       RtfPage{16838, 11906, 1800, 1800, 1440, 1440, true}},
      {"\\sectd goes back to the document's", "\\paperw11906\\paperh16838\\pgwsxn5000\\sectd",
       RtfPage{11906, 16838, 1800, 1800, 1440, 1440, false}},
      {"Word's exact top margin", "\\paperw11906\\paperh16838\\margt-1134",
       RtfPage{11906, 16838, 1800, 1800, -1134, 1440, false}},
  };
  for (const Case& c : cases) {
    const Read r = readPage("{\\rtf1\\ansi" + c.words + " text\\par}");
    EXPECT_EQ(r.page, c.page) << c.what;
    EXPECT_FALSE(r.losses.any()) << c.what;
  }
}

TEST(RtfPage, APageTheDocumentCannotKeepIsCounted) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"a second section on another page", "\\paperw11906\\paperh16838 one\\sect\\sectd\\lndscpsxn two\\par"},
      {"a page no wider than its margins", "\\paperw2000\\margl1000\\margr1000 text\\par"},
      {"no page at all", "\\paperw0\\paperh0 text\\par"},
      {"a negative size", "\\paperw-11906 text\\par"},
      {"a page miles long", "\\paperh2147483647 text\\par"},
  };
  for (const auto& [what, body] : cases) {
    const Read r = readPage("{\\rtf1\\ansi" + body + "}");
    EXPECT_EQ(r.page, std::nullopt) << what;
    EXPECT_TRUE(r.losses.page) << what;
    EXPECT_EQ(rtfLossMessage(r.losses), QStringLiteral("页面大小和页边距无法保留，保存时将丢失。\n"
                                                       "保存文件时将请您另选文件名，以免覆盖原文件。"))
        << what;
  }
  // Text in columns is counted as the page is: the document shows one column, and a save would
  // lose the others without a word.  One column is no loss.
  const Read columns = readPage("{\\rtf1\\ansi\\paperw11906\\paperh16838\\sectd\\cols2\\colsx708 one\\column two\\par}");
  EXPECT_EQ(columns.page, (RtfPage{11906, 16838, 1800, 1800, 1440, 1440, false}));
  EXPECT_EQ(rtfLossMessage(columns.losses), QStringLiteral("分栏排版无法保留，保存时将改为不分栏。\n"
                                                           "保存文件时将请您另选文件名，以免覆盖原文件。"));
  EXPECT_FALSE(readPage("{\\rtf1\\ansi\\sectd\\cols1 one\\par}").losses.any());
  // Sections on one page are one page.
  const Read same = readPage("{\\rtf1\\ansi\\paperw11906\\paperh16838 one\\sect\\sectd two\\par}");
  EXPECT_FALSE(same.losses.any());
  EXPECT_EQ(same.page, (RtfPage{11906, 16838, 1800, 1800, 1440, 1440, false}));
}

// Random pages, given as the document's words, a section's or both in any order, come back from a
// save unchanged; a document without a page writes none.
TEST(RtfPage, APageReadIsWrittenBackAsRead) {
  std::mt19937 rng(1213);
  auto draw = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    RtfPage p;
    p.width = draw(1440, 31680);
    p.height = draw(1440, 31680);
    p.left = draw(0, p.width / 3);
    p.right = draw(0, p.width / 3);
    p.top = draw(-p.height / 3, p.height / 3);
    p.bottom = draw(0, p.height / 3);
    p.landscape = draw(0, 1) == 1;
    const QByteArray values[] = {QByteArray::number(p.width), QByteArray::number(p.height), QByteArray::number(p.left),
                                 QByteArray::number(p.right), QByteArray::number(p.top), QByteArray::number(p.bottom)};
    const char* docWords[] = {"paperw", "paperh", "margl", "margr", "margt", "margb"};
    const char* sectWords[] = {"pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn"};
    QByteArray words;
    const int form = draw(0, 2);  // the document's, a section's, or the section's over other values
    if (form == 2) words += "\\paperw12240\\paperh15840\\margl1\\margr2\\margt3\\margb4";
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    std::shuffle(order.begin(), order.end(), rng);
    if (form != 0) words += "\\sectd";
    for (int s : order) words += '\\' + QByteArray(form == 0 ? docWords[s] : sectWords[s]) + values[s];
    if (p.landscape) words += form == 0 ? "\\landscape" : "\\lndscpsxn";
    QTextDocument first;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi" + words + " \\u20013?\\par}", first));
    ASSERT_EQ(documentPage(first), p) << words.toStdString();
    QTextDocument second;
    const auto again = readRtf(writeRtf(first), second);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->any());
    EXPECT_EQ(documentPage(second), p) << words.toStdString();
  }
}

// A sheet the program made names the page it prints on (A4 upright, 15 mm margins), so that another
// program lays it out on A4, not on its own default (US Letter); read back, that is its page.
TEST(RtfPage, ASheetOfTheProgramNamesThePageItIsPrintedOn) {
  QTextDocument plain;
  plain.setPlainText(QStringLiteral("口算"));
  const QByteArray rtf = writeRtf(plain);
  EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16838\\margl850\\margr850\\margt850\\margb850\\viewkind4"))
      << rtf.toStdString();
  QTextDocument back;
  const auto read = readRtf(rtf, back);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->any());
  EXPECT_EQ(documentPage(back), kPrintedPage);
  EXPECT_EQ(writeRtf(back), rtf);
  // 15 mm of the 210 × 297 mm sheet, to the twip.
  EXPECT_EQ(kPrintedPage.width, std::lround(210 / 25.4 * 1440));
  EXPECT_EQ(kPrintedPage.height, std::lround(297 / 25.4 * 1440));
  EXPECT_EQ(kPrintedPage.left, std::lround(15 / 25.4 * 1440));
}

// Files LibreOffice wrote (a title and a numbered list typed as text; the same turned; a heading and
// a list of its own).
TEST(RtfPage, LibreOfficeFilesKeepTheirPage) {
  const Read sheet = readPage(dataFile("libreoffice_sheet.rtf"));
  EXPECT_FALSE(sheet.losses.any()) << rtfLossMessage(sheet.losses).toStdString();
  EXPECT_EQ(sheet.page, kA4);
  const Read turned = readPage(dataFile("libreoffice_landscape.rtf"));
  EXPECT_FALSE(turned.losses.any()) << rtfLossMessage(turned.losses).toStdString();
  EXPECT_EQ(turned.page, (RtfPage{16838, 11906, 1417, 1417, 1134, 1134, true}));
  const Read list = readPage(dataFile("libreoffice_list.rtf"));
  EXPECT_FALSE(list.losses.any()) << rtfLossMessage(list.losses).toStdString();
  EXPECT_EQ(list.page, kA4);
}

}  // namespace
}  // namespace kv
