// The player's wind for the foliage: the outward source its body always
// makes, and the butt bounce's gusts while diving and at the landing, all
// dropped once the wind list is full.
#include "game/effects/CWindManager.h"
#include "simulation/body.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerWindTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);
    start();
    // The manager is a member of the fixture, hooked up only after the level has started. Its
    // count is then zeroed so that each test counts from an empty list.
    g_globalData.m_pxWindManager = &wind;
    wind.sourceCount = 0;
  }
  void TearDown() override {
    // Cleared before the base tears the world down, as the global would otherwise point at a
    // member that dies with the fixture.
    g_globalData.m_pxWindManager = nullptr;
    PlayerWorldTest::TearDown();
  }
  float radius() const { return snivvet->body->geometry->radius; }
  // A radial source keeps its strength in vector[0] and its reach squared: a body radius of 2 with
  // a reach of three radii gives 6, stored as 36.
  void expectRadial(int i, const float* at, float strength, float reach) {
    SCOPED_TRACE(i);
    const TWindSource& s = wind.sources[i];
    EXPECT_EQ(s.kind, WINDSOURCE_RADIAL);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.position[k], at[k]);
    EXPECT_EQ(s.vector[0], strength);
    EXPECT_FLOAT_EQ(s.radiusSquared, reach * reach);
  }
  CWindManager wind;
};

TEST_F(PlayerWindTest, TheBodyAlwaysPartsTheFoliageAroundItEvenStandingStill) {
  ASSERT_NE(snivvet->body->geometry, nullptr);
  ASSERT_GT(radius(), 0.0f);
  float* v = snivvet->TransformVelocity();
  ASSERT_NE(v, nullptr);
  v[0] = v[1] = v[2] = 0.0f;
  // The qualified name calls this class's own PostUpdate directly, without a whole frame that
  // could move the player or add other sources.
  snivvet->CPropMainCharacter::PostUpdate();
  ASSERT_EQ(wind.sourceCount, 1) << "no mover's source while still";
  expectRadial(0, snivvet->body->position, MAIN_CHARACTER_STATIC_WIND_STRENGTH,
               MAIN_CHARACTER_STATIC_WIND_RADIUS_MUL * radius());
  // Moving, the character's moving source comes first.
  wind.sourceCount = 0;
  // Sources add up until the count is reset, so the 2 expected below come from this one
  // PostUpdate.
  v[0] = 2.0f;
  snivvet->CPropMainCharacter::PostUpdate();
  ASSERT_EQ(wind.sourceCount, 2);
  EXPECT_EQ(wind.sources[0].kind, WINDSOURCE_DIRECTIONAL);
  EXPECT_EQ(wind.sources[1].kind, WINDSOURCE_RADIAL);
}

TEST_F(PlayerWindTest, TheButtBounceGustsWhileDivingAndTenTimesHarderAtTheLanding) {
  ground(false);
  enter(&snivvet->states.ButtBounce);
  CMainCharacterStateButtBounce& bounce = snivvet->states.ButtBounce;
  snivvet->stateSystem.Update();
  EXPECT_EQ(wind.sourceCount, 0) << "hanging makes no wind";
  // The phase is set by hand, so the next Update runs the dive without waiting out the hang.
  bounce.phase = CMainCharacterStateButtBounce::DIVE;
  snivvet->stateSystem.Update();
  ASSERT_EQ(wind.sourceCount, 1);
  // This points into the live transform, so the check after Land compares with the position at
  // that time.
  const float* at = snivvet->currentTransform->position;
  expectRadial(0, at, 500.0f, 3.0f * radius());
  wind.sourceCount = 0;
  bounce.Land();
  ASSERT_EQ(wind.sourceCount, 1);
  // Ten times the dive's 500, over the same reach of three radii.
  expectRadial(0, at, 5000.0f, 3.0f * radius());
  bounce.Land();  // landed already: no second gust
  EXPECT_EQ(wind.sourceCount, 1);
}

TEST_F(PlayerWindTest, AFullWindListTakesNoneOfThePlayersSources) {
  const float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < WIND_MAX_SOURCES; ++i) ASSERT_EQ(wind.AddSource(still, still, 1.0f, WINDSOURCE_RADIAL), 1);
  // The body's source, the dive's gust and the landing's gust are each tried against the full
  // list.
  snivvet->CPropMainCharacter::PostUpdate();
  ground(false);
  enter(&snivvet->states.ButtBounce);
  snivvet->states.ButtBounce.phase = CMainCharacterStateButtBounce::DIVE;
  snivvet->stateSystem.Update();
  snivvet->states.ButtBounce.Land();
  EXPECT_EQ(wind.sourceCount, WIND_MAX_SOURCES);
  // A source written despite the full list would leave its strength in this slot, which the count
  // alone would not show.
  EXPECT_EQ(wind.sources[WIND_MAX_SOURCES].vector[0], 0.0f);
}
}  // namespace
}  // namespace player_world
