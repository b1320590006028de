#include "drillsupport.h"

namespace kv {
namespace {

struct Topic {
  std::vector<const char*> makes;
  std::vector<const char*> reveals;
};

// Each reveal answers the drawings of its own topic.
const std::vector<Topic>& topics() {
  static const std::vector<Topic> t{
      {{"lkbm", "uibm", "tibm", "bibm", "vibm"}, {"lkyt", "uiyt", "tiyt", "biyt", "viyt"}},
      {{"mxbm", "nxbm", "rkbm"}, {"mxyt", "nxyt", "rkyt"}},
      {{"ifbm", "idbm"}, {"ifyt", "idyt"}},
      {{"twbm"}, {"twyt"}},
      {{"asbm"}, {"asfq"}},
      {{"xwbm"}, {"xwfq"}},
      {{"aubm"}, {"aufq"}},
      {{"gubm"}, {"gufq"}},
  };
  return t;
}

const Topic* topicOf(const char* control) {
  for (const Topic& t : topics()) {
    for (const char* c : t.makes)
      if (std::string(c) == control) return &t;
    for (const char* c : t.reveals)
      if (std::string(c) == control) return &t;
  }
  return nullptr;
}

bool isMake(const char* control) {
  for (const Topic& t : topics())
    for (const char* c : t.makes)
      if (std::string(c) == control) return true;
  return false;
}

std::vector<const char*> allCommands() {
  std::vector<const char*> all;
  for (const Topic& t : topics()) {
    all.insert(all.end(), t.makes.begin(), t.makes.end());
    all.insert(all.end(), t.reveals.begin(), t.reveals.end());
  }
  return all;
}

// No number stands visible in the grid (a sign alone, as an equals sign, is no answer).
bool noNumberShown(const 分数& w) {
  for (const GridCell& c : w.cells)
    for (int slot = 1; slot <= 5; ++slot)
      for (Lbl l : {numeratorOf(slot), denominatorOf(slot)})
        if (c[l].visible && !c[l].caption.isEmpty()) return false;
  return true;
}

class CrossCommands : public test::DrillFixture {
protected:
  // Every pair of commands, in both orders, on a window that is fresh or that every topic has
  // already drawn and revealed (so stale captions stand behind hidden labels).
  void pairs(bool primed) {
    for (const char* first : allCommands()) {
      for (const char* second : allCommands()) {
        SCOPED_TRACE(std::string(first) + " then " + second + (primed ? " (primed)" : ""));
        w = 分数{};
        if (primed) {
          for (const Topic& t : topics()) {
            run(t.makes.front());
            run(t.reveals.front());
          }
          w.resetGrid();
          w.beginDrill(QString());  // another command's drawing (say, one of the bank) took the grid
        }
        EXPECT_NO_THROW(run(first));
        if (!isMake(first)) {
          EXPECT_TRUE(noNumberShown(w));
        }
        const QString before = test::gridDump(w);
        EXPECT_NO_THROW(run(second));
        if (isMake(second)) continue;
        const bool own = isMake(first) && topicOf(first) == topicOf(second);
        if (!own) {
          if (isMake(first)) {
            EXPECT_EQ(test::gridDump(w), before);  // another topic's problems: no answer
          } else {
            EXPECT_TRUE(noNumberShown(w));
          }
        }
      }
    }
    EXPECT_TRUE(dlg.messages.isEmpty());
  }
};

TEST_F(CrossCommands, FreshWindow) { pairs(false); }
TEST_F(CrossCommands, WindowWithStaleCaptions) { pairs(true); }

// Closing and reopening brings the grid back to its loading state: a reveal then shows no answer
// of the problems drawn before, though the arrays keep their numbers.
TEST_F(CrossCommands, ReopenedWindowShowsNoOldAnswer) {
  for (const Topic& t : topics()) {
    run(t.makes.front());
    w.resetGrid();
    for (const char* r : t.reveals) {
      run(r);
      EXPECT_TRUE(noNumberShown(w)) << r;
    }
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A source stuck on one value: no draw is ever acceptable.
class StuckRandom final : public RandomSource {
public:
  double next() override { return 0.0; }
  void reseed() override {}
};

// A drawing that never finds an acceptable draw stops at the redraw cap with a message instead of
// hanging, and its reveal then shows nothing.
TEST(RedrawCap, EveryDrawingStopsWithAMessage) {
  registerOneStepDrills(FractionCommands::instance());
  registerFractionDrills(FractionCommands::instance());
  for (const Topic& t : topics()) {
    for (const char* make : t.makes) {
      SCOPED_TRACE(make);
      分数 w;
      StuckRandom rnd;
      test::ScriptedDialogs dlg;
      FractionPorts ports{rnd, dlg};
      ASSERT_TRUE(FractionCommands::instance().run(QString::fromUtf8(make), w, ports));
      EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("内部错误：随机抽取的数据多次不合要求，本次出题已取消。")});
      const QString before = test::gridDump(w);
      for (const char* r : t.reveals) ASSERT_TRUE(FractionCommands::instance().run(QString::fromUtf8(r), w, ports));
      EXPECT_EQ(test::gridDump(w), before);
    }
  }
}

}  // namespace
}  // namespace kv
