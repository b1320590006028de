/*
 * Keeps one process-wide count of commands underway, fed by CommandUnderway objects. Each
 * constructor records its window's top-level window or counts an unnamed command. The first start
 * and the last end run the hooks set by setCommandHooks.
 */
#include "platform/underway.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

struct Underway {
  int commands = 0;
  // The windows the commands underway run for, and how many run for none they named.
  std::vector<QPointer<QWidget>> windows;
  int unnamed = 0;
  std::function<void()> started;
  std::function<void()> over;
};

Underway& underway() {
  static Underway u;
  return u;
}

}  // namespace

CommandUnderway::CommandUnderway(QWidget* window) : named_(window != nullptr) {
  Underway& u = underway();
  if (window)
    u.windows.emplace_back(window->window());
  else
    ++u.unnamed;
  if (u.commands++ == 0 && u.started) u.started();
}

CommandUnderway::~CommandUnderway() {
  Underway& u = underway();
  if (named_) {
    // Destruction is taken to run in reverse order of construction, so the last window pushed is
    // this command's.
    if (!u.windows.empty()) u.windows.pop_back();
  } else {
    --u.unnamed;
  }
  if (--u.commands == 0 && u.over) u.over();
}

bool commandUnderway() { return underway().commands > 0; }

bool commandRunsFor(const QWidget* window) {
  const Underway& u = underway();
  if (u.unnamed > 0) return true;
  const QWidget* top = window ? window->window() : nullptr;
  // A null `window` matches an entry whose window was destroyed, since its QPointer then reads
  // null.
  return std::any_of(u.windows.begin(), u.windows.end(), [top](const QPointer<QWidget>& w) { return w == top; });
}

void setCommandHooks(std::function<void()> started, std::function<void()> over) {
  underway().started = std::move(started);
  underway().over = std::move(over);
}

}  // namespace kv
