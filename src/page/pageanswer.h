#pragma once
// What the page worker answers of a page once Qt's parse has made its document: judged by 打开文件's
// own bounds and weights (its characters, paragraphs and runs, list items, the work and height of its
// layout: the same reading and check a window gives a file) before the window reads a byte of it,
// and by a bound of the paste's own (kMaxPastedPageWork) that keeps the window's reading of what
// passes well within the time a paste may hold it.  What passes goes back as the program's own RTF;
// what does not, as the fault 打开文件 would say of it.  A page past the paste's bound only for the
// empty cells of its tables (a table whose cells span rows is filled out by the parse with an empty
// cell at every place no cell covers: 500 rows of 32 bytes each become 125,000 of them) goes back
// without them, and what was left out is said.  The tables themselves are kept as their cells' text,
// one paragraph a cell, and counted, so that the window says so as 打开文件 says it of a file.
#include "document/rtf.h"

#include <QByteArray>

#include <memory>
#include <optional>

class QTextDocument;

namespace kv::page {

// The work a pasted page's RTF costs the window once the worker has sent it, counted from the
// document the worker made, in estimated microseconds of the window thread's processor time: each
// paragraph and each run of differently formatted text as the reader reads it and the paste joins it
// to the document (kPieceReadWork), and the layout's work (layoutWork, rtflimits.h).  Measured with
// the window's whole paste of a page's RTF (reading, joining, the box's layout) while other builds
// and tests kept the machine busy (a load of 30 to 45 on eight processors): 20 to 22 microseconds a
// paragraph of one run (two pieces) and one character, in cells or paragraphs alike, and 1.0 a
// character of long paragraphs; of that the reading and its check (what 打开文件 does with the same
// file) take about a third, 8 to 13 a piece.  With the layout's own weights (3.5 a piece, 0.9 a
// character), 18 a piece makes the count stand at or above the whole paste of paragraphs and cells
// (21.5 a piece); a character's weight stays the layout's, within a tenth of what was measured, and
// a document's characters have their own bound (kMaxDocumentChars) well within this one's.
inline constexpr double kPieceReadWork = 18.0;
// The most a pasted page may count: a page must be decided within two seconds of the window thread's
// processor time in all.  What passes this costs the window's reading (a third of it) well under half
// a second, and the whole paste, with the reading, the paste's own work on what was read and the
// box's layout, about a second and a fifth on a busy machine: the rest of the two seconds is left to
// a machine busier still.  400 rows of 100 cells (80,000 pieces) count 1.8 s and are refused; 20,000
// short paragraphs count 1.0 s and pass.
inline constexpr double kMaxPastedPageWork = 1.2e6;

// The worker's answer to one page.
struct PageAnswer {
  QByteArray rtf;                    // the document as the program's own RTF, where it passed
  std::optional<RtfFault> refused;   // why it was not sent, said as 打开文件 says it of a file
  int tables = 0;                    // the tables the parse made, kept as their cells' text
  int emptyCells = 0;                // their empty cells left out to bring it within the paste's bound
};

// The work of reading `doc`'s RTF in the window and laying it out, as kMaxPastedPageWork counts it.
double pastedPageWork(const QTextDocument& doc);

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

// The answer as the worker sends it, and read back from those bytes: none where they are no answer.
QByteArray answerBytes(const PageAnswer& answer);
std::optional<PageAnswer> answerFromBytes(QByteArray bytes);

}  // namespace kv::page
