#pragma once
// What the window and a picture worker share: the picture asked for, the picture sent back, why one
// was not decoded, and the rules both sides keep for a picture's size and processor time.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>
#include <functional>

namespace kv::pictures {

// The address space one worker may take, its program and libraries included.
inline constexpr long long kWorkerAddressSpace = 1024LL * 1024 * 1024;

// One picture for a worker to decode.
struct DecodeRequest {
  QByteArray bytes;
  // The image reader's name of the format the bytes are decoded in, and in no other ("png", "jpeg",
  // "gif", "bmp", "ico", "cur", "pbm", "pgm", "ppm", "xbm", "xpm"): never guessed from the bytes.
  QByteArray format;
  // Turned as the file's header says (a photo's orientation).
  bool autoTransform = false;
  // Where valid and smaller than the picture, the picture is sent back at this size (see
  // decodesScaled and shrinksTo: the one rule of how).
  QSize size;
  // Also the whole picture as decoded (upright where turned), encoded before it is shrunk: as PNG,
  // which loses nothing, or as JPEG at the quality photos are kept at.
  enum class Whole { None, Png, Jpeg };
  Whole whole = Whole::None;
  // The whole picture only where the file's header turns it.
  bool wholeOnlyIfTurned = false;
  // The most pixels the picture sent back may have (what the counts admitted); more is a bad reply.
  long long maxPixels = 0;
  // The pixels of the whole picture, where it is asked for: its encoding sent back is bounded by them.
  // The window's own bound, not sent to the worker.
  long long wholePixels = 0;
  // The decoding counted for this picture, in microseconds of processor time: the worker's processor
  // time for it is bounded from this (workerSeconds).
  double countedMicros = 0;
};

struct DecodedPicture {
  QImage image;
  QByteArray whole;     // the whole picture encoded, where asked for and made
  bool turned = false;  // the file's header turns the picture (known only with autoTransform)
};

// Why a picture was not decoded: NotAPicture, its decoder could not read it; OutOfTime, its worker
// passed its processor time, or slept for a few seconds while the window waited for it (neither
// running nor waiting for a processor, whatever bytes it trickled), and was stopped;
// OutOfMemory, its worker passed its address space; Crashed, its worker ended otherwise; BadReply,
// what its worker sent back was not what was asked (a size past maxPixels, lengths that do not add
// up); NoWorker, no worker could be started.
enum class DecodeFailure { NotAPicture, OutOfTime, OutOfMemory, Crashed, BadReply, NoWorker };
using DecodeResult = std::expected<DecodedPicture, DecodeFailure>;

// Told while pictures decode, a few times a second: how many of `total` are done.  The window keeps
// painting in it and shows the progress.
using DecodeProgress = std::function<void(int done, int total)>;

// The processor time a worker may spend on a picture counted at `countedMicros`, in whole seconds
// (the system bounds processor time in seconds): three times the count, and two seconds more, so
// that a picture its count admits finishes however busy the machine is (a processor shared with
// other programs gets through less in the same time), and one its count misses is stopped soon after.
int workerSeconds(double countedMicros);

// The size rule, written once for both sides.  A picture asked for at `request.size`, smaller than
// its own `natural` size: a JPEG's decoder decodes fewer pixels itself, unless the whole picture is
// wanted as well whatever its header says (then it is decoded once, whole, and shrunk); any other
// picture is shrunk, smoothly, once decoded.
bool decodesScaled(const DecodeRequest& request, QSize natural);
// The size the decoded picture `decoded` is shrunk to: `request.size` where valid, other than
// `decoded` and larger in neither way; otherwise none (invalid).
QSize shrinksTo(const DecodeRequest& request, QSize decoded);

}  // namespace kv::pictures
