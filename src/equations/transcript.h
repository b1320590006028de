#pragma once
// What an equation window shows: printed lines from the top left, and the line being typed.
#include <QString>
#include <QStringList>

namespace kv::eq {

class Transcript {
public:
  void clear() {
    lines_.clear();
    current_.clear();
  }
  // Prints text at the current position without ending the line (the echo of a key).
  void print(const QString& text) { current_ += text; }
  // Prints text and ends the line.
  void printLine(const QString& text) {
    lines_ << current_ + text;
    current_.clear();
  }
  // Every line on the surface, the unfinished one last when it holds anything.
  QStringList lines() const {
    QStringList l = lines_;
    if (!current_.isEmpty()) l << current_;
    return l;
  }
  const QString& current() const { return current_; }

private:
  QStringList lines_;
  QString current_;
};

}  // namespace kv::eq
