#pragma once
// Test doubles for the document commands: a box over a plain QTextDocument, a scripted common
// dialog, a clipboard in memory and a maker of new windows.
#include "frame/documentcommands.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace kv::test {

class FakeBox final : public DocumentBox {
public:
  FakeBox(QString cls, QString caption) : cls_(std::move(cls)), caption_(std::move(caption)) {
    doc_->setDefaultFont(QFont(QStringLiteral("Noto Sans Mono CJK SC"), 12));
    cursor_ = QTextCursor(doc_.get());
  }
  QString windowClass() const override { return cls_; }
  QTextDocument& document() override { return *doc_; }
  QTextCursor textCursor() const override { return cursor_; }
  void setTextCursor(const QTextCursor& c) override { cursor_ = c; }
  void replaceDocument(std::unique_ptr<QTextDocument> doc) override {
    doc_ = std::move(doc);
    cursor_ = QTextCursor(doc_.get());
  }
  QString caption() const override { return caption_; }
  void setCaption(const QString& c) override { caption_ = c; }
  void showWindow() override { shown = true; }

  void setText(const QString& t) {
    doc_->setPlainText(t);
    cursor_ = QTextCursor(doc_.get());
  }
  void select(int from, int to) {
    cursor_.setPosition(from);
    cursor_.setPosition(to, QTextCursor::KeepAnchor);
  }
  QString text() const { return doc_->toPlainText(); }
  bool shown = false;

private:
  QString cls_;
  QString caption_;
  std::unique_ptr<QTextDocument> doc_ = std::make_unique<QTextDocument>();
  QTextCursor cursor_;
};

class ScriptedCommonDialog final : public CommonDialogPort {
public:
  QString openFileName(const QString& filter) override {
    asked << QStringLiteral("open");
    filters << filter;
    return take(openAnswers);
  }
  QString saveFileName(const QString& filter) override {
    asked << QStringLiteral("save");
    filters << filter;
    return take(saveAnswers);
  }
  std::optional<QFont> chooseFont(const QFont& preset) override {
    asked << QStringLiteral("font");
    fontPresets.push_back(preset);
    return fontAnswer;
  }
  bool print(const QTextDocument& doc, bool selectionOffered) override {
    asked << QStringLiteral("print");
    selectionOfferedLog.push_back(selectionOffered);
    if (!printAccepted) return false;
    printed << doc.toPlainText();
    return true;
  }

  std::deque<QString> openAnswers, saveAnswers;  // "" (Cancel) when none is left
  std::optional<QFont> fontAnswer;                // nothing: Cancel
  bool printAccepted = true;
  QStringList asked, filters, printed;
  std::vector<QFont> fontPresets;
  std::vector<bool> selectionOfferedLog;

private:
  static QString take(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString a = q.front();
    q.pop_front();
    return a;
  }
};

class MemoryClipboard final : public ClipboardPort {
public:
  QString text() const override { return text_; }
  void setText(const QString& t) override { text_ = t; }
  void clear() override { text_.clear(); }

private:
  QString text_;
};

// Makes boxes captioned as each class's loading leaves them (its design caption).
class FakeMaker final : public NewWindowPort {
public:
  bool canMake(const QString& cls) const override { return documentKind(cls) != nullptr; }
  DocumentBox* makeWindow(const QString& cls) override {
    made.push_back(std::make_unique<FakeBox>(cls, documentKind(cls)->designCaption));
    return made.back().get();
  }
  std::vector<std::unique_ptr<FakeBox>> made;
};

// The format of the picture at `pos` of `doc`.
inline QTextImageFormat pictureAt(QTextDocument& doc, int pos) {
  QTextCursor c(&doc);
  c.setPosition(pos + 1);
  return c.charFormat().toImageFormat();
}

// The pictures of `doc` in order, each as the format that shows it.
inline std::vector<QTextImageFormat> picturesIn(QTextDocument& doc) {
  std::vector<QTextImageFormat> out;
  const QString text = doc.toPlainText();
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == QChar::ObjectReplacementCharacter) out.push_back(pictureAt(doc, i));
  return out;
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as the whole file; false when it cannot be written.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The ports of a document command, all scripted, and a temporary folder for its files.
struct DocumentTestPorts {
  QString file(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  ScriptedDialogs dlg;
  ScriptedCommonDialog common;
  MemoryClipboard clip;
  FakeWindows windows;
  FakeMaker maker;
  DocumentPorts ports{dlg, common, clip, windows, maker};
};

// A test over document files: its folder is made, and the number mode, which a test may change,
// starts as whole numbers.
class DocumentFileTest : public ::testing::Test, protected DocumentTestPorts {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    numberMode() = QStringLiteral("整数");
  }
  // 打开文件 of `cmds`, the file dialog answering `path`.
  void open(DocumentCommands& cmds, const QString& path) {
    common.openAnswers.push_back(path);
    cmds.rgyw_Click(ports);
  }
};

// A DocumentFileTest of the program's real windows: their file dialogs answer from `common`.
class WindowFileTest : public DocumentFileTest {
protected:
  void SetUp() override {
    DocumentFileTest::SetUp();
    setCommonDialogFactory([this](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
  }
  void TearDown() override { setCommonDialogFactory({}); }
};

// A plain picture of one colour as a JPEG file's bytes.
inline QByteArray jpegOf(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// Moves a file's modification time on, as another program's save a moment later would.
inline void touchLater(const QString& path, int seconds = 2) {
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace kv::test
