// 插入对象: a picture file read and decoded by a picture worker, with what the teacher is told when it
// is not taken, is kept smaller or is cut short.
#include "frame/documentcommands.h"
#include "frame/changingfile.h"

#include "document/rtf.h"
#include "document/rtfpicture.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QImage>
#include <QTextImageFormat>
#include <QUrl>

#include <set>
#include <utility>
#include <vector>

namespace kv {

QString pictureFilter() {
  QStringList patterns;
  for (const QByteArray& f : pictureFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
  // The dialog starts with its first filter: every kind of picture 插入对象 reads, so that a photo
  // (JPEG) or a PNG is listed at once; the bitmap and metafile filters follow.
  return QStringLiteral("图片文件|") + patterns.join(u';') + QStringLiteral("|BMP文件(*.bmp)|*.bmp|WMF文件(*.wmf)|*.wmf");
}

// Why 插入对象 keeps a photo no sharper than it is shown: the bound of the document's account its own
// bytes would pass, or (none) their size alone.
QString keptSmallerText(std::optional<PictureBound> bound) {
  QString reason = QStringLiteral("原图太大，无法随文档保存。");
  if (bound == PictureBound::Bytes)
    reason = QStringLiteral("文档中图片的原文件合计不能超过 %1 MB，这张放不下了。").arg(kMaxPictureDataBytes >> 20);
  else if (bound == PictureBound::Decoding)
    reason = QStringLiteral("文档中的原图合计太多，打开文件时显示它们需要的时间太长，这张放不下了。");
  else if (bound)
    reason = QStringLiteral("文档中的图片合计太多，显示它们需要的内存太多，这张的原图放不下了。");
  return QStringLiteral("这张图片只按页面上的大小保存，打印时不如原图清晰：") + reason;
}


const QString kCutPictureText = QStringLiteral("这张图片的数据不完整，只显示了能读出的部分。");

QString pictureFaultText(const PictureRefusal& refusal) {
  // A file cut short that its decoder cannot read at all.
  if (refusal.cut && (refusal.fault == PictureFault::NotAPicture ||
                      (refusal.fault == PictureFault::Failed && refusal.failure == PictureFailure::Damaged)))
    return QStringLiteral("这张图片的数据不完整，无法读取。");
  if (refusal.fault == PictureFault::NotAPicture) return QStringLiteral("这个文件不是可以读取的图片。");
  if (refusal.fault == PictureFault::TooLarge) return QStringLiteral("图片太大，这台电脑无法显示。");
  if (refusal.fault == PictureFault::Failed) {
    switch (refusal.failure) {
      case PictureFailure::TooSlow: return QStringLiteral("解码这张图片需要的时间太长，已停止。");
      case PictureFailure::TooMuchMemory: return QStringLiteral("解码这张图片需要的内存太多，已停止。");
      case PictureFailure::NoWorker: return QStringLiteral("显示图片的程序无法启动，请重新安装本程序。");
      case PictureFailure::Damaged: return QStringLiteral("这个文件不是可以读取的图片。");
      case PictureFailure::Failed: break;
    }
    return QStringLiteral("解码这张图片时出错，图片的数据可能已损坏。");
  }
  switch (refusal.bound) {
    case PictureBound::Count: return QStringLiteral("文档中的图片不能超过 %1 个，这张图片放不下了。").arg(kMaxPictures);
    case PictureBound::Bytes:
      return QStringLiteral("文档中图片的文件合计不能超过 %1 MB，这张图片放不下了。").arg(kMaxPictureDataBytes >> 20);
    case PictureBound::Decoding:
      return QStringLiteral("文档中的图片太多，打开文件时显示它们需要的时间太长，这张图片放不下了。");
    case PictureBound::Memory: break;
  }
  return QStringLiteral("文档中的图片太多，显示它们需要的内存太多，这张图片放不下了。");
}

void DocumentCommands::rtcq_Click(DocumentPorts& p) {
  const QString file = p.common.openFileName(pictureFilter());
  if (file.isEmpty()) return;
  QFile picture;
  // A file that cannot be opened says why, as 打开文件 does, not that it holds no picture.
  if (const int err = openRegularFile(picture, file); err != 0) {
    p.dlg.notice(unopenedFileMessage(QStringLiteral("无法插入图片："), file, err));
    return;
  }
  // The file's content, not its name, tells its format.  What decoding costs is known from the file's
  // own structures before a pixel is decoded: a picture past what a school PC can spare (a
  // progressive JPEG's decoder holds the whole picture however small it is shown; a GIF's decoder goes
  // over its whole frame, whatever its screen says) is refused.
  // Read into memory, not mapped: another program may cut the file short while it is read (a download
  // finishing), which through a mapping would end the program.  A file larger than any picture a
  // document can hold is not read at all, nor one whose first bytes show no picture.  A large one is
  // read apart from the window's thread, which paints meanwhile.
  bool told = false;
  const auto reading = [&p, &told] {
    if (!p.progress) return;
    p.progress->progress(QStringLiteral("插入对象"), QStringLiteral("正在读取图片……"), 0, 1);
    told = true;
  };
  auto bytes = readChangingFile(picture, kMaxPictureFileBytes, headShowsPicture, reading);
  if (!bytes) {
    QString why;
    switch (bytes.error().fault) {
      case ChangingFileFault::TooLarge:
        why = QStringLiteral("图片文件太大（最多 %1 MB），无法插入。").arg(kMaxPictureFileBytes >> 20);
        break;
      case ChangingFileFault::Changed: why = kChangedWhileRead; break;
      case ChangingFileFault::NotWanted: why = pictureFaultText(PictureRefusal{PictureFault::NotAPicture}); break;
      case ChangingFileFault::Failed:
        if (told) p.progress->finished();
        p.dlg.notice(storageMessage(QStringLiteral("无法插入图片："), file, fileFault(file, bytes.error().err, false)));
        return;
    }
    if (told) p.progress->finished();
    p.dlg.notice(QStringLiteral("无法插入图片：") + file + QStringLiteral("\n") + why);
    return;
  }
  // The document's pictures have one account, which the save and the file's reader go by: a photo
  // past what it leaves is kept as it is shown, and she is told so; a picture past it even as shown
  // is not inserted, and she is told which bound it meets.
  // The window paints while the worker decodes, and a long reading shows how far it has come.
  const auto read = readPictureFile(*bytes, pictureAccount(box_.document()), [&p](int done, int total) {
    if (p.progress) p.progress->progress(QStringLiteral("插入对象"), QStringLiteral("正在读取图片……"), done, total);
  });
  // What is kept of the picture is its own: the file's bytes go, and a large file's not by this thread.
  releaseChangingFile(std::move(*bytes));
  if (p.progress) p.progress->finished();
  if (!read) {
    p.dlg.notice(QStringLiteral("无法插入图片：") + file + QStringLiteral("\n") + pictureFaultText(read.error()));
    return;
  }
  const QImage& img = read->image;
  static int serial = 0;
  const QString name = QStringLiteral("kvpicture%1").arg(++serial);
  // The picture keeps the bytes it came as, so that a photo is saved as the JPEG it is.
  addPicture(box_.document(), name, img, read->encoded);
  QTextImageFormat f;
  f.setName(name);
  f.setWidth(img.width());
  f.setHeight(img.height());
  QTextCursor c = box_.textCursor();
  c.insertImage(f);
  box_.setTextCursor(c);
  // What is shown of a picture cut short is its decoder's; that it is cut short is said.
  QStringList notes;
  if (read->cut) notes << kCutPictureText;
  if (read->smaller) notes << keptSmallerText(read->smallerFor);
  if (!notes.isEmpty()) p.dlg.notice(QStringLiteral("插入图片：") + fileCaption(file) + QStringLiteral("\n") + notes.join(u'\n'));
}

}  // namespace kv
