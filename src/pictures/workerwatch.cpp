/*
 * Sums, for every thread listed under /proc/<pid>/task, the first two numbers of its schedstat
 * (nanoseconds run and nanoseconds waited to run), giving microseconds, or -1 when no thread could
 * be read.
 */
#include "pictures/workerwatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kv::pictures {

namespace {

// The first two numbers of a thread's schedstat: nanoseconds run, nanoseconds waited runnable.
long long threadNanos(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[128];
  // One byte is left for the terminator that strtoll needs.
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  char* end = nullptr;
  const long long ran = std::strtoll(text, &end, 10);
  // strtoll leaves `end` at the start when no digits were found.
  if (end == text) return -1;
  char* after = nullptr;
  const long long waited = std::strtoll(end, &after, 10);
  if (after == end) return -1;
  return ran + waited;
}

}  // namespace

long long ranOrWaitedToRunMicros(pid_t pid) {
  char dir[64];
  std::snprintf(dir, sizeof dir, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = opendir(dir);
  if (!tasks) return -1;
  long long total = 0;
  bool any = false;
  while (const dirent* e = readdir(tasks)) {
    // Skips "." and "..": thread entries are named by numbers.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    char path[sizeof dir + sizeof e->d_name + 16];
    std::snprintf(path, sizeof path, "%s/%s/schedstat", dir, e->d_name);
    // A thread that ended meanwhile counts no more.
    const long long nanos = threadNanos(path);
    if (nanos < 0) continue;
    total += nanos;
    any = true;
  }
  closedir(tasks);
  // For example, 2,500,000 nanoseconds in all gives 2500.
  return any ? total / 1000 : -1;
}

}  // namespace kv::pictures
