// A pasted page's reading before the parse takes out what Qt's parser would make a picture of, and
// nothing else, however the page spells it: held against the linked Qt's own parse on a generator of
// every element the reading's table names and every spelling of <img>; what it takes out comes back
// through the document's RTF, as the page worker's answer does.
#include "page/pageelements.h"
#include "page/pagescan.h"

#include "document/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <tuple>
#include <vector>

namespace kv {
namespace {

using namespace Qt::StringLiterals;

// A page of random pieces: text (with spaces of every kind, entities, characters of the marks' kind),
// inline and block elements, tables, elements the parser hides, comments, and <img> tags spelt every
// way a page may spell one (any case, any space the parser takes, attributes in any order, quoted or
// not, closed by "/>" or not) beside tags that only look like one.
QString randomPage(std::mt19937& rng) {
  const auto pick = [&rng](const std::vector<QString>& from) { return from[rng() % from.size()]; };
  const auto chance = [&rng](int in) { return rng() % in == 0; };
  const auto imageTag = [&] {
    QString t = QStringLiteral("<");
    if (chance(8)) t += pick({u" "_qs, u"\t"_qs, u"\n"_qs});
    for (const QChar c : QStringLiteral("img")) t += chance(2) ? c.toUpper() : c;
    if (chance(5)) return t + pick({u">"_qs, u"/>"_qs, u" >"_qs, u" />"_qs});
    const std::vector<QString> spaces{u" "_qs, u"\t"_qs, u"\n"_qs, u"\r"_qs, u"\u00A0"_qs, u"\u3000"_qs, u"\u2028"_qs, u"  "_qs};
    std::vector<QString> attributes{u"src"_qs, u"alt"_qs, u"width"_qs, u"title"_qs, u"height"_qs, u"style"_qs};
    std::shuffle(attributes.begin(), attributes.end(), rng);
    attributes.resize(1 + rng() % attributes.size());
    for (const QString& a : attributes) {
      t += pick(spaces);
      t += chance(3) ? a.toUpper() : a;
      QString value = a == u"src" ? pick({u"a.png"_qs, u"b c.png"_qs, u"x&amp;y.png"_qs, u"\u56fe.png"_qs})
                      : a == u"style" ? u"width:20px"_qs
                                      : pick({u"20"_qs, u"猫"_qs, u"a b"_qs});
      const QString quote = value.contains(u' ') || value.contains(u':') ? pick({u"\""_qs, u"'"_qs}) : pick({u"\""_qs, u"'"_qs, u""_qs});
      t += pick({u"="_qs, u" = "_qs, u"="_qs}) + quote + value + quote;
    }
    return t + pick({u">"_qs, u"/>"_qs, u" />"_qs, u">"_qs});
  };
  const std::vector<QString> texts{u"数学"_qs, u"abc"_qs, u" "_qs, u"  "_qs, u"\n"_qs, u"\t"_qs, u"\u3000"_qs, u"&amp;"_qs,
                                   u"&lt;"_qs, u"&nbsp;"_qs, u"&#20320;"_qs, u"&#xF8E5;"_qs, u"\uF8F0"_qs, u"\uF8E3\uF8F2"_qs,
                                   u"&emsp;"_qs, u"x&y"_qs, u"1 < 2"_qs, u"3>2"_qs, u"&copy;&and;"_qs};
  const std::vector<QString> others{
      u"<b>"_qs, u"</b>"_qs, u"<span style=\"font-size:14pt\">"_qs, u"</span>"_qs, u"<a href=x>"_qs, u"</a>"_qs,
      u"<p>"_qs, u"</p>"_qs, u"<div>"_qs, u"</div>"_qs, u"<h1>"_qs, u"</h1>"_qs, u"<li>"_qs, u"<ul>"_qs, u"</ul>"_qs,
      u"<br>"_qs, u"<hr>"_qs, u"<blockquote>"_qs, u"</blockquote>"_qs, u"<pre>"_qs, u"</pre>"_qs, u"<table>"_qs,
      u"<tr>"_qs, u"<td>"_qs, u"</td>"_qs, u"</tr>"_qs, u"</table>"_qs, u"<th>"_qs, u"<!-- x -->"_qs,
      u"<!-- <img src=a.png> -->"_qs, u"<!DOCTYPE html>"_qs, u"<title>题</title>"_qs,
      u"<script>x = 1 && 2;</script>"_qs, u"<style>p { margin: 0 }</style>"_qs,
      u"<head><meta charset=utf-8><img src=h.png></head>"_qs, u"<imgx src=a.png>"_qs, u"<img/src=a.png>"_qs,
      u"<i mg src=a.png>"_qs, u"<im&#103; src=a.png>"_qs, u"&lt;img src=a.png&gt;"_qs, u"< /p>"_qs, u"<dd>"_qs};
  // Every element the reading's table names (and one it does not), opened or closed, in any case,
  // with or without attributes, closed by "/>" or not.
  const auto element = [&] {
    const auto& kinds = pageelements::kKinds;
    QString name = rng() % 20 == 0 ? u"blink"_qs : QString::fromUtf16(kinds[rng() % std::size(kinds)].name);
    // What a browser reads as text is read so to its end tag, on purpose where the parser would not
    // (a tag in a script or a title is no tag, a '<' there no tag's start): those elements come
    // closed, holding text the two read alike.
    if (pageelements::rawTextOf(name) != pageelements::RawText::None)
      return u"<"_qs + name + u">"_qs + pick({u"数学"_qs, u"a b"_qs, u"&amp;"_qs}) + u"</"_qs + name + u">"_qs;
    if (chance(4)) name = name.toUpper();
    if (chance(3)) return u"</"_qs + name + u">"_qs;
    QString t = u"<"_qs + name;
    if (chance(3)) t += pick({u" style=\"color:red\""_qs, u" align=center"_qs, u" class='x'"_qs, u" width=20"_qs});
    return t + pick({u">"_qs, u">"_qs, u"/>"_qs});
  };
  QString page;
  const int pieces = 10 + static_cast<int>(rng() % 40);
  for (int i = 0; i < pieces; ++i) {
    const unsigned what = rng() % 12;
    page += what < 3 ? imageTag() : what < 6 ? pick(texts) : what < 9 ? element() : pick(others);
  }
  return page;
}

// What a document shows of its text and pictures, its spaces and paragraph breaks left out.
QString shown(const QTextDocument& doc) {
  QString out;
  for (const QChar c : doc.toRawText())
    // A table's frame marks are no text shown (the document's RTF holds a table as its text).
    if (!c.isSpace() && c != QChar(0xFDD0) && c != QChar(0xFDD1)) out += c;
  return out;
}

int picturesIn(const QTextDocument& doc) {
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) n += it.fragment().length();
  return n;
}

void parse(QTextDocument& doc, const QString& html) {
  QTextCursor(&doc).insertFragment(QTextDocumentFragment::fromHtml(html, &doc));
}

// What the page worker's RTF of a parse gives read as the window reads it, its pictures put in as
// the reading comes to their marks.
bool readMarked(const QByteArray& rtf, QTextDocument& into, const std::vector<MarkedImage>& images) {
  return readRtf(rtf, into, RtfPictures::Show, nullptr, {}, {}, {},
                 [&images](QTextCursor& at, const QString& run, const QTextCharFormat& format) {
                   putMarkedRun(at, run, format, images);
                 })
      .has_value();
}

// The reading's pictures put back into what Qt's parse made of the HTML with their marks, once as
// parsed and once through the document's RTF (as the page worker sends it and the window reads it).
void checkAgainstQt(const QString& page) {
  SCOPED_TRACE(page.toStdString());
  QTextDocument asQt;
  parse(asQt, page);
  const PageScan scan = scanPage(page);
  ASSERT_FALSE(scan.tooMuchText);
  // Counted where the parser makes a picture, or hides one the reading took for shown (an element
  // the parser hides only in some places, <head> in a table's cell: its mark is hidden with it, and
  // the count errs only towards the document's bound); shown exactly where the parser shows one.
  EXPECT_GE(static_cast<int>(scan.images.size()), picturesIn(asQt));
  QTextDocument ours;
  parse(ours, scan.html);
  QTextDocument read;
  ASSERT_TRUE(readMarked(writeRtf(ours), read, scan.images));
  placeMarkedImages(ours, scan.images);
  EXPECT_EQ(shown(ours), shown(asQt)) << scan.html.toStdString();
  EXPECT_EQ(shown(read), shown(asQt)) << scan.html.toStdString();
  EXPECT_EQ(picturesIn(read), picturesIn(asQt));
}

// The pictures of `doc` in order, each as its name and the weight and slant of the text it stands in.
std::vector<std::tuple<QString, int, bool>> pictureFormats(const QTextDocument& doc) {
  std::vector<std::tuple<QString, int, bool>> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat())
        for (int k = 0; k < it.fragment().length(); ++k) out.emplace_back(f.toImageFormat().name(), f.fontWeight(), f.fontItalic());
  return out;
}

