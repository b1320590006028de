// Lists: a file's numbered and bulleted lists read as the document's own lists, written back as lists
// that word processors and this reader read as the same lists; a level without a number is no list,
// and numbering the document cannot draw keeps its numbers as text, counted.
#include "document/rtf.h"

#include "support/casename.h"
#include "support/cpuclock.h"
#include "support/testdata.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

namespace kv {
namespace {

using test::dataFile;

// What a paragraph shows of its list: the list's kind and level and the number Qt draws for it.
struct Item {
  QString text;
  int style = 0;  // 0: no list
  int indent = 0;
  QString number;
  double left = 0, first = 0;
  bool operator==(const Item&) const = default;
};

void PrintTo(const Item& i, std::ostream* os) {
  *os << '"' << i.text.toStdString() << "\" style " << i.style << " indent " << i.indent << " number \""
      << i.number.toStdString() << "\" indents " << i.left << ',' << i.first;
}

std::vector<Item> items(const QTextDocument& doc) {
  std::vector<Item> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    Item i{b.text(), 0, 0, {}};
    if (const QTextList* l = b.textList()) {
      i.style = l->format().style();
      i.indent = l->format().indent();
      // A bullet is drawn as a shape: its text (the list's prefix and suffix) is not shown.
      if (i.style < QTextListFormat::ListSquare) i.number = l->itemText(b);
    }
    i.left = b.blockFormat().leftMargin();
    i.first = b.blockFormat().textIndent();
    out.push_back(i);
  }
  return out;
}

// A file of one list whose one level has `level` inside its \listlevel group, and three items.
QByteArray oneLevelFile(const QByteArray& level) {
  return "{\\rtf1\\ansi\\ansicpg1252{\\*\\listtable{\\list\\listtemplateid7{\\listlevel" + level +
         "\\fi-360\\li720}\\listid42}}{\\*\\listoverridetable{\\listoverride\\listid42\\listoverridecount0\\ls3}}"
         "\\pard\\ls3\\ilvl0\\li720\\fi-360{\\listtext\\pard\\plain 1.\\tab}one\\par"
         "{\\listtext\\pard\\plain 2.\\tab}two\\par\\pard after\\par"
         "\\pard\\ls3\\ilvl0\\li720\\fi-360{\\listtext\\pard\\plain 3.\\tab}three\\par}";
}

struct KindCase {
  const char* what;
  QByteArray level;
  int style;  // 0: not kept
  QString prefix, suffix;
  bool lost;
};

class RtfListKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(RtfListKinds, ALevelIsReadAsTheListItShows) {
  const KindCase& c = GetParam();
  QTextDocument doc;
  const auto read = readRtf(oneLevelFile(c.level), doc);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lists, c.lost ? 3 : 0);
  const std::vector<Item> got = items(doc);
  ASSERT_EQ(got.size(), 4U);
  const QString kept[] = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("after"),
                          QStringLiteral("three")};
  for (std::size_t i = 0; i < got.size(); ++i) {
    const bool item = i != 2;
    if (c.lost) {
      // The numbers stay as the file wrote them, in the text.
      if (item) {
        EXPECT_TRUE(got[i].text.endsWith(u'\t' + kept[i])) << got[i].text.toStdString();
      }
      EXPECT_EQ(got[i].style, 0);
      continue;
    }
    EXPECT_EQ(got[i].text, kept[i]);
    EXPECT_EQ(got[i].style, item ? c.style : 0) << i;
    if (!item || c.style == 0) continue;
    EXPECT_EQ(got[i].indent, 1);
    EXPECT_DOUBLE_EQ(got[i].left, 0);
    EXPECT_DOUBLE_EQ(got[i].first, 0);
  }
  if (c.style == 0 || c.lost) return;
  const QTextListFormat f = doc.begin().textList()->format();
  const bool bullet = c.style <= QTextListFormat::ListDisc && c.style >= QTextListFormat::ListSquare;
  if (!bullet) {
    EXPECT_EQ(f.numberPrefix(), c.prefix);
    EXPECT_EQ(f.numberSuffix(), c.suffix);
  }
  // The paragraph between the items does not break the list: its third item is numbered 3.
  EXPECT_EQ(doc.lastBlock().textList(), doc.begin().textList());
}

