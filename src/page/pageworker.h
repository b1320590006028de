#pragma once
// A pasted page is parsed apart from the window: Qt's HTML reader (which lays nested tables out and
// walks a list at every item, each costing more the deeper or longer the page) runs in a worker
// process, kalvimo-page, under the system's bounds of address space (kPageWorkerAddressSpace) and
// processor time (kPageParseSeconds), and sends back what it made as the program's own RTF, which the
// window reads as 打开文件 reads a file.  While it works, the window waits on the worker's socket in its
// own event loop, so that it paints, shows the wait and ends it when she does, and spends nothing
// while nothing happens.  One worker is kept between pastes: its start
// (a toolkit and its fonts) costs more than a page of a few paragraphs.
#include "page/pageanswer.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <expected>
#include <functional>
#include <memory>

namespace kv::page {

// The most address space the worker may take: the parse of a page, the document it makes and its RTF.
// What it must hold, as measured: the program with its toolkit and fonts (76 MB idle); the largest
// page the window sends (kMaxRequestBody, 128 MB of UTF-16, read and then copied once into the
// parser's string), which the parse takes to a peak of 572 MB; a document of a million characters in
// paragraphs, what a document holds at most, in 106 MB.  What it protects: the memory of the machine,
// which the window and the programs beside it need, from a parse that grows faster than it works (each
// character in a format of its own costs Qt's document some 1.2 KB: 300,000 of them take 434 MB, and
// on a quicker machine than ours, whose time bound stopped 550,000 first, more would fit the time).
// 960 MB leaves the largest page two-thirds again of what it takes, and stays under the gigabyte a
// picture worker may take.
inline constexpr long long kPageWorkerAddressSpace = 960LL * 1024 * 1024;
// The processor time one page's parse may take in the worker: a page that needs more is too complex
// to paste, whatever the machine's load (its own processor time, not the clock, decides).  Qt builds
// a numbered list in time that grows with the square of its items (each item added walks the list):
// 8,000 items take it some 2.5 s on a busy machine, 30,000 well over half a minute.
inline constexpr int kPageParseSeconds = 6;

// Why a page was not parsed: past its processor time, past its memory, what it made holds more
// characters than a document may, the worker crashed, could not start or answered what was not
// asked, or she ended the wait.
enum class PageFault { TooSlow, TooLarge, TooMuchText, Crashed, NoWorker, BadReply, Cancelled };

// Told while the worker works: once it has taken a moment (25 ms), again at a little under half a
// second (a dialog shown from half a second on shows then), and from then at once after each thing
// the window's event loop handled meanwhile (her 取消, a timer, a window's close); false ends the
// wait.
using PageLook = std::function<bool()>;

// The worker program: the environment's KALVIMO_PAGE_WORKER where set, else the program beside the
// running one, else the one this build made.
QString pageWorkerProgram();

class PageWorker {
public:
  struct Options {
    QString program;  // empty: pageWorkerProgram()
    // The worker also takes the pages "x-spin", "x-grow", "x-crash" and "x-garble" (spins, grows,
    // crashes, answers nonsense), to show how each is stopped and said, and "x-work <ms>" (answers
    // an empty document after that many milliseconds of its processor time), to show what a wait
    // costs the window.
    bool testRequests = false;
  };
  explicit PageWorker(Options options);
  PageWorker() : PageWorker(Options{}) {}
  ~PageWorker();
  PageWorker(const PageWorker&) = delete;
  PageWorker& operator=(const PageWorker&) = delete;

  // Starts the worker where none runs, without waiting for it.
  void prepare();
  // Ends the worker where it is not parsing: a paste stopped before its page was asked (her 取消 while
  // the page was still read) leaves no worker started for it, as one stopped during the parse does.
  void release();
  // `html` parsed in the worker, starting from `font`: its answer (the document's RTF, or why the
  // worker judged that it cannot go to the window), or why none came.
  std::expected<PageAnswer, PageFault> parse(const QString& html, const QFont& font, const PageLook& look = {});

  // For tests and the bench: the worker's process id (-1: none runs), how many have been started, how
  // many pages it has been asked to parse, and the processor time the last page's parse took in its
  // worker, in microseconds (a page decided before it was asked leaves the one before it standing).
  int runningWorker() const;
  int workersStarted() const;
  int pagesAsked() const;
  long long lastParseMicros() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// The program's own worker, kept for the run.
PageWorker& pageWorker();

}  // namespace kv::page
