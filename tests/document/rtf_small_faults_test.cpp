// Small faults of the file format, one case each: what a file holds is read, and what is read is
// saved so that it reads back the same and saves byte-equal; what cannot be kept is counted.
#include "document/cellcolumns.h"
#include "document/rtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// A paragraph as the document holds it: its text, its cells per row (0: none), its heading level
// (0: none) and the prefix its list shows before the number (none outside a list).
struct Para {
  QString text{};
  int rows = 0;
  int heading = 0;
  std::optional<QString> listPrefix{};
  bool operator==(const Para&) const = default;
};

void PrintTo(const Para& p, std::ostream* os) {
  *os << '"' << p.text.toStdString() << "\" rows " << p.rows << " heading " << p.heading;
  if (p.listPrefix) *os << " list prefix \"" << p.listPrefix->toStdString() << '"';
}

std::vector<Para> paragraphsOf(const QTextDocument& doc) {
  std::vector<Para> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    Para p{b.text(), blockRows(b), b.blockFormat().headingLevel(), {}};
    if (const QTextList* l = b.textList()) p.listPrefix = l->format().numberPrefix();
    out.push_back(p);
  }
  return out;
}

struct Fault {
  const char* what;
  QByteArray file;           // as another program (or an older save) wrote it
  std::vector<Para> read;    // the paragraphs it opens as
  int tablesLost = 0;        // tables counted lost when it is read
  QByteArray saved;          // what its save must hold
};

const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 Noto Sans Mono CJK SC;}}";

// A list whose one level's text holds control characters beside its number: a vertical tab and a
// unit separator before it, a paragraph separator, a line separator and a next-line sign after it.
const QByteArray kControlLevel =
    kHead +
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext \\'07\\'0b(\\'1f"
    "\\'00)\\u8233 ?\\u8232 ?\\u133 ?;}{\\levelnumbers\\'04;}\\fi-360\\li720}\\listid9}}"
    "{\\*\\listoverridetable{\\listoverride\\listid9\\listoverridecount0\\ls1}}"
    "\\pard\\ls1\\ilvl0\\li720\\fi-360 one\\par two\\par}";

const std::vector<Fault> kFaults = {
    {"a row paragraph of one cell keeps its row mark",
     kHead + "{\\*\\kvlastrow1}\\trowd\\cellx8640\n\\pard\\intbl x=12+7k      \\cell \\row\n}",
     {{QStringLiteral("x=12+7k      "), 1}},
     0,
     "{\\*\\kvlastrow1}"},
    {"rows of one cell each, among other paragraphs",
     kHead + "\\pard \\u35299?\\par{\\*\\kvrow1}\\trowd\\cellx8640\n\\pard\\intbl 41\\'a1\\'c169=     \\cell \\row\n"
             "{\\*\\kvlastrow1}\\trowd\\cellx8640\n\\pard\\intbl 410\\'a1\\'c169=    \\cell \\row\n\\pard after\\par}",
     {{QStringLiteral("解")}, {QStringLiteral("41×69=     410×69=    "), 1}, {QStringLiteral("after")}},
     0,
     "{\\*\\kvrow1}"},
    {"a list level text with control characters",
     kControlLevel,
     {{QStringLiteral("one"), 0, 0, QStringLiteral("(")}, {QStringLiteral("two"), 0, 0, QStringLiteral("(")}},
     0,
     "{\\leveltext \\'03(\\'00);}"},
    {"rows marked \\kvrow with no last mark, then text",
     kHead + "{\\*\\kvrow2}\\trowd\\cellx4320\\cellx8640\n\\pard\\intbl a   \\cell b   \\cell \\row\n\\pard c\\par}",
     {{QStringLiteral("a   b   c")}},
     1,
     "a   b   c\\par"},
    {"rows marked \\kvrow with no last mark, then the file's end",
     kHead + "{\\*\\kvrow2}\\trowd\\cellx4320\\cellx8640\n\\pard\\intbl a   \\cell b   \\cell \\row\n}",
     {{QStringLiteral("a   b   ")}},
     1,
     "a   b   \\par"},
    {"rows marked \\kvrow with no last mark, then another program's table",
     kHead + "{\\*\\kvrow2}\\trowd\\cellx4320\\cellx8640\n\\pard\\intbl a   \\cell b   \\cell \\row\n"
             "\\trowd\\cellx1000\\pard\\intbl c\\cell\\row\n}",
     {{QStringLiteral("a   b   c\t")}},
     2,
     "a   b   c\\tab "},
    {"a heading's outline level",
     kHead + "\\pard\\outlinelevel0\\b \\u31532?\\u19968?\\u31456?\\par\\pard\\outlinelevel2 \\u23567?\\u33410?\\par"
             "\\pard\\outlinelevel9 \\u27491?\\u25991?\\par}",
     {{QStringLiteral("第一章"), 0, 1}, {QStringLiteral("小节"), 0, 3}, {QStringLiteral("正文")}},
     0,
     "\\pard\\outlinelevel2 "},
    {"a sheet that names no page",
     kHead + "\\pard \\'bf\\'da\\'cb\\'e3\\par}",
     {{QStringLiteral("口算")}},
     0,
     "\\paperw11906\\paperh16838\\margl850\\margr850\\margt850\\margb850"},
};

TEST(RtfSmallFaults, EachIsReadSavedAndReadBackTheSame) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.what);
    QTextDocument doc;
    const auto read = readRtf(f.file, doc);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(paragraphsOf(doc), f.read);
    EXPECT_EQ(read->tables, f.tablesLost);
    // Nothing else is counted lost: the tables are the only loss these files have.
    RtfLosses others = *read;
    others.tables = 0;
    EXPECT_FALSE(others.any()) << rtfLossMessage(others).toStdString();
    if (f.tablesLost > 0) {
      EXPECT_TRUE(rtfLossMessage(*read).contains(QStringLiteral("表格")));
    }

    const QByteArray saved = writeRtf(doc);
    EXPECT_TRUE(saved.contains(f.saved)) << saved.toStdString();
    QTextDocument back;
    const auto again = readRtf(saved, back);
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->any()) << rtfLossMessage(*again).toStdString();
    EXPECT_EQ(paragraphsOf(back), f.read);
    EXPECT_EQ(writeRtf(back), saved);
  }
}

}  // namespace
}  // namespace kv
