#pragma once
#include "exercise/exercise.h"

namespace kv {

// Oral-calculation drills of 出题 > 计算题: one per operation.
void likt_Click(自动出题& w, Ports& p);  // addition
void uikt_Click(自动出题& w, Ports& p);  // subtraction
void tikt_Click(自动出题& w, Ports& p);  // multiplication
void bikt_Click(自动出题& w, Ports& p);  // division

}  // namespace kv
