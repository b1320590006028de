#pragma once
// Test doubles for the ports: scripted random values, scripted dialog answers, and a window port
// that records what was asked of it.
#include "platform/dialogs.h"
#include "platform/random.h"
#include "platform/windows.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <set>

namespace kv::test {

// Given values first, then a seeded engine, so no redraw loop can hang a test.
class ScriptedRandom final : public RandomSource {
public:
  explicit ScriptedRandom(std::uint64_t seed = 12345) : engine_(seed) {}
  ScriptedRandom(std::initializer_list<double> values, std::uint64_t seed = 12345) : values_(values), engine_(seed) {}
  double next() override;
  void reseed() override { ++reseeds; }
  // Queues the value that draws v from (K, B): r = (v - B + 0.5) / K.
  void pushDraw(long long v, long long K, long long B);
  void push(double r) { values_.push_back(r); }
  std::size_t pending() const { return values_.size(); }
  int reseeds = 0;

private:
  std::deque<double> values_;
  EngineRandom engine_;
};

// The value that draws v from (K, B).
inline double rFor(long long v, long long K, long long B) {
  return (static_cast<double>(v - B) + 0.5) / static_cast<double>(K);
}

class ScriptedDialogs final : public DialogPort {
public:
  bool askOkCancel(const QString& prompt) override;
  QString inputText(const QString& prompt, const QString& title, const QString& preset = {}) override;
  void message(const QString& text, const QString& title = {}) override;

  std::deque<bool> okAnswers;        // answers to askOkCancel; Cancel when none is left
  std::deque<QString> inputAnswers;  // answers to inputText; "" (Cancel) when none is left
  QStringList prompts;               // every prompt and input prompt, in order
  QStringList messages;              // every message text, in order
  QStringList messageTitles;
};

inline const QString kWhole = QStringLiteral("整数");
inline const QString kDecimal = QStringLiteral("小数");

class FakeWindows final : public WindowPort {
public:
  std::set<QString> available;        // classes the program "has"
  std::set<QString> loaded;
  std::map<QString, QString> captions;
  QStringList log;                    // "show X", "unload X", "caption X=Y", "quit"
  bool quitCalled = false;

  bool has(const QString& c) const override { return available.count(c) > 0; }
  bool isLoaded(const QString& c) const override { return loaded.count(c) > 0; }
  void show(const QString& c) override;
  void unload(const QString& c) override;
  void setCaption(const QString& c, const QString& caption) override;
  QString caption(const QString& c) const override;
  void quit() override;
};

}  // namespace kv::test

// Readable QString output in failed assertions.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
