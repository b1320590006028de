#pragma once
// How the keyboard windows paint their transcripts: every character in a box of one column (the
// width of a digit) or two (a wide character), so that lines line up their "=" signs by counting
// characters, whatever width the CJK face gives a glyph.
#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPainter;
class QWidget;

namespace kv {

// Whether a character takes two columns; the windows differ on "×" and "÷".
using ColumnRule = bool (*)(QChar);
// East Asian wide characters (CJK and full-width forms).
bool eastAsianWide(QChar c);

// The box of each character of `line` in `font`.
QList<QRectF> transcriptBoxes(const QString& line, const QFont& font, ColumnRule wide);

// Paints `lines` top to bottom, each glyph centred in its box; a glyph wider than its columns is
// shrunk about the middle of its ink, keeping its shape.  Only what reaches the `exposed` part of
// the surface is painted (the rest is clipped away by the caller's painter), so the cost follows
// the size of the window, not the length of the transcript.
void paintTranscript(QPainter& painter, const QStringList& lines, const QFont& font, ColumnRule wide,
                     const QRectF& exposed);

// The keyboard windows' surface: the monospaced CJK face at 15.75 pt on white, taking the keys.
void setUpTranscriptSurface(QWidget& surface);

}  // namespace kv
