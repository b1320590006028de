/*
 * Implements the section-closing steps and the command table of the exercise window. closePart
 * puts the line break before or after showing the document, as the order enum chooses.
 * ExerciseCommands wraps a CommandTable together with the two menus that registration hands in.
 * The view asks it which menu items stand enabled and runs their commands with the ports it
 * builds.
 */
#include "exercise/exercise.h"

namespace kv {

void 自动出题::closePart(bool breakFirst) {
  if (breakFirst) lineBreak();
  showDoc();
  if (!breakFirst) lineBreak();
}

void 自动出题::closeProblems(ProblemClose order) { closePart(order == ProblemClose::P1); }

void 自动出题::beginKey() {
  append(kKeyHeading);
  lineBreak();
}

void 自动出题::closeKey(KeyClose order) { closePart(order == KeyClose::K1); }

自动出题& 自动出题::defaultWindow() {
  static 自动出题 w;
  return w;
}

ExerciseCommands& ExerciseCommands::instance() {
  static ExerciseCommands c;
  return c;
}

bool ExerciseCommands::add(const QString& control, ExerciseCommand cmd) { return table_.add(control, std::move(cmd)); }

bool ExerciseCommands::addAll(std::span<const ExerciseBinding> table) {
  bool all = true;
  // The add call comes before the "&&", so a row that is refused does not stop the rows after it
  // from being bound; all only records that some row failed.
  for (const ExerciseBinding& b : table) all = add(QString::fromUtf16(b.control), b.command) && all;
  return all;
}

void ExerciseCommands::setMenus(MenuNode calculator, MenuNode tree) {
  calculator_ = std::move(calculator);
  tree_ = std::move(tree);
}

bool ExerciseCommands::run(const QString& control, 自动出题& w, Ports& ports) const {
  // An unbound control runs nothing and reports false.
  const ExerciseCommand* c = find(control);
  if (!c) return false;
  (*c)(w, ports);
  return true;
}

bool ExerciseCommands::enabled(const MenuNode& node) const {
  return anyCommand(node, [this](const QString& control) { return has(control); });
}

QString exerciseLoadCaption(NumberMode mode) {
  switch (mode) {
    case NumberMode::Whole: return kWholeModeText + QStringLiteral("出题自动化");
    case NumberMode::Decimal: return kDecimalModeText + QStringLiteral("出题自动化");
    case NumberMode::Other: break;
  }
  return {};
}

}  // namespace kv
