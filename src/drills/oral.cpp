#include "drills/oral.h"

#include "platform/appstate.h"

namespace kv {
namespace {

const QString kOralHeading = QStringLiteral("口算下面各题");

// A drawn number divided by M, re-rounded through a pattern with `decimals` places: the
// single-precision quotient formatted keeps its zeros as text.
QString formattedQuotient(long long d, float m, int decimals) {
  return fixedTextSingle(static_cast<float>(d) / m, decimals);
}
// ... and read back as a double it drops them.
double readBackQuotient(long long d, float m, int decimals) { return readBack(formattedQuotient(d, m, decimals)); }

}  // namespace

void likt_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 20;
  w.append(kOralHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 8, 2) * 10000))
                            : ItemValue(readBackQuotient(draw(p.rnd, 900, 100), 100.0f, 2));
  w.lineBreak();
  for (int i = 1; i <= n; ++i)
    w.itemNum[2][i] = ItemValue(static_cast<float>(whole ? draw(p.rnd, 90, 10) * 1000 : draw(p.rnd, 90, 10)));
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    // Single plus single stays single; a double operand makes the sum double.
    w.itemNum[3][i] = whole ? ItemValue(a.single() + b.single()) : ItemValue(a.number() + b.single());
    const QString text = b.text() + QStringLiteral("+") + a.text() + QStringLiteral("＝");
    w.itemText[1][i] = text;
    w.append(padTo(text, 21));
  }
  w.closeProblems(ProblemClose::P2);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    const QString c = w.itemNum[3][i].text();
    w.append(w.itemText[1][i].text() + c + blanks(13 - static_cast<int>(c.size())));
  }
  w.closeKey(KeyClose::K1);
}

void uikt_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 20;
  w.append(kOralHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = ItemValue(static_cast<float>(whole ? draw(p.rnd, 8, 2) * 10000 : draw(p.rnd, 8, 2)));
  w.lineBreak();
  for (int i = 1; i <= n; ++i)
    w.itemNum[2][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 90, 10) * 1000))
                            : ItemValue(readBackQuotient(draw(p.rnd, 900, 100), 100.0f, 2));
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    w.itemNum[3][i] = whole ? ItemValue(a.single() + b.single()) : ItemValue(a.single() + b.number());
    const QString text = w.itemNum[3][i].text() + QStringLiteral("－") + a.text() + QStringLiteral("＝");
    w.itemText[1][i] = text;
    w.append(text + blanks(29 - b.length() - static_cast<int>(text.size())));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i)
    w.append(w.itemText[1][i].text() + w.itemNum[2][i].text() + blanks(18 - w.itemNum[3][i].length()));
  w.closeKey(KeyClose::K1);
}

void tikt_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 20;
  w.append(kOralHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 8, 2) * 10))
                            : ItemValue(formattedQuotient(draw(p.rnd, 8, 2), 10.0f, 1));
  w.lineBreak();
  for (int i = 1; i <= n; ++i)
    w.itemNum[2][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 90, 10) * 10))
                            : ItemValue(formattedQuotient(draw(p.rnd, 90, 10), 10.0f, 1));
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    // Single times single is single; text operands are read as doubles.
    w.itemNum[3][i] = whole ? readBack(fixedTextSingle(a.single() * b.single(), 2))
                            : roundThrough(a.number() * b.number(), 2);
    const QString text = b.text() + QStringLiteral("×") + a.text() + QStringLiteral("＝");
    w.itemText[1][i] = text;
    w.append(padTo(text, 20));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    const QString c = w.itemNum[3][i].text();
    w.append(w.itemText[1][i].text() + c + blanks(13 - static_cast<int>(c.size())));
  }
  w.closeKey(KeyClose::K1);
}

void bikt_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 50;
  // The dividend as the problem shows it: two decimals in decimal mode, a whole number otherwise.
  auto dividendText = [whole](double c) { return whole ? doubleText(c) : fixedText(c, 2); };
  auto product = [whole](const ItemValue& a, const ItemValue& b) {
    return whole ? static_cast<double>(a.single() * b.single()) : a.number() * b.number();
  };
  w.append(kOralHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 9, 2) * 10))
                            : ItemValue(formattedQuotient(draw(p.rnd, 9, 2), 10.0f, 1));
  w.lineBreak();
  for (int i = 1; i <= n; ++i)
    w.itemNum[2][i] = whole ? ItemValue(static_cast<float>(draw(p.rnd, 90, 10)))
                            : ItemValue(singleText(static_cast<float>(draw(p.rnd, 90, 10)) / 10.0f));
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    const double prod = product(a, b);
    w.itemNum[3][i] = whole ? fixedTextSingle(static_cast<float>(prod), 2) : fixedText(prod, 2);
    const double c = w.itemNum[3][i].number();
    if (!(c > 0 && c < 1000)) continue;
    const QString text = dividendText(c) + QStringLiteral("÷") + a.text() + QStringLiteral("＝");
    w.itemText[1][i] = text;
    w.append(padTo(text, 25));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    const ItemValue& a = w.itemNum[1][i];
    const ItemValue& b = w.itemNum[2][i];
    const double c = product(a, b);
    if (!(c < 1000)) continue;
    const QString text = dividendText(c) + QStringLiteral("÷") + a.text() + QStringLiteral("＝");
    w.itemText[1][i] = text;
    w.append(text + b.text() + blanks(24 - b.length() - static_cast<int>(text.size())));
  }
  w.closeKey(KeyClose::K2);
}

void registerOralDrills(ExerciseCommands& commands) {
  commands.add(QStringLiteral("likt"), likt_Click);
  commands.add(QStringLiteral("uikt"), uikt_Click);
  commands.add(QStringLiteral("tikt"), tikt_Click);
  commands.add(QStringLiteral("bikt"), bikt_Click);
}

}  // namespace kv
