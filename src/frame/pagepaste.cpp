// A web page pasted into the box: bounded before it is parsed (its data: pictures taken out by their
// length, its pictures counted), its <img> tags taken out of the parse, parsed apart in the page
// worker; every picture the page names read as 插入对象 reads a picture file (all decoded together),
// then what the parse made read and judged as 打开文件 reads and judges a file, each picture put in
// as the reading comes to its mark, and only then the whole laid out, once; each picture it cannot
// bring said by its cause.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"
#include "frame/changingfile.h"
#include "frame/pageask.h"
#include "page/pagescan.h"
#include "page/pageworker.h"

#include "document/cellcolumns.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "platform/storagefault.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace kv {

using namespace clipforms;

namespace {

const QString kPageData = QStringLiteral("kvpagedata:");

// A picture file a page names, opened: its size and which file it is (the same file named by two
// spellings of its path is one), told before a byte of it is read.
struct NamedFile {
  std::shared_ptr<QFile> file;
  qint64 size = 0;
  std::pair<dev_t, ino_t> id{};
};

std::expected<NamedFile, PasteFault> openNamedFile(const QString& path) {
  NamedFile named{std::make_shared<QFile>()};
  // A name of a device, a pipe or a folder is told as such: it names no file to read a picture from.
  if (const int err = openRegularFile(*named.file, path); err != 0)
    return std::unexpected(err < 0 ? PasteFault::NotAFile : PasteFault::Unopened);
  struct stat st{};
  if (::fstat(named.file->handle(), &st) != 0) return std::unexpected(PasteFault::Unopened);
  named.size = st.st_size;
  named.id = {st.st_dev, st.st_ino};
  if (named.size > kMaxPictureFileBytes) return std::unexpected(PasteFault::TooLarge);
  return named;
}

std::expected<QByteArray, PasteFault> readNamedFile(const NamedFile& named, const std::function<void()>& waiting = {}) {
  // Read, not mapped: another program may cut the file short while the paste reads it.  A file whose
  // first bytes show no picture is read no further; a large one is read apart, `waiting` told.
  const auto bytes = readChangingFile(*named.file, kMaxPictureFileBytes, headShowsPicture, waiting);
  if (bytes) return bytes->isEmpty() ? std::unexpected(PasteFault::Unreadable) : std::expected<QByteArray, PasteFault>(*bytes);
  switch (bytes.error().fault) {
    case ChangingFileFault::TooLarge: return std::unexpected(PasteFault::TooLarge);
    case ChangingFileFault::Changed: return std::unexpected(PasteFault::Changed);
    case ChangingFileFault::NotWanted: return std::unexpected(PasteFault::Unreadable);
    case ChangingFileFault::Failed: break;
  }
  return std::unexpected(PasteFault::Unopened);
}

// Where a pasted page's picture called `name` stands as a file: its path, or empty where it names no
// local file.  A file: address of this machine's own name (localhost, as some programs write it) names
// its path here; one of another host does not.  A plain absolute path is an address as a page writes
// it, its %XX decoded as a browser decodes them.
QString namedFilePath(const QString& name) {
  if (name.startsWith(kPageData)) return {};
  QUrl url(name);
  if (url.isLocalFile()) {
    if (url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) url.setHost(QString());
    return url.host().isEmpty() ? url.toLocalFile() : QString();
  }
  if (url.scheme().isEmpty() && QDir::isAbsolutePath(name)) return QUrl::fromPercentEncoding(name.toUtf8());
  return {};
}

// Why a picture a page names by `name` (neither data of its own nor a local file) cannot come.
PasteFault unnamedFault(const QString& name) {
  const QUrl url(name);
  // A web page's own pictures: this program fetches nothing from the network.
  if (!url.host().isEmpty()) return PasteFault::Online;
  // A name relative to a page whose place is not known names no file.
  return PasteFault::Unopened;
}

PasteFault pasteFaultOf(const PictureRefusal& refusal) {
  switch (refusal.fault) {
    case PictureFault::NotAPicture: return PasteFault::Unreadable;
    case PictureFault::TooLarge: return PasteFault::TooLarge;
    case PictureFault::PastAccount: return PasteFault::NoRoom;
    case PictureFault::Failed: break;
  }
  return refusal.failure == PictureFailure::Damaged ? PasteFault::Unreadable : PasteFault::Failed;
}


}  // namespace