const KindCase kKinds[] = {
    {"decimal dot", "\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}",
     QTextListFormat::ListDecimal, "", ".", false},
    {"decimal in brackets", "\\levelnfc0\\levelstartat1{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}",
     QTextListFormat::ListDecimal, "(", ")", false},
    {"Chinese comma", "\\levelnfc0{\\leveltext\\'02\\'00\\u12289 ?;}", QTextListFormat::ListDecimal, "",
     QStringLiteral("、"), false},
    {"lower letters", "\\levelnfc4{\\leveltext\\'02\\'00);}", QTextListFormat::ListLowerAlpha, "", ")", false},
    {"upper letters by nfcn", "\\levelnfc0\\levelnfcn3{\\leveltext\\'02\\'00.;}", QTextListFormat::ListUpperAlpha, "",
     ".", false},
    {"lower roman", "\\levelnfc2{\\leveltext\\'02\\'00.;}", QTextListFormat::ListLowerRoman, "", ".", false},
    {"upper roman bare", "\\levelnfc1{\\leveltext\\'01\\'00;}", QTextListFormat::ListUpperRoman, "", "", false},
    {"bullet", "\\levelnfc23{\\leveltext\\'01\\u8226 ?;}", QTextListFormat::ListDisc, "", "", false},
    {"Symbol bullet", "\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}", QTextListFormat::ListDisc, "", "", false},
    {"Courier circle", "\\levelnfc23{\\leveltext\\'01o;}", QTextListFormat::ListCircle, "", "", false},
    {"Wingdings square", "\\levelnfc23{\\leveltext\\'01\\u-3929 ?;}", QTextListFormat::ListSquare, "", "", false},
    {"code page bullet", "\\levelnfc23{\\leveltext\\'01\\'95;}", QTextListFormat::ListDisc, "", "", false},
    {"no number", "\\levelnfc255{\\leveltext\\'00;}{\\levelnumbers;}", 0, "", "", false},
    {"bullet of nothing", "\\levelnfc23{\\leveltext\\'01 ;}", 0, "", "", false},
    {"a tick", "\\levelnfc23{\\leveltext\\'01\\u10003 ?;}", 0, "", "", true},
    {"starts at 5", "\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}", 0, "", "", true},
    {"two levels in one", "\\levelnfc0{\\leveltext\\'04\\'01.\\'00.;}", 0, "", "", true},
    {"another level's number", "\\levelnfc0{\\leveltext\\'02\\'03.;}", 0, "", "", true},
    {"Chinese counting", "\\levelnfc35{\\leveltext\\'02\\'00.;}", 0, "", "", true},
    {"no text", "\\levelnfc0", 0, "", "", true},
    {"text too long", "\\levelnfc0{\\leveltext\\'28\\'00 this is a very long suffix beyond any number;}", 0, "", "",
     true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RtfListKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return test::caseName({QString::fromLatin1(info.param.what)}); });

