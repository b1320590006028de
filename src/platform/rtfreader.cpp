// The RTF reader: what the document windows open.  It takes what the writer writes and the GBK text
// of older files, keeps what a QTextDocument can show and counts what it cannot.
#include "platform/rtf.h"
#include "platform/rtfinternal.h"
#include "platform/rtfpicture.h"

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

namespace kv {

namespace {

using rtfdetail::decodeCodePage;
using rtfdetail::decodePictureOfKind;
using rtfdetail::fieldIsLost;
using rtfdetail::isLostText;
using rtfdetail::isSkippedDestination;
using rtfdetail::namedCharacter;
using rtfdetail::shownPictureSize;
using rtfdetail::applyCharacterWord;
using rtfdetail::Dest;
using rtfdetail::GroupState;

// A field being read: its code, and whether its result showed anything.
struct FieldRead {
  QString instruction;
  bool shown = false;
};

// A font entry without \fcharset takes the document's code page.
constexpr int kNoCharset = -1;

struct FontEntry {
  QString name;
  int charset = kNoCharset;
};

class RtfReader {
public:
  RtfReader(const QByteArray& data, QTextDocument& doc)
      : data_(data), doc_(doc), cursor_(&doc), defaultTypePixels_(rtfdetail::fontPixels(doc.defaultFont())) {}

  const RtfLosses& losses() const { return losses_; }
  // Set when the pictures passed the totals; the file is then refused.
  bool tooManyPictures() const { return pictureTotals_.over; }
  // Set when the paragraphs and runs of text passed kMaxRtfPieces; the file is then refused.
  bool tooManyPieces() const { return pieces_ > kMaxRtfPieces; }
  // Set when the estimated height passed kMaxLaidOutHeight, or a paragraph kMaxParagraphChars.
  bool tooTall() const { return height_.height() > kMaxLaidOutHeight; }
  bool paragraphTooLong() const { return paragraphTooLong_; }
  // Set when the document's characters passed kMaxDocumentChars.
  bool tooMuchText() const { return documentChars_ > kMaxDocumentChars; }

  void run() {
    // What is read is no edit to undo: without the undo records a large file reads in half the time.
    const bool undo = doc_.isUndoRedoEnabled();
    doc_.setUndoRedoEnabled(false);
    cursor_.beginEditBlock();
    while (pos_ < data_.size() && !pictureTotals_.over && pieces_ <= kMaxRtfPieces && !tooTall() &&
           !paragraphTooLong_ && !tooMuchText()) {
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
        state_.opensObject = state_.opensShape = state_.opensField = false;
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
    if (state_.opensShape) {
      // A text box keeps its text, in the flow of the document; a shape that showed nothing is lost.
      if (shapeTextBox_ && shapeShown_) ++losses_.textBoxes;
      else if (!shapeShown_) ++losses_.pictures;
    }
    if (state_.opensField && !fields_.empty()) closeField();
    if (!stack_.empty()) {
      state_ = stack_.back();
      stack_.pop_back();
    }
    skip_ = 0;
  }

  void closeField() {
    const FieldRead field = fields_.back();
    fields_.pop_back();
    if (field.shown && !fields_.empty()) fields_.back().shown = true;
    const bool inText = stack_.empty() || stack_.back().dest == Dest::Text;
    if (inText && fieldIsLost(field.instruction, field.shown)) ++losses_.pictures;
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
    if (state_.dest == Dest::ShapeInst) {
      // Of a shape's properties only a text box's text is read.
      if (groupStart && (w == "shptxt" || w == "dptxbxtext")) {
        flushBytes();
        state_.dest = Dest::Text;
        shapeTextBox_ = true;
      }
      return;
    }
    if (state_.dest == Dest::FieldInstruction) {
      // A field inside a field's code is part of that code.
      if (groupStart && w == "field") state_.dest = Dest::Skip;
      else if (w == "u" && p) unicodeChar(*p);
      return;
    }
    if (groupStart && state_.dest == Dest::Text) {
      if (w == "shp" || w == "shpgrp" || w == "do") {
        // A drawn shape (\do is the older form); what it shows is known when its group closes.
        flushBytes();
        if (!state_.inShape) {
          state_.inShape = state_.opensShape = true;
          shapeTextBox_ = shapeShown_ = false;
        }
        if (w == "do") state_.dest = Dest::ShapeInst;
        return;
      }
      if (state_.inShape && w == "shpinst") {
        state_.dest = Dest::ShapeInst;
        return;
      }
      if (state_.inShape && w == "shprslt") {
        // What a reader without shapes shows in the shape's place: not read twice for a text box.
        if (shapeTextBox_) state_.dest = Dest::Skip;
        return;
      }
      if (w == "field" && fields_.size() < kMaxDepth) {
        flushBytes();
        fields_.push_back({});
        state_.opensField = true;
        return;
      }
      if (w == "fldinst" && !fields_.empty()) {
        flushBytes();
        state_.dest = Dest::FieldInstruction;
        return;
      }
    }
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
        pictGoal_ = {};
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
      else if (w == "picwgoal") pictGoal_.width = p.value_or(0);
      else if (w == "pichgoal") pictGoal_.height = p.value_or(0);
      else if (w == "picscalex") pictGoal_.scaleX = p.value_or(100);
      else if (w == "picscaley") pictGoal_.scaleY = p.value_or(100);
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
    } else if (rtfdetail::isCharacterWord(w)) {
      flushBytes();
      const bool wasHidden = state_.hidden;
      applyCharacterWord(state_, w, p);
      // Hidden text that starts again is counted again, once for its run.
      if (state_.hidden && !wasHidden) hiddenCounted_ = false;
    } else if (const QChar c = namedCharacter(w); !c.isNull()) {
      literal(QString(c));
    }
  }

