// Lists: what a level of a file's list table becomes in the document, the lists the reader makes of
// a file's numbered paragraphs, and the list tables the writer writes for the document's lists.
#include "document/rtfinternal.h"
#include "document/rtfreader.h"

#include "core/twips.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <algorithm>
#include <utility>

namespace kv::rtfdetail {

namespace {

struct NumberKind {
  int kind;
  QTextListFormat::Style style;
};
constexpr NumberKind kNumberKinds[] = {{0, QTextListFormat::ListDecimal},    {1, QTextListFormat::ListUpperRoman},
                                       {2, QTextListFormat::ListLowerRoman}, {3, QTextListFormat::ListUpperAlpha},
                                       {4, QTextListFormat::ListLowerAlpha}};

// The bullets the document draws, and the signs word processors write for them (in their symbol
// fonts' private characters too).
struct Bullet {
  char16_t sign;
  QTextListFormat::Style style;
};
constexpr Bullet kBullets[] = {
    {0x2022, QTextListFormat::ListDisc},   {0x25CF, QTextListFormat::ListDisc},   {0x00B7, QTextListFormat::ListDisc},
    {0xF0B7, QTextListFormat::ListDisc},   {0xF095, QTextListFormat::ListDisc},   {0xF06C, QTextListFormat::ListDisc},
    {0x25E6, QTextListFormat::ListCircle}, {0x25CB, QTextListFormat::ListCircle}, {u'o', QTextListFormat::ListCircle},
    {0xF0A1, QTextListFormat::ListCircle}, {0x25AA, QTextListFormat::ListSquare}, {0x25A0, QTextListFormat::ListSquare},
    {0xF0A7, QTextListFormat::ListSquare}, {0xF0A8, QTextListFormat::ListSquare}, {0xF06E, QTextListFormat::ListSquare}};

bool isBullet(QTextListFormat::Style s) {
  return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// `text` without control characters and line or paragraph separators, which have no place in the
// text around a list's number: a file's level may hold them, and written back as the number's text
// they would end its line or its paragraph.
QString printable(QString text) {
  text.removeIf([](QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
  });
  return text;
}

QString prefixOf(const QTextListFormat& f) { return printable(f.numberPrefix()); }

// A list that names no suffix is drawn with a full stop after its numbers.
QString suffixOf(const QTextListFormat& f) {
  return f.hasProperty(QTextFormat::ListNumberSuffix) ? printable(f.numberSuffix()) : QStringLiteral(".");
}

QString letters(int n, bool upper) {
  QString s;
  for (; n > 0; n = (n - 1) / 26) s.prepend(QChar((upper ? u'A' : u'a') + (n - 1) % 26));
  return s;
}

QString roman(int n, bool upper) {
  static constexpr std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                           {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                           {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                           {1, "i"}};
  QString s;
  for (const auto& [value, part] : kParts)
    for (; n >= value; n -= value) s += QLatin1String(part);
  return upper ? s.toUpper() : s;
}

}  // namespace

std::optional<ListLevelRead> RtfReader::listLevelOf(int ls, int level) {
  if (listIndexStale_) {
    // The first of a number stands: later ones are read past, as a word processor does.
    listById_.clear();
    overrideByLs_.clear();
    for (std::size_t i = 0; i < lists_.size(); ++i) listById_.try_emplace(lists_[i].id, i);
    for (std::size_t i = 0; i < overrides_.size(); ++i) overrideByLs_.try_emplace(overrides_[i].ls, i);
    listIndexStale_ = false;
  }
  const auto o = overrideByLs_.find(ls);
  if (o == overrideByLs_.end()) return std::nullopt;
  const auto l = listById_.find(overrides_[o->second].id);
  if (l == listById_.end() || overrides_[o->second].changed) return std::nullopt;
  const std::vector<ListLevel>& levels = lists_[l->second].levels;
  if (level >= static_cast<int>(levels.size())) return std::nullopt;
  ListLevelRead read = readListLevel(levels[level], level);
  read.left = levels[level].left;
  read.first = levels[level].first;
  return read;
}

namespace {
// The lists of older numberings, beside those of the list table (whose numbers are never negative).
constexpr int kOlderList = -1;
}  // namespace

void RtfReader::listParagraph() {
  const std::optional<std::pair<int, int>> written = std::exchange(listText_, std::nullopt);
  qsizetype chars = std::exchange(listTextChars_, 0);
  const QTextBlock block = cursor_.block();
  QTextCursor number(&doc_);
  const bool writtenHere = written && written->first >= block.position() && written->second <= cursor_.position();
  if (writtenHere) {
    number.setPosition(written->first);
    number.setPosition(written->second, QTextCursor::KeepAnchor);
  }
  const ItemNumber item = listItem();
  if (item.drawn) {
    // The number written as text goes; what else was written as a number stays.
    if (writtenHere) {
      chars -= number.selectionEnd() - number.selectionStart();
      number.removeSelectedText();
    }
    return countNumberText(chars, {});
  }
  QString text = writtenHere ? number.selectedText() : QString();
  if (!writtenHere && !item.text.isEmpty()) {
    number.setPosition(block.position());
    number.insertText(item.text);
    text = item.text;
    chars += text.size();
  }
  countNumberText(chars, text);
}

RtfReader::ItemNumber RtfReader::listItem() {
  const ParagraphProps& p = state_.para;
  if (!p.list && !p.olderList) return {};
  // A list of the list table stands before an older writer's numbering given beside it.
  std::optional<ListLevelRead> read = p.list ? listLevelOf(*p.list, p.level) : olderListLevel();
  const int listKey = p.list ? *p.list : kOlderList;
  const int level = p.list ? p.level : olderIndex_;
  if (!p.list && read) {
    // An older numbering gives no indent of its own: the paragraph's is the list's.
    read->left = p.left;
    read->first = p.first;
  }
  if (!read || read->outcome == ListLevelRead::Lost) {
    ++losses_.lists;
    return {};
  }
  if (read->outcome == ListLevelRead::NoList) return {.drawn = true, .text = {}};
  const auto key = std::make_pair(listKey, level);
  // An item of a level starts the numbering of the levels under it again, drawn or as text.
  openLists_.erase(openLists_.upper_bound(key), openLists_.lower_bound({listKey + 1, 0}));
  OpenList& open = openLists_[key];
  // Items of an older numbering are one list while their numbering stays the same.  Qt numbers a
  // list's items by their places among all its items, and marks every one of them again as each
  // joins: time quadratic in the list's length (10,000 items took three seconds, 20,000 fourteen),
  // so no list grows past kMaxListItems; bullets look the same in one list or in several.
  if ((open.items > 0 && !p.list && open.format != read->format) ||
      (open.list && open.list->count() >= kMaxListItems && isBullet(read->format.style())))
    open = {};
  open.format = read->format;
  ++open.items;
  if (open.list ? open.list->count() >= kMaxListItems : listsMade_ >= kMaxDocumentLists) {
    ++losses_.lists;
    return {.text = listItemText(read->format, open.items) + u'\t'};
  }
  // The level's own indent is where the list stands: the paragraph's indent beyond it is its own.
  QTextBlockFormat indents;
  const int left = std::max(0, p.left - read->left);
  indents.setLeftMargin(left / double(kTwipsPerPixel));
  indents.setTextIndent(std::max(p.first - read->first, -left) / double(kTwipsPerPixel));
  cursor_.mergeBlockFormat(indents);
  if (open.list) {
    open.list->add(cursor_.block());
  } else {
    open.list = cursor_.createList(read->format);
    ++listsMade_;
  }
  // A number the list draws counts as the same number kept as text would: whether a list goes on
  // drawing its numbers or they become text past its bounds moves no file across the bound on
  // characters.
  documentChars_ += listItemText(read->format, open.list->count()).size() + 1;
  return {.drawn = true, .text = {}};
}

void RtfReader::countNumberText(qsizetype chars, const QString& text) {
  if (chars <= 0) return;
  paragraphChars_ += chars;
  documentChars_ += chars;
  ++pieces_;
  if (paragraphChars_ > kMaxParagraphChars) paragraphTooLong_ = true;
  height_.text(text, typePixels());
}

int listLevelLeft(int level) { return 720 + 360 * level; }

ListLevelRead readListLevel(const ListLevel& level, int index) {
  ListLevelRead read;
  if (!level.textGiven || level.textTooLong || level.text.isEmpty()) return read;
  const QString body = level.text.mid(1, level.text[0].unicode());
  qsizetype placeholders = 0, at = -1;
  for (qsizetype i = 0; i < body.size(); ++i)
    if (body[i].unicode() < kMaxListLevels) {
      ++placeholders;
      at = i;
    }
  // A level that shows nothing (a heading's outline level) numbers nothing.
  if (body.trimmed().isEmpty()) {
    read.outcome = ListLevelRead::NoList;
    return read;
  }
  QTextListFormat& f = read.format;
  f.setIndent(index + 1);
  if (level.kind == kBulletKind || (level.kind == kNoNumberKind && placeholders == 0)) {
    const QString sign = body.trimmed();
    if (placeholders > 0 || sign.size() != 1) return read;
    const auto bullet = std::ranges::find(kBullets, sign[0].unicode(), &Bullet::sign);
    if (bullet == std::end(kBullets)) return read;
    f.setStyle(bullet->style);
    read.outcome = ListLevelRead::Kept;
    return read;
  }
  const auto kind = std::ranges::find(kNumberKinds, level.kind, &NumberKind::kind);
  // The document numbers a list from 1, by its own level only ("1.1." is no number it can draw).
  if (kind == std::end(kNumberKinds) || level.start != 1 || placeholders != 1 || body[at].unicode() != index)
    return read;
  f.setStyle(kind->style);
  f.setNumberPrefix(printable(body.left(at)));
  f.setNumberSuffix(printable(body.mid(at + 1)));
  read.outcome = ListLevelRead::Kept;
  return read;
}

QString listItemText(const QTextListFormat& format, int number) {
  switch (format.style()) {
    case QTextListFormat::ListDisc: return QString(QChar(0x2022));
    case QTextListFormat::ListCircle: return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerAlpha:
      return prefixOf(format) + letters(number, format.style() == QTextListFormat::ListUpperAlpha) +
             suffixOf(format);
    case QTextListFormat::ListUpperRoman:
    case QTextListFormat::ListLowerRoman:
      return prefixOf(format) + roman(number, format.style() == QTextListFormat::ListUpperRoman) +
             suffixOf(format);
    default: return prefixOf(format) + QString::number(number) + suffixOf(format);
  }
}

namespace {

QByteArray hexByte(qsizetype v) { return "\\'" + QByteArray::number(static_cast<int>(v), 16).rightJustified(2, '0'); }

// Text of a level as RTF writes it: ASCII as itself, the signs RTF escapes escaped, others as \uN.
QByteArray levelChars(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}' || u == u';') {
      out += hexByte(u);
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += unicodeWord(u) + " ?";
    }
  }
  return out;
}

QByteArray levelWords(const QTextListFormat& f, int level) {
  const QTextListFormat::Style style = f.style();
  int kind = 0;
  QByteArray text, numbers;
  if (isBullet(style)) {
    kind = kBulletKind;
    text = hexByte(1) + levelChars(listItemText(f, 1));
  } else {
    if (const auto k = std::ranges::find(kNumberKinds, style, &NumberKind::style); k != std::end(kNumberKinds))
      kind = k->kind;
    // Prefix and suffix within what a level's text holds, the number between them.
    const QString prefix = prefixOf(f).left(kMaxLevelText - 2);
    const QString suffix = suffixOf(f).left(kMaxLevelText - 1 - prefix.size());
    text = hexByte(prefix.size() + 1 + suffix.size()) + levelChars(prefix) + hexByte(level) + levelChars(suffix);
    numbers = hexByte(prefix.size() + 1);
  }
  const QByteArray n = QByteArray::number(kind);
  return "{\\listlevel\\levelnfc" + n + "\\levelnfcn" + n + "\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext " +
         text + ";}{\\levelnumbers" + numbers + ";}\\fi" + QByteArray::number(kListLevelFirst) + "\\li" +
         QByteArray::number(listLevelLeft(level)) + "}";
}

}  // namespace

QByteArray listTables(const std::vector<QTextListFormat>& lists) {
  if (lists.empty()) return {};
  // Every level of a list numbers as the list does: a list of the document stands at one level.  One
  // at the first level is written as a list of that one level (\listsimple1), the others with all
  // nine: a document of thousands of lists (each a list of one item in a table's cell) would otherwise
  // write, and the window read, nine levels of each.
  QByteArray table = "\n{\\*\\listtable";
  QByteArray overrides = "\n{\\*\\listoverridetable";
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const QByteArray id = QByteArray::number(static_cast<int>(i + 1));
    const bool simple = lists[i].indent() <= 1;
    table += "\n{\\list\\listtemplateid" + id + (simple ? "\\listsimple1" : "\\listsimple0");
    for (int level = 0; level < (simple ? 1 : kMaxListLevels); ++level) table += levelWords(lists[i], level);
    table += "\\listid" + id + "}";
    overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
  }
  return table + "}" + overrides + "}";
}

}  // namespace kv::rtfdetail
