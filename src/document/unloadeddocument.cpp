#include "document/unloadeddocument.h"
#include "document/rtfpicture.h"

#include <QChildEvent>
#include <QObject>
#include <QUrl>
#include <QVariant>

namespace kv {

namespace {

// The parent of one document, which Qt's loader asks for every name the document holds nothing for:
// the document's own provider answers, else the stand-in; nothing is opened or decoded.  It goes once
// its document has gone or joined another parent (the box that shows it).
class DocumentLoader final : public QObject {
  Q_OBJECT
public:
  Q_INVOKABLE QVariant loadResource(int, const QUrl& name) {
    if (!children().isEmpty())
      if (const auto* doc = qobject_cast<const QTextDocument*>(children().constFirst()))
        if (const QTextDocument::ResourceProvider own = doc->resourceProvider())
          if (QVariant found = own(name); found.isValid()) return found;
    return QVariant(pictureStandIn());
  }

protected:
  void childEvent(QChildEvent* event) override {
    if (event->removed()) deleteLater();
  }
};

}  // namespace

std::unique_ptr<QTextDocument> newDocument() { return std::unique_ptr<QTextDocument>(new QTextDocument(new DocumentLoader)); }

std::unique_ptr<QTextDocument> copyOfDocument(const QTextDocument& doc) {
  return std::unique_ptr<QTextDocument>(doc.clone(new DocumentLoader));
}

}  // namespace kv

#include "unloadeddocument.moc"
