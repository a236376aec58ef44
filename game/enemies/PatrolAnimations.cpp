/*
 * Turns the patrol animation names into ids by searching the game's name table, and reads those
 * ids back with a bounds check. The caller owns the id table and must fill it before looking
 * anything up.
 */
#include "game/enemies/PatrolAnimations.h"

#include <cstring>

#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"

namespace {

// Both name arrays are indexed by EPatrolAnim, so their order must follow the enum.
constexpr const char* kMain[PATROLANIM_COUNT] = {"breathe", "walk", "run",          "attack",
                                                 "hit",     "dead", "attack_start", "blown"};
// Walk and run share one animation here, as do hit, dead and blown; the null entry becomes id 0.
constexpr const char* kAttachment[PATROLANIM_COUNT] = {"unibreathe", "unipedal", "unipedal", "uniattack",
                                                       "unifall",    "unifall",  nullptr,    "unifall"};

// The name's id from the table hashed at game start (its first row of that name), 0 when it has none.
uint32_t idOf(const char* name) {
  if (!name) return 0;
  for (int row = 0; row < CStringCRC::NOOF_STRINGS; ++row)
    if (std::strcmp(CStringCRC::s_strings[row], name) == 0) return g_globalData.m_aunFixedNameCRCs[row];
  return 0;
}

}  // namespace

void PatrolCreateAnimLookups(uint32_t* table, bool attachment) {
  const char* const* names = attachment ? kAttachment : kMain;
  for (int i = 0; i < PATROLANIM_COUNT; ++i) table[i] = idOf(names[i]);
}

uint32_t PatrolFallAnimId() { return idOf(kAttachment[PATROLANIM_HIT]); }

uint32_t PatrolAnimId(const uint32_t* table, int32_t index) {
  if (!table || index < 0 || index >= PATROLANIM_COUNT) return 0;
  return table[index];
}
