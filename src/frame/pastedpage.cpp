// A web page pasted into the box: bounded before it is parsed (its data: pictures taken out by their
// length, its pictures counted), its <img> tags taken out of the parse, parsed apart in the page
// worker, what that made read as 打开文件 reads a file, the pictures put back in one edit, and every
// picture it names read as 插入对象 reads a picture file, all decoded together, each one it cannot bring
// said by its cause.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"
#include "frame/changingfile.h"
#include "frame/pageask.h"
#include "page/pagescan.h"
#include "page/pageworker.h"

#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "platform/storagefault.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <array>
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
  if (openRegularFile(*named.file, path) != 0) return std::unexpected(PasteFault::Unopened);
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
// local file.
QString namedFilePath(const QString& name) {
  if (name.startsWith(kPageData)) return {};
  const QUrl url(name);
  if (url.isLocalFile()) return url.toLocalFile();
  if (url.scheme().isEmpty() && QDir::isAbsolutePath(name)) return name;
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

// The names of the pictures `doc` shows, in order, each once, with the places that show it.
std::vector<std::pair<QString, int>> pictureNames(const QTextDocument& doc) {
  std::vector<std::pair<QString, int>> out;
  std::unordered_map<QString, std::size_t> at;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
      const QString name = frag.charFormat().toImageFormat().name();
      const int places = static_cast<int>(frag.text().count(QChar::ObjectReplacementCharacter));
      const auto [known, added] = at.try_emplace(name, out.size());
      if (added)
        out.emplace_back(name, places);
      else
        out[known->second].second += places;
    }
  return out;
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

DocumentCommands::PageRead DocumentCommands::readPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside,
                                                             QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  // Bounded, read and parsed apart under one wait, what the parse made judged by the worker.
  AskedPage asked = askPastedPage(std::move(offered), qtRichText, pictureBeside, box_.document(), pasted.defaultFont(), p);
  if (asked.verdict != AskedPage::Verdict::Answered)
    return asked.verdict == AskedPage::Verdict::ThePicture ? PageRead::ThePicture : PageRead::Refused;
  const PastedPage& bounded = asked.page;
  const PageScan& scan = asked.scan;
  const auto parsed = judgeRtf(asked.rtf, pasted, true, RtfPictures::Show);
  if (!parsed) {
    p.dlg.message(QStringLiteral("无法粘贴：") + rtfPasteFaultText(parsed.error()));
    return PageRead::Refused;
  }
  // Its pictures were taken out before it was parsed and are put back where they stood.  The reading
  // laid the document out: until each picture is read as 插入对象 reads one, it shows as nothing, and
  // no file it names is read by the layout.
  for (const MarkedImage& image : scan.images) pasted.addResource(QTextDocument::ImageResource, QUrl(image.src), QImage());
  placeMarkedImages(pasted, scan.images);
  // Every picture it names is read as 插入对象 reads a picture file, all decoded together; a file named
  // twice, by whatever spelling of its path, is read once.
  UnpastedPictures unpasted;
  std::vector<std::vector<QString>> names;
  std::vector<int> places;
  std::vector<QByteArray> files;
  std::map<std::pair<dev_t, ino_t>, std::size_t> sameFile;
  std::map<std::pair<dev_t, ino_t>, PasteFault> refusedFile;
  // The page's pictures are held together while they decode: no more of them than one picture file
  // may be, whatever the page names.  A file's size is judged before it is read.
  qsizetype held = 0;
  const auto refuse = [&unpasted](const QString& name, int count, PasteFault why) {
    unpasted.why[name] = why;
    unpasted.counts[why] += count;
  };
  const auto pictures = pictureNames(pasted);
  const auto reading = [&p, &pictures, &names] {
    pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……"))(static_cast<int>(names.size()),
                                                                     static_cast<int>(pictures.size()));
  };
  for (const auto& [name, count] : pictures) {
    std::expected<QByteArray, PasteFault> bytes = std::unexpected(PasteFault::Unopened);
    if (const QString path = namedFilePath(name); !path.isEmpty()) {
      const auto named = openNamedFile(path);
      if (!named) {
        refuse(name, count, named.error());
        continue;
      }
      if (const auto known = sameFile.find(named->id); known != sameFile.end()) {
        names[known->second].push_back(name);
        places[known->second] += count;
        continue;
      }
      if (const auto known = refusedFile.find(named->id); known != refusedFile.end()) {
        refuse(name, count, known->second);
        continue;
      }
      if (held + named->size > kMaxPictureFileBytes) {
        refuse(name, count, PasteFault::TooLarge);
        continue;
      }
      bytes = readNamedFile(*named, reading);
      if (bytes)
        sameFile.emplace(named->id, files.size());
      else
        refusedFile.emplace(named->id, bytes.error());
    } else if (name.startsWith(kPageData) || name.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
      bytes = pastedPictureBytes(name, bounded);
    } else {
      bytes = std::unexpected(unnamedFault(name));
    }
    if (bytes && held + bytes->size() > kMaxPictureFileBytes) bytes = std::unexpected(PasteFault::TooLarge);
    if (!bytes) {
      refuse(name, count, bytes.error());
      continue;
    }
    held += bytes->size();
    names.push_back({name});
    places.push_back(count);
    files.push_back(std::move(*bytes));
  }
  const auto read = readPictureFiles(files, pictureAccount(box_.document()),
                                     pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  for (QByteArray& f : files) releaseChangingFile(std::move(f));
  files.clear();
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!read[i]) {
      const PasteFault why = pasteFaultOf(read[i].error());
      for (const QString& name : names[i]) unpasted.why[name] = why;
      unpasted.counts[why] += places[i];
      continue;
    }
    for (const QString& name : names[i]) addPicture(pasted, name, read[i]->image, read[i]->encoded);
    if (read[i]->cut) unpasted.cut += places[i];
  }
  if (!unpasted.why.empty())
    removePictures(pasted, [&unpasted](const QString& name) { return unpasted.why.contains(name); });
  if (const QString text = pageLossText(bounded, *parsed, unpasted); !text.isEmpty()) said << text;
  return PageRead::Read;
}

}  // namespace kv
