#include "platform/underway.h"

#include <utility>

namespace kv {

namespace {

struct Underway {
  int commands = 0;
  std::function<void()> started;
  std::function<void()> over;
};

Underway& underway() {
  static Underway u;
  return u;
}

}  // namespace

CommandUnderway::CommandUnderway() {
  Underway& u = underway();
  if (u.commands++ == 0 && u.started) u.started();
}

CommandUnderway::~CommandUnderway() {
  Underway& u = underway();
  if (--u.commands == 0 && u.over) u.over();
}

bool commandUnderway() { return underway().commands > 0; }

void setCommandHooks(std::function<void()> started, std::function<void()> over) {
  underway().started = std::move(started);
  underway().over = std::move(over);
}

}  // namespace kv
