#pragma once
// The page worker's documents.  Qt's parse asks its document for every resource a page names (a
// background of the body, a table or a cell, a style's background image, a linked style sheet, an
// @import) through QTextDocument::loadResource, and Qt's own loader there opens whatever the name
// says (a path, a file: address, a relative name) and reads it whole before any resource provider is
// asked: a FIFO so named blocks the worker in open(), /dev/zero fills its memory.  A page's pictures
// are taken out before the parse (pagescan.h) and read by the window as 插入对象 reads a picture file;
// whatever else a page names is answered here with nothing, so no name can block the worker, feed it
// or change what is pasted.
#include <QTextDocument>

namespace kv::page {

class PageDocument final : public QTextDocument {
public:
  PageDocument() = default;

protected:
  // Nothing, for every kind of resource and every name: an empty style sheet, a background that is
  // not set.  Never a null value, which QTextDocument::resource would pass on to a provider.
  QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace kv::page
