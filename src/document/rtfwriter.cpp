// The RTF writer: what the document windows save.  Every non-ASCII character goes out as \uN, pictures
// as the JPEG or PNG they came as (others as PNG), so that the file reads back the same here and in any word processor.
#include "document/rtf.h"
#include "document/rtfinternal.h"
#include "document/rtfpicture.h"

#include "core/twips.h"
#include "document/cellcolumns.h"

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kv {

namespace {

struct RunFormat {
  int font = 0;
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  int colour = 0, background = 0;  // entries of the colour table; 0 is the automatic colour
  bool operator==(const RunFormat&) const = default;
};

void appendEscaped(QByteArray& out, const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == u'\t') {
      out += "\\tab ";
    } else if (u == 0x2028 || u == u'\n' || u == u'\r') {
      out += "\\line ";
    } else if (u == 0x2029) {
      out += "\\par\n";
    } else if (u >= 0x20 && u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x20) {
      // Other control characters have no place in a document.
    } else {
      // "?" is what a reader without Unicode shows.
      out += rtfdetail::unicodeWord(u) + '?';
    }
  }
}

// Pixels of the document as the twips a file gives, rounded to the nearest.
long twipsOf(double pixels) { return std::lround(pixels * kTwipsPerPixel); }

QImage imageOf(const QTextDocument& doc, const QString& name) {
  if (QImage held = heldPicture(doc, name); !held.isNull()) return held;
  const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
  // Bytes the box was given for a picture (a paste's) are decoded as a picture file is, by a worker.
  if (v.typeId() == QMetaType::QByteArray) return decodePictureFile(v.toByteArray()).value_or(QImage());
  return {};
}

// A picture's data waiting in the body: its bytes go into the file only as the file is put together,
// straight into place.
struct PictureData {
  qsizetype at;  // where in the body they stand
  QByteArray bytes;
};

// The control word before a picture's `n` bytes given as they are.
QByteArray binWord(qsizetype n) { return "\\bin" + QByteArray::number(n) + ' '; }

// Bytes a picture's data of `n` bytes takes in the file: hex digits in lines of 128 (as word
// processors write them), or the bytes themselves after \binN.
qsizetype dataSize(qsizetype n, RtfPictureData form) {
  if (form == RtfPictureData::Binary) return binWord(n).size() + n;
  return 2 * n + (n + 63) / 64;
}

// The hex digits of every byte, two to an entry: a byte's pair written at once.
constexpr auto kHexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  constexpr char kDigits[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) pairs[b] = {kDigits[b >> 4], kDigits[b & 15]};
  return pairs;
}();

#ifdef __SSE2__
// Sixteen bytes at `in` as their thirty-two hex digits at `out`.
void hexSixteen(const uchar* in, char* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i low = _mm_set1_epi8(0x0F);
  const auto digits = [](__m128i n) {
    // '0' to '9', then 'a' ('a' - '0' - 10 = 39 further on) for the values past nine.
    const __m128i past9 = _mm_cmpgt_epi8(n, _mm_set1_epi8(9));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), _mm_and_si128(past9, _mm_set1_epi8(39)));
  };
  const __m128i high = digits(_mm_and_si128(_mm_srli_epi16(v, 4), low));
  const __m128i second = digits(_mm_and_si128(v, low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(high, second));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(high, second));
}
#endif

// Writes the data of `bytes` at `to` as dataSize counts it; returns where it ends.
char* writeData(const QByteArray& bytes, char* to, RtfPictureData form) {
  const qsizetype n = bytes.size();
  if (form == RtfPictureData::Binary) {
    const QByteArray word = binWord(n);
    to = std::copy(word.begin(), word.end(), to);
    return n > 0 ? std::copy_n(bytes.constData(), n, to) : to;
  }
  const auto* from = reinterpret_cast<const uchar*>(bytes.constData());
  qsizetype i = 0;
#ifdef __SSE2__
  for (; i + 64 <= n; i += 64) {
    for (int k = 0; k < 64; k += 16) hexSixteen(from + i + k, to + 2 * k);
    to += 128;
    *to++ = '\n';
  }
#endif
  for (qsizetype line = i; line < n; line += 64) {
    const qsizetype end = std::min(n, line + 64);
    for (qsizetype k = line; k < end; ++k) to = std::copy_n(kHexPairs[from[k]].data(), 2, to);
    *to++ = '\n';
  }
  return to;
}

