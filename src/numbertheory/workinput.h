#pragma once
// What the workbench's operations share: their result, the cancel flag a worker thread watches,
// and the reading of a typed whole number with a refusal in the window's own words.
#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

namespace kv {

// The text an operation gives; `refused` when it is a refusal shown alone in the output box.
struct Outcome {
  QString text;
  bool refused = false;
};

// Set by the progress dialog's Cancel; long operations look at it between their steps.
using CancelFlag = const std::atomic<bool>*;
inline bool cancelled(CancelFlag f) { return f && f->load(std::memory_order_relaxed); }
inline const QString kCancelledText = QStringLiteral("计算已取消！");

// The largest operand the big-number operations take and the longest result they build.
inline constexpr int kMaxDigits = 1'000'000;
// The 64-bit operations (functional groups, addends, prime list bounds) take up to 18 digits.
inline constexpr int kMaxSmallDigits = 18;

// Reading a typed whole number: blanks and line breaks around it are ignored; inside it only the
// digits 0 to 9 may stand, with no sign, point or blank, and no leading zero (but "0" itself).
struct WholeText {
  QString digits;   // the number as typed, without the surrounding blanks
  QString refusal;  // empty when the text is a whole number within the limit
  bool ok() const { return refusal.isEmpty(); }
};
// `role` names the box's number in the refusal ("被除数", "质数"); `leadingZeros` allows a digit
// block such as "05".
WholeText readWhole(const QString& typed, const QString& role, int maxDigits, bool leadingZeros = false);
// The same for a number of at most 18 digits, as a 64-bit value.
struct SmallWhole {
  QString digits;
  std::uint64_t value = 0;
  QString refusal;
  bool ok() const { return refusal.isEmpty(); }
};
SmallWhole readSmallWhole(const QString& typed, const QString& role);

}  // namespace kv
