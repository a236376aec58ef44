// The patrolling enemies' animation tables, and an index outside them.
#include <gtest/gtest.h>

#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"
#include "game/enemies/PatrolAnimations.h"
#include "kernel/crc.h"

namespace {

// Fills one lookup table for the enemy and one for its attachment, then checks each slot against
// the checksum of the expected name.
TEST(PatrolAnimations, TablesComeFromTheNameTableAndAnIndexOutsidePlaysNothing) {
  bkInitCRCTable();
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  struct Case {
    int index;
    const char* main;
    const char* attachment;  // null: none
  };
  // Row 6 has no attachment name, so its slot must hold 0 while the main table still has an id.
  const Case cases[] = {{0, "breathe", "unibreathe"}, {1, "walk", "unipedal"}, {2, "run", "unipedal"},
                        {3, "attack", "uniattack"},   {4, "hit", "unifall"},   {5, "dead", "unifall"},
                        {6, "attack_start", nullptr}, {7, "blown", "unifall"}};
  uint32_t main[PATROLANIM_COUNT], attachment[PATROLANIM_COUNT];
  PatrolCreateAnimLookups(main, false);
  PatrolCreateAnimLookups(attachment, true);
  for (const Case& c : cases) {
    EXPECT_EQ(PatrolAnimId(main, c.index), bkStringCRC(c.main, 0)) << c.main;
    EXPECT_EQ(PatrolAnimId(attachment, c.index), c.attachment ? bkStringCRC(c.attachment, 0) : 0u) << c.index;
  }
  // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
  // in an int.
  for (int bad : {-1, 8, 1000, -2147483647 - 1}) EXPECT_EQ(PatrolAnimId(main, bad), 0u) << bad;
  EXPECT_EQ(PatrolAnimId(nullptr, 0), 0u);
}

}  // namespace
