#pragma once
// The RTF reader's state: one pass over the file's bytes into a QTextDocument.  The reading loop and
// the groups live in rtfreader.cpp, the control words by destination in rtfcontrolwords.cpp, the
// paragraphs' lists in rtflists.cpp.  Not for use outside the codec: readRtf is the entry.
#include "document/rtf.h"
#include "document/rtfinternal.h"
#include "document/rtfpictures.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QTextDocument;
class QTextList;

namespace kv::rtfdetail {

// A field being read: its code, whether its result showed anything, and the pictures and objects
// counted lost before it began (what its result held that was lost is counted once, for itself).
struct FieldRead {
  QString instruction;
  bool shown = false;
  int lostBefore = 0;
};

// A font entry's text is in the code page its \cpg or \fcharset names; 0 when it names none, for
// the document's code page.
struct FontEntry {
  QString name;
  int codePage = 0;
};

class RtfReader {
public:
  // With `budget`, reading stops once past it.
  RtfReader(const QByteArray& data, QTextDocument& doc, RtfPictures pictures = RtfPictures::Show,
            ProcessorBudget* budget = nullptr, PassedBytes passed = {}, HoleAfter holes = {}, RunPut put = {});

  // Bytes passed over (a skipped group's, a picture's digits) in one step of the reading loop, and
  // how far the reading goes between two reports of the bytes behind it: a file mapped into memory
  // holds about this much of itself in memory at a time, and a refusal comes at most this far past
  // its cause.
  static constexpr qsizetype kPassSlice = 16LL * 1024 * 1024;
  // A stretch of a skipped group's text long enough for its passing to be counted, not timed, and a
  // step this long or longer is followed by a look at the clock.
  static constexpr qsizetype kLongPass = 4096;

  // Reads the whole file, stopping at the first fault.
  void run();
  // The first bound the file passed, in the order the window names them; none while within all.
  std::optional<RtfFault> fault() const;
  const RtfLosses& losses() const { return losses_; }
  // Once the file is read: the pictures shown are decoded, those that fail taken out and said.
  void decodePictures(const PictureProgress& progress);

private:
  struct FormatKey {
    int font, halfPoints;
    bool bold, italic, underline, strike;
    int colour, background, tables;
    bool operator==(const FormatKey&) const = default;
  };

  // The reading loop's steps (rtfreader.cpp).
  void step();
  void openGroup();
  void closeGroup();
  void closeField();
  void plainCharacter(char c);
  // Where a run of text from `from` ends: at a group mark, a backslash or (with `stopAtLineBreak`)
  // a line break, at most kPassSlice on.
  qsizetype plainEnd(qsizetype from, bool stopAtLineBreak) const;
  // Where the characters a skipped group passes over from `from` end (a group mark or a backslash),
  // looked for at memory speed, at most `most` of them in one step.
  qsizetype skippedEnd(qsizetype from, qsizetype most = kPassSlice) const;
  // The same over the file's holes: a hole is passed over whole (it holds nothing but zeros) without
  // being read, and the characters before one are looked at up to it only (rtfscan.cpp).
  qsizetype skippedRunEnd(qsizetype from, qsizetype most = kPassSlice);
  void literal(const QString& s);
  void unicodeChar(int n);
  int codePageFor(int font) const;
  // The code page of the font entry being read.
  int entryCodePage() const;
  void flushBytes();
  void paragraph();
  void startPendingBlock();
  // Starts a paragraph in the current paragraph properties and type.
  void startBlock();
  void emitText(const QString& s);
  // Text without paragraph marks or control characters, into the current run.
  void keepText(QStringView s);
  // Text of a list item's number written for readers without lists (\listtext, \pntext): put in
  // the paragraph, and counted only once it is known to stay there (listParagraph).
  void keepListText(QStringView s);
  // Text is kept in runs of one format and put in the document a run at a time.
  void flushRun();
  QTextBlockFormat blockFormat() const;
  // Tells the height estimate the current paragraph's indents and spacing.
  void setEstimateParagraph();
  double typePixels() const;
  const QTextCharFormat& currentFormat();
  FormatKey formatKey() const;
  QTextCharFormat charFormat() const;
  std::optional<QRgb> colour(int n) const;
  void storeFont();
  void insertPicture();
  void placePicture();
  // Decodes the hex digits from data_[from] up to the next group mark or backslash onto the current
  // picture's bytes, at most kPassSlice of them (rtfscan.cpp): where they end, the white space passed
  // over among them, and whether a character no picture's digits hold stopped them.
  struct HexPass {
    qsizetype end = 0;
    qsizetype spaces = 0;
    bool damaged = false;
  };
  HexPass pictureHex(qsizetype from);
  // The hex digits of a picture from the character `c` just passed, charged by their count.
  void pictureDigits();
  // A picture whose data holds what no picture's digits do is left out, and said; the rest of its
  // group is passed over as a skipped group's.
  void pictureDamaged();
  // Charges a stretch passed over since `started` (the clock then) at `work` microseconds, counted
  // from its length, in place of what the clock found.
  void chargePass(long long started, double work);

