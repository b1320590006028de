#pragma once
// The fixture of the document commands' tests: a box and the commands over it, with the ports of
// docdoubles.h, and the text of a saved file.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "document/rtf.h"

#include <QTextDocument>

namespace kv::test {

// The text of the rich-text file `path`, or "<not rtf>".
inline QString rtfText(const QString& path) {
  QTextDocument doc;
  if (!readRtf(fileBytes(path), doc)) return QStringLiteral("<not rtf>");
  return doc.toPlainText();
}

class DocumentCommandsTest : public DocumentFileTest {
protected:
  void SetUp() override {
    DocumentFileTest::SetUp();
    newDocCount() = 0;
  }
  bool run(FakeBox& box, const QString& control) {
    DocumentCommands cmds(box);
    return cmds.run(control, ports);
  }
  // Writes `text` to the file `path` through 保存文件 of a window of `cls` captioned `caption`.
  void saveFile(const QString& path, const QString& cls, const QString& caption, const QString& text) {
    FakeBox source(cls, caption);
    source.setText(text);
    common.saveAnswers.push_back(path);
    run(source, QStringLiteral("wdyw"));
  }
};

}  // namespace kv::test
