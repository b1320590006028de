#pragma once
// The text of a document window (自动出题, Tallyvo, 试卷出题, 分数试卷) as its commands build it,
// and the text its rich-text box shows.  Commands change docText and then show it; the Qt view
// follows the box through onBoxText, so every text stays testable without a display.
#include <QString>
#include <functional>

namespace kv {

class DocumentText {
public:
  // The whole document, with CR LF line breaks.
  QString docText;

  // The box's text as the commands last set it.
  const QString& boxText() const { return boxText_; }
  // Replaces the box's text by docText.
  void showDoc() { setBox(docText); }
  // The view clears the box when it is built (a reopened window shows an empty box).
  void clearBox() { setBox(QString()); }
  // Called with the new text whenever the box's text is replaced; set by the Qt view.
  std::function<void(const QString&)> onBoxText;

private:
  void setBox(const QString& text) {
    boxText_ = text;
    if (onBoxText) onBoxText(boxText_);
  }
  QString boxText_;
};

}  // namespace kv
