/*
 * Writes and reads an ItemValue by visiting its variant. text() formats each number kind by its
 * own precision rule, and number() turns every kind into a double.
 */
#include "core/itemvalue.h"

#include "core/numbers.h"

namespace kv {

QString ItemValue::text() const {
  struct V {
    // The empty value is written as the empty text.
    QString operator()(std::monostate) const { return {}; }
    QString operator()(float f) const { return singleText(f); }
    QString operator()(double d) const { return doubleText(d); }
    QString operator()(long long i) const { return intText(i); }
    QString operator()(const QString& s) const { return s; }
  };
  return std::visit(V{}, v_);
}

double ItemValue::number() const {
  struct V {
    double operator()(std::monostate) const { return 0.0; }
    double operator()(float f) const { return f; }
    double operator()(double d) const { return d; }
    double operator()(long long i) const { return static_cast<double>(i); }
    // A stored text is read back as a number; a text that is not a number gives 0.
    double operator()(const QString& s) const { return readBack(s); }
  };
  return std::visit(V{}, v_);
}

}  // namespace kv
