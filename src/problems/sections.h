#pragma once
// The 应用题 and 文字题 commands of 自动出题 and the solution block they print.
#include "exercise/exercise.h"
#include "core/redrawcap.h"
#include "problems/wordproblems.h"

#include <functional>
#include <stdexcept>

namespace kv {

// A redraw loop that reached kRedrawCap: an internal error, reported to the user.
class RedrawCapReached : public std::runtime_error {
public:
  RedrawCapReached() : std::runtime_error("redraw cap reached") {}
};

// Runs a command body; a redraw loop that reached its cap leaves the document as it was and the
// user is told.
void runGuarded(自动出题& w, Ports& p, const std::function<void()>& body);

// The numbers of problem i as the builders receive them, kind in w11.
WordArgs problemArgs(const 自动出题& w, int i, int kind);

// Number draws of problem i (writing the window's number arrays at element i).
void standardDraw(自动出题& w, RandomSource& rnd, int i, bool whole);
void averageDraw(自动出题& w, RandomSource& rnd, int i, bool whole);
void hardDraw(自动出题& w, RandomSource& rnd, int i, bool whole);
void verbalDraw(自动出题& w, RandomSource& rnd, int i, bool whole);

// Appends the block "解：" with the numbered solution lines of itemText2 elements 1..5.
void yfth(自动出题& w);

// 应用题
void ttuj_Click(自动出题& w, Ports& p);  // 行程问题
void atuj_Click(自动出题& w, Ports& p);  // 工程问题
void mtuj_Click(自动出题& w, Ports& p);  // 购物问题
void jguj_Click(自动出题& w, Ports& p);  // 归一问题
void gfuj_Click(自动出题& w, Ports& p);  // 平均问题
void wouj_Click(自动出题& w, Ports& p);  // 倍数问题
void cwjg_Click(自动出题& w, Ports& p);  // 疑难杂题
void xwuj_Click(自动出题& w, Ports& p);  // 综合问题
// 文字题
void ypjg_Click(自动出题& w, Ports& p);

}  // namespace kv
