#pragma once
// A pasted page's HTML read once, before Qt's parser reads it, by the rules that parser reads it by:
// where a tag starts and ends, what a word and an entity are, which element a tag opens and where the
// parser puts it, what a comment hides.  That one reading decides what is a picture (an <img> tag the
// parser would make a picture of), takes each out of the HTML with a mark in its place (the parser
// lays a run of pictures in one paragraph out again at each one: ten thousand took minutes), and
// counts what the parse will cost and keep, so that a page past the document's bounds is refused
// before it is parsed.  What the parser would read otherwise than a browser (the text of <textarea>,
// <title>, <script> and <style>, a CDATA section) is handed to it as text, so that it never sees a
// tag there.
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class QTextDocument;

namespace kv {

// A picture a page names, its <img> tag taken out of the page before it is parsed: what it names and
// the size the page gives it (none: -1).
struct MarkedImage {
  QString src;
  double width = -1, height = -1;
};

// What a page's reading found.  The counts of what the parse keeps are at most what it keeps (text in
// a place the parser may drop is left out of them), so that a page past a bound by them is past it
// certainly; the count of its work is at least what the parse costs.
struct PageScan {
  // The HTML as the parser is handed it: each picture a mark, the page's own characters of the marks'
  // kind escaped, what a browser reads as text made text.
  QString html;
  std::vector<MarkedImage> images;
  long long characters = 0;        // characters the parse keeps, as the document counts them
  long long paragraphs = 0;        // paragraphs that hold some of them
  long long longestParagraph = 0;  // characters of the longest of those
  double parseWork = 0;            // the parse's work, in microseconds (see kPageTagWork)
  bool text = false;               // whether the page shows anything but its pictures
  // The reading stopped once the page was well past the bound on the parse's work, or past the bound
  // on a document's characters: what it holds beyond is not counted.
  bool stopped = false;
};

// The text a page wrote where its HTML holds "kvpagedata:N" in place of a data: address taken out of it
// before it was read, for the places where the address turns out to be text; null where it is longer
// than a document holds.
using PageDataText = std::function<QString(qsizetype)>;
// Reads `html` once: what a paste of it will cost and keep, its pictures taken out.  Stops as soon as
// the work passes kMaxPageParseWork three times over or the characters kept pass `mostCharacters`.  `dataAt` holds, in
// order, where the data: addresses taken out stand (address N at dataAt[N]): only there is
// "kvpagedata:N" an address, wherever else the page writes it, it is the page's own text.
PageScan scanPage(QStringView html, long long mostCharacters, const PageDataText& dataText = {},
                  const std::vector<qsizetype>& dataAt = {});

// Puts back into `doc` (what the parser made of a scan's HTML), in one edit: each picture of `images`
// where its mark stands, in the format of the text around it, and the page's own characters that were
// escaped.
void placeMarkedImages(QTextDocument& doc, const std::vector<MarkedImage>& images);

// The part of a page Qt's parser reads when it marks a fragment (<!--StartFragment-->, as a browser on
// Windows writes it): `html` cut as the parser cuts it, so that a reading of it reads what the parser
// reads, and the places `dataAt` (see scanPage) moved along with it.
QString fragmentAsParsed(const QString& html, std::vector<qsizetype>* dataAt = nullptr);

// The work of Qt's parse of a page and of putting what it made into a document, counted from the page
// in microseconds of processor time, each weight measured (bench_pictures' BM_PastePageParse prints
// every kind's count beside the parse it stands for, in processor time) on a machine kept busy by other
// builds and tests (a load of 30 to 40 on eight processors) and set above it:
// - each tag the parser makes an element of or closes one by (0.7 measured on empty elements), each
//   element shown as a block (6 to 9 with its paragraph), and each row or cell of a table shown (12);
inline constexpr double kPageTagWork = 2.0;
inline constexpr double kPageBlockWork = 10.0;
inline constexpr double kPageCellWork = 20.0;
// - each element above one the parser places or closes (it looks them all up: their style, their
//   margins: 0.02 measured), and each of them once more for each selector of the page's style sheets
//   (0.009 to 0.018);
inline constexpr double kPageAncestorWork = 0.03;
inline constexpr double kPageRuleWork = 0.025;
// - each character of the page, read one by one, and each of those the document is given as text (51
//   nanoseconds the two measured, on spaces kept as they stand);
inline constexpr double kPageUnitWork = 0.02;
inline constexpr double kPageKeptUnitWork = 0.06;
// - each character of a style sheet or style attribute (parsed as CSS);
inline constexpr double kPageCssWork = 0.1;
// - each picture put back in place of its mark, and each of the page's own characters put back (1.5 to
//   1.7 measured).
inline constexpr double kPageEditWork = 3.0;
// Past this the page is refused before it is parsed: the parse, and the document it makes, take about
// a second at most on a busy machine.
inline constexpr double kMaxPageParseWork = 1.0e6;

}  // namespace kv
