// The super nova: rays over the whole circle, random phases or a stagger, the
// spokes allowed to start, a short delay advancing by the rest of the frame,
// a life of 0 lasting a 60th, the collapse forcing hold and a stagger, the
// pulse's stages in order (an empty ray counting for its start) and its end
// finishing the effect once, a still disc for any other type, the strip's
// count, the rolls' draw order, the glow's ring and the aimed fan.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/PowLookUpTables.h"
#include "kernel/maths/quaternion.h"
#include "game/effects/CSuperNovaEffect.h"
#include "game/entityclasses/effects/CECSuperNovaEffect.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_arcs.h"

namespace {
// Runs a single super nova node in a test world and checks it from two sides: the ray state the
// effect keeps in its spokes, and the vertices it draws. Each case starts from the default block,
// changes a few values and hands it to nova(), which writes a node into a script, loads it and
// finds the effect by name. The first Update after loading initialises the effect, so cases that
// set rays by hand do so after it, and cases that set the transform do so before it.
struct SuperNovaTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    fxUseNodeFactory("CSuperNovaEffect", NodeFactory_CSuperNovaEffect);
    const float from[4] = {0.0f, 0.0f, -1000.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
  }
  // Returns null when the world fails to load, so callers assert on the pointer before they use
  // it. With enabled false nothing starts the effect, and the rays keep the values rolled at
  // creation.
  CSuperNovaEffect* nova(const TECSuperNovaEffectParameters& v, bool enabled = true, const char* name = "Nova") {
    if (!load({tools::superNovaNode(name, v, 0.0f, 0.0f, 0.0f, enabled)})) return nullptr;
    return as<CSuperNovaEffect>(name);
  }
};

// The pulse callback is a plain function and can't capture, so it finds the vector through this
// pointer. It must point to a live vector whenever the callback can fire.
std::vector<int>* stages = nullptr;
void recordStage(void*, int stage) { stages->push_back(stage); }
}  // namespace

TEST_F(SuperNovaTest, RaysLieOverTheWholeCircleAndStartAtRandomPhases) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.spokeCount = 64;
  // Left off by the script, so no start rolls the rays again.
  CSuperNovaEffect* n = nova(v, false);
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->spokeCount, 64);
  // Six vertices are counted for each ray: four of its own and two for a join.
  EXPECT_EQ(n->vertexCount, 6 * 64);
  // Both start outside the range of plus or minus pi, on the wrong side, so the first ray replaces
  // them.
  float lo = 10.0f, hi = -10.0f;
  for (int i = 0; i < 64; ++i) {
    const CSuperNovaEffect::SSpoke& s = n->spokes[i];
    lo = std::min(lo, s.angle), hi = std::max(hi, s.angle);
    EXPECT_GE(s.t, 0.5f);
    EXPECT_LE(s.t, 1.0f);
    EXPECT_EQ(s.delay, 0.0f);
  }
  // Pi is about 3.14, so the bounds leave the last half radian on each side for 64 random rolls to
  // miss.
  EXPECT_LT(lo, -2.6f);
  EXPECT_GT(hi, 2.6f);
}

TEST_F(SuperNovaTest, AStaggerDelaysRayIAfterEachReset) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.stagger = 0.25f;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  // Rolls the rays again, this time with the stagger: ray 0 waits 0 seconds and ray 4 waits 1
  // second. All of them wait at phase 0 and not at a random phase.
  n->Reset();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(n->spokes[i].delay, 0.25f * float(i));
    EXPECT_EQ(n->spokes[i].t, 0.0f);
  }
}

