// What a paste holds the window for, in the real document windows, beside the opening and saving
// benchmarks of bench_pictures.cpp (linked into the same program): the box's own copy pasted, dropped
// and saved beside 打开文件 of the same content, another program's RTF of small pictures, the copy's
// forms of twenty photos, a selection in a long book, and a page naming many pictures.
#include "benchpictures.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "pictures/pictureworkers.h"
#include "pictureworker/workerdecode.h"
#include "core/processortime.h"
#include "frame/docdoubles.h"
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"
#include "frame/documentfile.h"
#include "frame/documentview.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"
#include "support/scripted.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTextEdit>
#include <QBuffer>
#include <QFileInfo>
#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using kv::bench::bestOfThree;
using kv::bench::threadNanoseconds;
using kv::bench::twentyPhotosRtf;

// What a paste holds the window for, beside 打开文件 of the same content, in the real document windows:
// each command's window-thread processor time, the box's own layout of the result included.
struct DoorCost {
  double openMs = 0, pasteMs = 0, dropMs = 0, copyMs = 0, saveMs = 0;
  QString said;
};

double layoutFinishedMs(kv::DocumentView& view, const std::function<void()>& command) {
  const long long start = threadNanoseconds();
  command();
  // The box lays a large document out in steps while the window is idle: all of it, as the teacher
  // scrolls through it.
  (void)view.richTextBox()->document()->documentLayout()->documentSize();
  return static_cast<double>(threadNanoseconds() - start) / 1e6;
}

// `rtf` opened in one window, copied whole (the box's own copy) and pasted into another, dropped on a
// third, and the paste saved; with `form` the copy's form alone is offered, as from another program.
DoorCost openThenPaste(const QByteArray& rtf, const QString& form = QStringLiteral("own")) {
  kv::test::DocumentTestPorts t;
  kv::test::ViewDialogs dialogs(t.dlg);
  const QString path = t.file(QStringLiteral("opened.rtf"));
  kv::test::writeFile(path, rtf);
  DoorCost cost;
  kv::DocumentView from(kv::cls::Exercise, QStringLiteral("整数出题自动化")), into(kv::cls::Paper, QStringLiteral("试卷出题自动化")),
      droppedOn(kv::cls::Paper, QStringLiteral("试卷出题自动化"));
  from.show();
  into.show();
  droppedOn.show();
  QApplication::processEvents();
  t.common.openAnswers.push_back(path);
  cost.openMs = layoutFinishedMs(from, [&] { from.documentCommands().rgyw_Click(t.ports); });
  from.richTextBox()->selectAll();
  std::unique_ptr<QMimeData> mime;
  {
    const long long start = threadNanoseconds();
    mime = from.documentCommands().selectionMimeData();
    for (const QString& f : mime->formats()) (void)mime->data(f);
    cost.copyMs = static_cast<double>(threadNanoseconds() - start) / 1e6;
  }
  QMimeData offered;
  for (const QString& f : mime->formats())
    if (form == QStringLiteral("own") || f == form) offered.setData(f, mime->data(f));
  cost.pasteMs = layoutFinishedMs(into, [&] { into.documentCommands().insertMimeData(offered, true, t.ports); });
  cost.said = t.dlg.messages.join(u'\n');
  if (into.richTextBox()->toPlainText() != from.richTextBox()->toPlainText()) cost.said += QStringLiteral(" (not the same text)");
  // A drop: the box's own drop, as another window's drag brings it.
  cost.dropMs = layoutFinishedMs(droppedOn, [&] {
    QWidget* viewport = droppedOn.richTextBox()->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &offered, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &offered, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &offered, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
  });
  if (droppedOn.richTextBox()->toPlainText() != from.richTextBox()->toPlainText()) cost.said += QStringLiteral(" (the drop not the same text)");
  t.common.saveAnswers.push_back(t.file(QStringLiteral("pasted.rtf")));
  {
    const long long start = threadNanoseconds();
    if (!into.documentCommands().save(t.ports)) cost.said += QStringLiteral(" (not saved)");
    cost.saveMs = static_cast<double>(threadNanoseconds() - start) / 1e6;
  }
  return cost;
}

