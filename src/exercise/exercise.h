#pragma once
// State and section layout of the exercise window 自动出题: the growing document, the item arrays
// that every generator reuses, and the steps every section shares.
#include "core/documenttext.h"
#include "platform/dialogs.h"
#include "core/itemvalue.h"
#include "core/menus.h"
#include "core/numbermode.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/signs.h"

#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace kv {

// What every generator command works through: the random source, the dialogs and the number
// mode the window read when the command started.
struct Ports {
  RandomSource& rnd;
  DialogPort& dlg;
  NumberMode mode = NumberMode::Other;
};

// Where the problem part's closing line break goes relative to showing the document.
enum class ProblemClose { P1, P2 };  // P1: break, then show; P2: show, then break
enum class KeyClose { K1, K2 };      // K1: break, then show; K2: show, then break

// docText: the sections the generators made for the document in the box; each command appends
// one, and showing it adds the new text where the box's document ends, so that what the teacher
// typed, inserted or opened stays where she put it.
class 自动出题 : public DocumentText {
public:
  自动出题() : DocumentText(BoxUse::Adds) {}

  // itemText[1] .. itemText[10] and itemNum[1] .. itemNum[15]; index 0 of the outer array is
  // unused so that the numbers read as the window's own field names.
  std::array<ItemArray, 11> itemText{};
  std::array<ItemArray, 16> itemNum{};

  // Section layout steps.
  void append(const QString& text) { docText += text; }
  void lineBreak() { docText += CRLF; }
  void closeProblems(ProblemClose order);
  void beginKey();  // "参考答案" and a line break
  void closeKey(KeyClose order);

  // The class's default window.
  static 自动出题& defaultWindow();

private:
  // Ends a problem or key part: a line break, then showing the document, or the other way round.
  void closePart(bool breakFirst);
};

// The pieces of a problem or key text joined.
inline QString joinText(std::initializer_list<QString> parts) {
  QString s;
  for (const QString& part : parts) s += part;
  return s;
}

// The equals sign the drills write in their questions (the others are in core/signs.h).
inline const QString kEquals = QStringLiteral("＝");

inline const QString kKeyHeading = QStringLiteral("参考答案");
inline const QString kAskCalculate = QStringLiteral("计算吗？");
inline const QString kAskSolve = QStringLiteral("求解吗？");

// A generator command of the window: run by its menu item on the window whose menu was used.
using ExerciseCommand = std::function<void(自动出题&, Ports&)>;

// One row of the window's command table: a menu control and the command it runs.
struct ExerciseBinding {
  const char16_t* control;
  void (*command)(自动出题&, Ports&);
};

// The window's command table: the command of each menu control (`likt`, `thjg`, ...), and the two
// menus whose controls it binds (the 算题 item and the 出题 tree).  Both come from one place, the
// table beside the menu trees in src/exercisemenu, which registration hands in.  A menu item without
// a command stands disabled; a control bound twice is refused (see CommandTable).
class ExerciseCommands {
public:
  static ExerciseCommands& instance();
  // False, with the first binding kept, when the control has a command already.
  bool add(const QString& control, ExerciseCommand cmd);
  // Binds every row; false when any of its controls was bound already.
  bool addAll(std::span<const ExerciseBinding> table);
  const ExerciseCommand* find(const QString& control) const { return table_.find(control); }
  bool has(const QString& control) const { return table_.has(control); }
  // Runs a command; false when the control has none.
  bool run(const QString& control, 自动出题& w, Ports& ports) const;
  // Whether a menu node stands enabled: an item with a command, a submenu with any.
  bool enabled(const MenuNode& node) const;
  // The controls bound, and those someone tried to bind a second time.
  QStringList controls() const { return table_.controls(); }
  const QStringList& refused() const { return table_.refused(); }

  // The menus the view builds: the top-level 算题 item and the 出题 tree.
  void setMenus(MenuNode calculator, MenuNode tree);
  const MenuNode& calculatorItem() const { return calculator_; }
  const MenuNode& menuTree() const { return tree_; }

private:
  CommandTable<ExerciseCommand> table_;
  MenuNode calculator_, tree_;
};

// Caption the window's loading gives, by number mode; empty when the mode is neither "整数" nor
// "小数" (the window then keeps its designed caption).
QString exerciseLoadCaption(NumberMode mode);
inline const QString kExerciseDesignCaption = QStringLiteral("整数、小数出题自动化");

}  // namespace kv
