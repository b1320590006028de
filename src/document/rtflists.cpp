// Lists: what a level of a file's list table becomes in the document, and the list tables the writer
// writes for the document's lists.
#include "document/rtfinternal.h"

#include <QTextList>

#include <algorithm>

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
  // Every level of a list numbers as the list does: a list of the document stands at one level.
  QByteArray table = "\n{\\*\\listtable";
  QByteArray overrides = "\n{\\*\\listoverridetable";
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const QByteArray id = QByteArray::number(static_cast<int>(i + 1));
    table += "\n{\\list\\listtemplateid" + id + "\\listsimple0";
    for (int level = 0; level < kMaxListLevels; ++level) table += levelWords(lists[i], level);
    table += "\\listid" + id + "}";
    overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
  }
  return table + "}" + overrides + "}";
}

}  // namespace kv::rtfdetail