std::expected<QByteArray, PasteFault> pastedPictureBytes(const QString& name, const PastedPage& page) {
  if (name.startsWith(kPageData)) {
    bool ok = false;
    const qsizetype n = QStringView(name).mid(kPageData.size()).toLongLong(&ok);
    if (!ok || n < 0 || n >= static_cast<qsizetype>(page.data.size())) return std::unexpected(PasteFault::Unreadable);
    const auto [start, length] = page.data[static_cast<std::size_t>(n)];
    if (length == 0) return std::unexpected(PasteFault::TooLarge);
    if (length < 0) return std::unexpected(PasteFault::Unreadable);
    const PageUnits units(page.source, page.form);
    // A page of bytes holds the address as its bytes, read where they lie; one in UTF-16 as its units.
    QByteArray bytes = units.units() == PageForm::Units::Bytes ? dataAddressBytes(QByteArrayView(units.bytes(start), length))
                                                               : dataAddressBytes(units.latin1(start, length));
    if (bytes.isEmpty()) return std::unexpected(PasteFault::Unreadable);
    return bytes;
  }
  const QUrl url(name);
  if (url.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) {
    const QByteArray address = name.toUtf8();
    const qsizetype comma = address.indexOf(',');
    if (comma >= 0 && dataBytesAtMost(QByteArrayView(address).first(comma), address.size() - comma - 1) > kMaxPictureFileBytes)
      return std::unexpected(PasteFault::TooLarge);
    QByteArray bytes = dataAddressBytes(address);
    if (bytes.isEmpty()) return std::unexpected(PasteFault::Unreadable);
    return bytes;
  }
  if (const QString path = namedFilePath(name); !path.isEmpty()) {
    const auto named = openNamedFile(path);
    if (!named) return std::unexpected(named.error());
    return readNamedFile(*named);
  }
  return std::unexpected(unnamedFault(name));
}

QString unpastedPicturesText(const UnpastedPictures& unpasted) {
  QStringList lines;
  for (const auto& [why, count] : unpasted.counts) {
    switch (why) {
      case PasteFault::Online:
        lines << QStringLiteral("%1 个图片是网上的图片，网上的图片无法粘贴：请先把图片保存到电脑上，再用插入对象插入。").arg(count);
        break;
      case PasteFault::Unopened: lines << QStringLiteral("%1 个图片的文件找不到或无法打开，无法粘贴。").arg(count); break;
      case PasteFault::NotAFile: lines << QStringLiteral("%1 个图片的名字指向的不是文件（例如设备），无法粘贴。").arg(count); break;
      case PasteFault::TooLarge: lines << QStringLiteral("%1 个图片太大，这台电脑无法显示，无法粘贴。").arg(count); break;
      case PasteFault::Unreadable: lines << QStringLiteral("%1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。").arg(count); break;
      case PasteFault::NoRoom: lines << QStringLiteral("文档中的图片太多或太大，%1 个图片放不下了，无法粘贴。").arg(count); break;
      case PasteFault::Failed: lines << QStringLiteral("%1 个图片解码时出错或需要的时间太长，已停止，无法粘贴。").arg(count); break;
      case PasteFault::Changed:
        lines << QStringLiteral("%1 个图片的文件在读取时被其他程序截短或改动了，无法粘贴。请稍后再试。").arg(count);
        break;
    }
  }
  if (unpasted.cut > 0) lines << QStringLiteral("%1 个图片的数据不完整，只显示了能读出的部分。").arg(unpasted.cut);
  if (!unpasted.counts.empty()) lines << QStringLiteral("其余内容已经粘贴。");
  return lines.join(u'\n');
}

namespace {

// What she is told of a page pasted: its characters its encoding could not give, and the pictures it
// named that did not come.
QString pageLossText(const PastedPage& page, const RtfLosses& read, const UnpastedPictures& unpasted) {
  const QString rest = QStringLiteral("其余内容已经粘贴。");
  QStringList lines;
  // What the document's reader could not keep of what the parse made leads, as 打开文件 says it.
  RtfLosses losses = read;
  losses.tables += page.tables;  // kept as their cells' text by its parse
  QString kept = rtfLossMessage(losses, true);
  if (kept.endsWith(rest)) kept.chop(rest.size() + 1);
  if (!kept.isEmpty()) lines << kept;
  if (page.emptyCells > 0) lines << pageEmptyCellsText(page.emptyCells);
  if (page.undecoded > 0) {
    if (!page.form.known)
      lines << QStringLiteral("网页声明的字符编码（%1）无法识别，%2 个字符无法显示。").arg(page.form.declared).arg(page.undecoded);
    else
      lines << QStringLiteral("%1 个字符无法按网页的字符编码（%2）读取，无法显示。")
                   .arg(page.undecoded)
                   .arg(page.form.declared.isEmpty() ? QString::fromLatin1(page.form.converter) : page.form.declared);
  }
  const bool lost = !lines.isEmpty();
  if (const QString pictures = unpastedPicturesText(unpasted); !pictures.isEmpty()) lines << pictures;
  if (lost && !lines.last().endsWith(rest)) lines << rest;
  return lines.join(u'\n');
}

}  // namespace

