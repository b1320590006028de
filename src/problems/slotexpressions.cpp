// The slot expressions and {placeholder} templates the word and verbal problems are written in.
#include "problems/wordproblems.h"

#include "core/exactvalue.h"
#include "core/numbers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kv {
namespace {

// Slot expressions: wK, whole literals, + - * /, parentheses; double inside, single outside.
class SlotParser {
public:
  SlotParser(const QString& s, const WordArgs& a) : s_(s), a_(a) {}
  // Parses the whole text as one sum. Text left over after a complete expression, as in "w1 w2",
  // is a BadExpression, and a recorded fault replaces the value.
  std::expected<double, TemplateFault> parse() {
    const double v = sum();
    skip();
    if (!fault_ && pos_ != s_.size()) fault_ = TemplateFault::BadExpression;
    if (fault_) return std::unexpected(*fault_);
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  // Evaluates left to right, so "8-2-1" gives (8-2)-1 = 5. Each operand is a product, so "w1+2*w3"
  // with w1 = 3 and w3 = 4 gives 3+8 = 11.
  double sum() {
    double v = product();
    for (;;) {
      skip();
      if (pos_ < s_.size() && s_[pos_] == u'+') { ++pos_; v += product(); }
      else if (pos_ < s_.size() && s_[pos_] == u'-') { ++pos_; v -= product(); }
      else return v;
    }
  }
  // A zero divisor records no fault: the double division gives an infinity or a NaN.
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
    if (pos_ >= s_.size()) return fail(TemplateFault::BadExpression);
    if (s_[pos_] == u'(') {
      ++pos_;
      const double v = sum();
      skip();
      if (pos_ >= s_.size() || s_[pos_] != u')') return fail(TemplateFault::BadExpression);
      ++pos_;
      return v;
    }
    // A leading w marks a slot; otherwise the digits are a whole literal. "-3" therefore fails,
    // because a minus is only an operator, and "2.5" leaves ".5" unread.
    const bool slot = s_[pos_] == u'w';
    if (slot) ++pos_;
    int n = 0;
    const qsizetype from = pos_;
    while (pos_ < s_.size() && s_[pos_].isDigit()) n = n * 10 + (s_[pos_++].unicode() - u'0');
    if (pos_ == from) return fail(TemplateFault::BadExpression);
    if (slot) {
      // w0, or a number above kWordSlots, is a BadSlot; a bare w is a BadExpression.
      if (n < 1 || n > kWordSlots) return fail(TemplateFault::BadSlot);
      return static_cast<double>(a_[n]);
    }
    return n;
  }

  // Records the first fault and ends the descent: every caller above stops at the end of the
  // text, which fail() moves to.
  double fail(TemplateFault f) {
    if (!fault_) fault_ = f;
    pos_ = s_.size();
    return 0;
  }

  const QString& s_;
  const WordArgs& a_;
  qsizetype pos_ = 0;
  std::optional<TemplateFault> fault_;
};

}  // namespace

// Swaps each slot for the text of its single and copies every other character as it stands. A
// negative value is bracketed: with w1 = 5 and w2 written "-3", "w1-w2" becomes "5-(-3)".
QString writtenArithmetic(const QString& expr, const WordArgs& a) {
  QString out;
  out.reserve(expr.size() * 2);
  for (qsizetype i = 0; i < expr.size();) {
    if (expr[i] != u'w') {
      out += expr[i++];
      continue;
    }
    qsizetype j = i + 1;
    int n = 0;
    while (j < expr.size() && expr[j].isDigit()) n = n * 10 + (expr[j++].unicode() - u'0');
    if (j == i + 1 || n < 1 || n > kWordSlots) {  // not a slot: left for the reader to refuse
      out += expr.mid(i, j - i);
    } else {
      const QString t = singleText(a[n]);
      out += t.startsWith(u'-') ? QStringLiteral("(") + t + QStringLiteral(")") : t;
    }
    i = j;
  }
  return out;
}

// Other expressions are written from their exact value on the written numbers, to seven
// significant digits. When no exact text comes back, the single's text of value is used.
QString writtenNumberText(const QString& expr, double value, const WordArgs& a) {
  const QString e = expr.trimmed();
  // A lone slot is its own text.
  if (e.size() >= 2 && e[0] == u'w' && std::all_of(e.begin() + 1, e.end(), [](QChar c) { return c.isDigit(); }))
    return singleText(static_cast<float>(value));
  const auto exact = exactSignificantText(writtenArithmetic(e, a), 7);
  return exact ? *exact : singleText(static_cast<float>(value));
}

std::expected<double, TemplateFault> slotValue(const QString& expr, const WordArgs& a) {
  return SlotParser(expr, a).parse();
}

std::expected<QString, TemplateFault> buildTemplate(const QString& tpl, const WordArgs& a,
                                                    const std::map<QString, QString>* names) {
  QString out;
  out.reserve(tpl.size() + 16);
  qsizetype i = 0;
  while (i < tpl.size()) {
    const qsizetype open = tpl.indexOf(u'{', i);
    if (open < 0) {
      out += tpl.mid(i);
      break;
    }
    // The closing brace is the first one after the opening brace, so a placeholder holds no
    // braces. A "}" outside any placeholder is copied as text.
    const qsizetype close = tpl.indexOf(u'}', open);
    if (close < 0) return std::unexpected(TemplateFault::UnclosedPlaceholder);
    out += tpl.mid(i, open - i);
    const QString expr = tpl.mid(open + 1, close - open - 1);
    // A name from the map, matched on the untrimmed text between the braces, takes precedence over
    // reading that text as a slot expression.
    if (names) {
      auto it = names->find(expr);
      if (it != names->end()) {
        out += it->second;
        i = close + 1;
        continue;
      }
    }
    const auto v = slotValue(expr, a);
    if (!v) return std::unexpected(v.error());
    out += writtenNumberText(expr, *v, a);
    i = close + 1;
  }
  return out;
}

// One counter for the whole program, kept in a function-local static; nothing in this file resets
// it.
int& templateFaultCount() {
  static int count = 0;
  return count;
}

QString expandTemplate(const QString& tpl, const WordArgs& a, const std::map<QString, QString>* names) {
  auto built = buildTemplate(tpl, a, names);
  if (built) return *std::move(built);
  ++templateFaultCount();
  // A faulty template comes back as it stands, braces included, after the fault is counted.
  return tpl;
}

float slotExpression(const QString& expr, const WordArgs& a) {
  const auto v = slotValue(expr, a);
  if (v) return static_cast<float>(*v);
  ++templateFaultCount();
  // A NaN compares false with everything, so a caller's check such as !(x > 0) treats a faulty
  // expression as giving no problem.
  return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace kv
