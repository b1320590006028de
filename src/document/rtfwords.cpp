// What the reader tells of a file: whether it is RTF at all, the destinations it leaves out, and
// the window's texts for a file refused or read with losses.
#include "document/rtf.h"
#include "document/rtfinternal.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace kv {

bool looksLikeRtf(const QByteArray& data) {
  qsizetype i = 0;
  if (data.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
  return data.mid(i, 5) == "{\\rtf";
}

namespace {
// The pages of A4 on screen (about 1100 pixels each) that kMaxLaidOutHeight holds, in round hundreds.
int laidOutPages() { return static_cast<int>(kMaxLaidOutHeight / 1100 / 100) * 100; }

QString openFaultText(RtfFault fault) {
  switch (fault) {
    case RtfFault::NotRtf: break;
    case RtfFault::TooLarge:
      return QStringLiteral("文件太大（超过 %1 MB），无法打开。").arg(kMaxRtfFileBytes / (1024 * 1024));
    case RtfFault::TooMuchContent:
      return QStringLiteral("文件中要显示的内容太多（超过 %1 MB），无法打开。").arg(kMaxRtfBytes / (1024 * 1024));
    case RtfFault::Damaged: return QStringLiteral("文件不完整或已损坏（数据超出了文件末尾），无法打开。");
    case RtfFault::SlowLayout: return QStringLiteral("文件太复杂，读取和排版需要的时间太长，无法打开。");
    // The backstop's clock, not a count, stopped it: said as the limit it is, which a busy machine
    // may meet sooner, not as a verdict on the file.
    case RtfFault::OutOfTime:
      return QStringLiteral("读取和排版这个文件用的时间超过了 %1 秒的上限，已停止。").arg(kMaxOpenMilliseconds / 1000);
    case RtfFault::TooMuchPassedOver:
      return QStringLiteral("文件太大，其中不显示的内容太多，读取需要的时间太长，无法打开。");
    case RtfFault::LongCluster:
      return QStringLiteral("文件中有一个字上叠加的符号太多（超过 %1 个），无法排版，因此不能打开。").arg(kMaxClusterChars);
    case RtfFault::LongThaiRun:
      return QStringLiteral("文件中有一串连续的泰文太长（超过 %1 万字），无法排版，因此不能打开。").arg(kMaxThaiRun / 10000);
    case RtfFault::TooManyPictures: return QStringLiteral("文件中的图片太多或太大，这台电脑无法显示，因此不能打开。");
    case RtfFault::TooManyPieces: return QStringLiteral("文件中的段落或格式变化太多，无法打开。");
    case RtfFault::TooManyTypefaces:
      return QStringLiteral("文件中的字体和字号太多（超过 %1 种），无法打开。").arg(kMaxTypefaces);
    case RtfFault::TooTall:
      return QStringLiteral("文件排版后太长（超过约 %1 页），无法打开。").arg(laidOutPages());
    case RtfFault::LongParagraph:
      return QStringLiteral("文件中有一段文字太长（超过 %1 万字），无法打开。").arg(kMaxParagraphChars / 10000);
    case RtfFault::TooMuchText:
      return QStringLiteral("文件中的文字太多（连同项目编号超过 %1 万字），无法打开。").arg(kMaxDocumentChars / 10000);
  }
  return QStringLiteral("文件内容不是RTF格式。");
}
}  // namespace

QString rtfFaultText(RtfFault fault) { return openFaultText(fault); }

QString rtfSaveFaultText(RtfFault fault) {
  const QString fewerPictures = QStringLiteral("请删去一些图片，或换用较小的图片，然后再保存。");
  const QString split = QStringLiteral("请删去一部分内容，或把内容分成几个文件保存。");
  switch (fault) {
    case RtfFault::TooManyPictures:
      return QStringLiteral("文档中的图片太多或太大（最多 %1 个图片，图片文件合计最多 %2 MB），保存后将无法再打开。")
                 .arg(kMaxPictures)
                 .arg(kMaxPictureDataBytes / (1024 * 1024)) +
             fewerPictures;
    case RtfFault::TooLarge:
      return QStringLiteral("要保存的文件太大（超过 %1 MB），保存后将无法再打开。").arg(kMaxRtfFileBytes / (1024 * 1024)) +
             fewerPictures;
    case RtfFault::TooMuchContent:
      return QStringLiteral("文档中的文字和格式太多（超过 %1 MB），保存后将无法再打开。").arg(kMaxRtfBytes / (1024 * 1024)) +
             split;
    case RtfFault::TooManyPieces:
      return QStringLiteral("文档中的段落或格式变化太多，保存后将无法再打开。") + split;
    case RtfFault::TooTall:
      return QStringLiteral("文档排版后太长（超过约 %1 页），保存后将无法再打开。")
                 .arg(laidOutPages()) +
             split;
    case RtfFault::SlowLayout:
    case RtfFault::TooMuchPassedOver: return QStringLiteral("文档排版需要的时间太长，保存后将无法再打开。") + split;
    case RtfFault::OutOfTime:
      return QStringLiteral("检查要保存的内容时，读取和排版用的时间超过了 %1 秒的上限，已停止，因此没有保存。")
                 .arg(kMaxOpenMilliseconds / 1000) +
             split;
    case RtfFault::LongParagraph:
      return QStringLiteral("文档中有一段文字太长（超过 %1 万字），保存后将无法再打开。请把这段文字分成几段，然后再保存。")
          .arg(kMaxParagraphChars / 10000);
    case RtfFault::TooMuchText:
      return QStringLiteral("文档中的文字太多（连同项目编号超过 %1 万字），保存后将无法再打开。").arg(kMaxDocumentChars / 10000) +
             split;
    case RtfFault::TooManyTypefaces:
    case RtfFault::LongThaiRun:
    case RtfFault::LongCluster: {
      // What is refused is the document in the window, which could not be opened again once saved.
      QString text = openFaultText(fault);
      text.replace(0, 2, QStringLiteral("文档"));
      text.replace(QStringLiteral("无法打开。"), QStringLiteral("无法保存。"));
      text.replace(QStringLiteral("不能打开。"), QStringLiteral("不能保存。"));
      return text;
    }
    case RtfFault::NotRtf:
    case RtfFault::Damaged: break;
  }
  return QStringLiteral("这样保存的文件以后将无法打开。");
}

QString rtfPasteFaultText(RtfFault fault) {
  // Said as of a file, of what was pasted.
  QString text = openFaultText(fault);
  if (text.startsWith(QStringLiteral("文件"))) text.replace(0, 2, QStringLiteral("粘贴的内容"));
  text.replace(QStringLiteral("这个文件"), QStringLiteral("粘贴的内容"));
  text.replace(QStringLiteral("无法打开。"), QStringLiteral("无法粘贴。"));
  text.replace(QStringLiteral("不能打开。"), QStringLiteral("不能粘贴。"));
  return text + QStringLiteral("文档没有改动。");
}

QString rtfEditFaultText(RtfFault fault) {
  QString why;
  switch (fault) {
    case RtfFault::TooTall:
      why = QStringLiteral("这样改动后，文档排版会超过约 %1 页，窗口无法显示。")
                .arg(laidOutPages());
      break;
    case RtfFault::TooMuchText:
      why = QStringLiteral("这样改动后，文档中的文字连同项目编号会超过 %1 万字。").arg(kMaxDocumentChars / 10000);
      break;
    case RtfFault::LongParagraph:
      why = QStringLiteral("这样改动后，文档中会有一段文字超过 %1 万字。").arg(kMaxParagraphChars / 10000);
      break;
    case RtfFault::LongThaiRun:
      why = QStringLiteral("这样改动后，文档中会有一串连续的泰文超过 %1 万字，无法排版。").arg(kMaxThaiRun / 10000);
      break;
    case RtfFault::LongCluster:
      why = QStringLiteral("这样改动后，文档中会有一个字上叠加的符号超过 %1 个，无法排版。").arg(kMaxClusterChars);
      break;
    default:
      why = QStringLiteral("这样改动后，文档排版需要的时间太长，窗口会停止响应。");
      break;
  }
  return why + QStringLiteral("文档没有改动。");
}

// Pictures named one by one in a line of the message; past them, only their number.
constexpr qsizetype kNamedPictures = 8;

namespace {
// "第 2、5 个图片" for the pictures at `numbers`, the first kNamedPictures of them named.
QString picturesAt(const std::vector<int>& numbers) {
  QStringList named;
  for (qsizetype k = 0; k < std::min<qsizetype>(kNamedPictures, std::ssize(numbers)); ++k)
    named << QString::number(numbers[static_cast<std::size_t>(k)]);
  return QStringLiteral("第 %1 个图片").arg(named.join(u'、')) +
         (std::ssize(numbers) > kNamedPictures ? QStringLiteral("等 %1 个图片").arg(numbers.size()) : QString());
}
}  // namespace

QString rtfLossMessage(const RtfLosses& losses, bool pasted) {
  QStringList lines;
  if (losses.pictures > 0)
    lines << QStringLiteral("%1 个图片或对象无法显示，保存时将丢失。").arg(losses.pictures);
  if (losses.damagedPictures > 0)
    lines << QStringLiteral("%1 个图片的数据已损坏，无法显示，保存时将丢失。").arg(losses.damagedPictures);
  if (losses.picturesLeftOut > 0)
    lines << QStringLiteral("文档中的图片太多或太大，%1 个图片没有显示，保存时将丢失。").arg(losses.picturesLeftOut);
  // Pictures whose decoding failed, by the cause, each named by its place in the file.
  for (const PictureFailure why : {PictureFailure::TooSlow, PictureFailure::TooMuchMemory, PictureFailure::Failed,
                                   PictureFailure::NoWorker}) {
    std::vector<int> numbers;
    for (const FailedPicture& f : losses.failedPictures)
      if (f.why == why) numbers.push_back(f.number);
    if (numbers.empty()) continue;
    const QString which = picturesAt(numbers);
    switch (why) {
      case PictureFailure::TooSlow: lines << which + QStringLiteral("解码需要的时间太长，已停止，无法显示，保存时将丢失。"); break;
      case PictureFailure::TooMuchMemory: lines << which + QStringLiteral("解码需要的内存太多，已停止，无法显示，保存时将丢失。"); break;
      case PictureFailure::NoWorker: lines << QStringLiteral("显示图片的程序无法启动，") + which + QStringLiteral("无法显示，保存时将丢失。"); break;
      default: lines << which + QStringLiteral("解码时出错，无法显示，保存时将丢失。"); break;
    }
  }
  // A picture cut short is saved again as it came: said, but nothing of it is lost.
  if (!losses.cutPictures.empty())
    lines << picturesAt(losses.cutPictures) + QStringLiteral("的数据不完整，只显示了能读出的部分。");
  if (losses.tables > 0)
    lines << QStringLiteral("%1 个表格只保留了文字，保存时表格格式将丢失。").arg(losses.tables);
  if (losses.other > 0)
    lines << QStringLiteral("%1 处页眉、页脚、脚注或批注无法显示，保存时将丢失。").arg(losses.other);
  if (losses.textBoxes > 0)
    lines << QStringLiteral("%1 个文本框只保留了文字，保存时文本框将丢失。").arg(losses.textBoxes);
  if (losses.placedPictures > 0)
    lines << QStringLiteral("%1 个图片只能显示在文字行中，保存时图片的位置和文字环绕将丢失。").arg(losses.placedPictures);
  if (losses.hidden > 0)
    lines << QStringLiteral("%1 处隐藏文字没有显示，保存时将丢失。").arg(losses.hidden);
  if (losses.lists > 0)
    lines << QStringLiteral("%1 段项目编号只保留了文字，保存时编号格式将丢失。").arg(losses.lists);
  if (losses.page) lines << QStringLiteral("页面大小和页边距无法保留，保存时将丢失。");
  if (losses.columns) lines << QStringLiteral("分栏排版无法保留，保存时将改为不分栏。");
  if (losses.unknownCodePage > 0)
    lines << QStringLiteral("文件的字符编码（代码页 %1）无法识别，%2 个字符无法显示，保存时将丢失。")
                 .arg(losses.unknownCodePage)
                 .arg(losses.undecoded);
  else if (losses.undecoded > 0)
    lines << QStringLiteral("%1 个字符无法按文件的字符编码读取，无法显示，保存时将丢失。").arg(losses.undecoded);
  if (losses.cut)
    lines << (pasted ? QStringLiteral("粘贴的内容不完整（在中途结束），后面的内容可能已经丢失。")
                     : QStringLiteral("文件不完整（在中途结束），后面的内容可能已经丢失。"));
  if (losses.any())
    lines << (pasted ? QStringLiteral("其余内容已经粘贴。") : QStringLiteral("保存文件时将请您另选文件名，以免覆盖原文件。"));
  return lines.join(u'\n');
}

namespace {
// Whether a line may break after the space at `at`: between two letters or digits it always may.
bool breaksAfterSpace(QStringView text, qsizetype at) {
  return text[at] == u' ' && at > 0 && at + 1 < text.size() && text[at - 1].isLetterOrNumber() &&
         text[at + 1].isLetterOrNumber();
}
}  // namespace

int longestUnbrokenRun(const QTextDocument& doc, int cap) {
  // The line breaker is handed a paragraph in pieces of a few hundred characters, cut after a space
  // where a line may break anyway: its Thai dictionary grows its buffers as it goes, so a whole
  // paragraph of Thai prose at once costs time that grows faster than its length (150,000 characters
  // took minutes in the checked build).
  constexpr qsizetype kPiece = 512;
  int longest = 0;
  for (QTextBlock block = doc.begin(); block.isValid() && longest <= cap; block = block.next()) {
    const QString text = block.text();
    if (text.size() <= longest) continue;
    for (qsizetype from = 0; from < text.size() && longest <= cap;) {
      qsizetype to = std::min(text.size(), from + kPiece);
      while (to < text.size() && !breaksAfterSpace(text, to - 1)) ++to;
      QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text.constData() + from, static_cast<int>(to - from));
      qsizetype last = 0;
      for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
        longest = std::max(longest, static_cast<int>(std::min<qsizetype>(at - last, INT32_MAX)));
        last = at;
        if (longest > cap) break;
      }
      from = to;
    }
  }
  return longest;
}

}  // namespace kv