  // Control symbols and words, by the destination they stand in (rtfcontrolwords.cpp).
  void controlSymbol(bool groupStart);
  // Where a control word's number (a sign, then digits) that may start at data_[from] ends: one rule
  // for the words that are read and those passed over.
  qsizetype numberEnd(qsizetype from) const;
  // A byte of text (\'hh, \\, \{, \}), decoded with those around it in its code page.
  void textByte(char b);
  void controlWord(const QByteArray& w, std::optional<int> p, bool groupStart, bool starred);
  void binaryData(std::optional<int> p);
  // A word among a shape's properties (its \shpinst, a property's name): a text box's text, the
  // shape's place, and which property's value holds its picture.
  void shapeWord(const QByteArray& w, std::optional<int> p, bool groupStart);
  // Opens a picture group (\pict) in the current group.
  void openPicture();
  // The size of the shape being read, which its picture is shown at; none when the file gives none
  // in twips.
  std::optional<PictureGoal> shapeGoal() const;
  // Whether the pictures of the shape just read stand in the document where the file puts them: in
  // the line, or moving with their paragraph with no text beside or over them.
  bool shapeKeepsItsPlace() const;
  void fieldInstructionWord(const QByteArray& w, std::optional<int> p, bool groupStart);
  // Words that open a destination at a group's start: true when `w` was one.
  bool textDestinationWord(const QByteArray& w);
  bool destinationWord(const QByteArray& w, bool starred);
  void colourWord(const QByteArray& w, std::optional<int> p);
  void pictureWord(const QByteArray& w, std::optional<int> p);
  void fontWord(const QByteArray& w, std::optional<int> p);
  void textWord(const QByteArray& w, std::optional<int> p);
  // The marks of a paragraph written as rows (\*\kvrow N, \*\kvlastrow N before a row of N cells)
  // and the table words of such a row: true when `w` was one.
  bool rowMark(const QByteArray& w, std::optional<int> p);
  bool rowWord(const QByteArray& w);
  // Where a paragraph in rows never came to its last row: its cells stay joined as text, and a
  // table is counted lost.
  void rowsCutShort();
  // The words of the list table and the list override table (rtfcontrolwords.cpp).
  void listWord(const QByteArray& w, std::optional<int> p, bool groupStart);
  void levelTextChar(QChar c);
  void olderListWord(const QByteArray& w, std::optional<int> p, bool groupStart);
  // The list level the older numbering read stands for.
  ListLevelRead olderListLevel() const;
  // The paragraph just ended joins its list, is no list, or keeps its number as text (rtflists.cpp).
  void listParagraph();
  // What becomes of the number of the paragraph just ended: drawn by the list it joins (or shown by
  // none, for a level that shows nothing), so that a number written as text goes; or kept as text,
  // the one written, else `text` where the paragraph is an item past kMaxListItems of a numbered
  // list or past kMaxDocumentLists lists.
  struct ItemNumber {
    bool drawn = false;
    QString text;
  };
  ItemNumber listItem();
  // Characters of a number that stays in the paragraph just ended as its text (`text`, where
  // known), counted as its other text was.
  void countNumberText(qsizetype chars, const QString& text);
  // What level `level` of the list paragraphs name `ls` becomes; none when the file defines no such list.
  std::optional<ListLevelRead> listLevelOf(int ls, int level);


