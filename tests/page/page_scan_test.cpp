// A pasted page's reading before the parse takes out what Qt's parser would make a picture of, and
// nothing else, however the page spells it, and counts no more than the parse keeps: held against the
// parser's own reading on generated pages.
#include "page/pagescan.h"

#include "document/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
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
  QString page;
  const int pieces = 10 + static_cast<int>(rng() % 40);
  for (int i = 0; i < pieces; ++i) {
    const unsigned what = rng() % 10;
    page += what < 3 ? imageTag() : what < 7 ? pick(texts) : pick(others);
  }
  return page;
}

// What a document shows of its text and pictures, its spaces and paragraph breaks left out.
QString shown(const QTextDocument& doc) {
  QString out;
  for (const QChar c : doc.toRawText())
    if (!c.isSpace()) out += c;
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

// Every page the generator writes is read as Qt's parser reads it: the pictures taken out are those
// the parser makes of the page as it stands (its own parse is the oracle), the page parsed with its
// pictures taken out and put back shows the same text and pictures, and what the reading counts of
// the parse's characters and paragraphs is never more than the document made holds.
TEST(PageReading, EveryImageTagIsTakenOutAsTheParserReadsIt) {
  std::mt19937 rng(20261214);
  // Pages the fuzzer found the reading wrong on, then the generator's.
  const QStringList found{QStringLiteral("&&&&&&&\"&amp;&#x&&&&&amp;&#xD8F0;\"6</&`&&&&&&&&&&&k")};
  for (int k = 0; k < 1000 + found.size(); ++k) {
    const QString page = k < found.size() ? found[k] : randomPage(rng);
    SCOPED_TRACE(page.toStdString());
    QTextDocument asQt;
    parse(asQt, page);
    const PageScan scan = scanPage(page, LLONG_MAX);
    ASSERT_FALSE(scan.stopped);
    EXPECT_EQ(static_cast<int>(scan.images.size()), picturesIn(asQt));
    QTextDocument ours;
    parse(ours, scan.html);
    placeMarkedImages(ours, scan.images);
    EXPECT_EQ(shown(ours), shown(asQt)) << scan.html.toStdString();
    EXPECT_GE(documentCharacters(ours), scan.characters) << scan.html.toStdString();
    long long paragraphs = 0, longest = 0;
    for (QTextBlock b = ours.begin(); b.isValid(); b = b.next()) {
      longest = std::max<long long>(longest, b.length() - 1);
      const QString text = b.text();
      if (std::any_of(text.begin(), text.end(), [](QChar c) {
            return (!c.isSpace() || c == QChar::Nbsp) && c != QChar::ObjectReplacementCharacter;
          }))
        ++paragraphs;
    }
    QString blocks;
    for (QTextBlock b = ours.begin(); b.isValid(); b = b.next()) blocks += u'[' + b.text() + u']';
    EXPECT_GE(paragraphs, scan.paragraphs) << scan.html.toStdString() << "\n" << blocks.toStdString();
    EXPECT_GE(longest, scan.longestParagraph) << scan.html.toStdString() << "\n" << blocks.toStdString();
  }
}

}  // namespace
}  // namespace kv