namespace {

// The pictures a page names, in the order it names them, each name once, with how many places show it.
std::vector<std::pair<QString, int>> namedPictures(const std::vector<MarkedImage>& images) {
  std::vector<std::pair<QString, int>> out;
  std::unordered_map<QString, std::size_t> at;
  for (const MarkedImage& image : images) {
    const auto [known, added] = at.try_emplace(image.src, out.size());
    if (added)
      out.emplace_back(image.src, 1);
    else
      ++out[known->second].second;
  }
  return out;
}

// A page's pictures as their bytes, before a pixel is decoded: one entry a picture to decode, with
// every name that shows it (a file named by several spellings of its path is one picture) and how many
// places show it; those that cannot come are in `unpasted` with their cause.
struct PictureSources {
  std::vector<std::vector<QString>> names;
  std::vector<int> places;
  std::vector<QByteArray> files;
  UnpastedPictures unpasted;
};

void refuse(UnpastedPictures& unpasted, const QString& name, int places, PasteFault why) {
  unpasted.why[name] = why;
  unpasted.counts[why] += places;
}

// Every picture `images` names, its bytes read as 插入对象 reads a picture file: a file by the program's
// guarded reader (each file once, whatever spellings of its path name it), data by its address, and
// nothing else at all.  The pictures are held together while they decode: no more of them than one
// picture file may be, whatever the page names, and a file's size is judged before it is read.
PictureSources readPictureSources(const std::vector<MarkedImage>& images, const PastedPage& page, DocumentPorts& p) {
  PictureSources out;
  std::map<std::pair<dev_t, ino_t>, std::size_t> sameFile;
  std::map<std::pair<dev_t, ino_t>, PasteFault> refusedFile;
  qsizetype held = 0;
  const auto pictures = namedPictures(images);
  const auto reading = [&p, &pictures, &out] {
    pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……"))(static_cast<int>(out.names.size()),
                                                                     static_cast<int>(pictures.size()));
  };
  for (const auto& [name, count] : pictures) {
    std::expected<QByteArray, PasteFault> bytes = std::unexpected(PasteFault::Unopened);
    if (const QString path = namedFilePath(name); !path.isEmpty()) {
      const auto named = openNamedFile(path);
      if (!named) {
        refuse(out.unpasted, name, count, named.error());
        continue;
      }
      if (const auto known = sameFile.find(named->id); known != sameFile.end()) {
        out.names[known->second].push_back(name);
        out.places[known->second] += count;
        continue;
      }
      if (const auto known = refusedFile.find(named->id); known != refusedFile.end()) {
        refuse(out.unpasted, name, count, known->second);
        continue;
      }
      if (held + named->size > kMaxPictureFileBytes) {
        refuse(out.unpasted, name, count, PasteFault::TooLarge);
        continue;
      }
      bytes = readNamedFile(*named, reading);
      if (bytes)
        sameFile.emplace(named->id, out.files.size());
      else
        refusedFile.emplace(named->id, bytes.error());
    } else if (name.startsWith(kPageData) || name.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
      bytes = pastedPictureBytes(name, page);
    } else {
      bytes = std::unexpected(unnamedFault(name));
    }
    if (bytes && held + bytes->size() > kMaxPictureFileBytes) bytes = std::unexpected(PasteFault::TooLarge);
    if (!bytes) {
      refuse(out.unpasted, name, count, bytes.error());
      continue;
    }
    held += bytes->size();
    out.names.push_back({name});
    out.places.push_back(count);
    out.files.push_back(std::move(*bytes));
  }
  return out;
}

// A page's pictures decoded: each picture once, the picture each name shows, and those that did not
// come with their cause.
struct PagePictures {
  std::vector<PictureFile> files;
  std::unordered_map<QString, std::size_t> shown;
  UnpastedPictures unpasted;
};

// The pictures of `sources` decoded together by the picture workers, against the pictures' account of
// the document they join, the window painting meanwhile.
PagePictures decodePictureSources(PictureSources sources, const PictureAccount& account, DocumentPorts& p) {
  auto read = readPictureFiles(sources.files, account, pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  for (QByteArray& f : sources.files) releaseChangingFile(std::move(f));
  PagePictures out{{}, {}, std::move(sources.unpasted)};
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!read[i]) {
      const PasteFault why = pasteFaultOf(read[i].error());
      for (const QString& name : sources.names[i]) out.unpasted.why[name] = why;
      out.unpasted.counts[why] += sources.places[i];
      continue;
    }
    for (const QString& name : sources.names[i]) out.shown.emplace(name, out.files.size());
    if (read[i]->cut) out.unpasted.cut += sources.places[i];
    out.files.push_back(std::move(*read[i]));
  }
  return out;
}

