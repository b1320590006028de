// The RTF reader's passes over long stretches of a file at memory speed: a picture's hex digits into
// its bytes, and the text of a skipped group (a picture's second copy for older programs) passed over.
// Each pass goes at most a slice of the file a step, and its bytes are charged by their count.
#include "document/rtfreader.h"

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kv::rtfdetail {

namespace {

// The value of each byte as a hex digit; -1 for white space, which may break the digits into lines,
// -2 for a character that ends them, -3 for one that no picture's digits hold.
constexpr signed char kSpace = -1, kStop = -2, kOther = -3;
constexpr auto kHexValue = [] {
  std::array<signed char, 256> v{};
  v.fill(kOther);
  for (int i = 0; i < 10; ++i) v['0' + i] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) v['a' + i] = v['A' + i] = static_cast<signed char>(10 + i);
  v[' '] = v['\t'] = v['\r'] = v['\n'] = kSpace;
  v['{'] = v['}'] = v['\\'] = kStop;
  return v;
}();

#ifdef __SSE2__
// Sixteen hex digits at `in` as eight bytes at `out`; the digits that are (bit i for in[i]), of
// which the bytes are written only when all sixteen are.
int hexSixteen(const uchar* in, char* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i isDigit =
      _mm_and_si128(_mm_cmpgt_epi8(digit, _mm_set1_epi8(-1)), _mm_cmplt_epi8(digit, _mm_set1_epi8(10)));
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i isLetter =
      _mm_and_si128(_mm_cmpgt_epi8(letter, _mm_set1_epi8(-1)), _mm_cmplt_epi8(letter, _mm_set1_epi8(6)));
  const int valid = _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter));
  if (valid != 0xFFFF) return valid;
  const __m128i values = _mm_or_si128(_mm_and_si128(isDigit, digit),
                                      _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
  // Each pair is a 16-bit lane: its first digit in the low byte, the high half of the byte it makes.
  const __m128i high = _mm_slli_epi16(_mm_and_si128(values, _mm_set1_epi16(0x00FF)), 4);
  const __m128i bytes = _mm_or_si128(high, _mm_srli_epi16(values, 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
  return valid;
}
#endif

}  // namespace

RtfReader::HexPass RtfReader::pictureHex(qsizetype from) {
  // Decoded as they are read, in one pass at memory speed: a photo's digits are most of what a file
  // holds.  White space among them (line breaks) is passed over and counted; a digit left without its
  // pair at the group's end is dropped.  Any other character stops the pass at once: the picture is
  // damaged.  At most kPassSlice of them a step, so that a picture past what the file's pictures may
  // hold is stopped there.
  const auto* d = reinterpret_cast<const uchar*>(data_.constData());
  const qsizetype n = std::min(data_.size(), from + kPassSlice);
  int high = pictures_.pict.nibble;
  qsizetype i = from;
  HexPass pass;
  // In slices growing by halves, so that the bytes are written straight into place without a guess
  // of their number: a photo takes a few more slices.  A small picture, whose digits end within the
  // first slice, takes a buffer of its own size: 10,000 of them in buffers of the first slice's size
  // took 40 MB, and the window's thread first touched every page of it (which a busy machine makes
  // dearer still) on the reading's clock.
  constexpr qsizetype kFirstSlice = 8192;
  const qsizetype run = skippedEnd(from, kFirstSlice) - from;
  qsizetype slice = run < kFirstSlice ? std::max<qsizetype>(1, (run + 1) / 2) : kFirstSlice / 2;
  bool stopped = false;
  while (i < n && !stopped) {
    slice = std::min<qsizetype>({n - i, slice * 2, 1 << 24});
    const qsizetype start = pictures_.pict.hex.size();
    pictures_.pict.hex.resize(start + slice / 2 + 1);
    char* out = pictures_.pict.hex.data() + start;
    const qsizetype last = i + slice;
    while (i < last) {
#ifdef __SSE2__
      // Whole lines of digits sixteen at a time; the character that breaks them one by one.
      if (high < 0 && last - i >= 16) {
        const int valid = hexSixteen(d + i, out);
        if (valid == 0xFFFF) {
          i += 16;
          out += 8;
          continue;
        }
      }
#endif
      const int v = kHexValue[d[i]];
      if (v == kSpace) {
        ++i;
        ++pass.spaces;
        continue;
      }
      if (v < 0) {
        pass.damaged = v == kOther;
        stopped = true;
        break;
      }
      ++i;
      if (high < 0) {
        high = v;
      } else {
        *out++ = static_cast<char>(high << 4 | v);
        high = -1;
      }
    }
    pictures_.pict.hex.truncate(out - pictures_.pict.hex.constData());
  }
  pictures_.pict.nibble = high;
  pass.end = i;
  return pass;
}

qsizetype RtfReader::skippedRunEnd(qsizetype from, qsizetype most) {
  if (!holes_) return skippedEnd(from, most);
  // Asked again only once the reading is past the hole last told: a file without holes is asked once.
  if (from >= hole_.second) hole_ = holes_(from);
  const qsizetype n = std::min(data_.size(), from + most);
  if (from >= hole_.first) return std::min(hole_.second, n);
  return skippedEnd(from, std::min(n, hole_.first) - from);
}

qsizetype RtfReader::skippedEnd(qsizetype from, qsizetype most) const {
  const char* d = data_.constData();
  const qsizetype n = std::min(data_.size(), from + most);
#ifdef __SSE2__
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), slash = _mm_set1_epi8('\\');
  for (; from + 16 <= n; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, slash));
    if (const int at = _mm_movemask_epi8(any)) return from + __builtin_ctz(static_cast<unsigned>(at));
  }
#endif
  for (; from < n; ++from)
    if (d[from] == '{' || d[from] == '}' || d[from] == '\\') break;
  return from;
}

}  // namespace kv::rtfdetail