// Random list tables of the levels above, lists and overrides missing or doubled, and paragraphs
// naming any of them at any level: each paragraph is the list its level shows, no list, or keeps its
// number as text, counted.
TEST(RtfLists, RandomListTablesReadAsTheirLevelsShow) {
  std::mt19937 rng(1213);
  for (int round = 0; round < 60; ++round) {
    struct Def {
      int id;
      std::vector<const KindCase*> levels;
    };
    std::vector<Def> defs;
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\*\\listtable";
    const int lists = static_cast<int>(rng() % 4);
    for (int i = 0; i < lists; ++i) {
      Def d{static_cast<int>(rng() % 5), {}};
      rtf += "{\\list\\listtemplateid" + QByteArray::number(static_cast<int>(rng() % 100));
      const int levels = static_cast<int>(rng() % 4);
      for (int k = 0; k < levels; ++k) {
        // Level k's own number: the table's texts number level 0.
        const KindCase* c = &kKinds[rng() % std::size(kKinds)];
        QByteArray level = c->level;
        level.replace("\\'00", "\\'0" + QByteArray::number(k));
        rtf += "{\\listlevel" + level + "\\li" + QByteArray::number(720 * (k + 1)) + "}";
        d.levels.push_back(c);
      }
      rtf += "\\listid" + QByteArray::number(d.id) + "}";
      defs.push_back(d);
    }
    rtf += "}{\\listoverridetable";
    std::map<int, int> idOfLs;
    for (int ls = 1; ls <= 4; ++ls) {
      if (rng() % 4 == 0) continue;
      const int id = static_cast<int>(rng() % 5);
      idOfLs.try_emplace(ls, id);
      rtf += "{\\listoverride\\listid" + QByteArray::number(id) + "\\listoverridecount0\\ls" + QByteArray::number(ls) + "}";
    }
    rtf += "}";
    std::vector<QString> wantText;
    std::vector<int> wantStyle;
    int wantLost = 0;
    const int paragraphs = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < paragraphs; ++i) {
      const QString text = QStringLiteral("p%1").arg(i);
      if (rng() % 4 == 0) {
        rtf += "\\pard " + text.toLatin1() + "\\par";
        wantText.push_back(text);
        wantStyle.push_back(0);
        continue;
      }
      const int ls = 1 + static_cast<int>(rng() % 4), level = static_cast<int>(rng() % 3);
      rtf += "\\pard\\ls" + QByteArray::number(ls) + "\\ilvl" + QByteArray::number(level) + "\\li" +
             QByteArray::number(720 * (level + 1)) + "{\\listtext\\pard\\plain #" + QByteArray::number(i) +
             "\\tab}" + text.toLatin1() + "\\par";
      // The first list of an id stands.
      const KindCase* c = nullptr;
      if (const auto id = idOfLs.find(ls); id != idOfLs.end())
        if (const auto d = std::ranges::find(defs, id->second, &Def::id); d != defs.end() && level < int(d->levels.size()))
          c = d->levels[level];
      const bool lost = !c || c->lost;
      wantLost += lost;
      wantText.push_back(lost ? QStringLiteral("#%1\t").arg(i) + text : text);
      wantStyle.push_back(lost ? 0 : c->style);
    }
    rtf += "}";
    QTextDocument doc;
    const auto read = readRtf(rtf, doc);
    ASSERT_TRUE(read) << rtf.toStdString();
    EXPECT_EQ(read->lists, wantLost) << rtf.toStdString();
    const std::vector<Item> got = items(doc);
    ASSERT_EQ(got.size(), wantText.size()) << rtf.toStdString();
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, wantText[i]) << i << ' ' << rtf.toStdString();
      EXPECT_EQ(got[i].style, wantStyle[i]) << i << ' ' << rtf.toStdString();
    }
  }
}

TEST(RtfLists, ListsTheFileDoesNotDefineKeepTheirNumbersAsText) {
  QTextDocument doc;
  const auto read = readRtf(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverridestartat"
      "\\levelstartat4}\\ls1}{\\listoverride\\listid9\\ls2}}"
      "\\pard\\ls1{\\listtext 4.\\tab}changed\\par\\pard\\ls2{\\listtext 1.\\tab}missing\\par"
      "\\pard\\ls5{\\listtext 1.\\tab}unnamed\\par\\pard\\ls1\\ilvl3{\\listtext 1.\\tab}deeper\\par}",
      doc);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lists, 4);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("4.\tchanged\n1.\tmissing\n1.\tunnamed\n1.\tdeeper"));
  for (const Item& i : items(doc)) EXPECT_EQ(i.style, 0);
}

