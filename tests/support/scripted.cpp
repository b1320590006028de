/*
 * Test doubles for dialogs and windows. ScriptedDialogs records each prompt and returns queued
 * answers in order; when a queue is empty it falls back to false, empty text or Cancel. Messages
 * are recorded with their titles. FakeWindows logs each call as a line and keeps the set of loaded
 * names and their captions.
 */
#include "support/scripted.h"

namespace kv::test {

bool ScriptedDialogs::askOkCancel(const QString& prompt) {
  prompts << prompt;
  // With no answer left, a question is declined.
  if (okAnswers.empty()) return false;
  bool a = okAnswers.front();
  okAnswers.pop_front();
  return a;
}

QString ScriptedDialogs::inputText(const QString& prompt, const QString&, const QString&) {
  prompts << prompt;
  // With no answer left, the input comes back as empty text.
  if (inputAnswers.empty()) return {};
  QString a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

SaveAnswer ScriptedDialogs::askSaveChanges(const QString& prompt) {
  prompts << prompt;
  // With no answer left, the answer is Cancel.
  if (saveAnswers.empty()) return SaveAnswer::Cancel;
  const SaveAnswer a = saveAnswers.front();
  saveAnswers.pop_front();
  return a;
}

OverwriteAnswer ScriptedDialogs::askOverwriteChanged(const QString& prompt) {
  prompts << prompt;
  if (overwriteAnswers.empty()) return OverwriteAnswer::Cancel;
  const OverwriteAnswer a = overwriteAnswers.front();
  overwriteAnswers.pop_front();
  return a;
}

void ScriptedDialogs::message(const QString& text, const QString& title) {
  messages << text;
  messageTitles << title;
}

void FakeWindows::show(const QString& c) {
  log << QStringLiteral("show ") + c;
  loaded.insert(c);
}
void FakeWindows::unload(const QString& c) {
  log << QStringLiteral("unload ") + c;
  // Unloading a name that was never shown is still logged and changes nothing else.
  loaded.erase(c);
}
void FakeWindows::setCaption(const QString& c, const QString& caption) {
  log << QStringLiteral("caption ") + c + QStringLiteral("=") + caption;
  captions[c] = caption;
}
// A name whose caption was never set gives an empty string.
QString FakeWindows::caption(const QString& c) const {
  auto it = captions.find(c);
  return it == captions.end() ? QString() : it->second;
}
void FakeWindows::quit() {
  log << QStringLiteral("quit");
  quitCalled = true;
}

}  // namespace kv::test
