#pragma once
// What the page worker answers of a page once Qt's parse has made its document: judged by 打开文件's
// own bounds and weights (its characters, paragraphs and runs, list items, the work and height of its
// layout: the same reading and check a window gives a file) before the window reads a byte of it,
// and by a bound of the paste's own (kMaxPastedPageWork, pastedwork.h), the window's whole work on
// what passes, counted by measured weights.  What passes goes back as the program's own RTF;
// what does not, as the fault 打开文件 would say of it.  A page past the paste's bound only for the
// empty cells of its tables (a table whose cells span rows is filled out by the parse with an empty
// cell at every place no cell covers: 500 rows of 32 bytes each become 125,000 of them) goes back
// without them, and what was left out is said.  The tables themselves are kept as their cells' text,
// one paragraph a cell, and counted, so that the window says so as 打开文件 says it of a file.
#include "document/rtf.h"
#include "page/pastedwork.h"

#include <QByteArray>

#include <memory>
#include <optional>

class QTextDocument;

namespace kv::page {

// The worker's answer to one page.
struct PageAnswer {
  QByteArray rtf;                    // the document as the program's own RTF, where it passed
  std::optional<RtfFault> refused;   // why it was not sent, said as 打开文件 says it of a file
  int tables = 0;                    // the tables the parse made, kept as their cells' text
  int emptyCells = 0;                // their empty cells left out to bring it within the paste's bound
};

// Judges `doc` (what the parse made of a page, its pictures taken out) and writes what passes.  `doc`
// may be emptied on the way.
PageAnswer answerPage(QTextDocument& doc);

// `doc` as its RTF keeps it (its tables as their cells' paragraphs), without the paragraphs of the
// empty cells of its tables: how many cells were left out, and the document, each paragraph kept
// with its formats, its runs and its place in its list (none where no cell is empty).
struct WithoutEmptyCells {
  int cells = 0;
  std::unique_ptr<QTextDocument> doc;
};
WithoutEmptyCells withoutEmptyCells(const QTextDocument& doc);

// Whether the counts of `answer` (as read from a worker) can be true of it and of the page it answers,
// a page whose own reading found `tablesOpened` tables making at most `tablePlaces` places of cells
// (pagescan.h): none negative; no more tables than the page opened, nor empty cells than its tables
// have places; a refusal leaves no cell out; and each table kept stands in the answer as at least one
// paragraph of its RTF or an empty cell left out.  A count that cannot be true makes the answer no
// answer: a worker that says it, whatever else it sent, went wrong.
bool answerCountsHold(const PageAnswer& answer, long long tablesOpened, long long tablePlaces);

// The answer as the worker sends it, and read back from those bytes: none where they are no answer.
QByteArray answerBytes(const PageAnswer& answer);
std::optional<PageAnswer> answerFromBytes(QByteArray bytes);

}  // namespace kv::page
