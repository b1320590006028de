// What typing costs in a document window: a key in a book of 990,000 characters (908 pages), held to
// the document's bound as it goes in (the count moved on by the key's own edit, never counted again).
#include "core/processortime.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "frame/documentview.h"

#include <benchmark/benchmark.h>

#include "benchwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

long long threadNanoseconds() { return kv::processorNanoseconds(CLOCK_THREAD_CPUTIME_ID); }

// The window thread's processor time for each key: the first after the book came in (which counts the
// book once), then keys at the book's end and in its middle.  The box's own work on a key in the middle
// of a book (laying out what follows) is most of what it costs there, with or without the bound.
void BM_KeyPressInABook(benchmark::State& state) {
  kv::DocumentView view(kv::cls::Exercise, QStringLiteral("整数出题自动化"));
  view.show();
  QTextEdit& box = *view.richTextBox();
  // 990,000 characters besides the paragraph marks.
  QString book;
  int lines = 0;
  for (int i = 0; book.size() - lines < 990000; ++i, ++lines)
    book += QStringLiteral("第%1题：小明有 %2 本书，小红比他多 3 本，两人一共有多少本？\n").arg(i).arg(i % 97);
  book.truncate(990000 + lines - 1);
  box.setPlainText(book);
  QApplication::processEvents();
  const auto keys = [&box](int position, int n) {
    QTextCursor at(box.document());
    at.setPosition(position);
    box.setTextCursor(at);
    const long long start = threadNanoseconds();
    for (int k = 0; k < n; ++k) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("字"));
      QApplication::sendEvent(&box, &press);
    }
    return static_cast<double>(threadNanoseconds() - start) / 1e6 / n;
  };
  double first = 0, end = 0, middle = 0;
  for (auto _ : state) {
    first = keys(box.document()->characterCount() - 1, 1);
    end = keys(box.document()->characterCount() - 1, 500);
    middle = keys(box.document()->characterCount() / 2, 500);
  }
  // The same keys in a bare box of the toolkit holding the same book, without the bound: what the
  // bound adds is the difference.
  QTextEdit bare;
  bare.show();
  bare.setPlainText(box.toPlainText());
  QApplication::processEvents();
  double bareEnd = 0;
  {
    QTextCursor at(bare.document());
    at.movePosition(QTextCursor::End);
    bare.setTextCursor(at);
    const long long start = threadNanoseconds();
    for (int k = 0; k < 500; ++k) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("字"));
      QApplication::sendEvent(&bare, &press);
    }
    bareEnd = static_cast<double>(threadNanoseconds() - start) / 1e6 / 500;
  }
  state.counters["bare_key_at_end_ms"] = bareEnd;
  state.SetLabel(QStringLiteral("%1 characters").arg(kv::documentCharacters(*box.document())).toStdString());
  state.counters["first_key_ms"] = first;
  state.counters["key_at_end_ms"] = end;
  state.counters["key_in_middle_ms"] = middle;
}
BENCHMARK(BM_KeyPressInABook)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kv::bench::runWindowBenchmarks(argc, argv); }
