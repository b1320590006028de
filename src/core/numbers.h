#pragma once
// Number-to-text and text-to-number rules shared by every window.
//
// Values that the drills hold in single precision are `float`, double-precision ones `double`.
// A written number never carries an exponent for the magnitudes the program draws, never
// trailing zeros after the point and never a bare point.
#include <QString>
#include <cstdint>

namespace kv {

// Whether a value below 1 is written with a "0" before the point ("0.5") or without (".5").
enum class LeadingZero { Yes, No };

// At most 7 significant digits (single precision).
QString singleText(float v, LeadingZero lz = LeadingZero::Yes);
// At most 15 significant digits (double precision).
QString doubleText(double v, LeadingZero lz = LeadingZero::Yes);
QString intText(long long v);

// Pattern "0", "0.0", "0.00", ...: exactly `decimals` digits after the point, at least one digit
// before it, a half rounded away from zero.  The half is judged on the value's own decimal text
// (15 significant digits for a double, 7 for a single), so 2.675 gives 2.68 although its binary
// value lies just below.
QString fixedText(double v, int decimals);
QString fixedTextSingle(float v, int decimals);
// Same, with the pattern given as text ("0.00").
QString formatPattern(double v, const QString& pattern);

// The double nearest to a decimal text (C locale); a text that is not a number gives 0.
double readBack(const QString& text);
// fixedText() read back: the usual "round through a pattern".
double roundThrough(double v, int decimals);
double roundThroughSingle(float v, int decimals);

// Reads a leading number: blanks are skipped, the longest number prefix is read, otherwise 0.
double val(const QString& text);

// Where the run of digits with at most one point that starts at `from` ends (`from` itself when
// none starts there).  The run is a number only when it holds a digit: a bare "." is none.
qsizetype decimalRunEnd(const QString& text, qsizetype from);

// Whole-number rounding where the runtime rounds implicitly: halves go to the even neighbour.
long long roundHalfEven(double v);

// n blanks; a negative n gives none.
QString blanks(int n);
// text followed by blanks up to `width` characters (UTF-16 units); never shorter than text.
QString padTo(const QString& text, int width);

// Line break of every document: CR LF.
inline const QString CRLF = QStringLiteral("\r\n");
// The text with each CR LF as a single line feed, the break Qt's text boxes take.
inline QString withLineFeeds(QString text) { return text.replace(CRLF, QStringLiteral("\n")); }

}  // namespace kv