// An older writer's numbering (\pn, as WordPad writes it) is a list too, its items one list while the
// numbering stays the same; one the document cannot draw keeps its numbers as text.
TEST(RtfLists, OlderNumberingIsReadAsLists) {
  QTextDocument doc;
  const auto read = readRtf(
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
      "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 dot\\par"
      "{\\pntext\\f1\\'B7\\tab}dot two\\par\\pard"
      "{\\pntext 1)\\tab}{\\*\\pn\\pnlvlbody\\pnstart1\\pnlcltr{\\pntxtb (}{\\pntxta )}}\\li360 first\\par"
      "{\\pntext 2)\\tab}{\\*\\pn\\pnlvlbody\\pnstart1\\pnlcltr{\\pntxtb (}{\\pntxta )}}second\\par\\pard"
      "{\\pntext i.\\tab}{\\*\\pn\\pnlvlbody\\pnlcrm{\\pntxta .}}roman\\par\\pard"
      "{\\pntext One\\tab}{\\*\\pn\\pnlvlbody\\pncard}words\\par\\pard"
      "{\\pntext 5.\\tab}{\\*\\pn\\pnlvlbody\\pnstart5\\pndec{\\pntxta .}}five\\par\\pard"
      "{\\pntext\\f1\\'A8\\tab}{\\*\\pn\\pnlvlblt\\pnf1}own sign\\par}",
      doc);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lists, 3);
  const std::vector<Item> want = {
      {QStringLiteral("dot"), QTextListFormat::ListDisc, 1, {}, 0, 0},
      {QStringLiteral("dot two"), QTextListFormat::ListDisc, 1, {}, 0, 0},
      {QStringLiteral("first"), QTextListFormat::ListLowerAlpha, 1, QStringLiteral("(a)"), 0, 0},
      {QStringLiteral("second"), QTextListFormat::ListLowerAlpha, 1, QStringLiteral("(b)"), 0, 0},
      {QStringLiteral("roman"), QTextListFormat::ListLowerRoman, 1, QStringLiteral("i."), 0, 0},
      {QStringLiteral("One\twords"), 0, 0, {}, 0, 0},
      {QStringLiteral("5.\tfive"), 0, 0, {}, 0, 0},
      {QStringLiteral("¨\town sign"), 0, 0, {}, 0, 0},
  };
  EXPECT_EQ(items(doc), want);
}

// LibreOffice's own file: a title in a heading style (whose outline level numbers nothing) and a
// bulleted list.
TEST(RtfLists, LibreOfficeTitleAndListReadAsTheyShow) {
  QTextDocument doc;
  const auto read = readRtf(dataFile("libreoffice_list.rtf"), doc);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->any()) << rtfLossMessage(*read).toStdString();
  const std::vector<Item> want = {
      {QStringLiteral("三年级口算练习"), 0, 0, {}},
      {QStringLiteral("请在下面写出得数。"), 0, 0, {}},
      {QStringLiteral("12+30="), QTextListFormat::ListDisc, 1, {}},
      {QStringLiteral("45−18="), QTextListFormat::ListDisc, 1, {}},
      {QStringLiteral("6×7="), QTextListFormat::ListDisc, 1, {}},
  };
  std::vector<Item> got = items(doc);
  EXPECT_EQ(got, want);
  QTextDocument again;
  const QByteArray written = writeRtf(doc);
  const auto reread = readRtf(written, again);
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->any());
  got = items(again);
  EXPECT_EQ(got, want);
  EXPECT_EQ(again.begin().next().next().textList(), again.lastBlock().textList());
}

// An item of a level starts the numbering of the levels under it again, as word processors number.
TEST(RtfLists, DeeperLevelsNumberAgainAfterAnItemAboveThem) {
  QByteArray levels;
  for (int k = 0; k < 9; ++k)
    levels += "{\\listlevel\\levelnfc" + QByteArray(k % 2 ? "4" : "0") + "{\\leveltext\\'02\\'0" +
              QByteArray::number(k) + ".;}\\li" + QByteArray::number(720 * (k + 1)) + "}";
  QTextDocument doc;
  const auto read = readRtf("{\\rtf1{\\*\\listtable{\\list" + levels +
                                "\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
                                "\\pard\\ls1\\ilvl0 A\\par\\pard\\ls1\\ilvl1\\li1440 a\\par b\\par"
                                "\\pard\\ls1\\ilvl0 B\\par\\pard\\ls1\\ilvl1\\li1800 c\\par}",
                            doc);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->any());
  std::vector<QString> numbers;
  for (const Item& i : items(doc)) numbers.push_back(i.number);
  EXPECT_EQ(numbers, (std::vector<QString>{"1.", "a.", "b.", "2.", "a."}));
  EXPECT_EQ(items(doc)[4].indent, 2);
  EXPECT_DOUBLE_EQ(items(doc)[4].left, 360 / 15.0);  // its own indent beyond the level's
}

