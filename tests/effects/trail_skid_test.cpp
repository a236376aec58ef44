// The projectile trail (the streak restarted at each reset, its tail lagging
// at most its length, its cross kept in the launch orientation) and the skid
// marks (the ring of points, breaks, overwriting, the strip drawn from it).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/effects/CFxProjectileTrail.h"
#include "game/effects/CFxSkidMarks.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "kernel/maths/quaternion.h"
#include "tests/support/effects_fixture.h"

namespace {
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};

int gxDrawCalls() {
  int n = 0;
  for (const std::string& call : hostGxRecordedCalls()) n += call.rfind("GXBegin(", 0) == 0;
  return n;
}

struct TrailSkidTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    ASSERT_TRUE(load({}));
    trailClass = frGetEntityClass(fProjectileTrailEffectDescriptor.nameCrc, 1);
    skidClass = frGetEntityClass(fSkidmarkEffectDescriptor.nameCrc, 1);
    ASSERT_NE(trailClass, nullptr);
    ASSERT_NE(skidClass, nullptr);
    trail = static_cast<CFxProjectileTrail*>(NodeFactory_CFxProjectileTrail());
    skid = static_cast<CFxSkidMarks*>(NodeFactory_CFxSkidMarks());
    CFTransform* placement = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
    placement->AddRef(FREF_STRONG);
    trail->currentTransform = trail->nextTransform = placement;
    trail->currentParameters = trailClass;
    skid->currentParameters = skidClass;
    for (CFWorldNodeEffect* n : {static_cast<CFWorldNodeEffect*>(trail), static_cast<CFWorldNodeEffect*>(skid)}) {
      world->globalSector->AttachSiblingNode(n, nullptr);
      n->PostLoadFixup(world, fFirstFixupPassNumber);
      n->PostLoadFixup(world, fLastFixupPassNumber);
    }
    const float from[4] = {0.0f, 500.0f, -2000.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
  }
  void TearDown() override {
    trail->currentParameters = nullptr;
    skid->currentParameters = nullptr;
    frReleaseEntityClass(trailClass);
    frReleaseEntityClass(skidClass);
    EffectsWorldTest::TearDown();
  }
  void placeProjectile(float x, float y, float z) {
    float* p = trail->currentTransform->position;
    p[0] = x, p[1] = y, p[2] = z, p[3] = 1.0f;
  }
  /// Draws the trail: whether it drew.
  bool drawTrail() {
    hostGxRecord(true);
    trail->Render_Foreground(nullptr);
    const bool drew = gxDrawCalls() > 0;
    hostGxRecord(false);
    return drew;
  }
  void add(float x, float z, int startNewMark, int advance, unsigned char shade = 100) {
    float p[3] = {x, 0.0f, z};
    skid->AddPoint(p, 5.0f, shade, kUp, startNewMark, advance);
  }
  CFEntityClass* trailClass = nullptr;
  CFEntityClass* skidClass = nullptr;
  CFxProjectileTrail* trail = nullptr;
  CFxSkidMarks* skid = nullptr;
};
}  // namespace

TEST_F(TrailSkidTest, TheTrailStartsAtTheResetAndLagsAtMostItsLength) {
  EXPECT_EQ(trail->halfWidth, 15.0f);
  EXPECT_EQ(trail->length, 500.0f);
  EXPECT_EQ(trail->vertices[0].a, 0);
  EXPECT_EQ(trail->vertices[1].r, 84);
  EXPECT_EQ(trail->vertices[1].a, 100);
  EXPECT_EQ(trail->vertices[3].a, 0);
  placeProjectile(100.0f, 0.0f, 0.0f);
  trail->Reset();
  // The frame after a reset draws nothing.
  EXPECT_FALSE(drawTrail());
  struct TStep {
    float x;
    float tailX;
  };
  // The projectile flies along +x: the tail stays where it was launched until it is more than 500 behind.
  for (const TStep& s : {TStep{300.0f, 100.0f}, TStep{600.0f, 100.0f}, TStep{900.0f, 400.0f}, TStep{950.0f, 450.0f}}) {
    SCOPED_TRACE(s.x);
    placeProjectile(s.x, 0.0f, 0.0f);
    EXPECT_TRUE(drawTrail());
    EXPECT_FLOAT_EQ(trail->tail[0], s.tailX);
    EXPECT_FLOAT_EQ(trail->vertices[0].x, s.tailX);
    EXPECT_FLOAT_EQ(trail->vertices[3].x, s.tailX);
    EXPECT_FLOAT_EQ(trail->vertices[1].x, s.x + 15.0f);
  }
  // A reset restarts the streak at the projectile: no draw, and the tail is there.
  trail->Reset();
  EXPECT_FLOAT_EQ(trail->tail[0], 950.0f);
  EXPECT_FALSE(drawTrail());
  EXPECT_TRUE(drawTrail());
}

