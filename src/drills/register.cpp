// The command tables of the drill families, by menu control name.
#include "drills/register.h"

#include "drills/arith.h"
#include "drills/mixed.h"
#include "drills/oral.h"

namespace kv {

namespace {

// Every drill family's table has this one shape: a menu control and its command.
struct DrillBinding {
  // The menu control's name as a UTF-16 literal; it becomes a QString only when it is registered.
  const char16_t* control;
  // The command that the control runs, called with the window and its ports.
  void (*command)(自动出题&, Ports&);
};

// N is deduced from the array, so every table is passed whole without a separate count.
template <std::size_t N>
void addAll(ExerciseCommands& commands, const DrillBinding (&bindings)[N]) {
  // Adds the bindings in table order, one add call for each.
  for (const DrillBinding& b : bindings) commands.add(QString::fromUtf16(b.control), b.command);
}

}  // namespace

// Registers the four oral drills, addition through division.
void registerOralDrills(ExerciseCommands& commands) {
  // The static constexpr table is fixed at compile time and outlives each call, so its string
  // pointers stay valid while they are converted.
  static constexpr DrillBinding bindings[] = {
      {u"likt", likt_Click}, {u"uikt", uikt_Click}, {u"tikt", tikt_Click}, {u"bikt", bikt_Click},
  };
  addAll(commands, bindings);
}

// Each entry pairs a control name with the function of the same stem, so a new drill needs both
// its function and a row here.
void registerArithmeticDrills(ExerciseCommands& commands) {
  static constexpr DrillBinding bindings[] = {
      {u"liwt", liwt_Click},     {u"uiwt", uiwt_Click},     {u"tiwt", tiwt_Click},     {u"biwd", biwd_Click},
      {u"litt", litt_Click},     {u"uitt", uitt_Click},     {u"titt", titt_Click},     {u"bitt0", bitt0_Click},
      {u"litt1", litt1_Click},   {u"uitt1", uitt1_Click},   {u"titt1", titt1_Click},   {u"bitt1", bitt1_Click},
      {u"litt2", litt2_Click},   {u"uitt2", uitt2_Click},   {u"titt2", titt2_Click},   {u"bitt2", bitt2_Click},
      {u"trft", trft_Click},     {u"urft", urft_Click},
      {u"liqyt", liqyt_Click},   {u"uiqet", uiqet_Click},   {u"tiqyt", tiqyt_Click},   {u"biqyt", biqyt_Click},
      {u"itqyt1", itqyt1_Click}, {u"itqyt2", itqyt2_Click}, {u"itqyt3", itqyt3_Click}, {u"itqyt4", itqyt4_Click},
  };
  addAll(commands, bindings);
}

// The step-calculation commands ghyt, fhyt and dhyt are registered among these rows.
void registerMixedDrills(ExerciseCommands& commands) {
  static constexpr DrillBinding bindings[] = {
      {u"mxft", mxft_Click},   {u"nxft", nxft_Click},   {u"nxft2", nxft2_Click}, {u"nxft1", nxft1_Click},
      {u"twyt1", twyt1_Click}, {u"rkft", rkft_Click},   {u"rkft1", rkft1_Click}, {u"rkft2", rkft2_Click},
      {u"rkft3", rkft3_Click}, {u"rkft4", rkft4_Click}, {u"ghyt", ghyt_Click},   {u"fhyt", fhyt_Click},
      {u"dhyt", dhyt_Click},   {u"utfp", utfp_Click},   {u"twyt", twyt_Click},   {u"thjg", thjg_Click},
  };
  addAll(commands, bindings);
}

}  // namespace kv
