#pragma once
// The text of a document window (自动出题, Tallyvo, 试卷出题, 分数试卷) as its commands build it,
// and what they put in its rich-text box.  Commands change docText and then show it; the Qt view
// follows the box through onBoxText, so every text stays testable without a display.
//
// The box holds the window's one document: what the teacher typed, inserted or opened is part of
// it.  The exercise window's generators add their sections to that document where it ends; the
// sheets and papers make a whole new sheet (or its key) in its place, and ask first when that
// would throw away what is in no file yet.
#include <QString>
#include <functional>

namespace kv {

// How a window's commands use its box.
enum class BoxUse {
  Adds,      // each command adds to the document as the teacher has it
  Replaces,  // each command puts a whole new sheet or key in place of the box's content
};

// What showing the document does to the box.
enum class BoxChange { Append, Replace };

// What a command that replaces the box is about to put there.
enum class BoxReplacement {
  NewSheet,  // a whole new sheet or paper
  Key,       // the key of the sheet the box shows
};

class DocumentText {
public:
  explicit DocumentText(BoxUse use = BoxUse::Replaces) : use_(use) {}

  // Adds: the sections the generators made since the box last started from nothing.  Replaces:
  // the sheet or key now shown.  CR LF line breaks.
  QString docText;

  // What the commands have put in the box since it last started from nothing (the teacher's own
  // edits are not in it).
  const QString& boxText() const { return boxText_; }
  // Shows docText: adds to the box what docText gained since it was last shown, or replaces the
  // box's content by it.
  void showDoc() {
    if (use_ == BoxUse::Replaces) {
      shown_ = docText.size();
      boxText_ = docText;
      if (onBoxText) onBoxText(boxText_, BoxChange::Replace);
      return;
    }
    // A docText cut short by someone else is shown whole from where it now starts.
    if (shown_ > docText.size()) shown_ = 0;
    const QString added = docText.mid(shown_);
    shown_ = docText.size();
    boxText_ += added;
    if (onBoxText) onBoxText(added, BoxChange::Append);
  }
  // The document starts from nothing (the view is built, a window opened): the box is emptied and
  // the exercise window's earlier sections are forgotten, so that they never come back.
  void clearBox() {
    forgetShown();
    if (onBoxText) onBoxText(QString(), BoxChange::Replace);
  }
  // The box's document was put in place by other means (a file opened, a new document): the
  // generators' earlier sections belong to the document that went and are forgotten; the box is
  // left as it is.
  void forgetShown() {
    if (use_ == BoxUse::Adds) docText.clear();
    boxText_.clear();
    shown_ = 0;
  }
  // Before a command puts `what` in place of the box's content: false (the teacher chose 取消)
  // means the command does nothing at all.
  bool mayReplaceBox(BoxReplacement what) const { return !onReplacing || onReplacing(what); }

  // Called with the text to add or to put in place whenever the box changes; set by the Qt view.
  std::function<void(const QString&, BoxChange)> onBoxText;
  // Asked before a command replaces the box's content; set by the Qt view (none: always yes).
  std::function<bool(BoxReplacement)> onReplacing;

private:
  BoxUse use_;
  QString boxText_;
  qsizetype shown_ = 0;
};

}  // namespace kv
