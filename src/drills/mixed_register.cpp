/*
 * Registers the mixed-operation drills under their control names by walking a table of name and
 * handler pairs into the exercise command list.
 */
#include "drills/mixed.h"
#include "drills/register.h"

namespace kv {

void registerMixedDrills(ExerciseCommands& commands) {
  const struct {
    const char16_t* control;
    void (*command)(自动出题&, Ports&);
  } table[] = {
      {u"mxft", mxft_Click},   {u"nxft", nxft_Click},   {u"nxft2", nxft2_Click}, {u"nxft1", nxft1_Click},
      {u"twyt1", twyt1_Click}, {u"rkft", rkft_Click},   {u"rkft1", rkft1_Click}, {u"rkft2", rkft2_Click},
      {u"rkft3", rkft3_Click}, {u"rkft4", rkft4_Click}, {u"ghyt", ghyt_Click},   {u"fhyt", fhyt_Click},
      {u"dhyt", dhyt_Click},   {u"utfp", utfp_Click},   {u"twyt", twyt_Click},   {u"thjg", thjg_Click},
  };
  // Each of the sixteen entries is added once, in table order.
  for (const auto& entry : table) commands.add(QString::fromUtf16(entry.control), entry.command);
}

}  // namespace kv
