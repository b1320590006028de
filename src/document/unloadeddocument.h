#pragma once
// Documents that load nothing they name by themselves.  Qt's text document asks its loader for a
// name it holds no resource for before anything else, and that loader opens a path, a relative name or
// a file: address and decodes what it finds, and decodes a data: address, in the window's own thread
// with Qt's own decoders.  A document made here asks its own provider (the pictures' home of a paste,
// the printing's pictures) and otherwise shows the program's stand-in; a copy Qt makes of it (for a
// print) asks it in turn.
#include <QTextDocument>

#include <memory>

namespace kv {

// A new, empty document of the program's.
std::unique_ptr<QTextDocument> newDocument();
// A copy of `doc` as QTextDocument::clone makes one (its text, formats and resources), made a document
// of the program's.
std::unique_ptr<QTextDocument> copyOfDocument(const QTextDocument& doc);

}  // namespace kv