QByteArray smallPicturesRtf(int count, int perParagraph) {
  QByteArray rtf = "{\\rtf1\\ansi\\pard ";
  for (int i = 0; i < count; ++i) {
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(qRgb((i * 7) & 255, (i * 13) & 255, (i * 29) & 255));
    rtf += "{\\pict\\pngblip\\picw24\\pich24 " + kv::test::pngOf(img).toHex() + "}";
    if (perParagraph > 0 && i % perParagraph == perParagraph - 1) rtf += "\\par ";
  }
  return rtf + "\\par}";
}

void reportDoors(benchmark::State& state, const QByteArray& rtf, const QString& form = QStringLiteral("own")) {
  DoorCost best;
  for (auto _ : state)
    for (int k = 0; k < 3; ++k) {
      const DoorCost c = openThenPaste(rtf, form);
      if (k == 0 || c.pasteMs < best.pasteMs) best.pasteMs = c.pasteMs, best.said = c.said;
      if (k == 0 || c.openMs < best.openMs) best.openMs = c.openMs;
      if (k == 0 || c.dropMs < best.dropMs) best.dropMs = c.dropMs;
      if (k == 0 || c.copyMs < best.copyMs) best.copyMs = c.copyMs;
      if (k == 0 || c.saveMs < best.saveMs) best.saveMs = c.saveMs;
    }
  if (!best.said.isEmpty()) state.SetLabel(best.said.toStdString());
  state.counters["open_ms"] = best.openMs;
  state.counters["paste_ms"] = best.pasteMs;
  state.counters["paste/open"] = best.openMs > 0 ? best.pasteMs / best.openMs : 0;
  state.counters["drop_ms"] = best.dropMs;
  state.counters["copy_ms"] = best.copyMs;
  state.counters["save_ms"] = best.saveMs;
}