TEST_F(SuperNovaTest, OnlyTheActiveSpokesStartAndNoneWithNull) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  // With both limits at half a second each ray ends within about 30 updates, so the 120 below are
  // ample.
  v.minLife = v.maxLife = 0.5f;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  const float half = 0.5f;
  // Half of 5 rays is 2.5, which gives 2 active ones.
  EXPECT_EQ(n->UserFunction4(const_cast<float*>(&half)), 1);
  EXPECT_EQ(n->activeCount, 2);
  n->UserFunction4(nullptr);
  EXPECT_EQ(n->activeCount, 0);
  n->Update();  // initialises
  for (int f = 0; f < 120; ++f) n->Update();
  // With no ray active, one that ends its life goes back to phase 0 and isn't started again. The
  // comparison is exact because the phase is set to 0, not run down to it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(n->spokes[i].t, 0.0f) << "every ray finished its life and stays dormant";
  const float all = 1.0f;
  n->UserFunction4(const_cast<float*>(&all));
  n->Update();
  for (int i = 0; i < 5; ++i) EXPECT_GT(n->spokes[i].t, 0.0f);
}

TEST_F(SuperNovaTest, AShortDelayAdvancesByTheRestOfTheFrame) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  // Equal limits take the random part out of the life: 2 seconds give a rate of 0.5 a second for
  // each ray.
  v.minLife = v.maxLife = 2.0f;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  n->Update();
  // Set after the first update, so that initialising can't overwrite the phases and delays.
  for (int i = 0; i < 5; ++i) n->spokes[i].t = 0.1f, n->spokes[i].delay = 0.0f;
  n->spokes[1].delay = 0.005f;
  n->spokes[3].delay = 1.0f;
  n->Update();
  const float dt = 1.0f / 60.0f;
  // One frame adds 0.5 / 60 = 0.00833, so the phase goes from 0.1 to 0.10833.
  EXPECT_NEAR(n->spokes[0].t, 0.1f + 0.5f * dt, 1e-6f);
  // The delay of 0.005 uses up part of the frame's 0.01667, and the ray moves for the remaining
  // 0.01167: 0.1 + 0.00583 = 0.10583.
  EXPECT_NEAR(n->spokes[1].t, 0.1f + 0.5f * (dt - 0.005f), 1e-6f);
  EXPECT_NEAR(n->spokes[2].t, 0.1f + 0.5f * dt, 1e-6f);
  // A delay longer than the frame only loses the frame's time, 1 to 0.98333, and the phase isn't
  // touched.
  EXPECT_EQ(n->spokes[3].t, 0.1f);
  EXPECT_NEAR(n->spokes[3].delay, 1.0f - dt, 1e-6f);
}

TEST_F(SuperNovaTest, ASpokeOfNoLifeLastsASixtieth) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.minLife = -1.0f;
  v.maxLife = 0.0f;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  // Each roll between -1 and 0 is no usable life, so all five rays get a 60th of a second, a rate
  // of 60.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(n->spokes[i].rate, 60.0f);
}

TEST_F(SuperNovaTest, CollapseForcesHoldAndAStaggerAndPulsesThroughItsStages) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.collapse = 1;
  // No length and no offset: every ray is empty, yet counts for the pulse.
  v.startOffset = 0.0f;
  v.outerExtent = 0.0f;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  // The forced values are read from the effect's own block, since v is only what the node was
  // written from.
  EXPECT_EQ(n->block->hold, 1);
  EXPECT_FLOAT_EQ(n->block->stagger, 0.05f);
  std::vector<int> seen;
  stages = &seen;
  n->pulseCallback = recordStage;
  n->Update();
  int frames = 0;
  // The limit on frames makes a pulse that never ends fail the case instead of hanging it.
  while (frames < 2000 && seen.size() < 3) {
    n->Update();
    const auto d = draws([&] { n->Render_Foreground(nullptr); });
    EXPECT_TRUE(d.empty()) << "empty rays draw nothing";
    frames++;
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(n->effectFlags & FEFFECT_SWITCHINGOFF);
  EXPECT_TRUE(n->effectFlags & FEFFECT_FINISHED) << "held rays never finish: the pulse's end does";
  // The newest scale is in nextTransform when there is one, otherwise in currentTransform.
  const float scale = (n->nextTransform ? n->nextTransform : n->currentTransform)->scale[0];
  // The callback stays set for these updates, so a second end of the pulse would add a fourth
  // entry. The pointer is cleared only afterwards, before the vector goes out of scope.
  for (int f = 0; f < 30; ++f) n->Update();
  stages = nullptr;
  EXPECT_EQ(seen.size(), 3u) << "the pulse ends once";
  EXPECT_EQ((n->nextTransform ? n->nextTransform : n->currentTransform)->scale[0], scale);
  EXPECT_LE(n->widthFactor, v.maxWidening);
}