// Pictures side by side, apart, and beside the page's own characters that look like marks, are put
// back each in the format of the text it stands in, as Qt's own parse of the page shows them.
TEST(PageReading, PicturesInARowKeepTheirOwnFormats) {
  const QString mark = pagemarks::markOf(0);
  for (const QString& page :
       {u"<p><b><img src=a.png></b><img src=b.png><i><img src=c.png>乙</i><img src=d.png></p>"_qs,
        u"<p><i><img src=a.png><b><img src=b.png></b></i>"_qs + mark + u"<img src=c.png><b>"_qs + mark + u"</b></p>"_qs,
        u"<p><img src=a.png><img src=a.png></p><p><b><img src=b.png></b></p>"_qs}) {
    SCOPED_TRACE(page.toStdString());
    QTextDocument asQt, ours;
    parse(asQt, page);
    const PageScan scan = scanPage(page);
    parse(ours, scan.html);
    QTextDocument read;
    ASSERT_TRUE(readMarked(writeRtf(ours), read, scan.images));
    placeMarkedImages(ours, scan.images);
    EXPECT_EQ(pictureFormats(ours), pictureFormats(asQt));
    EXPECT_EQ(ours.toPlainText(), asQt.toPlainText());
    // Read as the window reads the worker's answer: the same pictures in the same formats.
    EXPECT_EQ(pictureFormats(read), pictureFormats(asQt));
    EXPECT_EQ(read.toPlainText(), asQt.toPlainText());
  }
}

