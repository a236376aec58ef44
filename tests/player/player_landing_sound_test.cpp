// The Jump landing's sound: the first row of the player's footstep table,
// the entry of the surface the body last touched, following the player.
#include <cstring>

#include "game/core/CSFXManager.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
// The sound number shows where it was read from: 0x50000102 can only be row 1, surface 2, so a
// sound taken from the wrong row or entry fails the comparison.
constexpr uint32_t kSoundBase = 0x50000000u;  // row r, surface n: kSoundBase + 0x100 r + n

struct LandingSoundTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    for (int r = 0; r < FOOTSTEP_KINDS; ++r) {
      rows[r] = EntityClassFactory_FootStepSoundHeader();
      for (int n = 0; n < FOOTSTEP_SURFACES; ++n)
        fFootStepSoundHeaderSettings(rows[r])->entries[n].surfaceSound = kSoundBase + uint32_t(0x100 * r + n);
    }
    table.rows = rows;
    table.rowCount = FOOTSTEP_KINDS;
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);
    start();
    gameWorld->m_pxSFXManager = &sfx;
    // Both records start zeroed, so the surface a test sees comes only from the material it writes
    // to floorBody.
    std::memset(&floorBody, 0, sizeof floorBody);
    std::memset(&contact, 0, sizeof contact);
    contact.bodyA = snivvet->body;
    contact.bodyB = &floorBody;
  }
  void TearDown() override {
    // The body, the settings and the world hold plain pointers to this fixture's members, so they
    // are cleared before the rows are destroyed and the base tears down. The null checks cover a
    // set-up that stopped before there was a player.
    if (snivvet && snivvet->body) snivvet->body->groundContact = nullptr;
    if (TECCharacterParameters* s = snivvet ? snivvet->CharacterSettings() : nullptr) s->footstepSoundNode.node = nullptr;
    gameWorld->m_pxSFXManager = nullptr;
    table.rows = nullptr;
    table.rowCount = 0;
    for (CFEntityClass* c : rows) fDestroyEntityClass(c);
    PlayerWorldTest::TearDown();
  }
  /// A jump's landing on `touched` (null: no contact); the jump's impulse clears the body's contact first.
  void land(_TBSimulationContact* touched) {
    // Going through Move gives each call a fresh entry into Jump, since the landing before it only
    // requested Move.
    enter(&snivvet->states.Move);
    enter(&snivvet->states.Jump);
    snivvet->body->groundContact = touched;
    // Cleared after the states are entered, so the counts hold only what the update below plays.
    sfx.m_nPositionalSounds = sfx.m_nAdvancedSounds = 0;
    sfx.m_unLastPositionalSound = 0;
    ground(true);
    snivvet->stateSystem.Update();
  }

  CSFXManager sfx{nullptr};
  CFEntityClass* rows[FOOTSTEP_KINDS] = {};
  CFWorldNodeDataTable table;
  _TBBody floorBody;
  _TBSimulationContact contact;
};

TEST_F(LandingSoundTest, TheLandingPlaysTheFirstRowsSoundOfTheSurfaceLastTouched) {
  TECCharacterParameters* s = snivvet->CharacterSettings();
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* what;
    bool table, touching;
    int32_t material;
    uint32_t silenced;  // an entry set to 0 first, 99: none
    int played;
    uint32_t sound;
  };
  // Only the low byte picks the entry: 0x0705 plays entry 5. FOOTSTEP_SURFACES is the first index
  // past the row and plays nothing. The case without contact keeps material 3 but expects entry 0,
  // so the floor must not be read there.
  const Case cases[] = {
      {"surface 3", true, true, 3, 99, 1, kSoundBase + 3},
      {"surface bits above the low byte", true, true, 0x0705, 99, 1, kSoundBase + 5},
      {"no contact: entry 0", true, false, 3, 99, 1, kSoundBase},
      {"a surface past the row", true, true, FOOTSTEP_SURFACES, 99, 0, 0},
      {"a silent entry", true, true, 4, 4, 0, 0},
      {"no table", false, true, 3, 99, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole row is written again for each case, which restores an entry silenced by an earlier
    // one.
    for (int n = 0; n < FOOTSTEP_SURFACES; ++n)
      fFootStepSoundHeaderSettings(rows[0])->entries[n].surfaceSound =
          uint32_t(n) == c.silenced ? 0u : kSoundBase + uint32_t(n);
    s->footstepSoundNode.node = c.table ? &table : nullptr;
    floorBody.material = c.material;
    land(c.touching ? &contact : nullptr);
    // Move is requested in the silent cases too, which proves that the landing happened and only
    // its sound was left out.
    EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Move);
    EXPECT_EQ(sfx.m_nPositionalSounds, c.played);
    EXPECT_EQ(sfx.m_unLastPositionalSound, c.sound);
    EXPECT_EQ(sfx.m_nAdvancedSounds, 0);
  }
}

TEST_F(LandingSoundTest, NoLandingNoSoundAndAFootstepStillTakesItsOwnRow) {
  snivvet->CharacterSettings()->footstepSoundNode.node = &table;
  floorBody.material = 2;
  enter(&snivvet->states.Jump);
  snivvet->body->groundContact = &contact;
  sfx.m_nPositionalSounds = 0;
  // The contact and the table are both in place, so being off the ground is all that holds the
  // sound back.
  ground(false);
  snivvet->stateSystem.Update();
  EXPECT_EQ(sfx.m_nPositionalSounds, 0) << "still in the air";
  // The shared player of the table: a footfall of kind 1 at a foot, and without a position, flat.
  float foot[3] = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(snivvet->PlayGroundSound(1, nullptr, foot), kSoundBase + 0x100 + 2);
  EXPECT_EQ(sfx.m_nPositionalSounds, 1);
  EXPECT_EQ(sfx.m_afLastSoundPosition[2], 3.0f);
  // With no position the sound is counted as an advanced one, not a positional one; row 2 with
  // material 2 gives 0x50000202.
  EXPECT_EQ(snivvet->PlayGroundSound(2, nullptr, nullptr), kSoundBase + 0x200 + 2);
  EXPECT_EQ(sfx.m_nAdvancedSounds, 1);
}
}  // namespace
}  // namespace player_world
