#pragma once
// Pictures are decoded in worker processes, never in the window's: a picture file made to cost more
// than its headers say (an icon holding a PNG with text, a million repeated chunks, a decoder's own
// slow path) can then hold no more than its worker, and only until the system stops it.  Each worker
// runs under the system's own bounds (kWorkerAddressSpace of address space, processor time bounded
// per picture from the decoding counted for it) and decodes one picture at a time; a document's
// pictures go to several workers at once.  A worker that is stopped, crashes or answers what was not
// asked costs only its picture: the next picture gets a new worker.  What a worker sends back is
// checked as a file from outside is, before anything is allocated for it.
#include "pictures/picturetypes.h"

#include <QString>

#include <memory>
#include <vector>

namespace kv::pictures {

// The most workers that decode at once, whatever the machine's cores: each may take
// kWorkerAddressSpace.  Eight: twenty phone photos decode in a quarter of a second on eight cores
// (half a second on four), while a hostile file's pictures, each within what one picture may take
// decoding, hold at most a few gigabytes together.  Fewer start where the pictures' counted work
// would not pay for their start (kWorkPerWorker).
inline constexpr int kMaxWorkers = 8;

// The worker program: the environment's KALVIMO_PICTURE_WORKER where set, else the program beside the
// running one, else the one this build made (so that tests and any program built on the document
// library find it without setup).
QString workerProgram();

class PictureWorkers {
public:
  struct Options {
    int workers = 0;  // at most this many at once; 0: the machine's cores, at most kMaxWorkers
    QString program;  // empty: workerProgram()
    // The workers also take the requests that make them spin, grow, crash, wait without end or
    // answer a byte at a time (formats "x-spin", "x-grow", "x-crash", "x-stall", "x-trickle"), to
    // show how such a worker is stopped.
    bool testRequests = false;
  };
  explicit PictureWorkers(Options options);
  PictureWorkers() : PictureWorkers(Options{}) {}
  // Stops its workers.
  ~PictureWorkers();
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  // Starts one worker where none runs, without waiting for it: called where pictures are about to be
  // asked for (a file being chosen), so that the first finds a worker ready instead of waiting for
  // its start.  An idle worker holds little more than its program.
  void prepare();

  // One picture, decoded by one worker; `progress` told a few times a second while it decodes.
  DecodeResult decode(const DecodeRequest& request, const DecodeProgress& progress = {});
  // Every picture of `requests`, decoded by as many workers at once as their counted work pays for
  // (small pictures go to a worker several together); the results in the order of the requests.
  std::vector<DecodeResult> decodeAll(const std::vector<DecodeRequest>& requests, const DecodeProgress& progress = {});

  // Pictures handed to the workers as they come (a file's, as it is read), decoded while more come;
  // their results, in the order they came, once all have.  The workers are the batch's alone while it
  // lasts; one given up before finish() stops the workers still decoding for it.
  class Batch {
  public:
    explicit Batch(PictureWorkers& workers);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Asks for one more picture; what the workers have sent meanwhile is taken, without waiting.
    void add(DecodeRequest request);
    // Waits for every picture asked for, `progress` told a few times a second.
    std::vector<DecodeResult> finish(const DecodeProgress& progress = {});

  private:
    struct Taken;
    std::unique_ptr<Taken> taken_;
  };

  // The processor time, in microseconds, the last worker that ended had used in all (for tests:
  // a worker stopped past its bound used no more than the bound allows).
  long long lastEndedWorkerMicros() const;
  // How many workers have been started so far (for tests: small pictures start no more than pays).
  int workersStarted() const;
  // The workers running now, by process id (for tests: the memory idle workers hold).
  std::vector<int> runningWorkers() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// The program's own workers, started when first needed and kept for the run.
PictureWorkers& pictureWorkers();

}  // namespace kv::pictures
