#pragma once
// Our own Rich Text Format codec for the document windows.  The writer puts every non-ASCII
// character as \uN, keeps a font table, sizes, bold/italic/underline/strikethrough and embeds
// pictures as PNG; the reader takes what the writer writes and the GBK text (\'hh under
// \ansicpg936 or a font of charset 134) that older files hold.
#include <QByteArray>
#include <QString>
#include <expected>

class QTextDocument;

namespace kv {

// The whole document as RTF.
QByteArray writeRtf(const QTextDocument& doc);

// Why a content could not be read.
enum class RtfFault { NotRtf };
// The reason as the document window tells it.
QString rtfFaultText(RtfFault fault);

// Reads RTF into `into` (expected empty; its default font stands where the file names none).
// A content that is not RTF is refused with its fault, and `into` stays untouched.
std::expected<void, RtfFault> readRtf(const QByteArray& data, QTextDocument& into);

// Whether the bytes start like an RTF file.
bool looksLikeRtf(const QByteArray& data);

}  // namespace kv
