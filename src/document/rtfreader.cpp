// The RTF reader: what the document windows open.  It takes what the writer writes and the code-page
// text of other programs' files, keeps what a QTextDocument can show and counts what it cannot.  This file holds
// the reading loop, the groups and the text; the control words are in rtfcontrolwords.cpp.
#include "document/rtfreader.h"
#include "document/rtfpicture.h"

#include "core/twips.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>

namespace kv::rtfdetail {

RtfReader::RtfReader(const QByteArray& data, QTextDocument& doc, RtfPictures pictures, ProcessorBudget* budget,
                     PassedBytes passed, HoleAfter holes, RunPut put)
    : data_(data), doc_(doc), pictures_(pictures), cursor_(&doc), defaultTypePixels_(fontPixels(doc.defaultFont())),
      budget_(budget), passed_(std::move(passed)), holes_(std::move(holes)), put_(std::move(put)) {
  // A byte-order mark some editors put before the file is no text of it.
  if (data_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
}

std::optional<RtfFault> RtfReader::fault() const {
  if (pastEnd_ || fileGone_) return RtfFault::Damaged;
  if (data_.size() > kMaxRtfFileBytes) return RtfFault::TooLarge;
  if (pos_ - skippedBytes_ - pictures_.dataBytes > kMaxRtfBytes) return RtfFault::TooMuchContent;
  if (pictures_.over()) return RtfFault::TooManyPictures;
  if (pieces_ > kMaxRtfPieces) return RtfFault::TooManyPieces;
  if (typefaces_.size() > kMaxTypefaces) return RtfFault::TooManyTypefaces;
  if (paragraphTooLong_) return RtfFault::LongParagraph;
  if (runs_.thaiTooLong()) return RtfFault::LongThaiRun;
  if (runs_.clusterTooLong()) return RtfFault::LongCluster;
  if (documentChars_ > kMaxDocumentChars) return RtfFault::TooMuchText;
  if (height_.height() > kMaxLaidOutHeight) return RtfFault::TooTall;
  // Out of time mostly for what it passed over (which no bound of what a document holds covers), the
  // file is refused for that.
  if (outOfTime_)
    return passedWork_ * 2 > budget_->milliseconds() * 1000.0 ? RtfFault::TooMuchPassedOver : RtfFault::OutOfTime;
  return std::nullopt;
}

void RtfReader::run() {
  // What is read is no edit to undo: without the undo records a large file reads in half the time.
  const bool undo = doc_.isUndoRedoEnabled();
  doc_.setUndoRedoEnabled(false);
  cursor_.beginEditBlock();
  for (unsigned steps = 0; pos_ < data_.size() && !fault(); ++steps) {
    // What is passed over in a skipped group is not kept: it does not count against kMaxRtfBytes.
    // Groups nested past kMaxRtfDepth are not skipped: their text, a picture's digits or a font's
    // name in them is kept as in the group around them, and counted.
    const qsizetype from = pos_;
    const bool skipping = state_.dest == Dest::Skip;
    // Passing over a long stretch of a skipped group's text is charged as counted from its length,
    // not as the clock finds it, so that a file's second copies weigh the same on a busy machine as
    // on an idle one.  Short ones are left to the clock: reading it costs more than they do.
    const char c = data_[pos_];
    const bool passing = budget_ && skipping && c != '{' && c != '}' && c != '\\' &&
                         skippedRunEnd(pos_, kLongPass) == std::min(data_.size(), pos_ + kLongPass);
    const long long started = passing ? ProcessorBudget::now() : 0;
    step();
    if (skipping) skippedBytes_ += pos_ - from;
    if (passing) chargePass(started, static_cast<double>(pos_ - from) * kPassOverWork);
    // The clock costs about a microsecond to read; a step, a few nanoseconds to a few microseconds,
    // unless it went a long way (up to kPassSlice), after which the clock is read at once.
    if (budget_ && (steps % 4096 == 0 || pos_ - from >= kLongPass) && budget_->over()) outOfTime_ = true;
    // A step goes at most kPassSlice on: the bytes before the one it started at are behind the
    // reading for good (a control word looks back at most to where it started).  Bytes that are no
    // longer the file's (another program cut it short) end the reading.
    if (passed_ && from - passedTo_ >= kPassSlice) {
      passedTo_ = from;
      if (!passed_(from)) fileGone_ = true;
    }
  }
  // A refused file's last bytes are not worth decoding: the document is cleared.
  if (!fault()) flushBytes();
  rowsCutShort();
  // A file that ends inside open groups was cut short (a save that ran out of room, a copy broken
  // off): what it held after the cut is missing, and the next save must not go over it unasked.
  if (!fault() && (!stack_.empty() || overflowDepth_ > 0)) losses_.cut = true;
  flushRun();
  // The last paragraph, ended by no paragraph mark, takes the properties in force at the end.
  if (!pendingBlock_ && !(blockProps_ == state_.para)) cursor_.setBlockFormat(blockFormat());
  if (!pendingBlock_ && !fault()) listParagraph();
  // The page is kept with the document, to be written back; one it cannot keep is counted.
  bool pageLost = false;
  if (const auto page = page_.finish(pageLost); page && !fault()) setDocumentPage(doc_, *page);
  if (pageLost) losses_.page = true;
  if (page_.columns()) losses_.columns = true;
  cursor_.endEditBlock();
  doc_.setUndoRedoEnabled(undo);
}

void RtfReader::step() {
  const char c = data_[pos_];
  if (c == '{') {
    ++pos_;
    openGroup();
    return;
  }
  const bool groupStart = afterGroupOpen_;
  afterGroupOpen_ = false;
  if (c == '}') {
    ++pos_;
    if (overflowDepth_ > 0)
      --overflowDepth_;
    else
      closeGroup();
    return;
  }
  if (c == '\\') {
    controlSymbol(groupStart);
    return;
  }
  ++pos_;
  plainCharacter(c);
}

void RtfReader::openGroup() {
  if (stack_.size() >= kMaxRtfDepth || state_.dest == Dest::Skip) {
    // Nesting no document needs: counted, not kept, so memory stays bounded.  Groups inside a
    // skipped one change nothing either, and are passed over the same way.
    ++overflowDepth_;
    afterGroupOpen_ = false;
    return;
  }
  flushBytes();
  stack_.push_back(state_);
  state_.opensObject = state_.opensShape = state_.opensField = state_.opensListText = false;
  if (state_.dest == Dest::FontTable) {
    state_.dest = Dest::FontEntry;
    fontName_.clear();
    fontCodePage_ = fontCpg_ = 0;
    fontIndex_ = -1;
  }
  afterGroupOpen_ = true;
}

// A character that is neither a group mark nor a backslash (already passed).
void RtfReader::plainCharacter(char c) {
  if (state_.dest == Dest::Picture) {
    pictureDigits();
    return;
  }
  if (c == '\r' || c == '\n') return;
  if (state_.dest == Dest::Skip) {
    // A skipped group's text (a picture's second copy for older readers, 157 MB beside a phone's
    // photo) is passed over at memory speed.
    pos_ = skippedRunEnd(pos_);
    return;
  }
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (state_.dest == Dest::OlderListText) {
    levelTextChar(QLatin1Char(c));
    return;
  }
  if (state_.dest == Dest::ShapeName) {
    // A property's name is a short word: a longer one names none that is read.
    const qsizetype end = plainEnd(pos_, false);
    if (shapeProperty_.size() <= 8) shapeProperty_ += data_.mid(pos_ - 1, std::min<qsizetype>(end - pos_ + 1, 9));
    pos_ = end;
    return;
  }
  if (state_.dest == Dest::ShapeNumber) {
    // So is a number: a longer value is none.
    const qsizetype end = plainEnd(pos_, false);
    if (shapeNumber_.size() <= 8) shapeNumber_ += data_.mid(pos_ - 1, std::min<qsizetype>(end - pos_ + 1, 9));
    pos_ = end;
    bool number = false;
    const int value = shapeNumber_.trimmed().toInt(&number);
    if (number) shapeByProperty_ = value;
    return;
  }
  if (state_.dest == Dest::LevelText) {
    if (c == ';') levelTextEnded_ = true;
    else levelTextChar(QLatin1Char(c));
    return;
  }
  if (state_.dest == Dest::FontEntry && c == ';') {
    flushBytes();
    storeFont();
    return;
  }
  if (state_.dest == Dest::ColourTable) {
    if (c == ';' && colours_.size() < kMaxRtfTableEntries) {
      ++tablesChanged_;
      colours_.push_back(colourEntry_);
      colourEntry_.reset();
    }
    return;
  }
  bytes_ += c;
  if (state_.dest == Dest::Text) {
    // The rest of a run of plain text at once, a slice at most: what is kept is bounded (kMaxRtfBytes)
    // before more of it is gathered, however long the file's line.
    const qsizetype end = plainEnd(pos_, true);
    bytes_.append(data_.constData() + pos_, end - pos_);
    pos_ = end;
  }
}

qsizetype RtfReader::plainEnd(qsizetype from, bool stopAtLineBreak) const {
  const char* d = data_.constData();
  const qsizetype n = std::min(data_.size(), from + kPassSlice);
  while (from < n) {
    const char c = d[from];
    if (c == '{' || c == '}' || c == '\\' || (stopAtLineBreak && (c == '\r' || c == '\n'))) break;
    ++from;
  }
  return from;
}

void RtfReader::pictureDigits() {
  // The picture's hex digits up to the next group mark or control word, counted as the picture's
  // bytes, not as what the file keeps besides, and charged by their count, not as the clock finds
  // them: the digits at the weight of decoding them, white space among them at the weight of
  // passing it over a character at a time.
  // A short run of digits (a small picture's, or a line of a larger one's) is left to the clock, as a
  // short step is: reading the clock twice would cost more than the digits.
  const qsizetype from = pos_ - 1;
  const bool counted = budget_ && skippedEnd(from, kLongPass) - from >= kLongPass;
  const long long started = counted ? ProcessorBudget::now() : 0;
  const HexPass pass = pictureHex(from);
  pictures_.dataBytes += pass.end - from;
  pos_ = pass.end;
  if (counted)
    chargePass(started, static_cast<double>(pass.end - from - pass.spaces) * kPictureDigitWork +
                            static_cast<double>(pass.spaces) * kPictureSpaceWork);
  if (pass.damaged) return pictureDamaged();
  // A picture past what the file's pictures may hold is not gathered to its end.
  pictures_.gathered();
}

void RtfReader::pictureDamaged() {
  // Its digits could stand for anything past that point (a hole of zeros in the file, text run into
  // it): the picture is no picture, whatever its digits so far made of it.
  pictures_.damaged();
  // The picture's group, and the groups inside it it stands in, pass over what they still hold.
  state_.dest = Dest::Skip;
  auto outer = stack_.rbegin();
  for (; outer != stack_.rend() && outer->dest == Dest::Picture; ++outer) outer->dest = Dest::Skip;
  // Counted where a picture that could not be shown is (an object or a shape counts once, for itself).
  const bool shownHere = outer != stack_.rend() && outer->dest == Dest::Text;
  if (!state_.inObject && !state_.inShape && shownHere) ++losses_.damagedPictures;
}

void RtfReader::chargePass(long long started, double work) {
  budget_->chargeInstead(started, work);
  passedWork_ += work;
}

void RtfReader::closeGroup() {
  flushBytes();
  // A group nested in a picture (its properties) is not the picture's end.
  if (state_.dest == Dest::Picture && (stack_.empty() || stack_.back().dest != Dest::Picture)) insertPicture();
  if (state_.dest == Dest::FontEntry && !fontName_.trimmed().isEmpty()) storeFont();
  // An object whose result held no picture that could be shown is lost as a whole.
  if (state_.opensObject && !objectShown_) ++losses_.pictures;
  if (state_.opensShape) {
    // A text box keeps its text, in the flow of the document; a shape that showed nothing is lost (in
    // an object, the object counts for it); the pictures of one that showed them keep their place or
    // stand in the line, which is said.
    if (shapeTextBox_ && shapeShown_) {
      ++losses_.textBoxes;
    } else if (!shapeShown_) {
      if (!state_.inObject) ++losses_.pictures;
    } else if (!shapeKeepsItsPlace()) {
      losses_.placedPictures += shapePictures_;
    }
  }
  if (state_.opensField && !fields_.empty()) closeField();
  if (state_.opensListText) {
    flushRun();
    // Nothing written: the number's text is empty, or it started the paragraph.
    if (!pendingBlock_) listText_.emplace(listTextFrom_.value_or(cursor_.block().position()), cursor_.position());
  }
  if (!stack_.empty()) {
    state_ = stack_.back();
    stack_.pop_back();
  }
  skip_ = 0;
}

void RtfReader::closeField() {
  const FieldRead field = fields_.back();
  fields_.pop_back();
  if (field.shown && !fields_.empty()) fields_.back().shown = true;
  const bool inText = stack_.empty() || stack_.back().dest == Dest::Text;
  // What its result held that could not be shown (a drawn shape LibreOffice writes in a SHAPE field,
  // a picture, a field in it) is counted already: the field is not counted for it again.
  const bool counted = losses_.pictures + losses_.damagedPictures > field.lostBefore;
  if (inText && fieldIsLost(field.instruction, field.shown || counted)) ++losses_.pictures;
}

void RtfReader::literal(const QString& s) {
  if (state_.dest == Dest::Picture || state_.dest == Dest::Skip) return;
  if (skip_ > 0) {
    --skip_;
    return;
  }
  flushBytes();
  // A typeface name may hold the signs the file escapes (\{ \} \\).
  if (state_.dest == Dest::FontEntry) fontName_ += s;
  else emitText(s);
}

void RtfReader::unicodeChar(int n) {
  if (n < 0) n += 0x10000;
  flushBytes();
  const QString s(QChar(static_cast<char16_t>(n & 0xFFFF)));
  if (state_.dest == Dest::LevelText || state_.dest == Dest::OlderListText) levelTextChar(s[0]);
  else if (state_.dest == Dest::FontEntry) fontName_ += s;
  else emitText(s);
  skip_ = state_.uc;
}

int RtfReader::codePageFor(int font) const {
  auto it = fonts_.find(font);
  if (it != fonts_.end() && it->second.codePage != 0) return it->second.codePage;
  return codePage_;
}

int RtfReader::entryCodePage() const {
  if (fontCpg_ > 0) return fontCpg_;
  return fontCodePage_ > 0 ? fontCodePage_ : codePage_;
}

void RtfReader::flushBytes() {
  if (bytes_.isEmpty()) return;
  const QByteArray b = bytes_;
  bytes_.clear();
  if (state_.dest == Dest::FontEntry) {
    fontName_ += decodeCodePage(b, entryCodePage());
    return;
  }
  if (state_.dest != Dest::Text && state_.dest != Dest::FieldInstruction) return;
  // Text that cannot be read in its code page is shown as U+FFFD: saving it would lose what the
  // file held, so it is counted.
  const int page = codePageFor(state_.font >= 0 ? state_.font : defaultFont_);
  int undecoded = 0;
  emitText(decodeCodePage(b, page, &undecoded));
  if (undecoded > 0 && state_.dest == Dest::Text && !state_.hidden) {
    losses_.undecoded += undecoded;
    if (losses_.unknownCodePage == 0 && page > 0 && !canDecodeCodePage(page)) losses_.unknownCodePage = page;
  }
}

// A paragraph mark ends its paragraph; the next one starts only when something follows, so the
// mark that closes the last paragraph adds no empty one.
// An empty paragraph takes the type in force at its mark, as the estimate counts it.
void RtfReader::paragraph() {
  flushRun();
  ++pieces_;
  setEstimateParagraph();
  runs_.end();
  if (pendingBlock_) startBlock();
  else if (!(blockProps_ == state_.para)) cursor_.setBlockFormat(blockFormat());
  // A number the paragraph keeps as text is its text: counted with it before it ends.
  listParagraph();
  height_.paragraph(typePixels());
  paragraphChars_ = 0;
  pendingBlock_ = true;
}

void RtfReader::startPendingBlock() {
  if (!pendingBlock_) return;
  pendingBlock_ = false;
  startBlock();
}

void RtfReader::startBlock() {
  if (!cachedBlock_ || !(cachedBlock_->first == state_.para)) cachedBlock_.emplace(state_.para, blockFormat());
  cursor_.insertBlock(cachedBlock_->second, currentFormat());
  blockProps_ = state_.para;
}

// The paragraph properties of the current state, in the document's pixels.
QTextBlockFormat RtfReader::blockFormat() const {
  const ParagraphProps& p = state_.para;
  QTextBlockFormat f;
  static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
  if (p.align != ParagraphProps::Left) f.setAlignment(kAlign[p.align]);
  if (p.left != 0) f.setLeftMargin(p.left / double(kTwipsPerPixel));
  if (p.right != 0) f.setRightMargin(p.right / double(kTwipsPerPixel));
  // A hanging first line goes back at most to the paragraph's left edge.
  if (const int first = std::max(p.first, -p.left); first != 0) f.setTextIndent(first / double(kTwipsPerPixel));
  if (p.before != 0) f.setTopMargin(p.before / double(kTwipsPerPixel));
  if (p.after != 0) f.setBottomMargin(p.after / double(kTwipsPerPixel));
  static constexpr QTextBlockFormat::LineHeightTypes kLineKind[] = {
      QTextBlockFormat::SingleHeight, QTextBlockFormat::ProportionalHeight, QTextBlockFormat::MinimumHeight,
      QTextBlockFormat::FixedHeight};
  if (const LineSpacing lines = lineSpacingOf(p); lines.kind != LineSpacing::Single)
    f.setLineHeight(lines.value, kLineKind[lines.kind]);
  if (p.outline) f.setHeadingLevel(*p.outline + 1);
  return f;
}

void RtfReader::setEstimateParagraph() {
  const ParagraphProps& p = state_.para;
  height_.setParagraph((p.left + p.right + std::max(p.first, 0)) / double(kTwipsPerPixel),
                       (p.before + p.after) / double(kTwipsPerPixel), lineSpacingOf(p));
}

void RtfReader::emitText(const QString& s) {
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
  // Characters the text document takes for paragraph marks (a line feed or carriage return given as
  // \uN or \'hh, a paragraph separator, a frame's marks) are paragraph marks here too, counted and
  // estimated as such; other control characters have no place in a document and are left out, as
  // the writer leaves them out.
  qsizetype from = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    const bool mark = c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
    if (!mark && (c >= 0x20 || c == u'\t')) continue;
    keepText(QStringView(s).sliced(from, i - from));
    if (mark) paragraph();
    from = i + 1;
  }
  keepText(QStringView(s).sliced(from));
}

void RtfReader::keepText(QStringView s) {
  if (s.isEmpty()) return;
  if (state_.inListText) return keepListText(s);
  // A paragraph too long to lay out is refused before it is put in the document.
  paragraphChars_ += s.size();
  documentChars_ += s.size();
  if (paragraphChars_ > kMaxParagraphChars) {
    paragraphTooLong_ = true;
    return;
  }
  if (documentChars_ > kMaxDocumentChars) return;
  runs_.add(s);
  if (!inRow_) afterRow_ = false;
  if (!fields_.empty()) fields_.back().shown = true;
  if (state_.inShape) shapeShown_ = true;
  setEstimateParagraph();
  height_.text(s, typePixels());
  startPendingBlock();
  // A run of differently formatted text is one piece; its characters are counted as characters.
  const FormatKey key = formatKey();
  if (run_.isEmpty() || !(runKey_ == key)) {
    flushRun();
    runKey_ = key;
    runFormat_ = currentFormat();
    ++pieces_;
  }
  run_ += s;
}

void RtfReader::keepListText(QStringView s) {
  // A number is no longer than a paragraph may be, whatever becomes of it.
  listTextChars_ += s.size();
  if (listTextChars_ > kMaxParagraphChars) {
    paragraphTooLong_ = true;
    return;
  }
  if (!inRow_) afterRow_ = false;
  startPendingBlock();
  flushRun();
  cursor_.insertText(s.toString(), charFormat());
}

void RtfReader::flushRun() {
  if (run_.isEmpty()) return;
  if (put_)
    put_(cursor_, run_, runFormat_);
  else
    cursor_.insertText(run_, runFormat_);
  run_.clear();
}

// The size of the current type in pixels on screen.
double RtfReader::typePixels() const {
  return state_.halfPoints > 0 ? state_.halfPoints / 2.0 * 96 / 72 : defaultTypePixels_;
}

// The format of the current state, made again only when the state changed.
RtfReader::FormatKey RtfReader::formatKey() const {
  return {state_.font >= 0 ? state_.font : defaultFont_, state_.halfPoints, state_.bold, state_.italic,
          state_.underline, state_.strike, state_.colour, state_.background, tablesChanged_};
}

const QTextCharFormat& RtfReader::currentFormat() {
  const FormatKey key = formatKey();
  if (!cachedKey_ || !(*cachedKey_ == key)) {
    cachedFormat_ = charFormat();
    cachedKey_ = key;
    // Each typeface, size and weight the text is laid out in is looked up once among the system's
    // fonts: they are counted, not the formats (a colour or an underline needs no font of its own).
    const QFont font = cachedFormat_.font();
    typefaces_.insert(font.families().join(u',') + u'\x1f' + QString::number(font.pointSizeF()) + u'\x1f' +
                      QString::number(font.weight()) + u'\x1f' + QString::number(font.italic()));
  }
  return cachedFormat_;
}

QTextCharFormat RtfReader::charFormat() const {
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
std::optional<QRgb> RtfReader::colour(int n) const {
  if (n <= 0 || n >= static_cast<int>(colours_.size())) return std::nullopt;
  return colours_[static_cast<std::size_t>(n)];
}

void RtfReader::storeFont() {
  ++tablesChanged_;
  if (fontIndex_ >= 0 && (fonts_.size() < kMaxRtfTableEntries || fonts_.count(fontIndex_) > 0))
    fonts_[fontIndex_] = FontEntry{fontName_.trimmed(), fontCpg_ > 0 ? fontCpg_ : fontCodePage_};
  fontName_.clear();
}

void RtfReader::insertPicture() {
  // A picture counted into the file's totals is the window's own work on it (its count from its
  // headers, asking a worker for it, taking the answers that came meanwhile, its place in the
  // document): kMaxPictures bounds how many, their bytes bound the rest, and the decoding is bounded
  // by its count.  So it is left out of the reading's clock, which a busy machine would inflate
  // with it: 10,000 small pictures must open there as they do on an idle one.  One left out before
  // it is counted (past the document's number of pictures, or its data past what they may hold) costs
  // next to nothing and is left to the clock, as a short step is: their number has no bound.
  const bool counted = budget_ && !pictures_.leftOutUncounted();
  const long long started = counted ? ProcessorBudget::now() : 0;
  placePicture();
  if (counted) budget_->leaveOut(started);
}

void RtfReader::placePicture() {
  // The picture a shape shows fills the shape.
  const bool shapePicture = !stack_.empty() && stack_.back().dest == Dest::ShapeValue;
  if (const auto goal = shapePicture ? shapeGoal() : std::nullopt) pictures_.pict.goal = *goal;
  const bool shownHere = shapePicture || (!stack_.empty() && stack_.back().dest == Dest::Text);
  // Counted from its headers, not decoded here: a worker decodes each picture shown, bounded by its
  // count.
  FilePictures::Placed placed;
  const FilePictures::Outcome outcome = pictures_.place(shownHere, placed);
  // Where the picture would have stood: an object or a shape is said once, for itself, unless its
  // picture is said as left out.
  const bool said = !state_.inObject && !state_.inShape && shownHere;
  if (outcome == FilePictures::Outcome::CannotShow) {
    if (said) ++losses_.pictures;
    return;
  }
  if (!shownHere) return;
  // The shape, object or field it stands in showed its picture, or has it said as left out: it is not
  // lost as a whole.
  if (state_.inShape) shapeShown_ = true;
  if (state_.inObject) objectShown_ = true;
  if (!fields_.empty()) fields_.back().shown = true;
  if (outcome == FilePictures::Outcome::LeftOut) {
    ++losses_.picturesLeftOut;
    return;
  }
  QTextImageFormat f;
  f.setName(placed.name);
  f.setWidth(placed.shown.width());
  f.setHeight(placed.shown.height());
  // The picture group's own state is still current; insert in the enclosing text.
  flushRun();
  startPendingBlock();
  ++pieces_;
  ++paragraphChars_;
  runs_.end();
  height_.picture(placed.shown);
  if (state_.inShape) ++shapePictures_;
  cursor_.insertImage(f);
}

void RtfReader::decodePictures(const PictureProgress& progress) {
  // The workers' decoding is bounded by the pictures' counts and the workers' own bounds, and what
  // the window does meanwhile (sending them their bytes, taking their pictures) by the pictures'
  // bytes: none of it is the reading's, whose clock leaves it out.
  const long long started = budget_ ? ProcessorBudget::now() : 0;
  pictures_.decode(doc_, losses_, progress);
  if (budget_) budget_->leaveOut(started);
}

}  // namespace kv::rtfdetail

namespace kv {

std::expected<RtfLosses, RtfFault> readRtf(const QByteArray& data, QTextDocument& into, RtfPictures pictures,
                                           ProcessorBudget* budget, const PassedBytes& passed,
                                           const HoleAfter& holes, const PictureProgress& progress, const RunPut& put) {
  if (!looksLikeRtf(data)) return std::unexpected(RtfFault::NotRtf);
  rtfdetail::RtfReader reader(data, into, pictures, budget, passed, holes, put);
  reader.run();
  if (const auto fault = reader.fault()) {
    into.clear();
    return std::unexpected(*fault);
  }
  // The reader counts the characters as it reads, to stop early on a file far past their bound; the
  // verdict is the one count every edit and every save go by.
  if (documentCharacters(into) > kMaxDocumentChars) {
    into.clear();
    return std::unexpected(RtfFault::TooMuchText);
  }
  reader.decodePictures(progress);
  if (longestUnbrokenRun(into, kLongUnbrokenRun) > kLongUnbrokenRun) {
    QTextOption o = into.defaultTextOption();
    o.setWrapMode(QTextOption::WrapAnywhere);
    into.setDefaultTextOption(o);
  }
  // The line breaks looked for above cost time as well.
  if (budget && budget->over()) {
    into.clear();
    return std::unexpected(RtfFault::OutOfTime);
  }
  return reader.losses();
}

}  // namespace kv
