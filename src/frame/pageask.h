#pragma once
// A pasted page up to the page worker's answer, under one wait that she sees from half a second on
// and may end with 取消: every reading of the page that grows with its size (its encoding, its data:
// pictures taken out by their length, its own scan for pictures) is done by a thread of its own while
// the window waits and paints; then the worker parses it and judges what it made by 打开文件's bounds
// before the window reads a byte of it.
#include "frame/documentcommands.h"
#include "page/pagescan.h"
#include "page/pastedpage.h"

#include <QByteArray>
#include <QFont>

class QTextDocument;

namespace kv {

struct AskedPage {
  // Answered: `rtf` holds what the parse made, within what a paste may bring.  Refused: said to her
  // already.  TooComplex: refused for its size or its complexity, not yet said (`refusal`), so that
  // the text offered beside it may come in its place.  ThePicture: the page holds nothing but the
  // picture offered beside it.
  enum class Verdict { Answered, Refused, TooComplex, ThePicture };
  Verdict verdict = Verdict::Refused;
  QString refusal;
  PastedPage page;  // the page as it came, bounded (its `html` let go once read), and what its parse kept as text
  PageScan scan;    // its reading: the pictures taken out of it (its `html` let go once sent)
  QByteArray rtf;
};

// Bounds, reads and has parsed the page `offered` (`qtRichText`: another Qt program's own rich text;
// `pictureBeside`: a picture is offered beside it) for a paste into `box`, whose pictures count
// against the page's, in a document starting from `font`.  Every refusal is said, or given back to
// be said where it was for the page's size or complexity.
AskedPage askPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside, const QTextDocument& box,
                        const QFont& font, DocumentPorts& p);

// What she is told of the empty cells of a page's tables left out so that the paste could bring the
// rest.
QString pageEmptyCellsText(int cells);
// What she is told, after the refusal of a page for its paragraphs or its layout, of the tables
// whose cells made them.
QString pageTablesRefusedText(int tables);

}  // namespace kv
