// The number workbench: any operation on arbitrary box texts.  The first byte picks the
// operation; the rest is split at '|' into the three boxes.  Long work is cancelled after two
// seconds, as the user's Cancel would, so a timeout means the cancel is not heeded.
#include "numbertheory/workbench.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {
constexpr std::int16_t kOps[] = {11, 12, 13, 14, 2, 31, 32, 33, 34, 35, 36, 4, 5};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kv::oipcl w;
  w.p_Click(kOps[data[0] % (sizeof(kOps) / sizeof(kOps[0]))]);
  const QStringList boxes =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)).split(u'|');
  w.T1 = boxes.value(0);
  w.T3 = boxes.value(1);
  w.T4 = boxes.value(2);
  const auto job = w.job();
  if (!job) return 0;
  std::atomic<bool> cancel{false};
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) cancel = true;
  });
  w.finish(job(&cancel));
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_one();
  watchdog.join();
  return 0;
}
