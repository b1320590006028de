// Pictures decoded by worker processes: what they give equals what the image reader gives in this
// process, alone or many at once; a worker that hangs, grows or crashes is stopped and costs only its
// picture.
#include "pictures/pictureprotocol.h"
#include "pictures/pictureworkers.h"
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace kv::pictures {
namespace {

using Whole = DecodeRequest::Whole;

QByteArray written(const QImage& img, const char* format, int quality = -1) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, format);
  writer.setQuality(quality);
  EXPECT_TRUE(writer.write(img)) << format;
  return out;
}

// A picture with alpha and a few colours over a gradient, in `format`.
QImage drawn(QSize size, QImage::Format format) {
  QImage img(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      img.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), (x * y) & 255, (x + 3 * y) & 255));
  if (format == QImage::Format_Indexed8) return img.convertToFormat(format, Qt::ThresholdDither);
  return img.convertToFormat(format);
}

// Why `r` was not decoded; none when it was.
std::optional<DecodeFailure> failure(const DecodeResult& r) {
  if (r) return std::nullopt;
  return r.error();
}

PictureWorkers::Options options(int workers, bool testRequests = false, QString program = {}) {
  PictureWorkers::Options o;
  o.workers = workers;
  o.testRequests = testRequests;
  o.program = std::move(program);
  return o;
}

