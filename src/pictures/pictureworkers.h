#pragma once
// Pictures are decoded in worker processes, never in the window's: a picture file made to cost more
// than its headers say (an icon holding a PNG with text, a million repeated chunks, a decoder's own
// slow path) can then hold no more than its worker, and only until the system stops it.  Each worker
// runs under the system's own bounds (kWorkerAddressSpace of address space, processor time bounded
// per picture from the decoding counted for it) and decodes one picture at a time; a document's
// pictures go to several workers at once.  A worker that is stopped, crashes or answers what was not
// asked costs only its picture: the next picture gets a new worker.  What a worker sends back is
// checked as a file from outside is, before anything is allocated for it.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <vector>

namespace kv::pictures {

// The address space one worker may take, its program and libraries included.
inline constexpr long long kWorkerAddressSpace = 1024LL * 1024 * 1024;
// The most workers that decode at once, whatever the machine's cores: each may take
// kWorkerAddressSpace.  Eight: twenty phone photos decode in a quarter of a second on eight cores
// (half a second on four), while a hostile file's pictures, each within what one picture may take
// decoding, hold at most a few gigabytes together.
inline constexpr int kMaxWorkers = 8;

// One picture for a worker to decode.
struct DecodeRequest {
  QByteArray bytes;
  // The image reader's name of the format the bytes are decoded in, and in no other ("png", "jpeg",
  // "gif", "bmp", "ico", "cur", "pbm", "pgm", "ppm", "xbm", "xpm"): never guessed from the bytes.
  QByteArray format;
  // Turned as the file's header says (a photo's orientation).
  bool autoTransform = false;
  // Where valid, the decoder is asked for this size (a JPEG's decoder then decodes fewer pixels).
  QSize scaledSize;
  // Where valid, other than what the decoder gives and larger in neither way, the picture is shrunk
  // to it, smoothly (a picture one pixel high keeps its height as its width is shrunk).
  QSize shownSize;
  // Also the whole picture as decoded (upright where turned), encoded before it is shrunk: as PNG,
  // which loses nothing, or as JPEG at the quality photos are kept at.
  enum class Whole { None, Png, Jpeg };
  Whole whole = Whole::None;
  // The whole picture only where the file's header turns it.
  bool wholeOnlyIfTurned = false;
  // The most pixels the picture sent back may have (what the counts admitted); more is a bad reply.
  long long maxPixels = 0;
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
// passed its processor time and was stopped; OutOfMemory, its worker passed its address space;
// Crashed, its worker ended otherwise; BadReply, what its worker sent back was not what was asked
// (a size past maxPixels, lengths that do not add up); NoWorker, no worker could be started.
enum class DecodeFailure { NotAPicture, OutOfTime, OutOfMemory, Crashed, BadReply, NoWorker };
using DecodeResult = std::expected<DecodedPicture, DecodeFailure>;

// Told while pictures decode, between their answers, a few times a second: how many of `total` are
// done.  The window keeps painting in it and shows the opening's progress.
using DecodeProgress = std::function<void(int done, int total)>;

// The processor time a worker may spend on a picture counted at `countedMicros`, in whole seconds
// (the system bounds processor time in seconds): twice the count, and a second more, so that a
// picture its count admits always finishes and one its count misses is stopped soon after.
int workerSeconds(double countedMicros);

// The worker program: the environment's KALVIMO_PICTURE_WORKER where set, else the program beside the
// running one, else the one this build made (so that tests and any program built on the document
// library find it without setup).
QString workerProgram();

class PictureWorkers {
public:
  struct Options {
    int workers = 0;  // at most this many at once; 0: the machine's cores, at most kMaxWorkers
    QString program;  // empty: workerProgram()
    // The workers also take the requests that make them hang, grow or crash (formats "x-spin",
    // "x-grow", "x-crash"), to show how such a worker is stopped.
    bool testRequests = false;
  };
  explicit PictureWorkers(Options options);
  PictureWorkers() : PictureWorkers(Options{}) {}
  // Stops its workers.
  ~PictureWorkers();
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  // One picture, decoded by one worker.
  DecodeResult decode(const DecodeRequest& request);
  // Every picture of `requests`, decoded by as many workers at once as there are; the results in the
  // order of the requests.
  std::vector<DecodeResult> decodeAll(const std::vector<DecodeRequest>& requests, const DecodeProgress& progress = {});

  // The processor time, in microseconds, the last worker that ended had used in all (for tests:
  // a worker stopped past its bound used no more than the bound allows).
  long long lastEndedWorkerMicros() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// The program's own workers, started when first needed and kept for the run.
PictureWorkers& pictureWorkers();

}  // namespace kv::pictures
