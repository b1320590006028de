#pragma once
// State of the fraction drill window 分数: the six-cell grid of stacked fractions (captions and
// visibility of its labels and bars, the text boxes T), the heading printed on the window
// surface, and the window-level arrays that last for the whole run.  Commands are plain
// functions over this state and the ports, so every text is testable without a display.
#include "platform/dialogs.h"
#include "core/itemvalue.h"
#include "core/menus.h"
#include "core/random.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace kv {

// The labels of one cell, left to right: o, a/b, c, d/e, f, g/h, i, j/k, L, m/n.
enum class Lbl { o, a, b, c, d, e, f, g, h, i, j, k, L, m, n };
inline constexpr int kLabelCount = 15;
inline constexpr int kCellCount = 6;

struct GridLabel {
  QString caption;
  bool visible = false;
};

struct GridCell {
  QString T;                                   // the cell's text box
  std::array<GridLabel, kLabelCount> labels{};
  std::array<bool, 6> bars{};                  // Line1 .. Line5 at indices 1 .. 5

  GridLabel& operator[](Lbl l) { return labels[static_cast<size_t>(l)]; }
  const GridLabel& operator[](Lbl l) const { return labels[static_cast<size_t>(l)]; }
};

// Seven elements: element i belongs to cell i, element 6 to no cell.
using CellArray = std::array<ItemValue, 7>;

// Prints the window's image, one page per copy; false when printing failed.
class WindowPrinter {
public:
  virtual ~WindowPrinter() = default;
  virtual bool printPages(int copies) = 0;
  // Where the pages went when they went to a file (empty for a printer).
  virtual QString destination() const { return {}; }
};

struct FractionPorts {
  RandomSource& rnd;
  DialogPort& dlg;
  WindowPrinter* printer = nullptr;
};

class 分数 {
public:
  std::array<GridCell, kCellCount> cells{};
  // The text printed on the window surface (the command's heading).
  QString surfaceText;

  // Window-level arrays: rawDraw[1..8], fracNum[1..4], fracDen[1..4] (index 0 unused, so the
  // numbers read as the field names).
  std::array<CellArray, 9> rawDraw{};
  std::array<CellArray, 5> fracNum{};
  std::array<CellArray, 5> fracDen{};
  CellArray cellProblemNo{};
  CellArray cellProblemType{};
  CellArray cellAnswerNum{};
  // The 出题 command (its menu control) whose problems the grid shows: empty while the grid is as
  // loading leaves it, kDrawing from the start of a drawing until every cell is filled.  A reveal
  // answers only the problems of its own topic, never stale labels of another one.
  QString filledBy;
  // What 复杂问题 出题 last put in each cell (bank number and box text), so that its 求解 answers
  // only the bank problems still shown there.
  struct BankCells {
    std::array<int, kCellCount> number{};
    std::array<QString, kCellCount> text{};
  } bankCells;

  // The grid as the window's loading leaves it: only the empty text boxes; the arrays keep their
  // values.
  void resetGrid();
  // GridDrill steps 1 to 3: clear the surface, print the heading, hide every label and bar of
  // every cell, empty o and T.
  void beginDrill(const QString& heading);
  // Shows one bar and its numerator, denominator and sign label of every cell (slot 3: Line3,
  // f, g, h).
  void reveal(int slot);

  static 分数& defaultWindow();
};

// Sign label before fraction slot 1..5 (slot 1 has none: o) and the numerator/denominator.
Lbl signBefore(int slot);
Lbl numeratorOf(int slot);
Lbl denominatorOf(int slot);
// The other way round: the fraction slot (1..5) a numerator or denominator label belongs to, 0 for
// a sign label; and whether a label is a numerator.
int slotOf(Lbl l);
bool isNumerator(Lbl l);

inline const QString kDrawing = QStringLiteral("*");
inline const QString kFractionCaption = QStringLiteral("分数出题自动化");

using FractionCommand = std::function<void(分数&, FractionPorts&)>;

// Commands by menu control name (`lkbm`, `试题计算`, ...).  A menu item without a command stands
// disabled; a control bound twice is refused (see CommandTable).
class FractionCommands {
public:
  static FractionCommands& instance();
  // False, with the first binding kept, when the control has a command already.
  bool add(const QString& control, FractionCommand cmd) { return table_.add(control, std::move(cmd)); }
  bool has(const QString& control) const { return table_.has(control); }
  bool run(const QString& control, 分数& w, FractionPorts& ports) const;
  // Whether a menu node stands enabled: an item with a command; a submenu always does.
  bool enabled(const MenuNode& node) const { return !node.children.empty() || has(node.control); }
  // The controls bound, and those someone tried to bind a second time.
  QStringList controls() const { return table_.controls(); }
  const QStringList& refused() const { return table_.refused(); }

private:
  CommandTable<FractionCommand> table_;
};

using FractionMenuNode = MenuNode;
// The eight top-level items in order.
const std::vector<FractionMenuNode>& fractionMenuTree();

// 打印试题: asks for a number of copies and prints the window's image that many times.
void 打印试题_Click(分数& w, FractionPorts& p);
inline const QString kPrintPrompt = QStringLiteral("输入打印数");
inline constexpr int kMaxCopies = 99;

// Registers the commands this folder builds.
void registerOneStepDrills(FractionCommands& commands);
void registerFractionCalculator(FractionCommands& commands);
void registerFractionPrint(FractionCommands& commands);
void registerFractionDrills(FractionCommands& commands);  // two-step to general word problems

}  // namespace kv