// The box's own copy of small pictures (symbols, counting icons) pasted into another window.
void BM_PasteSmallPictures(benchmark::State& state) {
  reportDoors(state, smallPicturesRtf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}
BENCHMARK(BM_PasteSmallPictures)->Args({1000, 0})->Args({3000, 0})->Args({10000, 1})->Args({10000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

// The same pictures' RTF alone, as another program offers it.
void BM_PasteSmallPicturesRtf(benchmark::State& state) {
  reportDoors(state, smallPicturesRtf(static_cast<int>(state.range(0)), 0), QStringLiteral("text/rtf"));
}
BENCHMARK(BM_PasteSmallPicturesRtf)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The twenty phone photos copied whole and pasted into another window.
void BM_PasteTwentyPhotos(benchmark::State& state) {
  const QByteArray rtf = twentyPhotosRtf();
  if (rtf.isEmpty()) return state.SkipWithError("a photo was not kept whole");
  reportDoors(state, rtf);
}
BENCHMARK(BM_PasteTwentyPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

// The box's own copy of the twenty photos: what the copy costs the window, and what each of its forms
// costs when another program asks for it (the source window answers it in its own thread).
void BM_CopyFormsTwentyPhotos(benchmark::State& state) {
  const QByteArray rtf = twentyPhotosRtf();
  if (rtf.isEmpty()) return state.SkipWithError("a photo was not kept whole");
  kv::test::DocumentTestPorts t;
  const QString path = t.file(QStringLiteral("opened.rtf"));
  kv::test::writeFile(path, rtf);
  kv::test::FakeBox box(kv::cls::Exercise, QStringLiteral("整数出题自动化"));
  kv::DocumentCommands cmds(box);
  t.common.openAnswers.push_back(path);
  cmds.rgyw_Click(t.ports);
  box.select(0, box.document().characterCount() - 1);
  std::unique_ptr<QMimeData> copy;
  double copyMs = 0, rtfMs = 0, htmlMs = 0, ownMs = 0;
  qsizetype rtfBytes = 0, htmlBytes = 0, ownBytes = 0;
  for (auto _ : state) {
    copyMs = bestOfThree([&] { copy = cmds.selectionMimeData(); });
    rtfMs = bestOfThree([&] { rtfBytes = copy->data(QStringLiteral("text/rtf")).size(); });
    htmlMs = bestOfThree([&] { htmlBytes = copy->data(QStringLiteral("text/html")).size(); });
    if (copy->hasFormat(kv::kOwnRtfFormat)) ownMs = bestOfThree([&] { ownBytes = copy->data(kv::kOwnRtfFormat).size(); });
  }
  state.counters["copy_ms"] = copyMs;
  state.counters["rtf_ms"] = rtfMs;
  state.counters["html_ms"] = htmlMs;
  state.counters["own_ms"] = ownMs;
  state.SetLabel(QStringLiteral("RTF %1 MB, HTML %2 MB, own %3 MB").arg(rtfBytes >> 20).arg(htmlBytes >> 20).arg(ownBytes >> 20).toStdString());
}
BENCHMARK(BM_CopyFormsTwentyPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

// A selection in a long book (about 900 pages) put on the clipboard, as the desktop's primary selection
// takes each change of a selection by the keys: a character, and the whole book.
void BM_SelectionCopyInABook(benchmark::State& state) {
  kv::test::FakeBox box(kv::cls::Exercise, QStringLiteral("整数出题自动化"));
  QString book;
  for (int i = 0; i < 45000; ++i) book += QStringLiteral("第%1行：小明有 %2 本书，小红比他多 3 本，两人一共有多少本？\n").arg(i).arg(i % 97);
  box.setText(book);
  kv::DocumentCommands cmds(box);
  double one = 0, whole = 0, kept = 0;
  for (auto _ : state) {
    box.select(100000, 100001);
    one = bestOfThree([&] { benchmark::DoNotOptimize(cmds.selectionMimeData()); });
    box.select(0, box.document().characterCount() - 1);
    whole = bestOfThree([&] { benchmark::DoNotOptimize(cmds.selectionMimeData()); });
    // Copied (Ctrl+C): the whole book kept as it stands.
    kept = bestOfThree([&] {
      const std::unique_ptr<QMimeData> copy = cmds.selectionMimeData();
      kv::keepCopy(copy.get());
    });
  }
  state.SetLabel(QStringLiteral("%1 characters").arg(box.document().characterCount()).toStdString());
  state.counters["one_character_ms"] = one;
  state.counters["whole_book_ms"] = whole;
  state.counters["whole_book_kept_ms"] = kept;
}
BENCHMARK(BM_SelectionCopyInABook)->Iterations(1)->Unit(benchmark::kMillisecond);

// A web page naming many pictures (each a tiny data: PNG), pasted: the window thread's time.
void BM_PastePageOfPictures(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool paragraphs = state.range(1) != 0;
  const QString png = QString::fromLatin1(kv::test::pngOf(4, 4, Qt::red).toBase64());
  QString page = QStringLiteral("<p>");
  for (int i = 0; i < count; ++i) {
    page += QStringLiteral("<img src=\"data:image/png;base64,") + png + QStringLiteral("\">");
    if (paragraphs) page += QStringLiteral("</p><p>");
  }
  page += QStringLiteral("</p>");
  QMimeData mime;
  mime.setHtml(page);
  double best = -1;
  QString said;
  for (auto _ : state)
    for (int k = 0; k < 2; ++k) {
      kv::test::DocumentTestPorts t;
      kv::test::ViewDialogs dialogs(t.dlg);
      kv::DocumentView into(kv::cls::Paper, QStringLiteral("试卷出题自动化"));
      into.show();
      QApplication::processEvents();
      const double ms = layoutFinishedMs(into, [&] { into.documentCommands().insertMimeData(mime, true, t.ports); });
      if (best < 0 || ms < best) best = ms;
      said = t.dlg.messages.join(u'\n');
    }
  state.SetLabel(said.left(60).toStdString());
  state.counters["paste_ms"] = best;
}
BENCHMARK(BM_PastePageOfPictures)->Args({3000, 0})->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