TEST_F(SuperNovaTest, RaysDrawOneStripWithUnseenJoins) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  // An alpha other than 0 here lets the zeros at the joins stand out from the rays' own colour.
  v.colour2[3] = 100;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  n->Update();
  n->Update();
  const auto d = draws([&] { n->Render_Foreground(nullptr); });
  ASSERT_EQ(d.size(), 1u);
  // Five rays of 4 vertices and 4 joins of 2 make 28, as the last ray needs no join after it.
  ASSERT_EQ(d[0].size(), size_t(6 * 5 - 2));
  for (int k = 1; k < 5; ++k) {
    // For k = 1 these are vertices 4 and 5, between ray 0 and ray 1; for k = 4 they are 22 and 23.
    EXPECT_EQ(d[0][6 * k - 2].a, 0);
    EXPECT_EQ(d[0][6 * k - 1].a, 0);
  }
  // Too little room: nothing.
  world->vertices3D.Flip();
  // Leaves room for 29 vertices. The 28 drawn would fit, but the effect asks for its full count of
  // 30.
  world->vertices3D.used = kVertexCapacity - (6 * 5 - 1);
  hostGxRecord(true);
  n->Render_Foreground(nullptr);
  int begins = 0;
  // A search backwards from position 0 can match only at the start, so this counts the calls that
  // begin with GXBegin.
  for (const std::string& c : hostGxRecordedCalls()) begins += c.rfind("GXBegin", 0) == 0;
  hostGxRecord(false);
  EXPECT_EQ(begins, 0);
}

TEST_F(SuperNovaTest, AnotherTypeDrawsAStillDisc) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.type = 7;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  n->Update();
  n->Update();
  const auto d = draws([&] { n->Render_Foreground(nullptr); });
  ASSERT_EQ(d.size(), 1u);
  // Five pairs of centre and rim, and a sixth to close the disc.
  ASSERT_EQ(d[0].size(), size_t(2 * (5 + 1)));
  for (size_t k = 1; k < d[0].size(); k += 2)
    EXPECT_NEAR(std::hypot(d[0][k].x, d[0][k].y), v.startOffset, 1e-3f);
  world->vertices3D.Flip();
  // One vertex short of the 12 the disc needs.
  world->vertices3D.used = kVertexCapacity - 11;
  hostGxRecord(true);
  n->Render_Foreground(nullptr);
  int begins = 0;
  for (const std::string& c : hostGxRecordedCalls()) begins += c.rfind("GXBegin", 0) == 0;
  hostGxRecord(false);
  EXPECT_EQ(begins, 0);
}

