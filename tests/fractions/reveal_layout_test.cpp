// The revealed answers of 分数 under the offscreen platform: every label, as wide as its text in
// the size it is drawn at, keeps clear of every other thing of its row and of the divider between
// the columns, over many draws of every drill.
#include "drillsupport.h"
#include "fractions/fractionview.h"
#include "fractions/gridlayout.h"
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace kv::test {
namespace {

struct Extent {
  double left, right;
  int element;  // labels of one fraction share an element
  QString what;
};

class RevealLayout : public DrillFixture {
protected:
  // Checks every cell of the grid as the surface would draw it now.
  void expectClear(const char* drill, int draw) {
    FractionSurface surface(w);
    const double perTwip = twipsToPixels(&surface, 1);
    const double divider = kDividerX * perTwip;
    for (int i = 0; i < kCellCount; ++i) {
      const CellPlacement placed = placeCell(w.cells[static_cast<size_t>(i)], i, perTwip, labelWidth(&surface));
      std::vector<Extent> row;
      for (const PlacedLabel& l : placed.labels) {
        // Measured anew, in the size the label is drawn at, around the label's centre.
        const double width = QFontMetricsF(songFont(l.points), &surface).horizontalAdvance(l.caption);
        const double centre = l.rect.center().x();
        const int slot = slotOf(l.label);
        row.push_back({centre - width / 2, centre + width / 2, slot > 0 ? slot : 10 + static_cast<int>(l.label),
                       l.caption});
        EXPECT_GE(l.points, 6.0) << drill << " draw " << draw << " cell " << i << ' ' << l.caption.toStdString();
      }
      for (const PlacedBar& b : placed.bars) row.push_back({b.from, b.to, b.slot, QStringLiteral("bar")});
      for (std::size_t a = 0; a < row.size(); ++a) {
        const Extent& e = row[a];
        const std::string where = std::string(drill) + " draw " + std::to_string(draw) + " cell " + std::to_string(i) +
                                  " " + e.what.toStdString();
        // The design's last bar of the left column reaches the divider; no text may.
        const bool bar = e.what == QStringLiteral("bar");
        if (i % 2 == 0) {
          EXPECT_TRUE(bar ? e.right <= divider : e.right < divider) << where << " crosses the divider " << e.right;
        } else {
          EXPECT_TRUE(bar ? e.left >= divider : e.left > divider) << where << " crosses the divider " << e.left;
        }
        for (std::size_t b = a + 1; b < row.size(); ++b) {
          const Extent& f = row[b];
          if (e.element == f.element) continue;
          EXPECT_TRUE(e.right <= f.left || f.right <= e.left)
              << where << " covers " << f.what.toStdString() << " [" << e.left << ", " << e.right << "] ["
              << f.left << ", " << f.right << "]";
        }
      }
    }
  }
};

TEST_F(RevealLayout, NoRevealedAnswerCoversItsNeighboursOrTheDivider) {
  struct Drill {
    const char* draw;
    const char* reveal;
  };
  const Drill drills[] = {{"lkbm", "lkyt"}, {"tibm", "tiyt"}, {"bibm", "biyt"}, {"mxbm", "mxyt"}, {"nxbm", "nxyt"},
                          {"rkbm", "rkyt"}, {"ifbm", "ifyt"}, {"idbm", "idyt"}, {"twbm", "twyt"}, {"asbm", "asfq"},
                          {"xwbm", "xwfq"}};
  for (const Drill& d : drills)
    for (int draw = 0; draw < 25; ++draw) {
      run(d.draw);
      run(d.reveal);
      expectClear(d.reveal, draw);
      if (HasFailure()) return;
    }
}

// The shortcut drill writes a mixed number as "＝" and its whole part in the sign label before
// the fraction; long whole parts and equations' "解X＝" in every cell of both columns.
TEST_F(RevealLayout, MixedNumbersAndSolvedForSignsStayClear) {
  run("twbm");
  run("twyt");
  for (const char* sign : {"＝18", "＝1234", "解X＝"}) {
    for (GridCell& c : w.cells) {
      c[Lbl::f] = {QString::fromUtf8(sign), true};
      c[Lbl::g] = {QStringLiteral("9"), true};
      c[Lbl::h] = {QStringLiteral("28"), true};
      c[Lbl::d] = {QStringLiteral("125"), true};
      c[Lbl::e] = {QStringLiteral("7"), true};
      c.bars[2] = c.bars[3] = true;
    }
    expectClear(sign, 0);
  }
}

TEST_F(RevealLayout, ShortAnswersKeepTheirDesignSize) {
  run("lkbm");
  run("lkyt");
  FractionSurface surface(w);
  const CellPlacement placed = placeCell(w.cells[0], 0, twipsToPixels(&surface, 1), labelWidth(&surface));
  for (const PlacedLabel& l : placed.labels)
    if (l.caption.size() <= 2) {
      EXPECT_EQ(l.points, kLabelPoints) << l.caption.toStdString();
    }
}

}  // namespace
}  // namespace kv::test