// The page's pictures added to `pasted` (what the worker's answer is to be read into), each as its
// worker decoded it under a name of its own in the whole run (as the reader names a file's pictures,
// so that they join the document as they are, and into an empty one where they are going), held where
// the document is going (an empty window's document that keeps its history, or this one until it
// joins another or takes the window's place); and how the
// reading puts each in where its mark stands, at the size it is shown, the marks of those that did not
// come taken out.
RunPut pagePictures(QTextDocument& pasted, const std::vector<MarkedImage>& images, const PagePictures& pictures) {
  PictureHome* home = PictureHome::of(pasted);
  QTextDocument& into = home ? home->document() : pasted;
  auto names = std::make_shared<std::vector<QString>>();
  names->reserve(pictures.files.size());
  for (const PictureFile& picture : pictures.files) {
    names->push_back(newPictureName());
    addPicture(into, names->back(), picture.image, picture.encoded);
    if (home) home->added(names->back());
  }
  // Each given the size it is shown at, as the reader gives a file's pictures theirs: the page's, the
  // other side in proportion where it gives one, else the picture's own.  No layout then asks a
  // picture for its size.
  auto sized = std::make_shared<std::vector<MarkedImage>>(images);
  auto shownAs = std::make_shared<std::unordered_map<QString, QString>>();
  for (MarkedImage& image : *sized) {
    const auto shown = pictures.shown.find(image.src);
    if (shown == pictures.shown.end()) continue;
    shownAs->emplace(image.src, (*names)[shown->second]);
    const QSizeF own = pictures.files[shown->second].image.size();
    if (own.isEmpty()) continue;
    if (image.width <= 0 && image.height <= 0) {
      image.width = own.width();
      image.height = own.height();
    } else if (image.height <= 0) {
      image.height = own.height() * image.width / own.width();
    } else if (image.width <= 0) {
      image.width = own.width() * image.height / own.height();
    }
  }
  return [sized, shownAs](QTextCursor& at, const QString& run, const QTextCharFormat& format) {
    putMarkedRun(at, run, format, *sized, [&shownAs](const MarkedImage& image) {
      const auto shown = shownAs->find(image.src);
      return shown == shownAs->end() ? QString() : shown->second;
    });
  };
}

// The worker's answer to `page` read into `pasted`, which joins a document whose pictures' account is
// `account`, with the pictures `images` put in and what did not come added to `said`; false when it is
// refused (and said).
bool readPageAnswer(const QByteArray& rtf, const std::vector<MarkedImage>& images, const PastedPage& page,
                    const PictureAccount& account, QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  // The pictures first, so that the reading puts each in as it comes to its mark; then what the parse
  // made read and judged as 打开文件 reads and judges a file, with its pictures in place.
  // The worker laid the answer out as this check would, by the same reading at the same width, before
  // it answered, but without the page's pictures, which only the window reads: a page without any is
  // read, its layout's work counted (the bound of what the box will lay out), and laid out once, in
  // the box; one with pictures is laid out by the check too, with its pictures in place.
  const PagePictures pictures = decodePictureSources(readPictureSources(images, page, p), account, p);
  const auto parsed =
      judgeRtf(rtf, pasted, !images.empty(), RtfPictures::Show, {}, {}, {}, pagePictures(pasted, images, pictures));
  if (!parsed) {
    p.dlg.notice(QStringLiteral("无法粘贴：") + rtfPasteFaultText(parsed.error()));
    return false;
  }
  if (const QString text = pageLossText(page, *parsed, pictures.unpasted); !text.isEmpty()) said << text;
  pasteJoin(pasted).judgedWhole = true;
  return true;
}

}  // namespace

DocumentCommands::PageRead DocumentCommands::readPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside,
                                                             QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  // Bounded, read and parsed apart under one wait, what the parse made judged by the worker.
  AskedPage asked = askPastedPage(std::move(offered), qtRichText, pictureBeside, box_.document(), pasted.defaultFont(), p);
  switch (asked.verdict) {
    case AskedPage::Verdict::ThePicture: return PageRead::ThePicture;
    case AskedPage::Verdict::Refused: return PageRead::Refused;
    case AskedPage::Verdict::TooComplex: said << asked.refusal; return PageRead::TooComplex;
    case AskedPage::Verdict::Answered: break;
  }
  return readPageAnswer(asked.rtf, asked.scan.images, asked.page, pictureAccount(box_.document()), pasted, said, p)
             ? PageRead::Read
             : PageRead::Refused;
}

}  // namespace kv
