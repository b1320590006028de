#pragma once
// Names of parameterised cases made from what a case holds, so that a case keeps its name from
// build to build and `ctest -R` can pick it.  GoogleTest accepts only ASCII letters, digits and
// underscores: letters and digits stay, every other character becomes a word of its own (the
// signs spelled out, a full-width sign with "fw" before it, a blank "sp", anything else its code
// point), so that two texts that differ by one character keep different names.
#include <QString>

#include <cctype>
#include <initializer_list>
#include <string>

namespace kv::test {

inline std::string caseNamePart(const QString& text) {
  std::string out;
  auto word = [&out](const char* w) {
    if (!out.empty() && out.back() != '_') out += '_';
    out += w;
    out += '_';
  };
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 128 && (std::isalnum(static_cast<unsigned char>(u)) != 0)) {
      out += static_cast<char>(u);
      continue;
    }
    switch (u) {
      case u'+': word("plus"); break;
      case u'＋': word("fwplus"); break;
      case u'-': word("minus"); break;
      case u'－': word("fwminus"); break;
      case u'*': word("star"); break;
      case u'×': word("times"); break;
      case u':': word("colon"); break;
      case u'÷': word("div"); break;
      case u'/': word("over"); break;
      case u'=': word("eq"); break;
      case u'＝': word("fweq"); break;
      case u'.': word("pt"); break;
      case u'(': word("lp"); break;
      case u')': word("rp"); break;
      case u'[': word("lb"); break;
      case u']': word("rb"); break;
      case u' ': word("sp"); break;
      default: word(("u" + QString::number(u, 16).toUpper().toStdString()).c_str());
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? std::string("empty") : out;
}

// The parts' names joined by underscores.
inline std::string caseName(std::initializer_list<QString> parts) {
  std::string out;
  for (const QString& p : parts) {
    if (!out.empty()) out += '_';
    out += caseNamePart(p);
  }
  return out;
}

}  // namespace kv::test
