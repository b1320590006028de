#include "fractions/bank.h"

#include <QFile>
#include <QStringList>
#include <cmath>

namespace kv {
namespace {

// The table is compiled into the program as a resource (UTF-8, one entry per line:
// number, text, answer and the solution the tests check, separated by tabs; lines beginning
// with "#" are notes).  A damaged table is a build fault: the tests read every entry.
std::vector<BankProblem> loadBank() {
  std::vector<BankProblem> bank;
  QFile f(QStringLiteral(":/fractions/bank.tsv"));
  if (!f.open(QIODevice::ReadOnly)) return bank;
  const QString all = QString::fromUtf8(f.readAll());
  for (const QString& line : all.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(u'#')) continue;
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 3) continue;
    bool ok = false;
    const int n = fields[0].toInt(&ok);
    if (!ok || n != static_cast<int>(bank.size()) + 1) continue;  // numbered without a gap
    bank.push_back({n, fields[1], fields[2]});
  }
  return bank;
}

const BankProblem* entry(int n) {
  const auto& bank = fractionProblemBank();
  if (n < 1 || n > static_cast<int>(bank.size())) return nullptr;
  return &bank[static_cast<size_t>(n - 1)];
}

}  // namespace

const std::vector<BankProblem>& fractionProblemBank() {
  static const std::vector<BankProblem> bank = loadBank();
  return bank;
}

QString bankProblemText(int n) {
  const BankProblem* e = entry(n);
  return e ? e->text : QString();
}

QString bankAnswerText(int n) {
  const BankProblem* e = entry(n);
  return e ? e->answer : QString();
}

int bankNumberIn(const ItemValue& slot, int limit) {
  if (slot.isEmpty()) return 0;
  const double v = slot.number();
  if (!std::isfinite(v) || v < 1 || v > limit || v != std::floor(v)) return 0;
  return static_cast<int>(v);
}

std::vector<int> drawDistinctProblems(RandomSource& rnd, int count, int limit) {
  std::vector<int> drawn;
  if (count < 1 || limit < 1) return drawn;
  if (count > limit) count = limit;
  drawn.reserve(static_cast<size_t>(count));
  // Numbers not yet taken, in increasing order; a position draws an index into them.  Drawing
  // again on a repeat would end on each untaken number with the same chance.
  std::vector<int> free(static_cast<size_t>(limit));
  for (int k = 0; k < limit; ++k) free[static_cast<size_t>(k)] = k + 1;
  for (int p = 0; p < count; ++p) {
    const long long idx = draw(rnd, static_cast<long long>(free.size()), 0);
    drawn.push_back(free[static_cast<size_t>(idx)]);
    free.erase(free.begin() + idx);
  }
  return drawn;
}

}  // namespace kv