namespace kv::rtfdetail {

// Destinations whose text never belongs to the document.  (The numbers of list items, \listtext
// and \pntext, are written for readers without lists: read as text where the list cannot be kept.)
bool isSkippedDestination(const QByteArray& w) {
  static const char* const names[] = {
      "colortbl", "stylesheet", "info",     "header",     "footer",       "headerl",     "headerr",
      "headerf",  "footerl",    "footerr",  "footerf",
      "revtbl",   "rsidtbl",    "generator", "xmlnstbl",  "themedata",    "colorschememapping",
      "latentstyles", "datastore", "pgdsctbl", "objdata", "nonshppict",  "footnote",    "annotation",
      "fldinst",  "bkmkstart",  "bkmkend",  "pn",         "filetbl",
      "mmathPr",  "wgrffmtfilter", "userprops", "template", "docvar",     "falt",        "panose",
      "objclass", "objname", "objalias", "objsect", "objtime"};
  for (const char* n : names)
    if (w == n) return true;
  return false;
}

// Skipped destinations whose text the reader of the document would miss.
bool isLostText(const QByteArray& w) {
  static const char* const names[] = {"header",  "footer",  "headerl",  "headerr",    "headerf",
                                      "footerl", "footerr", "footerf",  "footnote",   "annotation"};
  for (const char* n : names)
    if (w == n) return true;
  return false;
}

QChar namedCharacter(const QByteArray& word) {
  static const std::pair<const char*, char16_t> names[] = {
      {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
      {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}};
  for (const auto& [name, c] : names)
    if (word == name) return QChar(c);
  return {};
}

bool fieldIsLost(const QString& instruction, bool shown) {
  const QString code = instruction.trimmed();
  const bool formula = code.startsWith(QStringLiteral("EQ"), Qt::CaseInsensitive) &&
                       (code.size() == 2 || !code[2].isLetterOrNumber());
  return formula || (!shown && !code.isEmpty());
}

}  // namespace kv::rtfdetail
