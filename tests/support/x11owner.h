#pragma once
// A program that holds the clipboard of an X11 display, written on the display's own protocol, so that
// a test can make it behave as other programs do: slowly, in steps, trickling, stopping midway, handing
// over nothing, never answering, answering with atoms that name no form.  A test runs it as a program
// of its own (the test program run again), beside the program that reads the clipboard.
#include <QByteArray>
#include <QtGlobal>

namespace kv::test {

struct X11Owner {
  const char* form;              // the form it offers its bytes in (an atom's name)
  qint64 announced = -1;         // -1: the whole in one property; else in steps, announcing this size
  int firstAnswerMs = 0;         // how long it takes to answer for its form; -1: never
  int pauseMs = 0;               // between two steps
  qint64 step = 200 * 1024;      // the bytes of one step
  qint64 stopAfter = -1;         // it stops once it sent this many bytes; -1: never
  bool stopsByExiting = false;   // it stops by ending (or else by falling silent, still running)
  bool textBeside = false;       // it also offers a few words of plain text ("plain") by X's text names
  // How it answers for its list of forms: as it should, never, or with atoms that name no form.
  enum class Targets { Listed, NeverAnswered, RandomAtoms } targets = Targets::Listed;
  int targetsAfterMs = 0;        // how long it takes to answer for its list of forms
  const char* selection = "CLIPBOARD";  // the selection it holds (PRIMARY: what a middle click pastes)
  const char* alsoSelection = nullptr;  // a second selection it holds with the same offer, if any
  const char* besideText = "plain";     // the plain text it offers beside its form (textBeside)
};

// A form the owner names on the display (so that the display knows the name) but does not offer.
inline constexpr const char* kUnofferedForm = "image/x-kalvimo-unoffered";

// Holds the clipboard (or the selection it names) and serves `owner` with `bytes` until the test ends it (or the display goes
// away); prints "owner ready" once it holds the clipboard.
[[noreturn]] void runX11Owner(const X11Owner& owner, const QByteArray& bytes);

}  // namespace kv::test
