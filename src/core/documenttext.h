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
#include <vector>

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

// A paragraph of a text given to the box that a generator wrote as rows of related cells (a line
// of one pattern, the congruences of five systems): its number among the text's paragraphs (its
// line breaks part them; 0 is the paragraph the text starts with) and how many cells make a row.
// The box keeps it as a property of that paragraph, which the layout, a save and a print read.
struct ShownRows {
  int paragraph = 0;
  int perRow = 0;
  bool operator==(const ShownRows&) const = default;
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
  // Appends a whole paragraph's cells (docText is empty or ends in a line break; its own line
  // break follows) that stand in rows of `perRow`: the generator names its rows as it writes them.
  void appendRows(const QString& cells, int perRow) {
    if (perRow > 0 && !cells.isEmpty()) marks_.push_back({docText.size(), cells, perRow});
    docText += cells;
  }
  // Shows docText: adds to the box what docText gained since it was last shown, or replaces the
  // box's content by it.
  void showDoc() {
    if (use_ == BoxUse::Replaces) {
      shown_ = docText.size();
      boxText_ = docText;
      if (onBoxText) onBoxText(boxText_, rowsFrom(0), BoxChange::Replace);
      return;
    }
    // A docText cut short by someone else is shown whole from where it now starts.
    if (shown_ > docText.size()) shown_ = 0;
    const qsizetype from = shown_;
    const QString added = docText.mid(from);
    shown_ = docText.size();
    boxText_ += added;
    if (onBoxText) onBoxText(added, rowsFrom(from), BoxChange::Append);
  }
  // The document starts from nothing (the view is built, a window opened): the box is emptied and
  // the exercise window's earlier sections are forgotten, so that they never come back.
  void clearBox() {
    forgetShown();
    if (onBoxText) onBoxText(QString(), {}, BoxChange::Replace);
  }
  // The box's document was put in place by other means (a file opened, a new document): the
  // generators' earlier sections belong to the document that went and are forgotten; the box is
  // left as it is.
  void forgetShown() {
    if (use_ == BoxUse::Adds) {
      docText.clear();
      marks_.clear();
    }
    boxText_.clear();
    shown_ = 0;
  }
  // Before a command puts `what` in place of the box's content: false (the teacher chose 取消)
  // means the command does nothing at all.
  bool mayReplaceBox(BoxReplacement what) const { return !onReplacing || onReplacing(what); }

  // Called with the text to add or to put in place, and its paragraphs that stand in rows, whenever
  // the box changes; set by the Qt view.
  std::function<void(const QString&, const std::vector<ShownRows>&, BoxChange)> onBoxText;
  // Asked before a command replaces the box's content; set by the Qt view (none: always yes).
  std::function<bool(BoxReplacement)> onReplacing;

private:
  // Where appendRows put a paragraph of rows in docText: its first character, its text, its cells
  // per row.
  struct RowsMark {
    qsizetype at = 0;
    QString cells;
    int perRow = 0;
  };
  // Whether docText[at] starts a paragraph or docText[at - 1] ends one.
  bool breakBefore(qsizetype at) const {
    if (at == 0) return true;
    const QChar c = docText[at - 1];
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
  }
  // The paragraphs of rows of docText from `from` on, numbered from the paragraph that `from`
  // stands in.  A mark counts only while its paragraph stands whole where it was written (a
  // command that took its text back, or cut docText short, leaves none).
  std::vector<ShownRows> rowsFrom(qsizetype from) {
    std::erase_if(marks_, [this](const RowsMark& m) {
      const qsizetype end = m.at + m.cells.size();
      return end > docText.size() || !breakBefore(m.at) || (end < docText.size() && !breakBefore(end + 1)) ||
             QStringView(docText).sliced(m.at, m.cells.size()) != m.cells;
    });
    std::vector<ShownRows> out;
    int paragraph = 0;
    qsizetype counted = from;
    for (const RowsMark& m : marks_) {
      if (m.at < from) continue;
      for (; counted < m.at; ++counted) {
        const QChar c = docText[counted];
        // CR LF is one line break, as the box reads it.
        if (c == u'\n' || c == QChar::ParagraphSeparator ||
            (c == u'\r' && (counted + 1 >= docText.size() || docText[counted + 1] != u'\n')))
          ++paragraph;
      }
      out.push_back({paragraph, m.perRow});
    }
    return out;
  }

  BoxUse use_;
  std::vector<RowsMark> marks_;  // in the order of their places in docText
  QString boxText_;
  qsizetype shown_ = 0;
};

}  // namespace kv
