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
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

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
  const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
  if (v.canConvert<QImage>()) {
    QImage img = v.value<QImage>();
    if (!img.isNull()) return img;
  }
  // Bytes the box was given for a picture (a paste's) are decoded as a picture file is, by a worker.
  if (v.typeId() == QMetaType::QByteArray) return decodePictureFile(v.toByteArray()).value_or(QImage());
  return {};
}

void appendPicture(QByteArray& out, const QTextDocument& doc, const QTextImageFormat& f, PictureTotals& totals) {
  const QImage img = imageOf(doc, f.name());
  if (img.isNull()) return;
  const rtfdetail::PictureGoal goal = rtfdetail::writtenGoal(writtenPictureSize(f, img));
  const rtfdetail::WrittenPicture pict = rtfdetail::pictureToWrite(doc, f.name(), img, goal, totals);
  out += "{\\pict\\" + pict.kind + "\\picw" + QByteArray::number(pict.size.width()) + "\\pich" +
         QByteArray::number(pict.size.height()) + "\\picwgoal" + QByteArray::number(goal.width) + "\\pichgoal" +
         QByteArray::number(goal.height) + "\n";
  // In lines of 128 digits, as word processors write them.
  static constexpr char kDigits[] = "0123456789abcdef";
  const qsizetype start = out.size(), n = pict.bytes.size();
  const qsizetype size = start + 2 * n + (n + 63) / 64;
  if (out.capacity() < size) out.reserve(std::max(size, 2 * out.capacity()));  // grown by halves, not per picture
  out.resize(size);
  char* to = out.data() + start;
  const auto* from = reinterpret_cast<const uchar*>(pict.bytes.constData());
  for (qsizetype line = 0; line < n; line += 64) {
    const qsizetype end = std::min(n, line + 64);
    for (qsizetype i = line; i < end; ++i) {
      *to++ = kDigits[from[i] >> 4];
      *to++ = kDigits[from[i] & 15];
    }
    *to++ = '\n';
  }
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

  // The whole file: its head and the body written.
  QByteArray file() const {
    QByteArray out = header(fonts_, colours_, listFormats_, doc_);
    out += body_;
    // A file that ends in rows needs no further paragraph mark: it would add an empty paragraph.
    out += afterRows_ ? "}\n" : "\\par\n}\n";
    return out;
  }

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
        appendPicture(body_, doc_, imf, totals_);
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
    const auto at = std::ranges::find(lists_, list);
    if (at != lists_.end()) return static_cast<int>(at - lists_.begin()) + 1;
    lists_.push_back(list);
    listFormats_.push_back(list->format());
    return static_cast<int>(lists_.size());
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
  std::vector<QString> fonts_;
  std::vector<QRgb> colours_;
  std::vector<const QTextList*> lists_;
  std::vector<QTextListFormat> listFormats_;
  QByteArray body_;
  std::optional<RunFormat> current_;  // the type the body last set
  QByteArray paragraph_ = paragraphWords(QTextBlockFormat());  // the paragraph words in force: the header's \pard
  bool afterRows_ = false;  // the last paragraph written stood in rows
};

}  // namespace

QByteArray writeRtf(const QTextDocument& doc, PictureTotals* pictures) {
  PictureTotals counted;
  BodyWriter writer(doc, pictures ? *pictures : counted);
  writer.writeDocument();
  return writer.file();
}

}  // namespace kv
