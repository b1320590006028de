#include "platform/rtf.h"

#include "core/twips.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QTextBoundaryFinder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextOption>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace kv {

namespace {

// ---------------------------------------------------------------- writer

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
      // \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
      const int n = u > 0x7FFF ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
      out += "\\u" + QByteArray::number(n) + '?';
    }
  }
}

QImage imageOf(const QTextDocument& doc, const QString& name) {
  const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
  if (v.canConvert<QImage>()) {
    QImage img = v.value<QImage>();
    if (!img.isNull()) return img;
  }
  QImage img;
  if (v.typeId() == QMetaType::QByteArray) img.loadFromData(v.toByteArray());
  return img;
}

void appendPicture(QByteArray& out, const QTextDocument& doc, const QTextImageFormat& f) {
  const QImage img = imageOf(doc, f.name());
  if (img.isNull()) return;
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  const double w = f.width() > 0 ? f.width() : img.width();
  const double h = f.height() > 0 ? f.height() : img.height();
  out += "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" + QByteArray::number(img.height()) +
         "\\picwgoal" + QByteArray::number(std::lround(w * kTwipsPerPixel)) + "\\pichgoal" +
         QByteArray::number(std::lround(h * kTwipsPerPixel)) + "\n";
  const QByteArray hex = png.toHex();
  for (qsizetype i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + '\n';
  out += "}";
}

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) {
  // Fonts in order of first use; the document's default font is always entry 0.
  std::vector<QString> fonts{doc.defaultFont().family()};
  auto fontIndex = [&fonts](const QString& family) {
    for (std::size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == family) return static_cast<int>(i);
    fonts.push_back(family);
    return static_cast<int>(fonts.size() - 1);
  };
  // Colours in order of first use; entry 0 of the table is the automatic colour.
  std::vector<QRgb> colours;
  auto colourIndex = [&colours](const QBrush& b) {
    if (b.style() == Qt::NoBrush) return 0;
    const QRgb c = b.color().rgb();
    for (std::size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == c) return static_cast<int>(i + 1);
    colours.push_back(c);
    return static_cast<int>(colours.size());
  };
  auto runFormat = [&](const QTextCharFormat& cf) {
    const QFont f = cf.font().resolve(doc.defaultFont());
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
  };

  QByteArray body;
  std::optional<RunFormat> current;
  bool firstBlock = true;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (!firstBlock) body += "\\par\n";
    firstBlock = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const QTextCharFormat cf = frag.charFormat();
      if (cf.isImageFormat()) {
        // One object replacement character stands for each picture.
        const QTextImageFormat imf = cf.toImageFormat();
        for (int k = 0; k < frag.length(); ++k) appendPicture(body, doc, imf);
        continue;
      }
      const RunFormat r = runFormat(cf);
      if (!current || !(*current == r)) {
        body += "\\plain\\f" + QByteArray::number(r.font) + "\\fs" + QByteArray::number(r.halfPoints);
        if (r.bold) body += "\\b";
        if (r.italic) body += "\\i";
        if (r.underline) body += "\\ul";
        if (r.strike) body += "\\strike";
        if (r.colour > 0) body += "\\cf" + QByteArray::number(r.colour);
        if (r.background > 0) body += "\\highlight" + QByteArray::number(r.background);
        body += ' ';
        current = r;
      }
      appendEscaped(body, frag.text());
    }
  }

  QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\\deflang2052{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset134 ";
    appendEscaped(out, fonts[i]);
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
  out += "\n{\\*\\generator Kalvimo;}\\viewkind4\\pard\\plain\n";
  out += body;
  out += "\\par\n}\n";
  return out;
}

// ---------------------------------------------------------------- reader