// The picture group of `f` into `out`, its data left to `data` to be written at its place.
void appendPicture(QByteArray& out, std::vector<PictureData>& data, const QTextDocument& doc,
                   const QTextImageFormat& f, PictureTotals& totals) {
  const QImage img = imageOf(doc, f.name());
  if (img.isNull()) return;
  const rtfdetail::PictureGoal goal = rtfdetail::writtenGoal(writtenPictureSize(f, img));
  rtfdetail::WrittenPicture pict = rtfdetail::pictureToWrite(doc, f.name(), img, goal, totals);
  out += "{\\pict\\" + pict.kind + "\\picw" + QByteArray::number(pict.size.width()) + "\\pich" +
         QByteArray::number(pict.size.height()) + "\\picwgoal" + QByteArray::number(goal.width) + "\\pichgoal" +
         QByteArray::number(goal.height) + "\n";
  data.push_back({out.size(), std::move(pict.bytes)});
  out += "}";
}

// The paragraph properties of `f` as control words after \pard (which also ends a list or a table);
// the reader keeps each of them.
QByteArray paragraphWords(const QTextBlockFormat& f) {
  QByteArray out = "\\pard";
  const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) out += "\\qc";
  else if (a & Qt::AlignJustify) out += "\\qj";
  else if (a & (Qt::AlignRight | Qt::AlignTrailing)) out += "\\qr";
  auto twips = [&out](const char* word, double pixels) {
    const long v = twipsOf(pixels);
    if (v != 0) out += QByteArray(word) + QByteArray::number(static_cast<qlonglong>(v));
  };
  twips("\\li", f.leftMargin());
  twips("\\ri", f.rightMargin());
  twips("\\fi", f.textIndent());
  twips("\\sb", f.topMargin());
  twips("\\sa", f.bottomMargin());
  // Line spacing: a multiple of single spacing in 240ths, else at least (or, negative, exactly) so
  // many twips.
  switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
      if (const long v = std::lround(f.lineHeight() * 240 / 100); v > 0 && v != 240)
        out += "\\sl" + QByteArray::number(static_cast<qlonglong>(v)) + "\\slmult1";
      break;
    case QTextBlockFormat::MinimumHeight:
      if (const long v = twipsOf(f.lineHeight()); v > 0)
        out += "\\sl" + QByteArray::number(static_cast<qlonglong>(v)) + "\\slmult0";
      break;
    case QTextBlockFormat::FixedHeight:
      if (const long v = twipsOf(f.lineHeight()); v > 0)
        out += "\\sl-" + QByteArray::number(static_cast<qlonglong>(v)) + "\\slmult0";
      break;
    default: break;
  }
  // A heading keeps its place in the outline (the document's heading levels count from 1).
  if (const int level = f.headingLevel(); level > 0 && level <= rtfdetail::kOutlineLevels)
    out += "\\outlinelevel" + QByteArray::number(level - 1);
  return out + ' ';
}