// The rules the reading mirrors are those of the Qt it names.
TEST(PageReading, MirrorsTheLinkedQtsParser) {
  EXPECT_EQ(QT_VERSION >> 8, pageelements::kPageParserQt >> 8)
      << "the page's reading mirrors Qt " << (pageelements::kPageParserQt >> 16) << "."
      << ((pageelements::kPageParserQt >> 8) & 0xFF) << "'s parser; this build links " << qVersion();
}

// Each element of the reading's table, around a picture, beside one and in a table, shows what Qt's
// own parse shows, in every case the parser reads its name in.
TEST(PageReading, EachElementOfTheTableIsPlacedAsTheParserPlacesIt) {
  for (const pageelements::Kind& kind : pageelements::kKinds) {
    const QString e = QString::fromUtf16(kind.name);
    // What a browser reads as text is read so to its end tag (see pagescan.h): those elements closed.
    const QString close = pageelements::rawTextOf(e) != pageelements::RawText::None ? u"</"_qs + e + u">"_qs : QString();
    for (const QString& name : {e, e.toUpper()}) {
      checkAgainstQt(u"甲<"_qs + name + u"><img src=a.png>乙</"_qs + name + u"><img src=b.png>丙"_qs);
      checkAgainstQt(u"<table><tr><td>甲<"_qs + name + u"> 乙"_qs + close + u"<img src=a.png></td><td>丙</td></tr></table>丁"_qs);
      checkAgainstQt(u"<p>甲<"_qs + name + u"/><img src=a.png> <"_qs + name + u" style=\"display:none\">"_qs + close +
                     u"<img src=b.png>乙"_qs);
    }
  }
}

// Every page the generator writes is read as Qt's parser reads it: the pictures taken out are at least
// those the parser makes of the page as it stands (its own parse is the oracle), and the page parsed
// with its pictures taken out and put back, as parsed and through the document's RTF, shows the same
// text and the same pictures.
TEST(PageReading, EveryImageTagIsTakenOutAsTheParserReadsIt) {
  std::mt19937 rng(20261214);
  // Pages the fuzzer found the reading wrong on, then the generator's.
  const QStringList found{QStringLiteral("&&&&&&&\"&amp;&#x&&&&&amp;&#xD8F0;\"6</&`&&&&&&&&&&&k")};
  for (int k = 0; k < 2000 + found.size(); ++k) checkAgainstQt(k < found.size() ? found[k] : randomPage(rng));
}

}  // namespace
}  // namespace kv