bool looksLikeRtf(const QByteArray& data) {
  qsizetype i = 0;
  if (data.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
  return data.mid(i, 5) == "{\\rtf";
}

namespace {

// Decodes bytes of a Windows code page; GBK for 936, Windows-1252 otherwise.
// One converter per thread, opened at first use: opening one for every run of text would cost
// more than the conversion itself.
struct GbkConverter {
  iconv_t cd = iconv_open("UTF-16LE", "GB18030");
  ~GbkConverter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

bool isAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

QString decodeCodePage(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return {};
  if (codePage == 936 && !isAscii(bytes)) {
    thread_local GbkConverter converter;
    iconv_t cd = converter.cd;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start after an earlier failure
      QByteArray in = bytes;
      QByteArray out(in.size() * 4 + 8, '\0');
      char* ip = in.data();
      std::size_t il = static_cast<std::size_t>(in.size());
      char* op = out.data();
      std::size_t ol = static_cast<std::size_t>(out.size());
      QString result;
      while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
          // A byte GBK cannot read becomes a replacement character; the rest goes on.
          if (errno == E2BIG) break;
          result += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()),
                                       (op - out.data()) / 2);
          result += QChar(QChar::ReplacementCharacter);
          op = out.data();
          ol = static_cast<std::size_t>(out.size());
          ++ip;
          --il;
        }
      }
      result += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()), (op - out.data()) / 2);
      return result;
    }
  }
  return QString::fromLatin1(bytes);
}

enum class Dest { Text, FontTable, FontEntry, Picture, ColourTable, Skip };

struct GroupState {
  Dest dest = Dest::Text;
  int font = -1;
  int halfPoints = -1;
  bool bold = false, italic = false, underline = false, strike = false;
  int colour = 0, background = 0;
  int uc = 1;
  bool inObject = false;     // inside an embedded object: its picture stands for it
  bool opensObject = false;  // this group is the object's own
};

// A font entry without \fcharset takes the document's code page.
constexpr int kNoCharset = -1;

struct FontEntry {
  QString name;
  int charset = kNoCharset;
};

