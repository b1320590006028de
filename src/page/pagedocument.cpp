#include "page/pagedocument.h"

#include <QByteArray>
#include <QUrl>
#include <QVariant>

namespace kv::page {

QVariant PageDocument::loadResource(int, const QUrl&) {
  // An empty byte array: the parse reads it as a style sheet with no rules and as a picture that does
  // not decode, so it sets no background.  No picture of the page is laid out in the worker (those the
  // parse still made are taken out before anything is laid out), so Qt's direct loading of a picture
  // that did not decode is never reached.
  return QVariant(QByteArray());
}

}  // namespace kv::page
