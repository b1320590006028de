#pragma once
// How a long command shows how far it has come, and its waits on other programs and workers.
#include <QString>

namespace kv {

// Shows how far a long command has come (打开文件 while a file's pictures decode, 插入对象 while its
// picture does): told a few times a second, the window painting meanwhile, with the title and text
// the command words it in and `done` of `total`; `finished` once the command's work is over,
// whatever its outcome.
class ProgressPort {
public:
  virtual ~ProgressPort() = default;
  virtual void progress(const QString& title, const QString& text, int done, int total) = 0;
  // A wait on another program (a paste for its offer), told from its first look on: shown within
  // half a second, with 取消; false once she ended it (取消, Escape, or the window's close).
  virtual bool waiting(const QString& title, const QString& text, int done, int total) {
    progress(title, text, done, total);
    return true;
  }
  virtual void finished() = 0;
};

}  // namespace kv
