#pragma once
// The word a document window says when what she types meets a bound: shown in the window itself, under
// the box, for as long as it holds, never in a message her next keys could close unread.
#include <QString>
#include <QToolBar>

class QLabel;
class QMainWindow;

namespace kv {

// Where the word is shown.
class NoticePort {
public:
  virtual ~NoticePort() = default;
  virtual void showWords(const QString& words) = 0;
  virtual void hideWords() = 0;
};

// When the word shows and goes.  It shows when typing is refused, and stays while the keys she goes on
// typing are refused (they go nowhere, as before, whatever they are: a space, Enter), so that she reads
// it whenever she looks up; it goes once she has made room or typed where there is room (the
// document's characters are no longer what they were when it was said), when the box takes another
// document, or when she closes it.
class BoundNotice {
public:
  explicit BoundNotice(NoticePort& port) : port_(port) {}
  // Typing was refused with `words`, the document holding `characters`.
  void refused(const QString& words, long long characters);
  // The document holds `characters` after an edit.
  void counted(long long characters);
  // The box took another document.
  void documentReplaced() { close(); }
  // She closed it.
  void dismissed() { close(); }
  bool shown() const { return shown_; }
  const QString& words() const { return words_; }

private:
  void close();
  NoticePort& port_;
  bool shown_ = false;
  QString words_;
  long long saidAt_ = 0;
};

// The word as a bar at the foot of a document window: the words and a button that closes it.  It takes
// no keys: her typing stays in the box.
class NoticeBar final : public QToolBar, public NoticePort {
  Q_OBJECT
public:
  // `name` is its object name (a window has one for its typing bound and one for its commands).
  explicit NoticeBar(QMainWindow& window, const QString& name = QStringLiteral("boundNotice"));
  void showWords(const QString& words) override;
  // Shown as a failure she must not miss (her work was not done): in the colours of a warning.
  void showFailure(const QString& words);
  void hideWords() override;
  QString words() const;

signals:
  void closeClicked();

private:
  QLabel* words_;
};

}  // namespace kv
