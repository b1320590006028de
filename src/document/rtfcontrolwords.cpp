// The RTF reader's control symbols and words, each destination's in a function of its own: what a
// word does depends first on the destination it stands in (document text, font table, colour
// table, picture, field code, shape).
#include "document/cellcolumns.h"
#include "document/rtfreader.h"

#include <algorithm>
#include <cctype>

namespace kv::rtfdetail {

namespace {
// The value of a hexadecimal digit; -1 for any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void RtfReader::controlSymbol(bool groupStart) {
  ++pos_;  // the backslash
  if (pos_ >= data_.size()) return;
  const char c = data_[pos_];
  if (!std::isalpha(static_cast<unsigned char>(c))) {
    ++pos_;
    switch (c) {
      case '\'': {
        if (pos_ + 2 <= data_.size()) {
          const int high = hexValue(data_[pos_]);
          const int low = hexValue(data_[pos_ + 1]);
          pos_ += 2;
          if (high < 0 || low < 0) return;
          textByte(static_cast<char>(high * 16 + low));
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
        // A byte of the text like any other: in a 7-bit page it may stand inside a kanji's pair
        // (ISO-2022-JP writes 本 as "K\\").
        textByte(c);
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
  // A step reads at most kMaxControlWordRun letters as the word, and as many digits as its number.
  const qsizetype letters = std::min(data_.size(), pos_ + kMaxControlWordRun);
  while (pos_ < letters && std::isalpha(static_cast<unsigned char>(data_[pos_]))) ++pos_;
  if (state_.dest == Dest::Skip && QByteArrayView(data_).sliced(start, pos_ - start) != "bin") {
    // In a skipped group only \bin matters: any other word is passed over without being copied.
    pos_ = numberEnd(pos_);
    if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    starred_ = false;
    return;
  }
  const QByteArray word = data_.mid(start, pos_ - start);
  std::optional<int> param;
  start = pos_;
  pos_ = numberEnd(pos_);
  if (pos_ > start) {
    bool ok = false;
    const long long v = data_.mid(start, pos_ - start).toLongLong(&ok);
    if (ok) param = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  }
  if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  const bool starred = starred_;
  starred_ = false;
  controlWord(word, param, groupStart, starred);
}

qsizetype RtfReader::numberEnd(qsizetype from) const {
  if (from < data_.size() && data_[from] == '-') ++from;
  const qsizetype digits = std::min(data_.size(), from + kMaxControlWordRun);
  while (from < digits && std::isdigit(static_cast<unsigned char>(data_[from]))) ++from;
  return from;
}

void RtfReader::textByte(char b) {
  if (state_.dest == Dest::Picture || state_.dest == Dest::Skip) return;
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (state_.dest == Dest::LevelText || state_.dest == Dest::OlderListText) {
    // A level's text is its length and the levels' numbers as bytes, its signs in the file's code page.
    const auto u = static_cast<uchar>(b);
    const bool first = state_.dest == Dest::LevelText && listAt_ >= 0 && levelAt_ >= 0 &&
                       lists_[listAt_].levels[levelAt_].text.isEmpty();
    if (first || u < 0x80) return levelTextChar(QChar(u));
    const QString sign = decodeCodePage(QByteArray(1, b), codePage_);
    levelTextChar(sign.isEmpty() ? QChar(QChar::ReplacementCharacter) : sign[0]);
    return;
  }
  bytes_ += b;
}

void RtfReader::controlWord(const QByteArray& w, std::optional<int> p, bool groupStart, bool starred) {
  if (w == "bin") return binaryData(p);
  switch (state_.dest) {
    case Dest::Skip: return;
    case Dest::ShapeInst:
    case Dest::ShapeName:
    case Dest::ShapeNumber: return shapeWord(w, p, groupStart);
    case Dest::ShapeValue:
      // The value of the shape's picture property is its picture; any other group in it is not the
      // document's.
      if (groupStart && w == "pict") openPicture();
      else if (groupStart) state_.dest = Dest::Skip;
      return;
    case Dest::FieldInstruction: return fieldInstructionWord(w, p, groupStart);
    default: break;
  }
  if (groupStart && starred && state_.dest == Dest::Text && rowMark(w, p)) return;
  if (groupStart && state_.dest == Dest::Text && textDestinationWord(w)) return;
  if (groupStart && destinationWord(w, starred)) return;
  switch (state_.dest) {
    case Dest::ListTable:
    case Dest::LevelText: return listWord(w, p, groupStart);
    case Dest::OlderList:
    case Dest::OlderListText: return olderListWord(w, p, groupStart);
    case Dest::ColourTable: return colourWord(w, p);
    case Dest::Picture: return pictureWord(w, p);
    case Dest::FontEntry:
    case Dest::FontTable: return fontWord(w, p);
    default: return textWord(w, p);
  }
}

void RtfReader::binaryData(std::optional<int> p) {
  // Binary data of the given length follows; only a picture keeps it.
  const int n = std::max(0, p.value_or(0));
  if (n > data_.size() - pos_) {
    // A length past the end would swallow the rest of the file: the file is damaged.
    pastEnd_ = true;
    pos_ = data_.size();
    return;
  }
  if (state_.dest == Dest::Picture) {
    pictures_.binary(QByteArrayView(data_).sliced(pos_, n));
  }
  pos_ += n;
}

void RtfReader::shapeWord(const QByteArray& w, std::optional<int> p, bool groupStart) {
  if (state_.dest == Dest::ShapeName || state_.dest == Dest::ShapeNumber) return;
  static constexpr const char* kSides[] = {"shpleft", "shptop", "shpright", "shpbottom"};
  for (int i = 0; i < 4; ++i)
    if (w == kSides[i]) shapeSides_[i] = p;
  // Around it (2), over or under it (3), tightly around (4) or through it (5): text beside or over
  // the shape, which the line cannot keep; 1 keeps text above and below it only.
  if (w == "shpwr" && p && *p >= 2 && *p <= 5) shapeWrapped_ = true;
  if (w == "shpbymargin") shapeByWord_ = 0;
  else if (w == "shpbypage") shapeByWord_ = 1;
  else if (w == "shpbypara") shapeByWord_ = 2;
  if (!groupStart) return;
  if (w == "shptxt" || w == "dptxbxtext") {
    flushBytes();
    state_.dest = Dest::Text;
    shapeTextBox_ = true;
  } else if (w == "shp" || w == "shpgrp") {
    // A shape among a group's: its place is in the group's units.
    shapeInGroup_ = true;
  } else if (w == "sn") {
    state_.dest = Dest::ShapeName;
    shapeProperty_.clear();
  } else if (w == "sv") {
    // A shape's property values are the shape's, never text of the document: only the picture it shows
    // (pib), and what its height on the page is measured from (posrelv), are read.  A second copy of
    // that picture (fillBlip, the shape's fill) and every other value are passed over, as a picture's
    // copy for older readers is.
    const QByteArray name = shapeProperty_.trimmed();
    state_.dest = name == "pib" ? Dest::ShapeValue : name == "posrelv" ? Dest::ShapeNumber : Dest::Skip;
    shapeProperty_.clear();
    shapeNumber_.clear();
  }
}

std::optional<PictureGoal> RtfReader::shapeGoal() const {
  if (shapeInGroup_ || !std::ranges::all_of(shapeSides_, [](const auto& s) { return s.has_value(); })) return std::nullopt;
  const long long width = static_cast<long long>(*shapeSides_[2]) - *shapeSides_[0];
  const long long height = static_cast<long long>(*shapeSides_[3]) - *shapeSides_[1];
  if (width <= 0 || height <= 0) return std::nullopt;
  PictureGoal goal;
  goal.width = static_cast<int>(std::min<long long>(width, INT32_MAX));
  goal.height = static_cast<int>(std::min<long long>(height, INT32_MAX));
  return goal;
}

bool RtfReader::shapeKeepsItsPlace() const {
  // A shape placed as a character stands in the line: LibreOffice writes it as a SHAPE field's result.
  if (!fields_.empty()) {
    const QString code = fields_.back().instruction.trimmed();
    if (code.section(u' ', 0, 0).compare(QStringLiteral("SHAPE"), Qt::CaseInsensitive) == 0) return true;
  }
  // One placed on the page (measured from the page or its margins) stays there whatever text comes
  // before it; the line would take it along with that text.
  const int from = shapeByProperty_.value_or(shapeByWord_.value_or(2));
  return !shapeWrapped_ && from != 0 && from != 1;
}

void RtfReader::fieldInstructionWord(const QByteArray& w, std::optional<int> p, bool groupStart) {
  // A field inside a field's code is part of that code.
  if (groupStart && w == "field") state_.dest = Dest::Skip;
  else if (w == "u" && p) unicodeChar(*p);
}

bool RtfReader::textDestinationWord(const QByteArray& w) {
  if (w == "shp" || w == "shpgrp" || w == "do") {
    // A drawn shape (\do is the older form); what it shows is known when its group closes.
    flushBytes();
    if (!state_.inShape) {
      state_.inShape = state_.opensShape = true;
      shapeTextBox_ = shapeShown_ = shapeInGroup_ = shapeWrapped_ = false;
      shapeByWord_.reset();
      shapeByProperty_.reset();
      shapePictures_ = 0;
    }
    std::ranges::fill(shapeSides_, std::nullopt);
    if (w == "do") state_.dest = Dest::ShapeInst;
    return true;
  }
  if (state_.inShape && w == "shpinst") {
    state_.dest = Dest::ShapeInst;
    return true;
  }
  if (state_.inShape && w == "shprslt") {
    // What a reader without shapes shows in the shape's place: not read twice for a text box or a
    // picture the shape showed.
    if (shapeTextBox_ || shapeShown_) state_.dest = Dest::Skip;
    return true;
  }
  if (w == "field" && fields_.size() < kMaxRtfDepth) {
    flushBytes();
    fields_.push_back({.instruction = {}, .shown = false, .lostBefore = losses_.pictures + losses_.damagedPictures});
    state_.opensField = true;
    return true;
  }
  if (w == "listtext" || w == "pntext") {
    // A list item's number written as text, for readers without lists: where the list is kept, the
    // list draws it, and the text goes once the paragraph's list is known.
    flushBytes();
    flushRun();
    listTextFrom_ = pendingBlock_ ? std::nullopt : std::optional<int>(cursor_.position());
    state_.opensListText = state_.inListText = true;
    return true;
  }
  if (w == "fldinst" && !fields_.empty()) {
    flushBytes();
    state_.dest = Dest::FieldInstruction;
    return true;
  }
  return false;
}

bool RtfReader::destinationWord(const QByteArray& w, bool starred) {
  if (w == "listtable" || w == "listoverridetable") {
    flushBytes();
    state_.dest = Dest::ListTable;
    return true;
  }
  if (w == "pn" && state_.dest == Dest::Text) {
    // An older writer's list numbering belongs to the paragraph the group stands in.
    flushBytes();
    if (!stack_.empty()) stack_.back().para.olderList = true;
    olderLevel_ = {};
    olderLevel_.textGiven = true;
    olderIndex_ = 0;
    olderBefore_.clear();
    olderAfter_.clear();
    state_.dest = Dest::OlderList;
    return true;
  }
  if (w == "fonttbl") {
    state_.dest = Dest::FontTable;
    return true;
  }
  if (w == "colortbl") {
    flushBytes();
    state_.dest = Dest::ColourTable;
    colours_.clear();
    colourEntry_.reset();
    return true;
  }
  if (w == "object" && state_.dest == Dest::Text) {
    flushBytes();
    if (!state_.inObject) {
      state_.inObject = true;
      state_.opensObject = true;
      objectShown_ = false;
    }
    return true;
  }
  if (w == "pict") {
    openPicture();
    return true;
  }
  if (isSkippedDestination(w) || (starred && w != "shppict")) {
    flushBytes();
    if (isLostText(w) && state_.dest == Dest::Text) ++losses_.other;
    state_.dest = Dest::Skip;
    return true;
  }
  return false;
}

void RtfReader::openPicture() {
  flushBytes();
  state_.dest = Dest::Picture;
  pictures_.open();
}

void RtfReader::colourWord(const QByteArray& w, std::optional<int> p) {
  auto part = [&](int shift) {
    const int v = std::clamp(p.value_or(0), 0, 255);
    colourEntry_ = (colourEntry_.value_or(qRgb(0, 0, 0)) & ~(0xFFu << shift)) | (static_cast<QRgb>(v) << shift);
  };
  if (w == "red") part(16);
  else if (w == "green") part(8);
  else if (w == "blue") part(0);
}

void RtfReader::pictureWord(const QByteArray& w, std::optional<int> p) {
  if (w == "pngblip" || w == "jpegblip" || w == "dibitmap" || w == "wbitmap" || w == "emfblip" || w == "wmetafile" ||
      w == "macpict")
    pictures_.pict.kind = w;
  else if (w == "picwgoal") pictures_.pict.goal.width = p.value_or(0);
  else if (w == "pichgoal") pictures_.pict.goal.height = p.value_or(0);
  else if (w == "picscalex") pictures_.pict.goal.scaleX = p.value_or(100);
  else if (w == "picscaley") pictures_.pict.goal.scaleY = p.value_or(100);
}

void RtfReader::fontWord(const QByteArray& w, std::optional<int> p) {
  if (w == "f") {
    if (state_.dest == Dest::FontTable) {
      // A font entry written without its own group.
      state_.dest = Dest::FontEntry;
      fontName_.clear();
      fontCodePage_ = fontCpg_ = 0;
    }
    fontIndex_ = p.value_or(0);
  } else if (w == "fcharset") {
    fontCodePage_ = codePageOfCharset(p.value_or(0));
  } else if (w == "cpg") {
    fontCpg_ = std::max(0, p.value_or(0));
  } else if (w == "u" && p) {
    unicodeChar(*p);
  }
}

bool RtfReader::rowMark(const QByteArray& w, std::optional<int> p) {
  if (w != "kvrow" && w != "kvlastrow") return false;
  flushBytes();
  // A count no generator writes marks no rows: the table is read as any other.
  const int cells = p.value_or(0);
  rowCells_ = cells > 0 && cells <= kMaxRowCells ? cells : 0;
  lastRow_ = w == "kvlastrow";
  state_.dest = Dest::Skip;
  return true;
}

bool RtfReader::rowWord(const QByteArray& w) {
  if (rowCells_ <= 0) return false;
  if (w == "cell") {
    // The cells of a paragraph in rows join again as they were written: each holds its blanks.
    flushBytes();
    return true;
  }
  if (w != "row") return w == "trowd";  // a table of rows is no table lost
  flushBytes();
  if (lastRow_) {
    // The paragraph's last row ends it; the paragraph remembers its rows.
    const bool hasText = !pendingBlock_;
    paragraph();
    if (hasText) {
      QTextBlockFormat rows;
      rows.setProperty(kRowsProperty, rowCells_);
      cursor_.mergeBlockFormat(rows);
    }
  }
  rowsAwaited_ = !lastRow_;
  rowCells_ = 0;
  inRow_ = afterRow_ = false;
  return true;
}

void RtfReader::rowsCutShort() {
  if (!rowsAwaited_) return;
  rowsAwaited_ = false;
  ++losses_.tables;
}

void RtfReader::levelTextChar(QChar c) {
  // Past `most` characters a text is no level the document can keep: the rest is counted, not kept.
  auto keep = [c](QString& text, qsizetype most, ListLevel& level) {
    if (text.size() < most) text += c;
    else level.textTooLong = true;
  };
  if (state_.dest == Dest::OlderListText)
    return keep(olderAfterText_ ? olderAfter_ : olderBefore_, kMaxLevelText, olderLevel_);
  if (listAt_ < 0 || levelAt_ < 0 || levelTextEnded_) return;
  // A level's text starts with its length.
  ListLevel& level = lists_[listAt_].levels[levelAt_];
  keep(level.text, kMaxLevelText + 1, level);
}

void RtfReader::listWord(const QByteArray& w, std::optional<int> p, bool groupStart) {
  const int v = p.value_or(0);
  if (state_.dest == Dest::LevelText) {
    if (w == "u" && p) unicodeChar(*p);
    return;
  }
  listIndexStale_ = true;
  if (groupStart && w == "list") {
    // Lists past the table's bound are read past: paragraphs that name them keep their numbers as text.
    listAt_ = lists_.size() < kMaxRtfTableEntries ? static_cast<int>(lists_.size()) : -1;
    if (listAt_ >= 0) lists_.emplace_back();
    levelAt_ = overrideAt_ = -1;
  } else if (groupStart && w == "listlevel") {
    levelAt_ = -1;
    if (listAt_ >= 0 && lists_[listAt_].levels.size() < kMaxListLevels) {
      levelAt_ = static_cast<int>(lists_[listAt_].levels.size());
      lists_[listAt_].levels.emplace_back();
    }
  } else if (groupStart && w == "leveltext") {
    state_.dest = Dest::LevelText;
    levelTextEnded_ = false;
    if (listAt_ >= 0 && levelAt_ >= 0) lists_[listAt_].levels[levelAt_].textGiven = true;
  } else if (groupStart && (w == "levelnumbers" || w == "listname" || w == "lfolevel")) {
    // The override's own levels are levels the document cannot keep.
    if (w == "lfolevel" && overrideAt_ >= 0) overrides_[overrideAt_].changed = true;
    state_.dest = Dest::Skip;
  } else if (groupStart && w == "listoverride") {
    overrideAt_ = overrides_.size() < kMaxRtfTableEntries ? static_cast<int>(overrides_.size()) : -1;
    if (overrideAt_ >= 0) overrides_.emplace_back();
    listAt_ = levelAt_ = -1;
  } else if (w == "listid") {
    if (overrideAt_ >= 0) overrides_[overrideAt_].id = v;
    else if (listAt_ >= 0) lists_[listAt_].id = v;
  } else if (w == "ls") {
    if (overrideAt_ >= 0) overrides_[overrideAt_].ls = v;
  } else if (listAt_ >= 0 && levelAt_ >= 0) {
    ListLevel& level = lists_[listAt_].levels[levelAt_];
    if (w == "levelnfc" || w == "levelnfcn") level.kind = v;
    else if (w == "levelstartat") level.start = v;
    else if (w == "li" || w == "lin") level.left = std::clamp(v, 0, kMaxIndentTwips);
    else if (w == "fi") level.first = std::clamp(v, -kMaxIndentTwips, kMaxIndentTwips);
  }
}

void RtfReader::olderListWord(const QByteArray& w, std::optional<int> p, bool groupStart) {
  static constexpr std::pair<const char*, int> kKinds[] = {
      {"pndec", 0}, {"pnucrm", 1}, {"pnlcrm", 2}, {"pnucltr", 3}, {"pnlcltr", 4}, {"pnlvlblt", kBulletKind},
      // Numbers the document cannot draw: as words, ordinals, the East Asian kinds.
      {"pncard", -1}, {"pnord", -1}, {"pnordt", -1}, {"pnaiu", -1}, {"pnaiud", -1}, {"pnaiueo", -1},
      {"pnaiueod", -1}, {"pnchosung", -1}, {"pndbnum", -1}, {"pndbnumd", -1}, {"pndbnumk", -1},
      {"pndbnuml", -1}, {"pndbnumt", -1}, {"pndecd", -1}, {"pnganada", -1}, {"pngbnum", -1},
      {"pngbnumd", -1}, {"pngbnumk", -1}, {"pngbnuml", -1}, {"pniroha", -1}, {"pnirohad", -1},
      {"pnzodiac", -1}, {"pnzodiacd", -1}, {"pnzodiacl", -1}, {"pnbidia", -1}, {"pnbidib", -1}};
  if (state_.dest == Dest::OlderListText) {
    if (w == "u" && p) unicodeChar(*p);
    return;
  }
  if (groupStart && (w == "pntxtb" || w == "pntxta")) {
    state_.dest = Dest::OlderListText;
    olderAfterText_ = w == "pntxta";
    QString& text = olderAfterText_ ? olderAfter_ : olderBefore_;
    text.clear();
    return;
  }
  if (const auto kind = std::ranges::find(kKinds, w, [](const auto& k) { return QByteArrayView(k.first); });
      kind != std::end(kKinds)) {
    olderLevel_.kind = kind->second;
    if (w == "pnlvlblt") olderIndex_ = 0;
  } else if (w == "pnlvlbody") {
    olderIndex_ = 0;
  } else if (w == "pnlvlcont") {
    // A paragraph that continues an item shows no number.
    olderLevel_.kind = kNoNumberKind;
  } else if (w == "pnlvl") {
    olderIndex_ = std::clamp(p.value_or(1) - 1, 0, kMaxListLevels - 1);
  } else if (w == "pnstart") {
    olderLevel_.start = p.value_or(1);
  }
}

ListLevelRead RtfReader::olderListLevel() const {
  ListLevel level = olderLevel_;
  // A bullet that names no sign is drawn in its font's own: not one the document knows.
  if (level.kind == kBulletKind && olderBefore_.trimmed().isEmpty()) return {};
  // As a level of a list table: its length, the text before, the number, the text after.
  const bool bullet = level.kind == kBulletKind || level.kind == kNoNumberKind;
  const QString body = bullet ? olderBefore_ : olderBefore_ + QChar(static_cast<char16_t>(olderIndex_)) + olderAfter_;
  level.text = QChar(static_cast<char16_t>(body.size())) + body;
  return readListLevel(level, olderIndex_);
}

// Document text and character properties.
void RtfReader::textWord(const QByteArray& w, std::optional<int> p) {
  if (rowWord(w)) return;
  if (w == "par" || w == "sect" || w == "row" || w == "page" || w == "trowd") rowsCutShort();
  if (w == "par" || w == "sect" || w == "row" || w == "page") {
    flushBytes();
    paragraph();
    if (w == "row") {
      inRow_ = false;
      afterRow_ = true;
    }
    if (w == "sect") page_.sectionEnd();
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
    // 0 is "the system's code page", which for a file cannot be known: its bytes past ASCII are
    // counted as unread, as a page no converter reads, never guessed at.
    codePage_ = p.value_or(0);
  } else if (w == "mac" || w == "pc" || w == "pca") {
    codePage_ = w == "mac" ? 10000 : w == "pc" ? 437 : 850;
  } else if (w == "deff") {
    defaultFont_ = p.value_or(0);
  } else if (isParagraphWord(w)) {
    applyParagraphWord(state_.para, w, p);
  } else if (page_.word(w, p)) {
    // Taken in: the page is kept with the document once the whole file is read.
  } else if (isCharacterWord(w)) {
    flushBytes();
    const bool wasHidden = state_.hidden;
    applyCharacterWord(state_, w, p);
    // Hidden text that starts again is counted again, once for its run.
    if (state_.hidden && !wasHidden) hiddenCounted_ = false;
  } else if (const QChar c = namedCharacter(w); !c.isNull()) {
    literal(QString(c));
  }
}

}  // namespace kv::rtfdetail