  void unicodeChar(int n) {
    if (n < 0) n += 0x10000;
    flushBytes();
    const QString s(QChar(static_cast<char16_t>(n & 0xFFFF)));
    if (state_.dest == Dest::FontEntry) fontName_ += s;
    else emitText(s);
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
    if (state_.dest != Dest::Text && state_.dest != Dest::FieldInstruction) return;
    emitText(decodeCodePage(b, codePageFor(state_.font >= 0 ? state_.font : defaultFont_)));
  }

  // A paragraph mark ends its paragraph; the next one starts only when something follows, so the
  // mark that closes the last paragraph adds no empty one.
  void paragraph() {
    ++pieces_;
    height_.paragraph(typePixels());
    paragraphChars_ = 0;
    if (pendingBlock_) cursor_.insertBlock();
    pendingBlock_ = true;
  }
  void startPendingBlock() {
    if (!pendingBlock_) return;
    pendingBlock_ = false;
    cursor_.insertBlock();
  }

  void emitText(const QString& s) {
    if (state_.dest == Dest::FieldInstruction && !fields_.empty()) {
      FieldRead& field = fields_.back();
      if (field.instruction.size() < kMaxFieldCode) field.instruction += s.left(kMaxFieldCode);
      return;
    }
    if (state_.dest != Dest::Text || s.isEmpty()) return;
    if (state_.hidden) {
      // Hidden text (an answer, a note to the teacher) is never shown or printed as ordinary text.
      if (!hiddenCounted_) ++losses_.hidden;
      hiddenCounted_ = true;
      return;
    }
    // A paragraph too long to lay out is refused before it is put in the document.
    paragraphChars_ += s.size();
    documentChars_ += s.size();
    if (paragraphChars_ > kMaxParagraphChars) {
      paragraphTooLong_ = true;
      return;
    }
    if (tooMuchText()) return;
    if (!inRow_) afterRow_ = false;
    if (!fields_.empty()) fields_.back().shown = true;
    if (state_.inShape) shapeShown_ = true;
    height_.text(s, typePixels());
    startPendingBlock();
    ++pieces_;
    cursor_.insertText(s, currentFormat());
  }

  // The size of the current type in pixels on screen.
  double typePixels() const { return state_.halfPoints > 0 ? state_.halfPoints / 2.0 * 96 / 72 : defaultTypePixels_; }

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

  void insertPicture() {
    QByteArray bytes = pictBinary_;
    if (bytes.isEmpty()) bytes = QByteArray::fromHex(pictHex_);
    pictHex_.clear();
    pictBinary_.clear();
    const QImage img = decodePictureOfKind(pictKind_, bytes, pictGoal_, pictureTotals_);
    const bool shownHere = !stack_.empty() && stack_.back().dest == Dest::Text;
    if (img.isNull()) {
      // A picture format we cannot show is left out, and counted; an object counts once, for itself.
      if (!state_.inObject && !state_.inShape && shownHere) ++losses_.pictures;
      return;
    }
    const QString name = QStringLiteral("rtfpict%1").arg(++pictures_);
    addPicture(doc_, name, img, bytes);  // with its own bytes, to be written again as they came
    QTextImageFormat f;
    f.setName(name);
    const QSizeF shown = shownPictureSize(img.size(), pictGoal_);
    f.setWidth(shown.width());
    f.setHeight(shown.height());
    // The picture group's own state is still current; insert in the enclosing text.
    if (shownHere) {
      startPendingBlock();
      ++pieces_;
      ++paragraphChars_;
      height_.picture(shown);
      if (state_.inShape) shapeShown_ = true;
      if (!fields_.empty()) fields_.back().shown = true;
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
  rtfdetail::PictureGoal pictGoal_;
  int pictures_ = 0;
  PictureTotals pictureTotals_;
  std::vector<std::optional<QRgb>> colours_;  // an entry without a colour is the automatic one
  std::optional<QRgb> colourEntry_;
  bool objectShown_ = false;
  bool shapeTextBox_ = false, shapeShown_ = false;
  std::vector<FieldRead> fields_;
  bool hiddenCounted_ = false;
  const double defaultTypePixels_;
  rtfdetail::HeightEstimate height_;
  long long paragraphChars_ = 0;
  long long documentChars_ = 0;
  bool paragraphTooLong_ = false;
  static constexpr qsizetype kMaxFieldCode = 64;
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

std::expected<RtfLosses, RtfFault> readRtf(const QByteArray& data, QTextDocument& into) {
  if (!looksLikeRtf(data)) return std::unexpected(RtfFault::NotRtf);
  if (data.size() > kMaxRtfBytes) return std::unexpected(RtfFault::TooLarge);
  RtfReader reader(data, into);
  reader.run();
  std::optional<RtfFault> fault;
  if (reader.tooManyPictures()) fault = RtfFault::TooManyPictures;
  else if (reader.tooManyPieces()) fault = RtfFault::TooManyPieces;
  else if (reader.paragraphTooLong()) fault = RtfFault::LongParagraph;
  else if (reader.tooMuchText()) fault = RtfFault::TooMuchText;
  else if (reader.tooTall()) fault = RtfFault::TooTall;
  if (fault) {
    into.clear();
    return std::unexpected(*fault);
  }
  if (longestUnbrokenRun(into, kLongUnbrokenRun) > kLongUnbrokenRun) {
    QTextOption o = into.defaultTextOption();
    o.setWrapMode(QTextOption::WrapAnywhere);
    into.setDefaultTextOption(o);
  }
  return reader.losses();
}

}  // namespace kv