// Documents of random lists of every kind the document draws, at several levels, between plain
// paragraphs: written and read again, every paragraph shows the same list, number and indents, and
// LibreOffice's listtext numbers are not read into the text.
TEST(RtfLists, RandomListsComeBackAsTheyWere) {
  std::mt19937 rng(20261213);
  const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListCircle,
                                           QTextListFormat::ListSquare,     QTextListFormat::ListDecimal,
                                           QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                                           QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};
  const QString signs[] = {"", ".", ")", "(", QStringLiteral("、"), QStringLiteral("第"), QStringLiteral("题"),
                           "-", "{", "\\", ";", " "};
  auto pick = [&](auto& from) -> const auto& { return from[rng() % std::size(from)]; };
  for (int round = 0; round < 40; ++round) {
    QTextDocument doc;
    QTextCursor c(&doc);
    std::vector<QTextList*> lists;
    const int paragraphs = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < paragraphs; ++i) {
      if (i > 0) c.insertBlock(QTextBlockFormat());
      c.insertText(QStringLiteral("第%1段 x").arg(i));
      QTextBlockFormat bf;
      if (rng() % 4 == 0) bf.setLeftMargin(24 * (rng() % 3));
      if (rng() % 4 == 0) bf.setTextIndent(rng() % 2 ? 24.0 : -24.0);
      c.setBlockFormat(bf);
      const unsigned choice = rng() % 4;
      if (choice == 0) continue;  // a plain paragraph
      if (choice == 1 && !lists.empty()) {
        pick(lists)->add(c.block());
        continue;
      }
      QTextListFormat f;
      f.setStyle(pick(styles));
      f.setIndent(1 + static_cast<int>(rng() % 4));
      // A list that names no prefix or suffix draws its own ("1.").
      if (rng() % 3 != 0) f.setNumberPrefix(pick(signs));
      if (rng() % 3 != 0) f.setNumberSuffix(pick(signs) + pick(signs));
      lists.push_back(c.createList(f));
    }
    const QByteArray written = writeRtf(doc);
    QTextDocument back;
    const auto read = readRtf(written, back);
    ASSERT_TRUE(read) << written.toStdString();
    EXPECT_FALSE(read->any()) << written.toStdString();
    const std::vector<Item> want = items(doc), got = items(back);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      Item w = want[i];
      // A hanging first line goes back at most to the paragraph's left edge.
      w.first = std::max(w.first, -w.left);
      EXPECT_EQ(got[i], w) << "round " << round << " paragraph " << i << '\n' << written.toStdString();
    }
    // Items of one list stay one list.
    for (QTextBlock a = doc.begin(), b = back.begin(); a.isValid(); a = a.next(), b = b.next())
      for (QTextBlock a2 = a.next(), b2 = b.next(); a2.isValid(); a2 = a2.next(), b2 = b2.next())
        if (a.textList() && a2.textList()) {
          EXPECT_EQ(a.textList() == a2.textList(), b.textList() == b2.textList()) << "round " << round;
        }
  }
}

TEST(RtfLists, ADocumentWithoutListsIsWrittenWithoutListTables) {
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("一\n二"));
  EXPECT_FALSE(writeRtf(doc).contains("list"));
}

