#pragma once
// What logic may ask of the user.  The Qt implementation shows real dialogs; tests script answers.
#include <QString>

class QWidget;

namespace kv {

// The answer to "是否保存对…的修改？".
enum class SaveAnswer { Save, Discard, Cancel };
// The answer to whether to save over a file another program changed: 覆盖, 另存为, 取消.
enum class OverwriteAnswer { Overwrite, SaveAs, Cancel };
// What a notice tells: how a command went (a paste that kept a table's text only), or that her work
// was not done (a save that did not happen), which she must not miss.
enum class NoticeKind { Note, Failure };

class DialogPort {
public:
  virtual ~DialogPort() = default;
  // OK gives true; Cancel or closing the box gives false.
  virtual bool askOkCancel(const QString& prompt) = 0;
  // Cancel gives the empty text.
  virtual QString inputText(const QString& prompt, const QString& title, const QString& preset = {}) = 0;
  virtual void message(const QString& text, const QString& title = {}) = 0;
  // What a command says at its end that needs no answer, where she may still be typing (a paste, a
  // drop, 插入对象, a save, an opening): shown where it takes none of her keys, in the window the
  // command ran for, until she closes it or the next notice takes its place.  A port with nowhere
  // else to show it shows it as a message.
  virtual void notice(const QString& text, NoticeKind kind = NoticeKind::Note) {
    (void)kind;
    message(text);
  }
  // Buttons "保存", "不保存" and "取消"; closing the box is 取消.  A port that cannot ask answers
  // 取消, so that nothing is lost through it.
  virtual SaveAnswer askSaveChanges(const QString& prompt) {
    (void)prompt;
    return SaveAnswer::Cancel;
  }
  // Buttons "覆盖", "另存为" and "取消"; closing the box is 取消, and so is the answer of a port
  // that cannot ask.
  virtual OverwriteAnswer askOverwriteChanged(const QString& prompt) {
    (void)prompt;
    return OverwriteAnswer::Cancel;
  }
};

// A window that shows the notices of the commands run for it (a document window, at its foot).
class NoticeHost {
public:
  virtual ~NoticeHost() = default;
  virtual void showNotice(const QString& text, NoticeKind kind) = 0;
};

// Modal Qt dialogs over `parent` (may be null); notices in `parent`'s window where it is a NoticeHost.
class QtDialogPort final : public DialogPort {
public:
  explicit QtDialogPort(QWidget* parent = nullptr) : parent_(parent) {}
  bool askOkCancel(const QString& prompt) override;
  QString inputText(const QString& prompt, const QString& title, const QString& preset = {}) override;
  void message(const QString& text, const QString& title = {}) override;
  void notice(const QString& text, NoticeKind kind = NoticeKind::Note) override;
  SaveAnswer askSaveChanges(const QString& prompt) override;
  OverwriteAnswer askOverwriteChanged(const QString& prompt) override;

private:
  QWidget* parent_;
};

// Title the program's own message boxes carry when a command names none.
inline const QString kProgramTitle = QStringLiteral("Kalvimo");

}  // namespace kv