// A paragraph that stands in rows, as a table of one row per row: LibreOffice and word processors
// show each row on a line of its own, each cell in its column (a key too wide for its column wraps
// under its system there).  Each row carries a mark of its own that the reader turns back into the
// one paragraph it was, its cells in rows: \*\kvrow for a row that the next one continues,
// \*\kvlastrow for the paragraph's last.  The cells keep their blanks, so that the text comes back
// as it was written.  `cell(from, to)` writes the characters of a cell.
void writeRows(QByteArray& out, const ParagraphRows& rows, const QByteArray& paragraph,
               const std::function<void(int, int)>& cell) {
  // The columns share the text width of a page of US Letter with the margins word processors give a
  // file that names none, the narrowest they use: the table stands within the margins everywhere.
  constexpr int kTableTwips = 8640;
  const QByteArray intable = "\\pard\\intbl" + paragraph.mid(5);
  QByteArray definition = "\\trowd\\trgaph54\\trleft0";
  for (int c = 1; c <= rows.perRow; ++c) definition += "\\cellx" + QByteArray::number(kTableTwips * c / rows.perRow);
  const int count = static_cast<int>(rows.ends.size());
  for (int first = 0; first < count; first += rows.perRow) {
    const bool last = first + rows.perRow >= count;
    out += (last ? "{\\*\\kvlastrow" : "{\\*\\kvrow") + QByteArray::number(rows.perRow) + "}" + definition + "\n" +
           intable;
    for (int k = first; k < first + rows.perRow; ++k) {
      cell(k == 0 ? 0 : rows.ends[k - 1], rows.ends[k]);
      out += "\\cell ";
    }
    out += "\\row\n";
  }
}

// The file's head: font and colour tables and the document's defaults (its page among them).
QByteArray header(const std::vector<QString>& fonts, const std::vector<QRgb>& colours,
                  const std::vector<QTextListFormat>& lists, const QTextDocument& doc) {
  QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\\deflang2052{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset134 ";
    // A ";" ends the entry's name: one in the name itself goes as its byte.
    QByteArray escaped;
    appendEscaped(escaped, fonts[i]);
    out += escaped.replace(';', "\\'3b");
    out += ";}";
  }
  out += "}";
  if (!colours.empty()) {
    out += "\n{\\colortbl;";
    for (QRgb c : colours)
      out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
             QByteArray::number(qBlue(c)) + ';';
    out += "}";
  }
  out += rtfdetail::listTables(lists);
  out += "\n{\\*\\generator Kalvimo;}";
  // Every file names its page: the one it was read with, else the page the program prints on, so
  // that another program lays it out on that page too (not on its own default, US Letter).
  out += rtfdetail::pageWords(documentPage(doc).value_or(kPrintedPage));
  out += "\\viewkind4\\pard\\plain\n";
  return out;
}

// One pass over a document into the body of its file, collecting the fonts, colours and lists that
// the file's head lists.
class BodyWriter {
public:
  BodyWriter(const QTextDocument& doc, PictureTotals& totals) : doc_(doc), totals_(totals), fonts_{doc.defaultFont().family()} {}

  void writeDocument() {
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      // The last row of a paragraph in rows ends it (\row).
      if (block != doc_.begin() && !afterRows_) body_ += "\\par\n";
      afterRows_ = false;
      if (const ParagraphRows rows = paragraphRows(block); !rows.empty()) writeRowsParagraph(block, rows);
      else writeParagraph(block);
    }
  }

  // The file's head, the body written (its pictures' data left out) and its end.
  void finish(QByteArray& head, QByteArray& body, QByteArray& tail) {
    head = header(fonts_, colours_, listFormats_, doc_);
    body = std::move(body_);
    // A file that ends in rows needs no further paragraph mark: it would add an empty paragraph.
    tail = afterRows_ ? "}\n" : "\\par\n}\n";
  }
  // Each picture's data: where in the body it stands, and its bytes.
  std::vector<PictureData>& pictureData() { return data_; }