// A list table of 100,000 lists, or of one list of 100,000 levels, and paragraphs naming them, costs
// no more memory or time than the tables' bounds allow.
TEST(RtfLists, HugeListTablesStayWithinTheReadersBounds) {
  QByteArray manyLists = "{\\rtf1{\\*\\listtable";
  for (int i = 1; i <= 100000; ++i)
    manyLists += "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid" + QByteArray::number(i) + "}";
  manyLists += "}{\\*\\listoverridetable";
  for (int i = 1; i <= 100000; ++i)
    manyLists += "{\\listoverride\\listid" + QByteArray::number(i) + "\\ls" + QByteArray::number(i) + "}";
  manyLists += "}";
  for (int i = 1; i <= 100000; i += 7) manyLists += "\\pard\\ls" + QByteArray::number(i) + " x\\par";
  manyLists += "}";
  QByteArray manyLevels = "{\\rtf1{\\*\\listtable{\\list";
  for (int i = 0; i < 100000; ++i) manyLevels += "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}";
  manyLevels += "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
  for (int i = 0; i < 100000; i += 7) manyLevels += "\\pard\\ls1\\ilvl" + QByteArray::number(i % 12) + " x\\par";
  manyLevels += "}";
  for (const QByteArray& file : {manyLists, manyLevels}) {
    kv::testing::CpuClock clock;
    QTextDocument doc;
    const auto read = readRtf(file, doc);
    ASSERT_TRUE(read);
    EXPECT_LT(clock.elapsed(), 3000);
    // Lists past the bound keep their numbers as text; the others are lists.
    int inLists = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) inLists += b.textList() != nullptr;
    EXPECT_GT(inLists, 0);
    EXPECT_EQ(inLists + read->lists, doc.blockCount());
  }
}

// One list of 20,000 items, numbered or bulleted, as a word processor writes it (each item's number
// also as \listtext, or not): read in time proportional to its items, each item showing the number
// it stands at, in a list or, past what one list of the document holds, as text.
TEST(RtfLists, ALongListIsReadInTimeProportionalToItsItems) {
  constexpr int kItems = 20000;
  struct Case {
    const char* what;
    QByteArray level;
    bool writtenNumbers;
    bool bullets;
  };
  const Case cases[] = {
      {"numbered, numbers written", "\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}", true, false},
      {"numbered, numbers not written", "\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}", false, false},
      {"bulleted", "\\levelnfc23{\\leveltext\\'01\\u8226 ?;}", true, true},
  };
  for (const Case& c : cases) {
    QByteArray rtf = "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel" + c.level +
                     "\\fi-360\\li720}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}";
    for (int i = 1; i <= kItems; ++i) {
      rtf += "\\pard\\ls1\\ilvl0\\fi-360\\li720 ";
      if (c.writtenNumbers)
        rtf += c.bullets ? QByteArray("{\\listtext \\u8226 ?\\tab}") : "{\\listtext " + QByteArray::number(i) + ".\\tab}";
      rtf += "item\\par\n";
    }
    rtf += "}";
    QTextDocument doc;
    kv::testing::CpuClock clock;
    const auto read = readRtf(rtf, doc);
    const long long ms = clock.elapsed();
    ASSERT_TRUE(read) << c.what;
    // Quadratic in the items, this took fourteen seconds.
    EXPECT_LT(ms, 3000) << c.what;
    std::printf("%s: %d items read in %lld ms of processor time\n", c.what, kItems, ms);
    int n = 0, asText = 0;
    for (QTextBlock b = doc.begin(); b.isValid() && b.length() > 1; b = b.next()) {
      ++n;
      const QTextList* list = b.textList();
      if (c.bullets) {
        ASSERT_NE(list, nullptr) << c.what << " item " << n;
        EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
        EXPECT_EQ(b.text(), QStringLiteral("item"));
        continue;
      }
      const QString shown = list ? list->itemText(b) + u'\t' + b.text() : b.text();
      ASSERT_EQ(shown, QString::number(n) + QStringLiteral(".\titem")) << c.what << " item " << n;
      asText += list == nullptr;
    }
    EXPECT_EQ(n, kItems) << c.what;
    EXPECT_EQ(read->lists, asText) << c.what;
    EXPECT_EQ(asText, c.bullets ? 0 : kItems - kMaxListItems) << c.what;
  }
}

}  // namespace
}  // namespace kv