TEST_F(TrailSkidTest, TheCrossKeepsItsLaunchOrientation) {
  // Launched turned a quarter about y: local x is world -z or +z, local y stays world y.
  bmVanillaQuatYRotation(trail->currentTransform->rotation, 1.5707964f);
  trail->Reset();
  const float launched[2] = {trail->crossOffsets[0][2], trail->crossOffsets[2][1]};
  EXPECT_NEAR(std::fabs(launched[0]), 15.0f, 1e-4f);
  EXPECT_NEAR(trail->crossOffsets[0][0], 0.0f, 1e-4f);
  EXPECT_NEAR(launched[1], 15.0f, 1e-4f);
  // Turning afterwards changes nothing until the next reset.
  bmVanillaQuatYRotation(trail->currentTransform->rotation, 0.0f);
  drawTrail();
  placeProjectile(0.0f, 0.0f, 100.0f);
  drawTrail();
  EXPECT_EQ(trail->crossOffsets[0][2], launched[0]);
  EXPECT_NEAR(trail->vertices[1].z, 100.0f + launched[0], 1e-3f);
}

TEST_F(TrailSkidTest, SkidPointsFillTheRingBreakAndMove) {
  struct TCase {
    const char* what;
    int calls;       // points added along +x with advance
    int newMarks;    // then this many calls with startNewMark and advance
    int moves;       // then this many calls without advance
    int count;       // the ring's points after
    int oldest;
    int breaks;      // points with w 0
  };
  const TCase cases[] = {
      {"a first call without advance takes a point", 0, 0, 1, 1, 0, 0},
      {"200 fill the ring", 200, 0, 0, 200, 0, 0},
      {"the 201st overwrites the first", 201, 0, 0, 200, 1, 0},
      {"new marks every frame make at most two breaks in a row", 3, 5, 0, 5, 0, 2},
      {"moves keep the count", 3, 0, 4, 3, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    skid->pointCount = 0, skid->current = -1, skid->previous = -1, skid->oldest = 0;
    for (auto& p : skid->points) p[3] = 1.0f;
    int x = 0;
    for (int i = 0; i < c.calls; ++i) add(float(100 * x++), 0.0f, 0, 1);
    for (int i = 0; i < c.newMarks; ++i) add(float(100 * x++), 0.0f, 1, 1);
    for (int i = 0; i < c.moves; ++i) add(float(100 * x++), 10.0f, 0, 0);
    EXPECT_EQ(skid->pointCount, c.count);
    EXPECT_EQ(skid->oldest, c.oldest);
    int breaks = 0;
    for (int k = 0; k < skid->pointCount; ++k) breaks += skid->points[skid->RingIndex(k)][3] == 0.0f;
    EXPECT_EQ(breaks, c.breaks);
  }
}

TEST_F(TrailSkidTest, AMoveFollowsTheWheelAndKeepsTheShade) {
  add(0.0f, 0.0f, 0, 1, 90);
  add(100.0f, 0.0f, 0, 1, 90);
  add(150.0f, 40.0f, 0, 0, 20);
  EXPECT_EQ(skid->pointCount, 2);
  EXPECT_EQ(skid->points[skid->current][0], 150.0f);
  EXPECT_EQ(skid->points[skid->current][1], 5.0f);  // lifted
  EXPECT_EQ(skid->shades[skid->current], 90);
  // The side is across the move in the ground's plane; the second point shares it with the first.
  const float* side = skid->sides[skid->current];
  EXPECT_NEAR(side[0] * 150.0f + side[2] * 40.0f, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(skid->sides[0][0], side[0]);
}

TEST_F(TrailSkidTest, TheStripFadesIntoBreaksAndAnOldestBreakHidesOnlyItsPair) {
  EXPECT_EQ(skid->halfWidth, 12.5f);
  add(0.0f, 0.0f, 1, 1);   // a break: the oldest point
  add(100.0f, 0.0f, 0, 1);
  add(200.0f, 0.0f, 0, 1);
  add(300.0f, 0.0f, 1, 1);  // a break in the middle
  add(400.0f, 0.0f, 0, 1);
  const auto drawn = draws([&] { skid->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 10u);
  const int expected[10] = {0, 0, 127, 127, 0, 0, 0, 0, 127, 127};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(drawn[0][k].a, expected[k]) << k;
  EXPECT_EQ(drawn[0][2].u, 0.0f);
  EXPECT_EQ(drawn[0][3].u, 1.0f);
  EXPECT_EQ(drawn[0][2].v, 0.5f);
  EXPECT_EQ(drawn[0][2].r, 100);
  EXPECT_FLOAT_EQ(std::fabs(drawn[0][2].z - drawn[0][3].z), 25.0f);
}

TEST_F(TrailSkidTest, SkidsWithoutATextureDrawPlainAndNeitherDrawsRandomNumbers) {
  auto& values = *reinterpret_cast<TECSkidmarkEffectParameters*>(static_cast<CECDescribedEntityClass*>(skidClass)->Parameters());
  values.texture.nameCrc = 0;
  values.texture.client = nullptr;
  EXPECT_EQ(generatorDraws([&] {
              add(0.0f, 0.0f, 0, 1);
              add(100.0f, 0.0f, 0, 1);
              EXPECT_EQ(draws([&] { skid->Render_Foreground(nullptr); }).size(), 1u);
              placeProjectile(10.0f, 0.0f, 0.0f);
              trail->Reset();
              drawTrail();
              drawTrail();
            }),
            0);
}