// `jpeg` with an Exif header that says to show it turned a quarter right (orientation 6), as a
// phone's camera writes it.
QByteArray turnedJpeg(const QByteArray& jpeg) {
  // Exif: a little-endian TIFF header and one directory of one entry, the orientation (a SHORT).
  const QByteArray exif("Exif\0\0II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
  QByteArray app1("\xFF\xE1", 2);
  app1 += static_cast<char>((exif.size() + 2) >> 8);
  app1 += static_cast<char>((exif.size() + 2) & 0xFF);
  return jpeg.left(2) + app1 + exif + jpeg.mid(2);
}

DecodeRequest request(QByteArray bytes, QByteArray format) {
  DecodeRequest r;
  r.bytes = std::move(bytes);
  r.format = std::move(format);
  r.maxPixels = 4000 * 4000;
  r.countedMicros = 2e6;
  return r;
}

// One picture of each kind a document or 插入对象 may hand the workers, and the ways they are asked
// for.
std::vector<DecodeRequest> variedRequests() {
  std::vector<DecodeRequest> out;
  out.push_back(request(test::pngOf(drawn({37, 21}, QImage::Format_Indexed8)), "png"));
  out.push_back(request(test::pngOf(drawn({40, 30}, QImage::Format_ARGB32)), "png"));
  out.push_back(request(test::pngOf(drawn({19, 23}, QImage::Format_RGBA64)), "png"));
  out.push_back(request(test::pngOf(drawn({33, 9}, QImage::Format_Mono)), "png"));
  out.push_back(request(test::pngOf(drawn({24, 16}, QImage::Format_Grayscale8)), "png"));
  DecodeRequest scaled = request(test::photoJpeg({320, 240}, 3), "jpeg");
  scaled.size = QSize(80, 60);
  out.push_back(scaled);
  out.push_back(request(written(drawn({30, 20}, QImage::Format_Grayscale8), "JPEG"), "jpeg"));
  out.push_back(request(test::gifOf(test::photoImage({45, 31}, 5)), "gif"));
  out.push_back(request(written(drawn({27, 18}, QImage::Format_RGB32), "BMP"), "bmp"));
  out.push_back(request(test::rleBmpOf(test::photoImage({29, 13}, 7)), "bmp"));
  out.push_back(request(written(drawn({32, 32}, QImage::Format_ARGB32), "ICO"), "ico"));
  out.push_back(request(test::icoAround(test::pngOf(drawn({20, 20}, QImage::Format_ARGB32))), "ico"));
  out.push_back(request(written(drawn({15, 12}, QImage::Format_RGB32), "PPM"), "ppm"));
  DecodeRequest turned = request(turnedJpeg(test::photoJpeg({64, 48}, 9)), "jpeg");
  turned.autoTransform = true;
  turned.whole = Whole::Jpeg;
  turned.wholeOnlyIfTurned = true;
  turned.wholePixels = 64 * 48;
  out.push_back(turned);
  DecodeRequest turnedScaled = turned;
  turnedScaled.size = QSize(32, 24);
  out.push_back(turnedScaled);
  DecodeRequest upright = request(test::photoJpeg({64, 48}, 11), "jpeg");
  upright.autoTransform = true;
  upright.whole = Whole::Jpeg;
  upright.wholeOnlyIfTurned = true;
  upright.wholePixels = 64 * 48;
  out.push_back(upright);
  DecodeRequest shrunk = request(test::pngOf(test::photoImage({90, 70}, 13)), "png");
  shrunk.size = QSize(41, 17);
  shrunk.whole = Whole::Png;
  shrunk.wholePixels = 90 * 70;
  out.push_back(shrunk);
  return out;
}

// What the image reader gives in this process for `r`.
DecodedPicture oracle(const DecodeRequest& r, bool wholeTooWhenScaled = true) {
  auto read = [&](bool scaled, bool* turned) {
    QBuffer buf;
    buf.setData(r.bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, r.format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(r.autoTransform);
    // A JPEG's decoder is asked for the size itself; any other picture is shrunk once read.
    if (scaled && r.format == "jpeg" && r.size.isValid()) reader.setScaledSize(r.size);
    if (turned) *turned = r.autoTransform && reader.transformation() != QImageIOHandler::TransformationNone;
    return reader.read();
  };
  DecodedPicture out;
  out.image = read(true, &out.turned);
  if (r.whole != Whole::None && (!r.wholeOnlyIfTurned || out.turned) && wholeTooWhenScaled)
    out.whole = written(read(false, nullptr), r.whole == Whole::Jpeg ? "JPEG" : "PNG", r.whole == Whole::Jpeg ? 90 : -1);
  // Only 32-bit pictures are shrunk here: those the smooth scaling takes as they are.
  if (r.format != "jpeg" && r.size.isValid()) {
    EXPECT_EQ(out.image.depth(), 32);
    out.image = out.image.scaled(r.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return out;
}

void expectSame(const DecodeResult& got, const DecodedPicture& want, const std::string& what) {
  ASSERT_TRUE(got.has_value()) << what << ": failed " << static_cast<int>(got.error());
  EXPECT_EQ(got->image.format(), want.image.format()) << what;
  EXPECT_EQ(got->image.size(), want.image.size()) << what;
  EXPECT_TRUE(got->image == want.image) << what;
  EXPECT_EQ(got->turned, want.turned) << what;
  EXPECT_EQ(got->whole, want.whole) << what;
}

TEST(PictureWorkers, PicturesDecodedAtOnceEqualTheReadersAndThoseDecodedOneByOne) {
  std::vector<DecodeRequest> requests = variedRequests();
  // A picture that is none, and a worker that crashes, in the middle: each costs only its own.
  const size_t garbage = 4, crash = 9;
  requests.insert(requests.begin() + static_cast<long>(garbage), request("no picture at all", "png"));
  requests.insert(requests.begin() + static_cast<long>(crash), request({}, "x-crash"));
  PictureWorkers workers(options(3, true));
  int calls = 0, lastDone = 0, lastTotal = 0;
  const std::vector<DecodeResult> all = workers.decodeAll(requests, [&](int done, int total) {
    ++calls;
    EXPECT_GE(done, lastDone);
    lastDone = done;
    lastTotal = total;
  });
  ASSERT_EQ(all.size(), requests.size());
  EXPECT_GE(calls, 1);
  EXPECT_EQ(lastDone, static_cast<int>(requests.size()));
  EXPECT_EQ(lastTotal, static_cast<int>(requests.size()));
  for (size_t k = 0; k < requests.size(); ++k) {
    const std::string what = "picture " + std::to_string(k) + " (" + requests[k].format.toStdString() + ")";
    if (k == garbage) {
      EXPECT_EQ(failure(all[k]), DecodeFailure::NotAPicture) << what;
      continue;
    }
    if (k == crash) {
      EXPECT_EQ(failure(all[k]), DecodeFailure::Crashed) << what;
      continue;
    }
    expectSame(all[k], oracle(requests[k]), what);
    expectSame(workers.decode(requests[k]), oracle(requests[k]), what + " alone");
  }
  // The turned photo came upright with its whole picture; the upright one without.
  const auto turned = std::find_if(all.begin(), all.end(), [](const DecodeResult& r) { return r && r->turned; });
  ASSERT_NE(turned, all.end());
  EXPECT_FALSE((*turned)->whole.isEmpty());
}

TEST(PictureWorkers, ManySmallPicturesStartOneWorkerAndComeBackAsAlone) {
  // Three hundred small pictures, each of a different colour, counted as a document counts them: far
  // less work than pays for a second worker.  A crash and a picture that is none among them cost only
  // their own, those sent after them to the same worker going to the next.
  std::vector<DecodeRequest> requests;
  for (int k = 0; k < 300; ++k) {
    DecodeRequest r = request(test::pngOf(drawn({8 + k % 9, 5 + k % 7}, k % 2 ? QImage::Format_ARGB32 : QImage::Format_RGB32)), "png");
    r.countedMicros = 60;
    requests.push_back(r);
  }
  requests[40] = request({}, "x-crash");
  requests[41] = request("no picture", "png");
  for (int k : {40, 41}) requests[static_cast<size_t>(k)].countedMicros = 60;
  PictureWorkers workers(options(8, true));
  const std::vector<DecodeResult> all = workers.decodeAll(requests);
  ASSERT_EQ(all.size(), requests.size());
  EXPECT_EQ(workers.workersStarted(), 2);  // the first, and the one after its crash
  EXPECT_EQ(failure(all[40]), DecodeFailure::Crashed);
  EXPECT_EQ(failure(all[41]), DecodeFailure::NotAPicture);
  for (size_t k = 0; k < requests.size(); ++k)
    if (k != 40 && k != 41) expectSame(all[k], oracle(requests[k]), "picture " + std::to_string(k));
  // Pictures whose count pays for more workers are shared out among them.
  std::vector<DecodeRequest> costly(6, request(test::photoJpeg({64, 48}, 3), "jpeg"));
  for (DecodeRequest& r : costly) r.countedMicros = 400e3;
  PictureWorkers more(options(3));
  for (const DecodeResult& r : more.decodeAll(costly)) EXPECT_TRUE(r.has_value());
  EXPECT_EQ(more.workersStarted(), 3);
}

TEST(PictureWorkers, APreparedWorkerDecodesTheFirstPictures) {
  PictureWorkers workers(options(2));
  workers.prepare();
  workers.prepare();  // one is running already
  EXPECT_EQ(workers.workersStarted(), 1);
  const DecodeRequest picture = request(test::pngOf(drawn({12, 7}, QImage::Format_ARGB32)), "png");
  expectSame(workers.decode(picture), oracle(picture), "after prepare");
  EXPECT_EQ(workers.workersStarted(), 1);
}

TEST(PictureWorkers, WhatIsNoPictureInItsFormatIsNotAPicture) {
  const QByteArray png = test::pngOf(drawn({8, 8}, QImage::Format_RGB32));
  QByteArray cut = png.left(png.size() / 2);
  const std::vector<DecodeRequest> requests{
      request("not a picture", "png"),
      request(cut, "png"),
      request(png, "jpeg"),  // a PNG is not guessed at when a JPEG was named
      request(png, "svg"),   // no format but those a document takes
      request(png, ""),
      request(png, "x-crash"),  // test requests only where asked for
  };
  PictureWorkers workers(options(2));
  for (const DecodeResult& r : workers.decodeAll(requests))
    EXPECT_EQ(failure(r), DecodeFailure::NotAPicture);
}

TEST(PictureWorkers, APictureLargerThanItsCountAdmittedIsABadReply) {
  DecodeRequest r = request(test::pngOf(drawn({20, 10}, QImage::Format_RGB32)), "png");
  r.maxPixels = 199;
  PictureWorkers workers(options(1));
  EXPECT_EQ(failure(workers.decode(r)), DecodeFailure::BadReply);
  r.maxPixels = 200;
  EXPECT_TRUE(workers.decode(r).has_value());
}

TEST(PictureWorkers, AWorkerThatSpinsIsStoppedWithinItsBound) {
  PictureWorkers workers(options(1, true));
  DecodeRequest spin = request({}, "x-spin");
  spin.countedMicros = 0;
  const long long bound = workerSeconds(spin.countedMicros) * 1000000LL;
  EXPECT_EQ(failure(workers.decode(spin)), DecodeFailure::OutOfTime);
  // It spent its bound and no more than the second its start is rounded up to, and what the system
  // lets pass before it looks at a process's time again: a tick on an idle machine, up to 0.3 s seen
  // on a virtual machine loaded to four programs a processor.
  EXPECT_GE(workers.lastEndedWorkerMicros(), bound);
  EXPECT_LE(workers.lastEndedWorkerMicros(), bound + 1000000 + 500000);
  // The next picture gets a new worker.
  EXPECT_TRUE(workers.decode(request(test::pngOf(4, 4), "png")).has_value());
}

TEST(PictureWorkers, AWorkerThatWaitsOrTricklesIsStoppedWithoutSpendingItsBound) {
  // Neither spends processor time: each is stopped after a few seconds of the window's waiting, long
  // before its bound of processor time (a whole minute here) could stop it, and the next picture of
  // the same worker's batch is decoded by another.
  for (const char* how : {"x-stall", "x-trickle"}) {
    PictureWorkers workers(options(1, true));
    DecodeRequest hang = request({}, how);
    hang.countedMicros = 20e6;
    DecodeRequest after = request(test::pngOf(4, 4), "png");
    after.countedMicros = 1;
    const std::vector<DecodeResult> both = workers.decodeAll({hang, after});
    EXPECT_EQ(failure(both[0]), DecodeFailure::OutOfTime) << how;
    EXPECT_TRUE(both[1].has_value()) << how;
    EXPECT_LT(workers.lastEndedWorkerMicros(), 1000000) << how;
  }
}

// The memory of its own (not its program's, shared with others) that process `pid` holds, in bytes;
// -1 where the system does not say.
long long ownMemory(int pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').front().toLongLong() * 1024;
  return -1;
}

TEST(PictureWorkers, IdleWorkersGiveBackTheMemoryOfLargePictures) {
  // Photos that take tens of megabytes each to decode, shared out between two workers; once no
  // picture comes for a while, each holds little more than a worker that decoded nothing.
  std::vector<DecodeRequest> photos;
  for (unsigned k = 0; k < 4; ++k) {
    DecodeRequest r = request(test::photoJpeg({3000, 2000}, 20 + k), "jpeg");
    r.countedMicros = 400e3;
    photos.push_back(r);
  }
  PictureWorkers workers(options(2));
  for (const DecodeResult& r : workers.decodeAll(photos)) ASSERT_TRUE(r.has_value());
  const std::vector<int> pids = workers.runningWorkers();
  ASSERT_EQ(pids.size(), 2u);
  constexpr long long kIdleWorker = 12LL << 20;
  for (int pid : pids) {
    // Waited for as long as a loaded machine may take to let it look, never longer.
    long long held = ownMemory(pid);
    ASSERT_GE(held, 0);
    for (int k = 0; k < 600 && held > kIdleWorker; ++k) {
      QThread::msleep(50);
      held = ownMemory(pid);
    }
    EXPECT_LE(held, kIdleWorker) << "worker " << pid;
  }
}

TEST(PictureWorkers, AWorkerThatGrowsRunsOutOfMemory) {
  if (protocol::kAddressChecked) GTEST_SKIP() << "a checked build bounds no worker's address space";
  PictureWorkers workers(options(1, true));
  EXPECT_EQ(failure(workers.decode(request({}, "x-grow"))), DecodeFailure::OutOfMemory);
  const DecodeResult after = workers.decode(request(test::pngOf(4, 4), "png"));
  EXPECT_TRUE(after.has_value()) << static_cast<int>(after.error());
}

TEST(PictureWorkers, AWorkerThatCrashesCostsOnlyItsPicture) {
  PictureWorkers workers(options(1, true));
  const DecodeRequest picture = request(test::pngOf(drawn({12, 7}, QImage::Format_ARGB32)), "png");
  EXPECT_EQ(failure(workers.decode(request({}, "x-crash"))), DecodeFailure::Crashed);
  expectSame(workers.decode(picture), oracle(picture), "after a crash");
}

TEST(PictureWorkers, NoWorkerWhereItsProgramIsMissing) {
  PictureWorkers workers(options(2, false, QStringLiteral("/nonexistent/kalvimo-pictures")));
  for (const DecodeResult& r : workers.decodeAll({request(test::pngOf(4, 4), "png"), request(test::pngOf(5, 5), "png")}))
    EXPECT_EQ(failure(r), DecodeFailure::NoWorker);
}

}  // namespace
}  // namespace kv::pictures