// Destinations whose text never belongs to the document.  (The numbers of list items, \listtext
// and \pntext, are written for readers without lists like this one, and are read as text.)
bool isSkippedDestination(const QByteArray& w) {
  static const char* const names[] = {
      "colortbl", "stylesheet", "info",     "header",     "footer",       "headerl",     "headerr",
      "headerf",  "footerl",    "footerr",  "footerf",    "listtable",    "listoverridetable",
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

class RtfReader {
public:
  RtfReader(const QByteArray& data, QTextDocument& doc) : data_(data), doc_(doc), cursor_(&doc) {}

  const RtfLosses& losses() const { return losses_; }
  // Set when the pictures passed the totals; the file is then refused.
  bool tooManyPictures() const { return tooManyPictures_; }
  // Set when the paragraphs and runs of text passed kMaxRtfPieces; the file is then refused.
  bool tooManyPieces() const { return pieces_ > kMaxRtfPieces; }

  void run() {
    // What is read is no edit to undo: without the undo records a large file reads in half the time.
    const bool undo = doc_.isUndoRedoEnabled();
    doc_.setUndoRedoEnabled(false);
    cursor_.beginEditBlock();
    while (pos_ < data_.size() && !tooManyPictures_ && pieces_ <= kMaxRtfPieces) {
      const char c = data_[pos_];
      if (c == '{') {
        ++pos_;
        if (stack_.size() >= kMaxDepth) {
          // Nesting no document needs: counted, not kept, so memory stays bounded.
          ++overflowDepth_;
          afterGroupOpen_ = false;
          continue;
        }
        flushBytes();
        stack_.push_back(state_);
        state_.opensObject = false;
        if (state_.dest == Dest::FontTable) {
          state_.dest = Dest::FontEntry;
          fontName_.clear();
          fontCharset_ = kNoCharset;
          fontIndex_ = -1;
        }
        afterGroupOpen_ = true;
        continue;
      }
      const bool groupStart = afterGroupOpen_;
      afterGroupOpen_ = false;
      if (c == '}') {
        ++pos_;
        if (overflowDepth_ > 0)
          --overflowDepth_;
        else
          closeGroup();
        continue;
      }
      if (c == '\\') {
        controlSymbol(groupStart);
        continue;
      }
      ++pos_;
      if (c == '\r' || c == '\n') continue;
      if (state_.dest == Dest::Picture) {
        // The picture's hex digits in one piece (line breaks among them are skipped by fromHex).
        const qsizetype end = plainEnd(pos_, false);
        pictHex_ += c;
        pictHex_.append(data_.constData() + pos_, end - pos_);
        pos_ = end;
        continue;
      }
      if (skip_ > 0) {
        --skip_;
        continue;
      }
      if (state_.dest == Dest::FontEntry && c == ';') {
        flushBytes();
        storeFont();
        continue;
      }
      if (state_.dest == Dest::ColourTable) {
        if (c == ';' && colours_.size() < kMaxTableEntries) {
          ++tablesChanged_;
          colours_.push_back(colourEntry_);
          colourEntry_.reset();
        }
        continue;
      }
      bytes_ += c;
      if (state_.dest == Dest::Text && skip_ == 0) {
        // The rest of a run of plain text at once.
        const qsizetype end = plainEnd(pos_, true);
        bytes_.append(data_.constData() + pos_, end - pos_);
        pos_ = end;
      }
    }
    flushBytes();
    cursor_.endEditBlock();
    doc_.setUndoRedoEnabled(undo);
  }

  // Where the plain characters from `from` end: at a group mark, a backslash, or (for text) a line
  // break.
  qsizetype plainEnd(qsizetype from, bool stopAtLineBreak) const {
    const char* d = data_.constData();
    const qsizetype n = data_.size();
    while (from < n) {
      const char c = d[from];
      if (c == '{' || c == '}' || c == '\\' || (stopAtLineBreak && (c == '\r' || c == '\n'))) break;
      ++from;
    }
    return from;
  }

private:
  void closeGroup() {
    flushBytes();
    // A group nested in a picture (its properties) is not the picture's end.
    if (state_.dest == Dest::Picture && (stack_.empty() || stack_.back().dest != Dest::Picture)) insertPicture();
    if (state_.dest == Dest::FontEntry && !fontName_.trimmed().isEmpty()) storeFont();
    // An object whose result held no picture that could be shown is lost as a whole.
    if (state_.opensObject && !objectShown_) ++losses_.pictures;
    if (!stack_.empty()) {
      state_ = stack_.back();
      stack_.pop_back();
    }
    skip_ = 0;
  }

  void controlSymbol(bool groupStart) {
    ++pos_;  // the backslash
    if (pos_ >= data_.size()) return;
    const char c = data_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\'': {
          if (pos_ + 2 <= data_.size()) {
            bool ok = false;
            const int b = data_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            if (!ok) return;
            if (state_.dest == Dest::Picture) return;
            if (skip_ > 0) {
              --skip_;
              return;
            }
            bytes_ += static_cast<char>(b);
          }
          return;
        }
        case '*':
          // The destination word that follows still opens its group.
          starred_ = true;
          afterGroupOpen_ = groupStart;
          return;
        case '\\':
        case '{':
        case '}':
          literal(QString(QChar::fromLatin1(c)));
          return;
        case '~':
          literal(QString(QChar(0x00A0)));
          return;
        case '_':
          literal(QStringLiteral("-"));
          return;
        case '\r':
        case '\n':
          flushBytes();
          if (state_.dest == Dest::Text) paragraph();
          return;
        default:
          return;
      }
    }
    qsizetype start = pos_;
    while (pos_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    const QByteArray word = data_.mid(start, pos_ - start);
    std::optional<int> param;
    start = pos_;
    if (pos_ < data_.size() && (data_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(data_[pos_])))) {
      ++pos_;
      while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) ++pos_;
      bool ok = false;
      const long long v = data_.mid(start, pos_ - start).toLongLong(&ok);
      if (ok) param = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    }
    if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    const bool starred = starred_;
    starred_ = false;
    controlWord(word, param, groupStart, starred);
  }

  void literal(const QString& s) {
    if (state_.dest == Dest::Picture || state_.dest == Dest::Skip) return;
    if (skip_ > 0) {
      --skip_;
      return;
    }
    flushBytes();
    emitText(s);
  }

  void controlWord(const QByteArray& w, std::optional<int> p, bool groupStart, bool starred) {
    if (w == "bin") {
      // Binary data of the given length follows; only a picture keeps it.
      const int n = std::max(0, p.value_or(0));
      if (state_.dest == Dest::Picture) pictBinary_ += data_.mid(pos_, n);
      pos_ += n;
      return;
    }
    if (state_.dest == Dest::Skip) return;
    if (groupStart) {
      if (w == "fonttbl") {
        state_.dest = Dest::FontTable;
        return;
      }
      if (w == "colortbl") {
        flushBytes();
        state_.dest = Dest::ColourTable;
        colours_.clear();
        colourEntry_.reset();
        return;
      }
      if (w == "object" && state_.dest == Dest::Text) {
        flushBytes();
        if (!state_.inObject) {
          state_.inObject = true;
          state_.opensObject = true;
          objectShown_ = false;
        }
        return;
      }
      if (w == "pict") {
        flushBytes();
        state_.dest = Dest::Picture;
        pictHex_.clear();
        pictBinary_.clear();
        pictKind_.clear();
        pictGoalW_ = pictGoalH_ = pictW_ = pictH_ = 0;
        pictScaleX_ = pictScaleY_ = 100;
        return;
      }
      if (isSkippedDestination(w) || (starred && w != "shppict")) {
        flushBytes();
        if (isLostText(w) && state_.dest == Dest::Text) ++losses_.other;
        state_.dest = Dest::Skip;
        return;
      }
    }
    if (state_.dest == Dest::ColourTable) {
      auto part = [&](int shift) {
        const int v = std::clamp(p.value_or(0), 0, 255);
        colourEntry_ = (colourEntry_.value_or(qRgb(0, 0, 0)) & ~(0xFFu << shift)) | (static_cast<QRgb>(v) << shift);
      };
      if (w == "red") part(16);
      else if (w == "green") part(8);
      else if (w == "blue") part(0);
      return;
    }
    if (state_.dest == Dest::Picture) {
      if (w == "pngblip" || w == "jpegblip" || w == "dibitmap" || w == "wbitmap" || w == "emfblip" ||
          w == "wmetafile" || w == "macpict")
        pictKind_ = w;
      else if (w == "picwgoal") pictGoalW_ = p.value_or(0);
      else if (w == "pichgoal") pictGoalH_ = p.value_or(0);
      else if (w == "picw") pictW_ = p.value_or(0);
      else if (w == "pich") pictH_ = p.value_or(0);
      else if (w == "picscalex") pictScaleX_ = p.value_or(100);
      else if (w == "picscaley") pictScaleY_ = p.value_or(100);
      return;
    }
    if (state_.dest == Dest::FontEntry || state_.dest == Dest::FontTable) {
      if (w == "f") {
        if (state_.dest == Dest::FontTable) {
          // A font entry written without its own group.
          state_.dest = Dest::FontEntry;
          fontName_.clear();
          fontCharset_ = kNoCharset;
        }
        fontIndex_ = p.value_or(0);
      } else if (w == "fcharset") {
        fontCharset_ = p.value_or(0);
      } else if (w == "u" && p) {
        unicodeChar(*p);
      }
      return;
    }
    // Document text and character properties.
    if (w == "par" || w == "sect" || w == "row" || w == "page") {
      flushBytes();
      paragraph();
      if (w == "row") {
        inRow_ = false;
        afterRow_ = true;
      }
    } else if (w == "trowd") {
      // Rows of one table follow each other (some writers repeat the row's definition before its
      // \row); a row definition after other text starts a table.
      if (!inRow_ && !afterRow_) ++losses_.tables;
      inRow_ = true;
    } else if (w == "line") {
      literal(QString(QChar(QChar::LineSeparator)));
    } else if (w == "tab" || w == "cell") {
      literal(QStringLiteral("\t"));
    } else if (w == "u" && p) {
      unicodeChar(*p);
    } else if (w == "uc") {
      state_.uc = std::max(0, p.value_or(1));
    } else if (w == "ansicpg") {
      codePage_ = p.value_or(1252);
    } else if (w == "deff") {
      defaultFont_ = p.value_or(0);
    } else if (w == "plain") {
      flushBytes();
      state_.font = -1;
      state_.halfPoints = -1;
      state_.bold = state_.italic = state_.underline = state_.strike = false;
      state_.colour = state_.background = 0;
    } else if (w == "cf") {
      flushBytes();
      state_.colour = std::max(0, p.value_or(0));
    } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
      flushBytes();
      state_.background = std::max(0, p.value_or(0));
    } else if (w == "f") {
      flushBytes();
      state_.font = p.value_or(0);
    } else if (w == "fs") {
      flushBytes();
      state_.halfPoints = p.value_or(24);
    } else if (w == "b") {
      flushBytes();
      state_.bold = p.value_or(1) != 0;
    } else if (w == "i") {
      flushBytes();
      state_.italic = p.value_or(1) != 0;
    } else if (w == "ul") {
      flushBytes();
      state_.underline = p.value_or(1) != 0;
    } else if (w == "ulnone") {
      flushBytes();
      state_.underline = false;
    } else if (w == "strike") {
      flushBytes();
      state_.strike = p.value_or(1) != 0;
    } else if (w == "emdash") {
      literal(QString(QChar(0x2014)));
    } else if (w == "endash") {
      literal(QString(QChar(0x2013)));
    } else if (w == "lquote") {
      literal(QString(QChar(0x2018)));
    } else if (w == "rquote") {
      literal(QString(QChar(0x2019)));
    } else if (w == "ldblquote") {
      literal(QString(QChar(0x201C)));
    } else if (w == "rdblquote") {
      literal(QString(QChar(0x201D)));
    } else if (w == "bullet") {
      literal(QString(QChar(0x2022)));
    }
  }

  void unicodeChar(int n) {
    if (n < 0) n += 0x10000;
    flushBytes();
    const QString s(QChar(static_cast<char16_t>(n & 0xFFFF)));
    if (state_.dest == Dest::FontEntry) fontName_ += s;
    else if (state_.dest == Dest::Text) emitText(s);
    skip_ = state_.uc;
  }

  int codePageFor(int font) const {
    auto it = fonts_.find(font);
    if (it != fonts_.end()) {
      if (it->second.charset == 134) return 936;
      if (it->second.charset == 0) return 1252;
    }
    return codePage_;
  }

  void flushBytes() {
    if (bytes_.isEmpty()) return;
    const QByteArray b = bytes_;
    bytes_.clear();
    if (state_.dest == Dest::FontEntry) {
      fontName_ += decodeCodePage(b, fontCharset_ == 134 ? 936 : codePage_);
      return;
    }
    if (state_.dest != Dest::Text) return;
    emitText(decodeCodePage(b, codePageFor(state_.font >= 0 ? state_.font : defaultFont_)));
  }

  // A paragraph mark ends its paragraph; the next one starts only when something follows, so the
  // mark that closes the last paragraph adds no empty one.
  void paragraph() {
    ++pieces_;
    if (pendingBlock_) cursor_.insertBlock();
    pendingBlock_ = true;
  }
  void startPendingBlock() {
    if (!pendingBlock_) return;
    pendingBlock_ = false;
    cursor_.insertBlock();
  }

  void emitText(const QString& s) {
    if (state_.dest != Dest::Text || s.isEmpty()) return;
    if (!inRow_) afterRow_ = false;
    startPendingBlock();
    ++pieces_;
    cursor_.insertText(s, currentFormat());
  }

  // The format of the current state, made again only when the state changed.
  const QTextCharFormat& currentFormat() {
    const FormatKey key{state_.font >= 0 ? state_.font : defaultFont_, state_.halfPoints, state_.bold, state_.italic,
                        state_.underline, state_.strike, state_.colour, state_.background, tablesChanged_};
    if (!cachedKey_ || !(*cachedKey_ == key)) {
      cachedFormat_ = charFormat();
      cachedKey_ = key;
    }
    return cachedFormat_;
  }
  struct FormatKey {
    int font, halfPoints;
    bool bold, italic, underline, strike;
    int colour, background, tables;
    bool operator==(const FormatKey&) const = default;
  };

  QTextCharFormat charFormat() const {
    QTextCharFormat f;
    const int font = state_.font >= 0 ? state_.font : defaultFont_;
    auto it = fonts_.find(font);
    if (it != fonts_.end() && !it->second.name.isEmpty()) f.setFontFamilies({it->second.name});
    if (state_.halfPoints > 0) f.setFontPointSize(state_.halfPoints / 2.0);
    f.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(state_.italic);
    f.setFontUnderline(state_.underline);
    f.setFontStrikeOut(state_.strike);
    if (const auto c = colour(state_.colour)) f.setForeground(QColor(*c));
    if (const auto c = colour(state_.background)) f.setBackground(QColor(*c));
    return f;
  }

  // Entry n of the colour table; none for the automatic colour or an entry the table lacks.
  std::optional<QRgb> colour(int n) const {
    if (n <= 0 || n >= static_cast<int>(colours_.size())) return std::nullopt;
    return colours_[static_cast<std::size_t>(n)];
  }

  void storeFont() {
    ++tablesChanged_;
    if (fontIndex_ >= 0 && (fonts_.size() < kMaxTableEntries || fonts_.count(fontIndex_) > 0))
      fonts_[fontIndex_] = FontEntry{fontName_.trimmed(), fontCharset_};
    fontName_.clear();
  }

  // The size a picture is shown at, in pixels: its goal size times its scale when the file gives
  // one, else its own size; never more than a page can hold, the proportions kept.
  QSizeF shownSize(QSize natural) const {
    double w = natural.width(), h = natural.height();
    if (pictGoalW_ > 0 && pictGoalH_ > 0) {
      // In floating point: a damaged file's sizes and scales may be anything up to 2^31 each.
      // A scale that is not positive is the full size.
      auto percent = [](int p) { return p > 0 ? static_cast<double>(p) : 100.0; };
      w = pictGoalW_ * percent(pictScaleX_) / 100.0 / kTwipsPerPixel;
      h = pictGoalH_ * percent(pictScaleY_) / 100.0 / kTwipsPerPixel;
    }
    const double over = std::max(w, h) / kMaxPictureShown;
    if (over > 1) {
      w /= over;
      h /= over;
    }
    return {w, h};
  }

  // Decodes no more pixels than the picture is shown with; counts the totals.
  QImage decode(const QByteArray& bytes, const char* format) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    reader.setAutoTransform(false);
    const QSize natural = reader.size();
    if (natural.isValid()) {
      sourcePixels_ += static_cast<long long>(natural.width()) * natural.height();
      if (sourcePixels_ > kMaxPictureSourcePixels) {
        tooManyPictures_ = true;
        return {};
      }
      const QSizeF shown = shownSize(natural);
      const QSize target(std::max(1, static_cast<int>(std::ceil(shown.width()))),
                         std::max(1, static_cast<int>(std::ceil(shown.height()))));
      if (target.width() < natural.width() && target.height() < natural.height()) reader.setScaledSize(target);
    }
    QImage img = reader.read();
    if (!img.isNull()) {
      pictureBytes_ += img.sizeInBytes();
      if (!natural.isValid()) sourcePixels_ += static_cast<long long>(img.width()) * img.height();
      if (pictureBytes_ > kMaxPictureBytes || sourcePixels_ > kMaxPictureSourcePixels) {
        tooManyPictures_ = true;
        return {};
      }
    }
    return img;
  }

  void insertPicture() {
    QByteArray bytes = pictBinary_;
    if (bytes.isEmpty()) bytes = QByteArray::fromHex(pictHex_);
    pictHex_.clear();
    pictBinary_.clear();
    QImage img;
    if (pictKind_ == "dibitmap") {
      // A device-independent bitmap lacks the file header that makes it a BMP file.
      QByteArray bmp("BM");
      const quint32 size = static_cast<quint32>(14 + bytes.size());
      quint32 offset = 14;
      if (bytes.size() >= 40) {
        const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
        const quint32 header = d[0] | d[1] << 8 | d[2] << 16 | static_cast<quint32>(d[3]) << 24;
        const quint16 bits = static_cast<quint16>(d[14] | d[15] << 8);
        const quint32 used = d[32] | d[33] << 8 | d[34] << 16 | static_cast<quint32>(d[35]) << 24;
        const quint32 colours = used ? used : (bits <= 8 ? (1u << bits) : 0);
        offset += header + colours * 4;
      }
      for (quint32 v : {size, 0u, offset})
        for (int k = 0; k < 4; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
      img = decode(bmp + bytes, "BMP");
    } else if (pictKind_ == "wmetafile" || pictKind_ == "emfblip" || pictKind_ == "macpict") {
      // Metafiles and Macintosh pictures: no reader for them here.
    } else {
      img = decode(bytes, nullptr);
    }
    const bool shownHere = !stack_.empty() && stack_.back().dest == Dest::Text;
    if (img.isNull()) {
      // A picture format we cannot show is left out, and counted; an object counts once, for itself.
      if (!state_.inObject && shownHere) ++losses_.pictures;
      return;
    }
    const QString name = QStringLiteral("rtfpict%1").arg(++pictures_);
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    const QSizeF shown = shownSize(img.size());
    f.setWidth(shown.width());
    f.setHeight(shown.height());
    // The picture group's own state is still current; insert in the enclosing text.
    if (shownHere) {
      startPendingBlock();
      ++pieces_;
      cursor_.insertImage(f);
      if (state_.inObject) objectShown_ = true;
    }
  }

  const QByteArray& data_;
  QTextDocument& doc_;
  QTextCursor cursor_;
  qsizetype pos_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  bool afterGroupOpen_ = false;
  bool starred_ = false;
  bool pendingBlock_ = false;
  int skip_ = 0;
  QByteArray bytes_;
  int codePage_ = 1252;
  int defaultFont_ = 0;
  std::map<int, FontEntry> fonts_;
  QString fontName_;
  int fontCharset_ = kNoCharset;
  int fontIndex_ = -1;
  QByteArray pictHex_, pictBinary_, pictKind_;
  int pictGoalW_ = 0, pictGoalH_ = 0, pictW_ = 0, pictH_ = 0, pictScaleX_ = 100, pictScaleY_ = 100;
  int pictures_ = 0;
  long long sourcePixels_ = 0, pictureBytes_ = 0;
  bool tooManyPictures_ = false;
  std::vector<std::optional<QRgb>> colours_;  // an entry without a colour is the automatic one
  std::optional<QRgb> colourEntry_;
  bool objectShown_ = false;
  bool inRow_ = false, afterRow_ = false;
  int tablesChanged_ = 0;
  long long pieces_ = 0;
  // Bounds of what a damaged file can make the reader hold.
  static constexpr std::size_t kMaxDepth = 1000;
  static constexpr std::size_t kMaxTableEntries = 4096;
  long long overflowDepth_ = 0;  // counts changes of the font and colour tables, for the format cache
  std::optional<FormatKey> cachedKey_;
  QTextCharFormat cachedFormat_;
  RtfLosses losses_;
};

}  // namespace

