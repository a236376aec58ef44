// Riding the rooftop shrink ray: only fresh presses charge, each adding what
// is left of a pulse that decays over a second; a charge above full raises
// the fire flag once; the gauge is the charge's fraction; leaving puts the
// player at its return point with its own collision groups again.
#include "framework/CFSystem.h"
#include "game/hud/overlays/CVariablePointer.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/support/player_world.h"
#include "tools/name_crc.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerShrinkRayTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote);
    start();
    ray = &snivvet->states.ShrinkRay;
    enter(ray);
    ASSERT_STREQ(current(), "ShrinkRay");
  }
  /// One frame of the state: the button's edge as given (2 a fresh press, 0 held or up), `seconds` long.
  void step(int32_t edge, float seconds) {
    CFSystem::deltaTSeconds = seconds;
    CFSystem::deltaT60ths = seconds * 60.0f;
    _TBIInputChannel* b = channel(6);
    ASSERT_NE(b, nullptr);
    b->value = edge ? 1 : b->value;
    b->edge = edge;
    ray->Input();
    ray->Update();
  }
  void TearDown() override {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    PlayerWorldTest::TearDown();
  }
  CMainCharacterStateShrinkRay* ray = nullptr;
};
}  // namespace

TEST_F(PlayerShrinkRayTest, EntryStartsEmptyWithThePromptAndTheRiderGroups) {
  EXPECT_EQ(ray->player, snivvet);
  EXPECT_EQ(ray->promptKey, tools::nameCrc("SHRINKRAY_BASH_TO_CHARGE"));
  EXPECT_FLOAT_EQ(ray->pressPulse, 1.0f);
  EXPECT_EQ(ray->charge, 0.0f);
  EXPECT_EQ(ray->fireFlag, 0);
  EXPECT_EQ(snivvet->moveState, MAINCHARACTER_IDLE);
  EXPECT_EQ(snivvet->flashTime, 60.0f);
  ASSERT_NE(snivvet->body->collisionNode, nullptr);
  EXPECT_EQ(snivvet->body->collisionNode->memberGroups & 0xFFFF0000u, SHRINKRAY_RIDER_GROUP);
  EXPECT_EQ(snivvet->body->collisionNode->ignoredGroups & 0xFFFF0000u, SHRINKRAY_RIDER_IGNORED);
  EXPECT_NE(snivvet->body->flags & 0x100u, 0u);
}

// Holding adds nothing; presses a 60th apart add about 0.983 and nine fire; presses a second apart add nothing.
TEST_F(PlayerShrinkRayTest, OnlyQuickFreshPressesCharge) {
  step(2, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(ray->charge, 1.0f);
  for (int k = 0; k < 30; ++k) step(0, 1.0f / 60.0f);  // held: no edge
  EXPECT_FLOAT_EQ(ray->charge, 1.0f);
  EXPECT_NEAR(ray->pressPulse, 1.0f - 31.0f / 60.0f, 1e-5f);

  enter(&snivvet->states.Move);
  enter(ray);
  const struct {
    int presses;
    int fired;
  } cases[] = {{8, 0}, {9, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presses);
    enter(&snivvet->states.Move);
    enter(ray);
    float added = 0.0f;
    for (int k = 0; k < c.presses; ++k) {
      const float before = ray->charge;
      step(2, 1.0f / 60.0f);
      if (k > 0 && !ray->fireFlag) {
        EXPECT_NEAR(ray->charge - before, 59.0f / 60.0f, 1e-5f);
      }
      added = ray->charge;
    }
    EXPECT_EQ(ray->fireFlag, c.fired);
    EXPECT_LE(added, SHRINKRAY_FULL_CHARGE);
    EXPECT_FLOAT_EQ(ray->chargeFraction, ray->charge * 0.125f);
  }
  EXPECT_FLOAT_EQ(ray->charge, SHRINKRAY_FULL_CHARGE);
  EXPECT_FLOAT_EQ(ray->chargeFraction, 1.0f);

  enter(&snivvet->states.Move);
  enter(ray);
  step(2, 1.0f);  // the pulse set on entry runs out within the frame
  const float first = ray->charge;
  for (int k = 0; k < 5; ++k) step(2, 1.0f);
  EXPECT_FLOAT_EQ(ray->charge, first);
  EXPECT_EQ(ray->fireFlag, 0);
}

TEST_F(PlayerShrinkRayTest, LeavingReturnsThePlayerAboveTheMountPointWithItsOwnGroups) {
  const float back[4] = {120.0f, 80.0f, -40.0f, 1.0f};
  for (int k = 0; k < 4; ++k) ray->returnPosition[k] = back[k];
  enter(&snivvet->states.Move);
  const float* p = snivvet->currentTransform->position;
  EXPECT_EQ(p[0], back[0]);
  EXPECT_EQ(p[1], back[1]);
  EXPECT_EQ(p[2], back[2]);
  EXPECT_EQ(snivvet->collisionGroups, MAINCHARACTER_COLLISION_GROUP);
  EXPECT_EQ(snivvet->body->collisionNode->memberGroups & 0xFFFF0000u, MAINCHARACTER_COLLISION_GROUP);
  EXPECT_EQ(snivvet->body->collisionNode->ignoredGroups & 0xFFFF0000u, MAINCHARACTER_COLLISION_GROUP);
  EXPECT_EQ(snivvet->body->flags & 0x100u, 0u);
  EXPECT_FLOAT_EQ(snivvet->flashTime, 0.01f);
}
}  // namespace player_world

namespace player_world {
// The condition names the player: true only while its current state is ShrinkRay; any other node is false.
TEST_F(PlayerShrinkRayTest, TheConditionAsksThePlayersCurrentState) {
  CFIsOnShrinkRay verb;
  verb.parameters.node.node = snivvet;
  EXPECT_EQ(IsOnShrinkRay(&verb), 1);
  enter(&snivvet->states.Move);
  EXPECT_EQ(IsOnShrinkRay(&verb), 0);
  verb.parameters.node.node = node("Pad");
  EXPECT_EQ(IsOnShrinkRay(&verb), 0);
  verb.parameters.node.node = nullptr;
  EXPECT_EQ(IsOnShrinkRay(&verb), 0);
}
}  // namespace player_world

namespace player_world {
// The HUD's gauge and prompt read the rider state's own charge fraction and prompt key.
TEST_F(PlayerShrinkRayTest, TheHudReadsTheGaugeAndThePromptFromTheState) {
  for (int v : {SHRINKRAY_HUD_GAUGE, SHRINKRAY_HUD_PROMPT}) {
    CVariablePointer p;
    p.m_eVariable = v;
    p.Reset();
    EXPECT_EQ(p.m_pAddress, v == SHRINKRAY_HUD_GAUGE ? static_cast<const void*>(&ray->chargeFraction)
                                                     : static_cast<const void*>(&ray->promptKey));
  }
}
}  // namespace player_world
