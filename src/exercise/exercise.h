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

// docText: the whole document; generators only append to it.
class 自动出题 : public DocumentText {
public:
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

// The signs the drills write between numbers.
inline const QString kPlus = QStringLiteral("+");
inline const QString kMinus = QStringLiteral("－");
inline const QString kDivide = QStringLiteral("÷");
inline const QString kEquals = QStringLiteral("＝");

inline const QString kKeyHeading = QStringLiteral("参考答案");
inline const QString kAskCalculate = QStringLiteral("计算吗？");
inline const QString kAskSolve = QStringLiteral("求解吗？");

// A generator command of the window: run by its menu item on the window whose menu was used.
using ExerciseCommand = std::function<void(自动出题&, Ports&)>;

// Generator commands by menu control name (`likt`, `thjg`, ...).  A menu item without a command
// stands disabled.
class ExerciseCommands {
public:
  static ExerciseCommands& instance();
  void add(const QString& control, ExerciseCommand cmd);
  // Adds a table of commands by control name, in order.
  void addAll(std::initializer_list<std::pair<QString, ExerciseCommand>> table);
  const ExerciseCommand* find(const QString& control) const;
  bool has(const QString& control) const { return find(control) != nullptr; }
  // Runs a command; false when the control has none.
  bool run(const QString& control, 自动出题& w, Ports& ports) const;
  // Whether a menu node stands enabled: an item with a command, a submenu with any.
  bool enabled(const MenuNode& node) const;

private:
  std::map<QString, ExerciseCommand> commands_;
};

// The 出题 menu of the window, in order.
const MenuNode& exerciseMenuTree();
// The top-level 算题 item.
const MenuNode& calculatorMenuItem();

// Caption the window's loading gives, by number mode; empty when the mode is neither "整数" nor
// "小数" (the window then keeps its designed caption).
QString exerciseLoadCaption(NumberMode mode);
inline const QString kExerciseDesignCaption = QStringLiteral("整数、小数出题自动化");

}  // namespace kv
