// The counts a document is judged by, beside what they stand for, measured on this machine: the
// decoding of every kind of picture, the box's layout of every kind of content, and the opening and
// the saving of the program's own file of twenty phone photos.  Each line prints the count and the
// measured processor time (the best of three), so that on another machine one sees at once whether
// the weights of rtflimits.h and rtfpicture.h still hold: `count/cost` must stay at 1 or above.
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

#include "benchwindow.h"
#include "twentyphotos.h"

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

namespace kv::bench {

long long threadNanoseconds() { return kv::processorNanoseconds(CLOCK_THREAD_CPUTIME_ID); }

// The best of three runs of `work`, in milliseconds of this thread's processor time.
double bestOfThree(const std::function<void()>& work) {
  double best = -1;
  for (int k = 0; k < 3; ++k) {
    const long long start = threadNanoseconds();
    work();
    const double ms = static_cast<double>(threadNanoseconds() - start) / 1e6;
    best = best < 0 ? ms : std::min(best, ms);
  }
  return best;
}
}  // namespace kv::bench

namespace {

using kv::bench::bestOfThree;
using kv::bench::threadNanoseconds;

void report(benchmark::State& state, const char* what, double countedMs, double measuredMs) {
  state.SetLabel(what);
  state.counters["counted_ms"] = countedMs;
  state.counters["measured_ms"] = measuredMs;
  state.counters["count/cost"] = measuredMs > 0 ? countedMs / measuredMs : 0;
}

const std::vector<kv::test::PictureKind>& kinds() {
  static const std::vector<kv::test::PictureKind> all = kv::test::pictureKinds(true);
  return all;
}

// A picture of each kind decoded as a document shows it (插入对象 and 打开文件 decode alike), beside
// the decoding counted for it from its headers.
void BM_PictureDecoding(benchmark::State& state) {
  const kv::test::PictureKind& kind = kinds()[static_cast<std::size_t>(state.range(0))];
  double measured = 0;
  // Decoded here as its worker decodes it, so that this thread's clock sees the decoding.
  const auto request = kv::shownPictureRequest(kind.bytes);
  if (!request) return state.SkipWithError("refused by its count");
  for (auto _ : state) measured = bestOfThree([&] { benchmark::DoNotOptimize(kv::pictures::decodeRequest(*request)); });
  const QImage image = QImage::fromData(kind.bytes);
  const std::string what = QStringLiteral("%1 (%2 x %3, %4 KB)")
                               .arg(QString::fromUtf8(kind.what))
                               .arg(image.width())
                               .arg(image.height())
                               .arg(kind.bytes.size() / 1024)
                               .toStdString();
  report(state, what.c_str(), kv::pictureDecodeCount(kind.bytes) / 1000, measured);
}
BENCHMARK(BM_PictureDecoding)->DenseRange(0, 28)->Iterations(1)->Unit(benchmark::kMillisecond);

// A document dominated by one kind of content, its layout counted and measured as the box lays it
// out at the narrowest width it wraps to.
struct LayoutKind {
  const char* what;
  std::function<void(QTextDocument&)> fill;
};

void repeatText(QTextDocument& doc, const QString& unit, int times, bool paragraphs) {
  QTextCursor c(&doc);
  for (int i = 0; i < times; ++i) {
    c.insertText(unit);
    if (paragraphs) c.insertBlock();
  }
}

const std::vector<LayoutKind>& layoutKinds() {
  static const std::vector<LayoutKind> all = {
      {"Chinese characters, paragraphs of 50", [](QTextDocument& d) {
         repeatText(d, QString::fromUtf16(u"中文数学练习题目出题自动化小学老师学生试卷口算估算笔算简算方程分数小数整数面积体积周长百分比例速度时间路程工程效率单价数量总价平均数倍数关系"), 4000, true);
       }},
      {"Chinese characters, one paragraph of 100,000", [](QTextDocument& d) {
         repeatText(d, QString::fromUtf16(u"中文数学练习题目出题自动化小学老师学生试卷口算估算笔算简算方程分数小数整数面积体积周长百分比例速度时间路程工程效率单价数量总价平均数倍数"), 2000, false);
       }},
      {"Latin words", [](QTextDocument& d) { repeatText(d, QStringLiteral("The quick brown fox jumps over the lazy dog. "), 4000, false); }},
      {"Thai phrases", [](QTextDocument& d) {
         repeatText(d, QString::fromUtf16(u"\u0E01\u0E32\u0E23\u0E40\u0E23\u0E35\u0E22\u0E19\u0E04\u0E13\u0E34\u0E15\u0E28\u0E32\u0E2A\u0E15\u0E23\u0E4C "), 8000, false);
       }},
      {"accents on letters", [](QTextDocument& d) { repeatText(d, QString::fromUtf16(u"a\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301 "), 20000, false); }},
      {"Arabic words", [](QTextDocument& d) {
         repeatText(d, QString::fromUtf16(u"\u0627\u0644\u0631\u064A\u0627\u0636\u064A\u0627\u062A \u0644\u0644\u0645\u062F\u0627\u0631\u0633 "), 8000, false);
       }},
      {"Devanagari words", [](QTextDocument& d) {
         repeatText(d, QString::fromUtf16(u"\u0917\u0923\u093F\u0924 \u0915\u0947 \u092A\u094D\u0930\u0936\u094D\u0928 "), 8000, false);
       }},
      {"runs of one character, 100 to a paragraph", [](QTextDocument& d) {
         QTextCursor c(&d);
         for (int i = 0; i < 60000; ++i) {
           QTextCharFormat f;
           f.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
           c.insertText(QStringLiteral("x"), f);
           if (i % 100 == 99) c.insertBlock();
         }
       }},
      {"runs of one character, 6,000 in one paragraph", [](QTextDocument& d) {
         QTextCursor c(&d);
         for (int i = 0; i < 6000; ++i) {
           QTextCharFormat f;
           f.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
           c.insertText(QStringLiteral("x"), f);
         }
       }},
      {"empty paragraphs", [](QTextDocument& d) { repeatText(d, QString(), 60000, true); }},
      {"typefaces", [](QTextDocument& d) {
         QTextCursor c(&d);
         for (int i = 0; i < 400; ++i) {
           QTextCharFormat f;
           f.setFontPointSize(6 + i * 0.25);
           c.insertText(QStringLiteral("x"), f);
         }
       }},
  };
  return all;
}

void BM_Layout(benchmark::State& state) {
  const LayoutKind& kind = layoutKinds()[static_cast<std::size_t>(state.range(0))];
  QTextDocument doc;
  kind.fill(doc);
  double measured = 0;
  for (auto _ : state)
    measured = bestOfThree([&] {
      doc.setTextWidth(kv::kLayoutWidth - 1);
      doc.setTextWidth(kv::kLayoutWidth);
      benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    });
  report(state, kind.what, kv::layoutWork(doc) / 1000, measured);
}
BENCHMARK(BM_Layout)->DenseRange(0, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace kv::bench {

// The program's own file of twenty phone photos (211 MB of RTF), as 插入对象 and 保存文件 make it;
// empty when a photo was not kept whole.
QByteArray twentyPhotosRtf() {
  QTextDocument doc;
  return kv::bench::insertTwentyPhotos(doc) ? kv::writeRtf(doc) : QByteArray();
}
}  // namespace kv::bench

namespace {

using kv::bench::insertTwentyPhotos;
using kv::bench::twentyPhotosRtf;

// The twenty photos opened as 打开文件 opens them: read, judged and laid out.
void BM_OpenTwentyPhotos(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("相册.rtf"));
  {
    const QByteArray rtf = twentyPhotosRtf();
    if (rtf.isEmpty()) return state.SkipWithError("a photo was not kept whole");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) < 0) return state.SkipWithError("not written");
  }
  double measured = 0, counted = 0;
  bool opened = true;
  // Read as 打开文件 reads it, and as a save's check reads it (its pictures counted, not decoded):
  // the difference is the decoding, which the count stands for.
  const auto open = [&](kv::RtfPictures pictures) {
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QTextDocument doc;
    opened = opened && kv::judgeRtf(bytes, doc, true, pictures).has_value();
  };
  double checked = 0, wall = 0;
  for (auto _ : state) {
    // The pictures decode in workers, several at once: the window's thread spends only the reading,
    // and the opening as the teacher waits for it is the wall clock's.  The workers are started
    // before, as the program's are after its first picture.
    open(kv::RtfPictures::Show);
    wall = -1;
    for (int k = 0; k < 3; ++k) {
      const auto start = std::chrono::steady_clock::now();
      const long long thread = threadNanoseconds();
      open(kv::RtfPictures::Show);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const double threadMs = static_cast<double>(threadNanoseconds() - thread) / 1e6;
      if (wall < 0 || ms < wall) wall = ms;
      measured = k == 0 ? threadMs : std::min(measured, threadMs);
    }
    checked = bestOfThree([&] { open(kv::RtfPictures::Check); });
  }
  {
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    QTextDocument read;
    (void)kv::readRtf(in.readAll(), read);
    counted = kv::pictureAccount(read).totals.decodeWork / 1000;
  }
  if (!opened) state.SkipWithError("refused");
  state.SetLabel(QStringLiteral("%1 MB").arg(QFileInfo(path).size() / 1000000).toStdString());
  state.counters["window_thread_ms"] = measured;
  state.counters["wall_ms"] = wall;
  state.counters["without_decoding_ms"] = checked;
  state.counters["decoding_counted_ms"] = counted;
}
BENCHMARK(BM_OpenTwentyPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

// The ports 保存文件 asks of a window, answering as a teacher saving to `path` would.
class SavingBox final : public kv::DocumentBox {
public:
  QString windowClass() const override { return kv::cls::Exercise; }
  QTextDocument& document() override { return *doc_; }
  QTextCursor textCursor() const override { return QTextCursor(doc_.get()); }
  void setTextCursor(const QTextCursor&) override {}
  void replaceDocument(std::unique_ptr<QTextDocument> doc) override { doc_ = std::move(doc); }
  QString caption() const override { return caption_; }
  void setCaption(const QString& c) override { caption_ = c; }
  void showWindow() override {}

private:
  std::unique_ptr<QTextDocument> doc_ = std::make_unique<QTextDocument>();
  QString caption_ = QStringLiteral("整数、小数出题自动化");
};
class NoClipboard final : public kv::ClipboardPort {
public:
  QString text() const override { return {}; }
  void setText(const QString&) override {}
  void clear() override {}
};
class NoWindowMaker final : public kv::NewWindowPort {
public:
  bool canMake(const QString&) const override { return false; }
  kv::DocumentBox* makeWindow(const QString&) override { return nullptr; }
};

// The twenty photos saved as 保存文件 saves them just after 插入对象 (the document changed, so the
// check lays it out): the window thread's processor time for the whole save, and its steps timed
// apart as the save takes them: the writer, the writing of the file, and the check that what was
// written opens again (read back from the file before it takes the original's place).  The wall
// clock of the whole save beside them.
void BM_SaveTwentyPhotos(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("相册.rtf"));
  SavingBox box;
  box.document().setDefaultFont(QFont(QStringLiteral("Noto Sans Mono CJK SC"), 12));
  if (!insertTwentyPhotos(box.document())) return state.SkipWithError("a photo was not kept whole");
  kv::DocumentCommands commands(box);
  kv::test::ScriptedDialogs dlg;
  kv::bench::SavingDialog common(path);
  NoClipboard clip;
  kv::test::FakeWindows windows;
  NoWindowMaker maker;
  kv::DocumentPorts ports{dlg, common, clip, windows, maker, nullptr};
  double saveMs = 0, wallMs = 0, writerMs = 0, checkMs = 0, fileMs = 0;
  bool saved = true;
  qsizetype bytes = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      box.document().setModified(true);
      const auto start = std::chrono::steady_clock::now();
      const long long thread = threadNanoseconds();
      saved = commands.save(ports) && saved;
      const double ms = static_cast<double>(threadNanoseconds() - thread) / 1e6;
      const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      saveMs = k == 0 ? ms : std::min(saveMs, ms);
      wallMs = k == 0 ? wall : std::min(wallMs, wall);
    }
    for (int k = 0; k < 3; ++k) {
      long long start = threadNanoseconds();
      const kv::WrittenRtf rtf = kv::writtenRtf(box.document());
      const double writer = static_cast<double>(threadNanoseconds() - start) / 1e6;
      bytes = rtf.size();
      double check = 0;
      start = threadNanoseconds();
      saved = kv::writeWholeFile(path, rtf, [&](const QByteArray& written, const kv::PassedBytes& passed) {
                const long long from = threadNanoseconds();
                QTextDocument again;
                again.setDefaultFont(box.document().defaultFont());
                const bool opens = kv::judgeRtf(written, again, true, kv::RtfPictures::Check, passed).has_value();
                check = static_cast<double>(threadNanoseconds() - from) / 1e6;
                return opens;
              }).has_value() && saved;
      const double file = static_cast<double>(threadNanoseconds() - start) / 1e6 - check;
      writerMs = k == 0 ? writer : std::min(writerMs, writer);
      checkMs = k == 0 ? check : std::min(checkMs, check);
      fileMs = k == 0 ? file : std::min(fileMs, file);
    }
  }
  if (!saved || !dlg.messages.isEmpty()) return state.SkipWithError("not saved");
  state.SetLabel(QStringLiteral("%1 MB").arg(bytes / 1000000).toStdString());
  state.counters["window_thread_ms"] = saveMs;
  state.counters["wall_ms"] = wallMs;
  state.counters["writer_ms"] = writerMs;
  state.counters["file_ms"] = fileMs;
  state.counters["check_ms"] = checkMs;
}
BENCHMARK(BM_SaveTwentyPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same save through a document window shown on the screen, as 保存文件 of its menu runs it: the
// window thread's processor time and the wall clock.
void BM_SaveTwentyPhotosInWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("相册.rtf"));
  kv::test::ScriptedDialogs dlg;
  const kv::test::ViewDialogs answered(dlg);
  kv::setCommonDialogFactory([&path](QWidget*) { return std::make_unique<kv::bench::SavingDialog>(path); });
  double saveMs = 0, wallMs = 0;
  {
    kv::DocumentView view(kv::cls::Exercise, QStringLiteral("整数、小数出题自动化"));
    view.show();
    if (!insertTwentyPhotos(view.document())) return state.SkipWithError("a photo was not kept whole");
    QCoreApplication::processEvents();
    for (auto _ : state)
      for (int k = 0; k < 3; ++k) {
        view.document().setModified(true);
        const auto start = std::chrono::steady_clock::now();
        const long long thread = threadNanoseconds();
        view.runDocumentCommand(QStringLiteral("wdyw"));
        QCoreApplication::processEvents();
        const double ms = static_cast<double>(threadNanoseconds() - thread) / 1e6;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        saveMs = k == 0 ? ms : std::min(saveMs, ms);
        wallMs = k == 0 ? wall : std::min(wallMs, wall);
      }
    if (view.document().isModified() || !dlg.messages.isEmpty()) state.SkipWithError("not saved");
  }
  kv::setCommonDialogFactory({});
  state.counters["window_thread_ms"] = saveMs;
  state.counters["wall_ms"] = wallMs;
}
BENCHMARK(BM_SaveTwentyPhotosInWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The twenty photos' document made whole in memory as RTF, as a copy to the clipboard makes it: with
// the pictures as hex digits, and as their own bytes after \binN.
void BM_CopyTwentyPhotos(benchmark::State& state) {
  QTextDocument doc;
  if (!insertTwentyPhotos(doc)) return state.SkipWithError("a photo was not kept whole");
  double hexMs = 0, binaryMs = 0;
  qsizetype hexBytes = 0, binaryBytes = 0;
  for (auto _ : state) {
    hexMs = bestOfThree([&] { hexBytes = kv::writeRtf(doc).size(); });
    binaryMs = bestOfThree([&] { binaryBytes = kv::writeRtf(doc, nullptr, kv::RtfPictureData::Binary).size(); });
  }
  state.SetLabel(QStringLiteral("%1 MB as hex, %2 MB as binary").arg(hexBytes / 1000000).arg(binaryBytes / 1000000).toStdString());
  state.counters["hex_ms"] = hexMs;
  state.counters["binary_ms"] = binaryMs;
}
BENCHMARK(BM_CopyTwentyPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

// A file opened as 打开文件 opens it, in a process of its own: the picture workers start cold, as at the
// program's first opening.  What the opening took, as `--open FILE` prints it.
struct ColdOpening {
  bool opened = false;
  double wallMs = 0, threadMs = 0, processMs = 0, workersMs = 0;
};

// `--open FILE [--prepared]`: opens FILE (with a worker started before, where prepared) and prints its wall time, the window thread's and the whole process's
// processor time, and at the end that of the workers (reaped as the program ends).
double rusageMs(int who) {
  rusage u{};
  getrusage(who, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
double processBefore = 0;
void printWorkers() {
  std::printf(" process_ms %.1f workers_ms %.1f\n", rusageMs(RUSAGE_SELF) - processBefore, rusageMs(RUSAGE_CHILDREN));
  std::fflush(stdout);
}
int openOnce(const char* path, bool prepared) {
  QFile in(QString::fromLocal8Bit(path));
  if (!in.open(QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = in.readAll();
  processBefore = rusageMs(RUSAGE_SELF);
  // Run after the program's picture workers are stopped and waited for, so that their time is in.
  std::atexit(printWorkers);
  // As 打开文件 opens it: a worker started while its dialog was shown, a third of a second at least.
  if (prepared) {
    kv::pictures::pictureWorkers().prepare();
    QThread::msleep(300);
  }
  QTextDocument doc;
  const auto start = std::chrono::steady_clock::now();
  const long long thread = threadNanoseconds();
  const bool opened = kv::judgeRtf(bytes, doc, true, kv::RtfPictures::Show).has_value();
  std::printf("opened %d wall_ms %.1f thread_ms %.1f", opened ? 1 : 0,
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
              static_cast<double>(threadNanoseconds() - thread) / 1e6);
  return 0;
}

ColdOpening openCold(const QString& path) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
  p.waitForFinished(-1);
  ColdOpening o;
  const QList<QByteArray> words = p.readAllStandardOutput().simplified().split(' ');
  for (qsizetype k = 0; k + 1 < words.size(); k += 2) {
    const double v = words[k + 1].toDouble();
    if (words[k] == "opened") o.opened = v == 1;
    else if (words[k] == "wall_ms") o.wallMs = v;
    else if (words[k] == "thread_ms") o.threadMs = v;
    else if (words[k] == "process_ms") o.processMs = v;
    else if (words[k] == "workers_ms") o.workersMs = v;
  }
  return o;
}

// The best of three cold openings of the file `rtf`.
void reportCold(benchmark::State& state, const QByteArray& rtf) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("opened.rtf"));
  {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) < 0) return state.SkipWithError("not written");
  }
  ColdOpening best;
  for (auto _ : state)
    for (int k = 0; k < 3; ++k) {
      const ColdOpening o = openCold(path);
      if (!o.opened) return state.SkipWithError("refused");
      if (k == 0 || o.wallMs < best.wallMs) best = o;
    }
  state.SetLabel(QStringLiteral("%1 MB").arg(rtf.size() / 1000000).toStdString());
  state.counters["wall_ms"] = best.wallMs;
  state.counters["window_thread_ms"] = best.threadMs;
  state.counters["processor_ms"] = best.processMs + best.workersMs;
}

// A thousand small pictures (64 × 64 PNG, each its own), the workers cold.
void BM_OpenThousandSmallPicturesCold(benchmark::State& state) {
  QByteArray rtf = "{\\rtf1\\ansi\\pard ";
  for (int i = 0; i < 1000; ++i) {
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb((x * 4 + i * 7) & 255, (y * 4 + i * 13) & 255, (x * y + i) & 255));
    rtf += "{\\pict\\pngblip\\picw64\\pich64 " + kv::test::pngOf(img).toHex() + "}";
    if (i % 8 == 7) rtf += "\\par ";
  }
  reportCold(state, rtf + "\\par}");
}
BENCHMARK(BM_OpenThousandSmallPicturesCold)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's own file of twenty phone photos, the workers cold.
void BM_OpenTwentyPhotosCold(benchmark::State& state) {
  const QByteArray rtf = twentyPhotosRtf();
  if (rtf.isEmpty()) return state.SkipWithError("a photo was not kept whole");
  reportCold(state, rtf);
}
BENCHMARK(BM_OpenTwentyPhotosCold)->Iterations(1)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  return kv::bench::runWindowBenchmarks(argc, argv, [](int n, char** args) -> std::optional<int> {
    if ((n == 3 || n == 4) && std::strcmp(args[1], "--open") == 0)
      return openOnce(args[2], n == 4 && std::strcmp(args[3], "--prepared") == 0);
    return std::nullopt;
  });
}
