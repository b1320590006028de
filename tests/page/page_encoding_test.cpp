// A pasted page's encoding is told from its bytes as they are: UTF-16 only where the page reads as
// UTF-16 and not as UTF-8.  A UTF-8 page with stray zero bytes, few or many, on either side, stays
// UTF-8, each zero said as a character that cannot be read; a UTF-16 page in either byte order, with or
// without its mark, starting with Chinese or with ASCII, is read as UTF-16.
#include "page/pageencoding.h"

#include <QByteArray>
#include <QString>

#include "support/utf16bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using test::utf16;

// `page` with a zero byte put before each of the places `at` (counted in the page as it was).
QByteArray withZeros(QByteArray page, std::vector<qsizetype> at) {
  for (auto k = at.rbegin(); k != at.rend(); ++k) page.insert(*k, '\0');
  return page;
}

// What the page reads as: its text, and how many characters could not be read.
std::pair<QString, qsizetype> readPage(const QByteArray& page) {
  const PageForm form = pageForm(page);
  const PageUnits units(page, form);
  PageDecoder decoder(form);
  QString text;
  decoder.append(units, 0, units.size(), text);
  return {text, decoder.undecoded()};
}

TEST(PageEncoding, APageIsUtf16OnlyWhereItReadsAsUtf16AndNotAsUtf8) {
  const QString text = QStringLiteral("<p>小明有 3 本书，小红比他多 5 本。</p><p>一共有几本？</p>");
  const QByteArray utf8 = text.toUtf8();
  // Places between characters, on even and on odd bytes of the page.
  std::vector<qsizetype> even, odd, many;
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    (i % 2 == 0 ? even : odd).push_back(i);
  }
  for (qsizetype k = 0; k < std::ssize(even); k += 3) many.push_back(even[static_cast<std::size_t>(k)]);
  struct Case {
    const char* what;
    QByteArray page;
    PageForm::Units units;  // as a little-endian machine reads them
    QString text;
    qsizetype undecoded;
  };
  const auto fffd = [&text](std::vector<qsizetype> at) {
    // The page's text with U+FFFD where each zero byte stood, `at` counted in its UTF-8 bytes.
    QString out;
    qsizetype byte = 0;
    std::size_t next = 0;
    for (const QChar c : text) {
      while (next < at.size() && at[next] == byte) {
        out += QChar(0xFFFD);
        ++next;
      }
      out += c;
      byte += QString(c).toUtf8().size();
    }
    return out;
  };
  const std::vector<Case> cases{
      {"UTF-8 without a zero byte", utf8, PageForm::Units::Bytes, text, 0},
      {"UTF-8, one zero byte", withZeros(utf8, {even[4]}), PageForm::Units::Bytes, fffd({even[4]}), 1},
      {"UTF-8, two zero bytes on even places", withZeros(utf8, {even[2], even[5]}), PageForm::Units::Bytes,
       fffd({even[2], even[5]}), 2},
      {"UTF-8, two zero bytes on odd places", withZeros(utf8, {odd[1], odd[6]}), PageForm::Units::Bytes,
       fffd({odd[1], odd[6]}), 2},
      {"UTF-8, a zero byte before every third character", withZeros(utf8, many), PageForm::Units::Bytes, fffd(many),
       std::ssize(many)},
      {"UTF-8, zero bytes on both sides", withZeros(utf8, {even[1], odd[2], even[3], odd[4]}), PageForm::Units::Bytes,
       fffd({even[1], odd[2], even[3], odd[4]}), 4},
      {"UTF-16LE with its mark", utf16(text, false, true), PageForm::Units::Utf16, text, 0},
      {"UTF-16BE with its mark", utf16(text, true, true), PageForm::Units::Utf16Swapped, text, 0},
      {"UTF-16LE without a mark, starting with ASCII", utf16(text, false, false), PageForm::Units::Utf16, text, 0},
      {"UTF-16BE without a mark, starting with ASCII", utf16(text, true, false), PageForm::Units::Utf16Swapped, text, 0},
      {"UTF-16LE without a mark, starting with Chinese", utf16(text.mid(3), false, false), PageForm::Units::Utf16,
       text.mid(3), 0},
      {"UTF-16BE without a mark, starting with Chinese", utf16(text.mid(3), true, false), PageForm::Units::Utf16Swapped,
       text.mid(3), 0},
      {"UTF-16LE of ASCII alone, without a mark", utf16(QStringLiteral("<p>3 + 4 = 7</p>"), false, false),
       PageForm::Units::Utf16, QStringLiteral("<p>3 + 4 = 7</p>"), 0},
  };
  static_assert(QSysInfo::ByteOrder == QSysInfo::LittleEndian, "the cases name the units a little-endian machine reads");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pageForm(c.page).units, c.units);
    const auto [read, undecoded] = readPage(c.page);
    EXPECT_EQ(read, c.text);
    EXPECT_EQ(undecoded, c.undecoded);
  }
}

}  // namespace
}  // namespace kv
