// The slot expressions and {placeholder} templates the word and verbal problems are written in.
#include "problems/wordproblems.h"

#include "platform/numbers.h"

#include <stdexcept>

namespace kv {
namespace {

// Slot expressions: wK, whole literals, + - * /, parentheses; double inside, single outside.
class SlotParser {
public:
  SlotParser(const QString& s, const WordArgs& a) : s_(s), a_(a) {}
  double parse() {
    const double v = sum();
    skip();
    if (pos_ != s_.size()) throw std::logic_error("bad slot expression");
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  double sum() {
    double v = product();
    for (;;) {
      skip();
      if (pos_ < s_.size() && s_[pos_] == u'+') { ++pos_; v += product(); }
      else if (pos_ < s_.size() && s_[pos_] == u'-') { ++pos_; v -= product(); }
      else return v;
    }
  }
  double product() {
    double v = factor();
    for (;;) {
      skip();
      if (pos_ < s_.size() && s_[pos_] == u'*') { ++pos_; v *= factor(); }
      else if (pos_ < s_.size() && s_[pos_] == u'/') { ++pos_; v /= factor(); }
      else return v;
    }
  }
  double factor() {
    skip();
    if (pos_ >= s_.size()) throw std::logic_error("bad slot expression");
    if (s_[pos_] == u'(') {
      ++pos_;
      const double v = sum();
      skip();
      if (pos_ >= s_.size() || s_[pos_] != u')') throw std::logic_error("bad slot expression");
      ++pos_;
      return v;
    }
    const bool slot = s_[pos_] == u'w';
    if (slot) ++pos_;
    int n = 0;
    const qsizetype from = pos_;
    while (pos_ < s_.size() && s_[pos_].isDigit()) n = n * 10 + (s_[pos_++].unicode() - u'0');
    if (pos_ == from) throw std::logic_error("bad slot expression");
    if (slot) {
      if (n < 1 || n > 16) throw std::logic_error("bad slot");
      return static_cast<double>(a_[n]);
    }
    return n;
  }

  const QString& s_;
  const WordArgs& a_;
  qsizetype pos_ = 0;
};

}  // namespace

QString expandTemplate(const QString& tpl, const WordArgs& a, const std::map<QString, QString>* names) {
  QString out;
  out.reserve(tpl.size() + 16);
  qsizetype i = 0;
  while (i < tpl.size()) {
    const qsizetype open = tpl.indexOf(u'{', i);
    if (open < 0) {
      out += tpl.mid(i);
      break;
    }
    const qsizetype close = tpl.indexOf(u'}', open);
    if (close < 0) throw std::logic_error("unclosed template placeholder");
    out += tpl.mid(i, open - i);
    const QString expr = tpl.mid(open + 1, close - open - 1);
    if (names) {
      auto it = names->find(expr);
      if (it != names->end()) {
        out += it->second;
        i = close + 1;
        continue;
      }
    }
    out += singleText(slotExpression(expr, a));
    i = close + 1;
  }
  return out;
}

float slotExpression(const QString& expr, const WordArgs& a) {
  return static_cast<float>(SlotParser(expr, a).parse());
}

}  // namespace kv