QString rtfFaultText(RtfFault fault) {
  switch (fault) {
    case RtfFault::NotRtf: break;
    case RtfFault::TooLarge:
      return QStringLiteral("文件太大（超过 %1 MB），无法打开。").arg(kMaxRtfBytes / (1024 * 1024));
    case RtfFault::TooManyPictures: return QStringLiteral("文件中的图片太多或太大，这台电脑无法显示，因此不能打开。");
    case RtfFault::TooManyPieces: return QStringLiteral("文件中的段落或格式变化太多，无法打开。");
  }
  return QStringLiteral("文件内容不是RTF格式。");
}

std::expected<RtfLosses, RtfFault> readRtf(const QByteArray& data, QTextDocument& into) {
  if (!looksLikeRtf(data)) return std::unexpected(RtfFault::NotRtf);
  if (data.size() > kMaxRtfBytes) return std::unexpected(RtfFault::TooLarge);
  RtfReader reader(data, into);
  reader.run();
  if (reader.tooManyPictures() || reader.tooManyPieces()) {
    into.clear();
    return std::unexpected(reader.tooManyPictures() ? RtfFault::TooManyPictures : RtfFault::TooManyPieces);
  }
  if (longestUnbrokenRun(into, kLongUnbrokenRun) > kLongUnbrokenRun) {
    QTextOption o = into.defaultTextOption();
    o.setWrapMode(QTextOption::WrapAnywhere);
    into.setDefaultTextOption(o);
  }
  return reader.losses();
}

int longestUnbrokenRun(const QTextDocument& doc, int cap) {
  int longest = 0;
  for (QTextBlock block = doc.begin(); block.isValid() && longest <= cap; block = block.next()) {
    const QString text = block.text();
    if (text.size() <= longest) continue;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
      longest = std::max(longest, static_cast<int>(std::min<qsizetype>(at - last, INT32_MAX)));
      last = at;
      if (longest > cap) break;
    }
  }
  return longest;
}

QString rtfLossMessage(const RtfLosses& losses) {
  QStringList lines;
  if (losses.pictures > 0)
    lines << QStringLiteral("%1 个图片或对象无法显示，保存时将丢失。").arg(losses.pictures);
  if (losses.tables > 0)
    lines << QStringLiteral("%1 个表格只保留了文字，保存时表格格式将丢失。").arg(losses.tables);
  if (losses.other > 0)
    lines << QStringLiteral("%1 处页眉、页脚、脚注或批注无法显示，保存时将丢失。").arg(losses.other);
  if (lines.isEmpty()) return {};
  lines << QStringLiteral("保存文件时将请您另选文件名，以免覆盖原文件。");
  return lines.join(u'\n');
}

}  // namespace kv
