#pragma once
// How a pasted page's bytes stand for its characters, told before a byte of it is converted: UTF-16 by
// its byte-order mark or by where its zero bytes fall, otherwise the charset the page itself declares
// (<meta charset>, or the charset of <meta http-equiv="Content-Type">), UTF-8 where it declares none.
// The page's code units are then read where they lie, whatever its size: no second copy of it is made,
// and what is converted is converted piece by piece by a real converter, each character that cannot be
// read counted.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cstring>

namespace kv {

// The code units a page is written in: bytes of an encoding that keeps ASCII as ASCII (UTF-8, GBK,
// Big5, Shift_JIS, a Windows code page), or 16-bit units of UTF-16 in this machine's byte order or in
// the other.  A page in an encoding that gives ASCII bytes other meanings on the way (ISO-2022, UTF-7,
// EBCDIC) is read whole by its converter before anything looks at it: `whole`.
struct PageForm {
  enum class Units { Bytes, Utf16, Utf16Swapped };
  Units units = Units::Bytes;
  qsizetype start = 0;  // where the units start, past a byte-order mark, in bytes
  qsizetype end = 0;    // where they end, before the zero bytes some programs close a page with
  QByteArray converter = "UTF-8";  // the converter of a page of bytes
  QString declared;                // the charset the page declares, as it names it (empty: none)
  bool known = true;               // whether a converter here reads the declared charset
  bool whole = false;
  // How many code units the page holds.
  qsizetype size() const { return units == Units::Bytes ? end - start : (end - start) / 2; }
};
// How `page` stands for its characters (`qtRichText`: another Qt program's own rich text, always
// UTF-8).  Reads no more than the page's first bytes and the place of its first zero byte.
PageForm pageForm(QByteArrayView page, bool qtRichText = false);

// A page's code units where they lie in its bytes: unit i is the i-th byte of a page of bytes, or the
// i-th 16-bit unit of a page in UTF-16, in either byte order.  Cheap to copy; holds no bytes.
class PageUnits {
public:
  PageUnits(QByteArrayView page, const PageForm& form)
      : data_(page.data() + form.start), size_(form.size()), units_(form.units) {}
  qsizetype size() const { return size_; }
  char16_t at(qsizetype i) const {
    if (units_ == PageForm::Units::Bytes) return static_cast<unsigned char>(data_[i]);
    char16_t u;
    std::memcpy(&u, data_ + 2 * i, 2);
    return units_ == PageForm::Units::Utf16 ? u : static_cast<char16_t>(u << 8 | u >> 8);
  }
  // The first place in [from, to) (to the end where `to` is -1) that holds the ASCII character `c`; -1
  // where none does.
  qsizetype indexOf(char c, qsizetype from, qsizetype to = -1) const;
  // The last place before `to` (and from `from` on) that holds `c`; -1 where none does.
  qsizetype lastIndexOf(char c, qsizetype from, qsizetype to) const;
  // The first place from `from` on that holds one of the ASCII characters of `set` (at most eight);
  // -1 where none does.
  qsizetype indexOfAny(QByteArrayView set, qsizetype from) const;
  // The first place from `from` on that holds an ASCII space or '>' (where an attribute's value written
  // without quotes ends); -1 where none does.
  qsizetype valueEnd(qsizetype from) const;
  // The units [from, from + n) as the Latin-1 bytes they stand for where each is below 256 (a data:
  // address, which is ASCII); a unit above stands as '?', which no address holds.
  QByteArray latin1(qsizetype from, qsizetype n) const;
  PageForm::Units units() const { return units_; }
  const char* bytes(qsizetype i) const { return data_ + (units_ == PageForm::Units::Bytes ? i : 2 * i); }

private:
  const char* data_;
  qsizetype size_;
  PageForm::Units units_;
};

// Turns a page's units into text piece by piece, in order, by the page's converter: a character
// split between two pieces is read whole, and each character the converter cannot read stands as
// U+FFFD and is counted.
class PageDecoder {
public:
  explicit PageDecoder(const PageForm& form);
  // Appends the units [from, from + n) of `units` to `out`.
  void append(const PageUnits& units, qsizetype from, qsizetype n, QString& out);
  // The characters that could not be read so far.
  qsizetype undecoded() const { return undecoded_; }

private:
  QStringDecoder decoder_;
  qsizetype undecoded_ = 0;
};

}  // namespace kv