TEST_F(SuperNovaTest, TheRayRollsFollowTheirDrawsInOrder) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.minSpin = 10.0f, v.maxSpin = 30.0f, v.stagger = 0.1f, v.fixedTilt = 0.6f, v.minLengthFraction = 0.25f;
  CSuperNovaEffect* n = nova(v, false);
  ASSERT_NE(n, nullptr);
  const float d = 0.017453292f;
  unsigned x = 4242u;
  // Repeats the engine's generator step by step: 15 bits of the state, scaled to 0 to 1 with both
  // ends included.
  const auto next = [&] {
    x = x * 214013u + 2531011u;
    return float((x >> 16) & 0x7FFFu) / 32767.0f;
  };
  // Both generators are seeded once, before the loop, so one draw too many or too few in a ray
  // would upset every ray after it.
  bHoldRand = 4242u;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    CSuperNovaEffect::SSpoke s{};
    EXPECT_EQ(generatorDraws([&] { n->InitialiseRaySpoke(i, &s, 1); }), 7) << "no flip draw without a texture";
    const float angle = 360.0f * d * (next() - 0.5f);
    float spin = (10.0f + 20.0f * next()) * d;
    const float uv = next();
    // The fourth draw picks the direction of the spin, after the third has gone to the texture
    // phase.
    if (next() > 0.5f) spin = -spin;
    const float offset = 20.0f * next();
    // One draw sets both length and width, so long rays are also wide: 0 gives 15 long and 5
    // degrees, 1 gives 60 long and 20 degrees.
    const float u2 = next();
    const float rate = 1.0f / (1.0f + 2.0f * next());
    EXPECT_FLOAT_EQ(s.angle, angle);
    EXPECT_FLOAT_EQ(s.spin, spin);
    EXPECT_FLOAT_EQ(s.uvPhase, uv);
    EXPECT_FLOAT_EQ(s.offset, offset);
    EXPECT_FLOAT_EQ(s.length, 60.0f * (0.25f * (1.0f - u2) + u2));
    EXPECT_FLOAT_EQ(s.width, (5.0f + 15.0f * u2) * d);
    EXPECT_FLOAT_EQ(s.rate, rate);
    EXPECT_FLOAT_EQ(s.delay, 0.1f * float(i));
    EXPECT_FLOAT_EQ(s.tiltCos, 0.6f);
    // The sine follows from the cosine: the root of 1 - 0.36 is 0.8.
    EXPECT_FLOAT_EQ(s.tiltSin, 0.8f);
  }
}

TEST_F(SuperNovaTest, TheGlowBreathesAboutItsRing) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.type = SUPERNOVA_GLOW;
  v.spokeCount = 8;
  v.colour2[3] = 90;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  // Eight pairs and a closing one: 2 * (8 + 1).
  EXPECT_EQ(n->vertexCount, 18);
  n->Update();
  for (int f = 0; f < 30; ++f) n->Update();
  const auto d = draws([&] { n->Render_Foreground(nullptr); });
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].size(), 18u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(d[0][2 * k].x, 0.0f);
    const float r = std::hypot(d[0][2 * k + 1].x, d[0][2 * k + 1].y);
    EXPECT_GE(r, 20.0f - 1e-3f);
    EXPECT_LE(r, 80.0f + 1e-3f);
    EXPECT_EQ(d[0][2 * k + 1].a, 90);
  }
  EXPECT_EQ(d[0][16].x, d[0][0].x);
  EXPECT_EQ(d[0][17].x, d[0][1].x) << "the ring closes on its first pair";
}

TEST_F(SuperNovaTest, ANarrowSpreadFansTowardsWhereTheNodePointsOnTheScreen) {
  TECSuperNovaEffectParameters v = tools::superNovaDefaults();
  v.spread = 60.0f;
  v.spokeCount = 32;
  CSuperNovaEffect* n = nova(v);
  ASSERT_NE(n, nullptr);
  // The node's forward axis is +Z, straight away from the camera, so it is turned to lie along X.
  const float turn[4] = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
  // Written before the first Update, because initialising takes the base angle from the node's
  // direction.
  for (int k = 0; k < 4; ++k) n->currentTransform->rotation[k] = turn[k];
  n->Update();
  ASSERT_TRUE(n->flags & CSuperNovaEffect::INITIALISED);
  const float half = 30.0f * 0.017453292f;
  for (int i = 0; i < 32; ++i) {
    // The difference isn't wrapped, so a ray's angle must be kept as the base plus its offset,
    // even where that passes pi.
    float off = n->spokes[i].angle - n->baseAngle;
    EXPECT_LE(std::fabs(off), half + 1e-4f) << i;
  }
  EXPECT_LE(std::fabs(n->baseAngle), 3.1415927f);
  float fw[4];
  bmVanillaQuatToForwardVector(fw, turn);
  EXPECT_GT(std::fabs(fw[0]), 0.9f) << "the turn points the node along X";
  // Along the screen's X axis, to the right or the left: an angle of 0 or pi.
  EXPECT_TRUE(std::fabs(n->baseAngle) < 0.1f || std::fabs(n->baseAngle) > 3.1415927f - 0.1f) << n->baseAngle;
}
