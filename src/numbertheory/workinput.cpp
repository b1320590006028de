#include "numbertheory/workinput.h"

namespace kv {
namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A plain loop over the UTF-16 units: numbers of a million digits are checked on every 计算.
bool allDigits(QStringView s) {
  if (s.isEmpty()) return false;
  const char16_t* p = s.utf16();
  bool ok = true;
  for (qsizetype i = 0, n = s.size(); i < n; ++i) ok &= static_cast<char16_t>(p[i] - u'0') <= 9;
  return ok;
}

}  // namespace

WholeText readWhole(const QString& typed, const QString& role, int maxDigits, bool leadingZeros) {
  WholeText r;
  r.digits = typed.trimmed();
  // Built only for a refusal: a well-formed number costs no more than its digit check.
  auto again = [&role] { return QStringLiteral("请重新输入") + role + QStringLiteral("！"); };
  const QString& s = r.digits;
  if (s.isEmpty()) {
    r.refusal = QStringLiteral("请输入") + role + QStringLiteral("！");
  } else if (!allDigits(s)) {
    const int dot = static_cast<int>(s.indexOf(u'.'));
    if (s.startsWith(u'-') && s.size() > 1 && isDigit(s[1]))
      r.refusal = again() + role + QStringLiteral("不能是负数。");
    else if (dot >= 0 && allDigits(QStringView(s).left(dot)) && allDigits(QStringView(s).mid(dot + 1)))
      r.refusal = again() + role + QStringLiteral("不能是小数。");
    else
      r.refusal = again() + role + QStringLiteral("只能由数字0～9组成，不能有空格或其他符号。");
  } else if (!leadingZeros && s.size() > 1 && s[0] == u'0') {
    r.refusal = again() + role + QStringLiteral("的最高位不能是0。");
  } else if (s.size() > maxDigits) {
    r.refusal = again() + role + QStringLiteral("不能超过") + QString::number(maxDigits) + QStringLiteral("位。");
  }
  return r;
}

SmallWhole readSmallWhole(const QString& typed, const QString& role) {
  const WholeText w = readWhole(typed, role, kMaxSmallDigits);
  SmallWhole r{w.digits, 0, w.refusal};
  if (r.ok()) r.value = w.digits.toULongLong();
  return r;
}

}  // namespace kv