  const QByteArray& data_;
  QTextDocument& doc_;
  FilePictures pictures_;
  QTextCursor cursor_;
  qsizetype pos_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  long long overflowDepth_ = 0;  // groups opened past kMaxRtfDepth or in a skipped group, not kept
  bool afterGroupOpen_ = false;
  bool starred_ = false;
  bool pendingBlock_ = false;
  int skip_ = 0;
  QByteArray bytes_;
  int codePage_ = 1252;
  int defaultFont_ = 0;
  std::map<int, FontEntry> fonts_;
  QString fontName_;
  int fontCodePage_ = 0;  // of the font entry being read: by its \fcharset, else 0
  int fontCpg_ = 0;       // of the font entry being read: by its \cpg, else 0
  int fontIndex_ = -1;
  std::vector<std::optional<QRgb>> colours_;  // an entry without a colour is the automatic one
  std::optional<QRgb> colourEntry_;
  bool objectShown_ = false;
  bool shapeTextBox_ = false, shapeShown_ = false;
  // The place of the shape being read (\shpleft \shptop \shpright \shpbottom, in twips), which its
  // picture fills; a child of a shape group places itself in the group's own units, not twips.
  std::optional<int> shapeSides_[4];
  bool shapeInGroup_ = false;
  QByteArray shapeProperty_;  // the name of the shape property being read, as far as kept
  // How the shape being read stands: text wraps around it or runs over it (\shpwr 2 to 5); where its
  // height on the page is measured from, as posrelv counts (0 the margins, 1 the page, 2 its
  // paragraph, 3 its line), by its \shpby word and by its posrelv property, which stands first.
  bool shapeWrapped_ = false;
  std::optional<int> shapeByWord_, shapeByProperty_;
  QByteArray shapeNumber_;  // the value of the shape property being read, as far as kept
  int shapePictures_ = 0;   // pictures the shape being read has shown
  std::vector<FieldRead> fields_;
  bool hiddenCounted_ = false;
  const double defaultTypePixels_;
  HeightEstimate height_;
  long long paragraphChars_ = 0;
  bool paragraphTooLong_ = false;
  RunLengths runs_;  // Thai runs and clusters of the kept text
  ProcessorBudget* budget_;
  bool outOfTime_ = false;
  long long documentChars_ = 0;  // as documentCharacters counts them, so far
  long long pieces_ = 0;
  std::unordered_set<QString> typefaces_;  // typefaces, sizes and weights the kept text uses
  bool inRow_ = false, afterRow_ = false;
  int rowCells_ = 0;       // cells per row of the paragraph in rows being read; 0 outside one
  bool lastRow_ = false;   // the row being read is its paragraph's last
  // A row of a paragraph in rows ended that named a further row: until that row's mark, anything
  // else (a paragraph mark, another table, the file's end) leaves the paragraph's rows lost.
  bool rowsAwaited_ = false;
  int tablesChanged_ = 0;  // counts changes of the font and colour tables, for the format cache
  std::optional<FormatKey> cachedKey_;
  QTextCharFormat cachedFormat_;
  ParagraphProps blockProps_;  // the properties the current block was made with
  std::optional<std::pair<ParagraphProps, QTextBlockFormat>> cachedBlock_;
  QString run_;  // text read and not yet in the document, all in runFormat_
  FormatKey runKey_{};
  QTextCharFormat runFormat_;
  qsizetype skippedBytes_ = 0;  // bytes of groups passed over, which the kept size leaves out
  PassedBytes passed_;          // told the bytes behind the reading are not needed again
  HoleAfter holes_;             // where the file's holes are
  RunPut put_;  // how a run is put in, where the caller puts it in itself
  std::pair<qsizetype, qsizetype> hole_{-1, -1};  // the next hole asked for; none asked yet
  qsizetype passedTo_ = 0;
  bool pastEnd_ = false;        // binary data said to run past the end of the file
  bool fileGone_ = false;       // the bytes being read are no longer the file's
  double passedWork_ = 0;       // microseconds charged for stretches passed over by their count
  RtfLosses losses_;
  PageReader page_;
  std::vector<ListDefinition> lists_;  // the list table, up to kMaxRtfTableEntries lists
  std::vector<ListOverride> overrides_;
  int listAt_ = -1, levelAt_ = -1, overrideAt_ = -1;  // the entries being read; -1 for one not kept
  bool levelTextEnded_ = false;
  bool listIndexStale_ = true;
  std::unordered_map<int, std::size_t> listById_, overrideByLs_;
  // By \ls and level, the lists items join, and how many items each has had (past kMaxListItems,
  // some of them as text).
  struct OpenList {
    QTextList* list = nullptr;  // none once past kMaxDocumentLists: its items are numbered as text
    int items = 0;
    QTextListFormat format;
  };
  std::map<std::pair<int, int>, OpenList> openLists_;
  std::optional<int> listTextFrom_;          // where the number written as text starts, once known
  std::optional<std::pair<int, int>> listText_;  // the number written as text of the current paragraph
  qsizetype listTextChars_ = 0;  // characters of the current paragraph's numbers written as text
  int listsMade_ = 0;            // lists of the document so far
  ListLevel olderLevel_;  // the last older numbering (\pn) read: its kind and start
  int olderIndex_ = 0;    // its level
  QString olderBefore_, olderAfter_;  // its texts before and after the number
  bool olderAfterText_ = false;       // the text being read is the one after
};

}  // namespace kv::rtfdetail
