/*
 * Keeps one default window per class name: add stores a factory, show builds the view on first
 * need and brings it forward, and unload destroys it while the entry remains. Views are held by
 * QPointer, so a view the user closed reads null and the next show rebuilds it. quit leaves the
 * event loop only when mayEnd finds every end guard agreeing.
 */
#include "platform/windows.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace kv {

WindowRegistry& WindowRegistry::instance() {
  static WindowRegistry registry;
  return registry;
}

void WindowRegistry::add(const QString& cls, std::function<QWidget*()> create) {
  // Registering a class again replaces only its factory; a view already loaded stays.
  entries_[cls].create = std::move(create);
}

bool WindowRegistry::has(const QString& cls) const { return entries_.count(cls) > 0; }

bool WindowRegistry::isLoaded(const QString& cls) const {
  auto it = entries_.find(cls);
  return it != entries_.end() && !it->second.view.isNull();
}

void WindowRegistry::show(const QString& cls) {
  auto it = entries_.find(cls);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  if (e.view.isNull()) {
    QWidget* w = e.create();
    // WA_DeleteOnClose lets a close destroy the view, which nulls the QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    e.view = w;
  }
  e.view->show();
  e.view->raise();
  e.view->activateWindow();
}

void WindowRegistry::unload(const QString& cls) {
  auto it = entries_.find(cls);
  if (it == entries_.end() || it->second.view.isNull()) return;
  // Between unloading one window and showing the next no window may be open; the program must
  // not take that moment for its end.
  const bool quitOnLast = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  QWidget* w = it->second.view;
  // The entry is cleared before deleteLater, so isLoaded and view report nothing at once, though
  // the widget lives until the event loop deletes it.
  it->second.view = nullptr;
  w->hide();
  w->deleteLater();
  QApplication::setQuitOnLastWindowClosed(quitOnLast);
}

void WindowRegistry::setCaption(const QString& cls, const QString& caption) {
  if (QWidget* w = view(cls)) w->setWindowTitle(caption);
}

QString WindowRegistry::caption(const QString& cls) const {
  QWidget* w = view(cls);
  return w ? w->windowTitle() : QString();
}

void WindowRegistry::quit() {
  if (!mayEnd()) return;
  // exit() leaves the event loop without sending close events, so no closing handler runs.
  QCoreApplication::exit(0);
}

void WindowRegistry::setEndGuard(const QString& owner, std::function<bool()> guard) {
  // Replacing an owner's guard keeps its place in the list, so mayEnd's order stays that of first
  // setting.
  auto it = std::find_if(endGuards_.begin(), endGuards_.end(), [&](const auto& g) { return g.first == owner; });
  if (!guard) {
    if (it != endGuards_.end()) endGuards_.erase(it);
  } else if (it != endGuards_.end()) {
    it->second = std::move(guard);
  } else {
    endGuards_.emplace_back(owner, std::move(guard));
  }
}

bool WindowRegistry::mayEnd() const {
  for (const auto& [owner, guard] : endGuards_)
    if (!guard()) return false;
  return true;
}

QWidget* WindowRegistry::view(const QString& cls) const {
  auto it = entries_.find(cls);
  return it == entries_.end() ? nullptr : it->second.view.data();
}

QStringList WindowRegistry::classes() const {
  QStringList l;
  // std::map orders keys by QString comparison, so the names come sorted, not in the order they
  // were added.
  for (const auto& [k, v] : entries_) l << k;
  return l;
}

}  // namespace kv