private:
  // Entry of `family` in the font table, in order of first use; the document's default font is
  // always entry 0.
  int fontIndex(const QString& family) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == family) return static_cast<int>(i);
    fonts_.push_back(family);
    return static_cast<int>(fonts_.size() - 1);
  }

  // Entry of `b`'s colour in the colour table, in order of first use; 0 is the automatic colour.
  int colourIndex(const QBrush& b) {
    if (b.style() == Qt::NoBrush) return 0;
    const QRgb c = b.color().rgb();
    for (std::size_t i = 0; i < colours_.size(); ++i)
      if (colours_[i] == c) return static_cast<int>(i + 1);
    colours_.push_back(c);
    return static_cast<int>(colours_.size());
  }

  RunFormat runFormat(const QTextCharFormat& cf) {
    const QFont f = cf.font().resolve(doc_.defaultFont());
    RunFormat r;
    r.font = fontIndex(f.family());
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 12.0;
    r.halfPoints = static_cast<int>(std::lround(pt * 2));
    r.bold = f.bold();
    r.italic = f.italic();
    r.underline = f.underline();
    r.strike = f.strikeOut();
    if (cf.hasProperty(QTextFormat::ForegroundBrush)) r.colour = colourIndex(cf.foreground());
    if (cf.hasProperty(QTextFormat::BackgroundBrush)) r.background = colourIndex(cf.background());
    return r;
  }

  // The type of the text that follows, written where it changes.
  void setRun(const RunFormat& r) {
    if (current_ && *current_ == r) return;
    body_ += "\\plain\\f" + QByteArray::number(r.font) + "\\fs" + QByteArray::number(r.halfPoints);
    if (r.bold) body_ += "\\b";
    if (r.italic) body_ += "\\i";
    if (r.underline) body_ += "\\ul";
    if (r.strike) body_ += "\\strike";
    if (r.colour > 0) body_ += "\\cf" + QByteArray::number(r.colour);
    if (r.background > 0) body_ += "\\highlight" + QByteArray::number(r.background);
    body_ += ' ';
    current_ = r;
  }

  // The characters [from, to) of `block`, in their runs; a picture where an object replacement
  // character carries its format.
  void writeText(const QTextBlock& block, int from, int to) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const int start = frag.position() - block.position();
      const int a = std::max(from, start), b = std::min(to, start + frag.length());
      if (a >= b) continue;
      const QTextCharFormat cf = frag.charFormat();
      const QString text = frag.text().mid(a - start, b - a);
      if (cf.isImageFormat()) writePictureRun(cf, text);
      else {
        setRun(runFormat(cf));
        appendEscaped(body_, text);
      }
    }
  }

  // A picture is shown only where an object replacement character carries its format; other
  // characters that carry it (typed or put in after a picture) are shown as text, and what is
  // saved is what is shown.
  void writePictureRun(const QTextCharFormat& cf, const QString& text) {
    const QTextImageFormat imf = cf.toImageFormat();
    for (qsizetype k = 0; k < text.size();) {
      if (text[k] == QChar::ObjectReplacementCharacter) {
        appendPicture(body_, data_, doc_, imf, totals_);
        ++k;
        continue;
      }
      qsizetype end = k;
      while (end < text.size() && text[end] != QChar::ObjectReplacementCharacter) ++end;
      setRun(runFormat(cf));
      appendEscaped(body_, text.mid(k, end - k));
      k = end;
    }
  }

  // Number of `list` in the file's list table: lists in order of their first item, each written as
  // a list of its own.
  int listNumber(const QTextList* list) {
    const auto [at, added] = listNumbers_.try_emplace(list, static_cast<int>(listFormats_.size()) + 1);
    if (added) listFormats_.push_back(list->format());
    return at->second;
  }

  void writeRowsParagraph(const QTextBlock& block, const ParagraphRows& rows) {
    writeRows(body_, rows, paragraphWords(block.blockFormat()), [&](int from, int to) {
      // Each cell starts from its own type, as a word processor reads a cell.
      current_.reset();
      writeText(block, from, to);
    });
    // The paragraph after the table states its properties and its type again: its \pard ends the
    // table.
    paragraph_.clear();
    current_.reset();
    afterRows_ = true;
  }

  void writeParagraph(const QTextBlock& block) {
    // Paragraph properties hold until the next \pard: written where they change.  An item of a
    // list stands in its level's indent, and names its list and level.
    const QTextList* list = block.textList();
    QTextBlockFormat format = block.blockFormat();
    const int level = list ? std::clamp(list->format().indent() - 1, 0, kMaxListLevels - 1) : 0;
    if (list) {
      format.setLeftMargin(format.leftMargin() + rtfdetail::listLevelLeft(level) / double(kTwipsPerPixel));
      format.setTextIndent(format.textIndent() + rtfdetail::kListLevelFirst / double(kTwipsPerPixel));
    }
    QByteArray words = paragraphWords(format);
    if (list) {
      words.chop(1);
      words += "\\ls" + QByteArray::number(listNumber(list)) + "\\ilvl" + QByteArray::number(level) + ' ';
    }
    if (words != paragraph_) {
      body_ += words;
      paragraph_ = std::move(words);
    }
    if (list) {
      // The item's number as text, for readers without lists.
      body_ += "{\\listtext\\pard\\plain ";
      appendEscaped(body_, rtfdetail::listItemText(list->format(), list->itemNumber(block) + 1));
      body_ += "\\tab}";
    }
    writeText(block, 0, block.length() - 1);
    // An empty paragraph is as tall as its own type: its mark is written in it.
    if (block.length() == 1) setRun(runFormat(block.charFormat()));
  }

  const QTextDocument& doc_;
  PictureTotals& totals_;
  std::vector<PictureData> data_;
  std::vector<QString> fonts_;
  std::vector<QRgb> colours_;
  // Each list's number in the file's list table, looked up at each of its items.
  std::unordered_map<const QTextList*, int> listNumbers_;
  std::vector<QTextListFormat> listFormats_;
  QByteArray body_;
  std::optional<RunFormat> current_;  // the type the body last set
  QByteArray paragraph_ = paragraphWords(QTextBlockFormat());  // the paragraph words in force: the header's \pard
  bool afterRows_ = false;  // the last paragraph written stood in rows
};

}  // namespace

