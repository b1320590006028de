#pragma once
// What the box's copy and paste share between their files: the forms the clipboard names, and how a
// paste tells its progress.
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"

#include <QSizeF>
#include <QString>
#include <QTextDocument>

namespace kv::clipforms {

// The RTF of this program's own copies is also offered under its usual name, which other programs read;
// they offer theirs under the other names (documentclipboard.cpp reads them in that order).
inline const QString kRtf = QStringLiteral("text/rtf");
inline const QString kHtml = QStringLiteral("text/html");
inline const QString kPlain = QStringLiteral("text/plain");
// Another Qt program's own rich text.
inline const QString kQtRichText = QStringLiteral("application/x-qrichtext");

// The progress of a paste's reading, as 打开文件 shows an opening's: `words` with the pictures done and
// their number.
PictureProgress pasteProgress(DocumentPorts& p, const QString& words);

// A document held from layout while it lives: its layout keeps nothing of what changes meanwhile, and
// lays the whole out anew, as it lays out a document the box is given, once the hold ends.
class LayoutHeld {
public:
  explicit LayoutHeld(QTextDocument& doc) : doc_(doc), size_(doc.pageSize()) { doc_.setPageSize(QSizeF(0, 0)); }
  ~LayoutHeld() { doc_.setPageSize(size_); }
  LayoutHeld(const LayoutHeld&) = delete;
  LayoutHeld& operator=(const LayoutHeld&) = delete;

private:
  QTextDocument& doc_;
  QSizeF size_;
};

}  // namespace kv::clipforms
