#pragma once
// Test doubles for the ports: scripted random values (scriptedrandom.h), scripted dialog answers,
// and a window port that records what was asked of it.
#include "core/numbermode.h"
#include "platform/commondialog.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "support/scriptedrandom.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kv::test {

class ScriptedDialogs final : public DialogPort {
public:
  bool askOkCancel(const QString& prompt) override;
  QString inputText(const QString& prompt, const QString& title, const QString& preset = {}) override;
  void message(const QString& text, const QString& title = {}) override;
  // A notice is recorded among the messages, its kind beside it.
  void notice(const QString& text, NoticeKind kind = NoticeKind::Note) override {
    noticeKinds.push_back(kind);
    message(text);
  }
  SaveAnswer askSaveChanges(const QString& prompt) override;
  OverwriteAnswer askOverwriteChanged(const QString& prompt) override;

  std::deque<bool> okAnswers;        // answers to askOkCancel; Cancel when none is left
  std::deque<QString> inputAnswers;  // answers to inputText; "" (Cancel) when none is left
  std::deque<SaveAnswer> saveAnswers;  // answers to askSaveChanges; 取消 when none is left
  std::deque<OverwriteAnswer> overwriteAnswers;  // answers to askOverwriteChanged; 取消 when none is left
  QStringList prompts;               // every prompt and input prompt, in order
  QStringList messages;              // every message text, in order
  QStringList messageTitles;
  std::vector<NoticeKind> noticeKinds;  // the kind of every notice, in order
};

// While it lives, the views ask their questions (through the program's dialog factory) of `dlg`;
// afterwards the Qt dialogs again.
class ViewDialogs {
public:
  explicit ViewDialogs(ScriptedDialogs& dlg) {
    setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  }
  ~ViewDialogs() { setDialogPortFactory({}); }
  ViewDialogs(const ViewDialogs&) = delete;
  ViewDialogs& operator=(const ViewDialogs&) = delete;
};

// The two mode texts the main menu sets.
inline const QString kWhole = kWholeModeText;
inline const QString kDecimal = kDecimalModeText;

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
