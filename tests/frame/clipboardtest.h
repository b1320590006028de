#pragma once
// What the tests of the box's own copy and paste share: a window filled with pictures from their files,
// the pictures' bytes a save wrote, a paste into a new window saved.
#include "frame/docdoubles.h"
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "support/childprocess.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/testdata.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QDataStream>
#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <unistd.h>
#include <memory>
#include <vector>

namespace kv::test {

// One fixture for every file of the suite: its tests share the suite's name, so they share its class.
class Clipboard : public DocumentFileTest {
protected:
  // A window holding "甲", a photo, "乙", a PNG and "丙", each picture inserted from its file; the
  // pictures' files' bytes, in order.
  std::vector<QByteArray> fillWithPictures(DocumentBox& box) {
    const std::vector<QByteArray> files{photoJpeg(QSize(320, 240), 7), pngOf(40, 30, Qt::red)};
    DocumentCommands cmds(box);
    QTextCursor c(&box.document());
    c.insertText(QStringLiteral("甲"));
    box.setTextCursor(c);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const QString path = file(QStringLiteral("p%1").arg(i));
      EXPECT_TRUE(writeFile(path, files[i]));
      common.openAnswers.push_back(path);
      cmds.rtcq_Click(ports);
      QTextCursor after = box.textCursor();
      after.insertText(i == 0 ? QStringLiteral("乙") : QStringLiteral("丙"));
      box.setTextCursor(after);
    }
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    return files;
  }
  // The pictures' own bytes of the file `path` as 打开文件 reads it, in order.
  std::vector<QByteArray> savedPictures(const QString& path) {
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(box);
    open(cmds, path);
    std::vector<QByteArray> out;
    for (const QTextImageFormat& f : picturesIn(box.document())) out.push_back(pictureBytes(box.document(), f.name()));
    return out;
  }
  // Pastes `mime` into a new window and saves it as `name`; the saved file's path.
  QString pasteAndSave(const QMimeData& mime, const QString& name, const QString& expectedText) {
    FakeBox into(cls::Paper, QStringLiteral("试卷出题自动化"));
    DocumentCommands cmds(into);
    EXPECT_TRUE(cmds.insertMimeData(mime, true, ports));
    EXPECT_EQ(into.text(), expectedText);
    const QString path = file(name);
    common.saveAnswers.push_back(path);
    EXPECT_TRUE(cmds.save(ports));
    return path;
  }
};


inline const QString kPictureText = QStringLiteral("甲\uFFFC乙\uFFFC丙");

}  // namespace kv::test