WrittenRtf writtenRtf(const QTextDocument& doc, PictureTotals* pictures, RtfPictureData data) {
  PictureTotals counted;
  BodyWriter writer(doc, pictures ? *pictures : counted);
  writer.writeDocument();
  WrittenRtf out;
  out.form_ = data;
  writer.finish(out.head_, out.body_, out.tail_);
  for (auto& [at, bytes] : writer.pictureData()) out.data_.push_back({at, std::move(bytes)});
  return out;
}

QByteArray writeRtf(const QTextDocument& doc, PictureTotals* pictures, RtfPictureData data) {
  return writtenRtf(doc, pictures, data).bytes();
}

qsizetype WrittenRtf::size() const {
  qsizetype size = head_.size() + body_.size() + tail_.size();
  for (const PictureData& d : data_) size += dataSize(d.bytes.size(), form_);
  return size;
}

bool WrittenRtf::pieces(const std::function<bool(QByteArrayView)>& out) const {
  if (!out(head_)) return false;
  // A picture's hex digits are made a stretch at a time into one buffer, which stays in the caches.
  constexpr qsizetype kStretch = 64 * 8192;
  QByteArray buffer;
  qsizetype from = 0;
  for (const PictureData& d : data_) {
    if (!out(QByteArrayView(body_).sliced(from, d.at - from))) return false;
    from = d.at;
    if (form_ == RtfPictureData::Binary) {
      if (!out(binWord(d.bytes.size())) || !out(d.bytes)) return false;
      continue;
    }
    if (buffer.isEmpty()) buffer.resize(dataSize(kStretch, RtfPictureData::Hex));
    for (qsizetype at = 0; at < d.bytes.size(); at += kStretch) {
      const QByteArray stretch = QByteArray::fromRawData(d.bytes.constData() + at, std::min(kStretch, d.bytes.size() - at));
      char* end = writeData(stretch, buffer.data(), RtfPictureData::Hex);
      if (!out(QByteArrayView(buffer.constData(), end - buffer.constData()))) return false;
    }
  }
  return out(QByteArrayView(body_).sliced(from)) && out(tail_);
}

QByteArray WrittenRtf::bytes() const {
  // Put together in one buffer of the file's size: a photo's megabytes are written once, straight
  // into place.
  QByteArray out(size(), Qt::Uninitialized);
  char* to = std::copy(head_.begin(), head_.end(), out.data());
  qsizetype from = 0;
  for (const PictureData& d : data_) {
    to = std::copy(body_.begin() + from, body_.begin() + d.at, to);
    to = writeData(d.bytes, to, form_);
    from = d.at;
  }
  to = std::copy(body_.begin() + from, body_.end(), to);
  std::copy(tail_.begin(), tail_.end(), to);
  return out;
}

}  // namespace kv
