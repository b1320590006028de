#pragma once
// Single-operation drills beyond the oral ones, the pattern drills and the equation drills of
// 出题 > 计算题.  Each is a command of the window over its state and the two ports.
#include "exercise/exercise.h"

namespace kv {

// 估算
void liwt_Click(自动出题& w, Ports& p);
void uiwt_Click(自动出题& w, Ports& p);
void tiwt_Click(自动出题& w, Ports& p);
void biwd_Click(自动出题& w, Ports& p);
// 笔算
void litt_Click(自动出题& w, Ports& p);
void uitt_Click(自动出题& w, Ports& p);
void titt_Click(自动出题& w, Ports& p);
void bitt0_Click(自动出题& w, Ports& p);
// 简算1
void litt1_Click(自动出题& w, Ports& p);
void uitt1_Click(自动出题& w, Ports& p);
void titt1_Click(自动出题& w, Ports& p);
void bitt1_Click(自动出题& w, Ports& p);
// 简算2
void litt2_Click(自动出题& w, Ports& p);
void uitt2_Click(自动出题& w, Ports& p);
void titt2_Click(自动出题& w, Ports& p);
void bitt2_Click(自动出题& w, Ports& p);
// 积的规律, 商的规律
void trft_Click(自动出题& w, Ports& p);
void urft_Click(自动出题& w, Ports& p);
// 解方程 of each operation
void liqyt_Click(自动出题& w, Ports& p);
void uiqet_Click(自动出题& w, Ports& p);
void tiqyt_Click(自动出题& w, Ports& p);
void biqyt_Click(自动出题& w, Ports& p);
// 混算1 > 解方程1 .. 解方程4
void itqyt1_Click(自动出题& w, Ports& p);
void itqyt2_Click(自动出题& w, Ports& p);
void itqyt3_Click(自动出题& w, Ports& p);
void itqyt4_Click(自动出题& w, Ports& p);

}  // namespace kv
