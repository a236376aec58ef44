// The plume: the cadence of its puffs, the vertices near and far, sinking
// and finishing, the pointed tip of a new plume, the root's narrowing below
// the node, the generator's draws, and the ring and step counts it mends.
#include <cmath>
#include <string>
#include <vector>

#include "tests/effects/liquids_fixture.h"

namespace liquids {
namespace {

// The fixture loads a world that holds a single plume at the origin, then drives it by hand:
// Update() for the simulation, place() to set the ring to known puffs, and drawn() to catch the
// vertices of a render. A test that loads more than once frees the world in between, which ends
// the earlier pointer.
struct PlumeTest : LiquidsTest {
  CFxPlume* plume(const TECPlumeEffectParameters& v, std::string* log = nullptr) {
    if (!loadLiquids({tools::plumeNode("Plume", v, 0.0f, 0.0f, 0.0f)}, log)) return nullptr;
    return as<CFxPlume>("Plume");
  }
  /// Defaults without jitter or texture.
  static TECPlumeEffectParameters steady() {
    TECPlumeEffectParameters v = tools::plumeDefaults();
    v.horizontalJitter = v.verticalJitter = 0.0f;
    return v;
  }
  /// Puffs at these points, oldest first, their control points on them; the first flag on the oldest as asked.
  static void place(CFxPlume* p, const std::vector<std::pair<float, float>>& at, bool firstFlag) {
    // Slot 0 becomes the oldest puff and the last slot the newest, as in a ring that has not
    // wrapped. The list must not be empty, which would put head at -1, nor longer than the plume's
    // ring.
    p->tail = 0;
    p->head = int(at.size()) - 1;
    p->active = int(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
      TFxPlumePuff& q = p->puffs[i];
      // Clears what earlier frames or cases left in the slot before the known values go in.
      q = TFxPlumePuff{};
      q.x = q.lowerX = q.upperX = at[i].first;
      q.y = q.lowerY = q.upperY = at[i].second;
      q.widthFactor = q.pulseFactor = 1.0f;
      q.first = i == 0 && firstFlag ? 1 : 0;
    }
  }
  std::vector<_TBPrimVertex> drawn(CFxPlume* p) {
    // Only the first draw is returned. An empty result means the plume drew nothing at all.
    const auto all = draws([&] { p->Render_Foreground(nullptr); });
    return all.empty() ? std::vector<_TBPrimVertex>{} : all[0];
  }
};

TEST_F(PlumeTest, ARingOfTenEmitsEvery1Point8SecondsAndHoldsFourOrFivePuffs) {
  CFxPlume* p = plume(steady());
  ASSERT_NE(p, nullptr);
  std::vector<int> emissions;
  // No slot has the index -1, so the first puff counts as an emission too.
  int lastHead = -1;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    p->Update();
    // A new puff is recognised by head moving on, which works because this ring has more than one
    // slot.
    if (p->head != lastHead) emissions.push_back(frame), lastHead = p->head;
    // The count is judged only after twelve seconds, once the ring has filled and the oldest puffs
    // have begun to drop out.
    if (frame > 60 * 12) {
      EXPECT_GE(p->active, 4) << frame;
      EXPECT_LE(p->active, 5) << frame;
    }
  }
  ASSERT_GT(emissions.size(), 10u);
  for (size_t i = 1; i < emissions.size(); ++i) {
    // 1.8 seconds are 108 frames at 60 a second. The timer is only looked at once a frame, so
    // rounding can push a puff one frame later.
    EXPECT_GE(emissions[i] - emissions[i - 1], 108);
    EXPECT_LE(emissions[i] - emissions[i - 1], 109);
  }
}

TEST_F(PlumeTest, FourPuffsWriteSixtyVerticesNearAndTwelveAtTheMaximumDistance) {
  CFxPlume* p = plume(steady());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->maxDistance, PLUME_EFFECT_DEFAULT_MAX_RENDER_DISTANCE);
  struct Case {
    float distance;
    size_t vertices;
  };
  // Four puffs make three segments, and each step writes a right and a left vertex: 3 * 10 * 2 =
  // 60 near and 3 * 2 * 2 = 12 far. Past the maximum distance the steps stay at two.
  for (const Case& c : {Case{0.0f, 60}, Case{10000.0f, 12}, Case{20000.0f, 12}}) {
    SCOPED_TRACE(c.distance);
    place(p, {{0, 400}, {10, 300}, {-10, 200}, {0, 100}}, false);
    p->cameraDistanceSquared = c.distance * c.distance;
    EXPECT_EQ(drawn(p).size(), c.vertices);
    EXPECT_EQ(p->vertexCount, int(c.vertices));
  }
  // At the maximum distance the plume has faded to nothing.
  EXPECT_NEAR(p->distanceFade, 0.0f, 1e-5f);
}

TEST_F(PlumeTest, TheFirstColumnEndsInAPointUntilItsPuffIsDropped) {
  CFxPlume* p = plume(steady());
  ASSERT_NE(p, nullptr);
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    place(p, {{0, 400}, {0, 300}}, first);
    const std::vector<_TBPrimVertex> v = drawn(p);
    ASSERT_EQ(v.size(), 20u);
    // Point 0 is the oldest puff: its right and left edges.
    const float width = v[0].x - v[1].x;
    // The half width is 40 at the full height of 500 and shrinks with the height: 2 * 40 * 400 /
    // 500 = 64. With the first flag set both edges meet in one point, exactly.
    EXPECT_EQ(width, first ? 0.0f : 2.0f * 40.0f * 400.0f / 500.0f);
    EXPECT_NEAR(v[18].x - v[19].x, 2.0f * 40.0f * 300.0f / 500.0f, 1e-3f);
  }
}

TEST_F(PlumeTest, APointBelowTheNodeGetsNoAlphaAndAFlippedOffset) {
  CFxPlume* p = plume(steady());
  ASSERT_NE(p, nullptr);
  place(p, {{0, 100}, {30, -20}}, false);
  const std::vector<_TBPrimVertex> v = drawn(p);
  ASSERT_EQ(v.size(), 20u);
  const _TBPrimVertex& right = v[18];
  const _TBPrimVertex& left = v[19];
  // The middle of the two edges is the puff's x scaled by its height: 30 * -20 / 180 = -3.33. A
  // negative height turns the sign, so the point lands on the other side of the axis.
  EXPECT_NEAR(0.5f * (right.x + left.x), 30.0f * -20.0f / 180.0f, 1e-4f);
  EXPECT_EQ(right.a, 0);
  EXPECT_EQ(left.a, 0);
  EXPECT_EQ(right.u, 1.0f);
  EXPECT_EQ(left.u, 0.0f);
  // Untextured: the colour halved; the oldest point at 100 has the full alpha.
  EXPECT_EQ(v[0].r, 127);
  EXPECT_EQ(v[0].a, 63);
}

TEST_F(PlumeTest, SwitchedOffItSinksAndAShrinkTimeOfZeroFinishesInTheNextFrame) {
  for (float shrink : {0.0f, 5.0f}) {
    SCOPED_TRACE(shrink);
    TECPlumeEffectParameters v = steady();
    v.shrinkTime = shrink;
    CFxPlume* p = plume(v);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 10; ++i) p->Update();
    p->SwitchOff();
    p->Update();
    if (shrink == 0.0f) {
      EXPECT_TRUE(p->effectFlags & FEFFECT_FINISHED);
    } else {
      EXPECT_FALSE(p->effectFlags & FEFFECT_FINISHED);
      // The height of 500 goes in 5 seconds, 100 a second, so one frame takes 1.67 and leaves
      // 498.33. The half width follows in proportion: 40 * 498.33 / 500 = 39.87.
      EXPECT_NEAR(p->height, 500.0f - 100.0f / 60.0f, 1e-3f);
      EXPECT_NEAR(p->halfWidthRange, 40.0f * p->height / 500.0f, 1e-3f);
    }
    // The next turn loads another node of the same name, so this world has to go first.
    world->Free();
  }
}

TEST_F(PlumeTest, EachPuffDrawsOnceWhenEmittedAndTwiceAFrameAfter) {
  TECPlumeEffectParameters v = tools::plumeDefaults();
  CFxPlume* p = plume(v);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(generatorDraws([&] { p->Update(); }), 1 + 2);  // the width of the new puff, then its two jitters
  // The next puff is over a hundred frames away, so only the jitters of the one live puff are
  // drawn.
  EXPECT_EQ(generatorDraws([&] { p->Update(); }), 2);
}

TEST_F(PlumeTest, ARingOfNoneHoldsOnePuffAndStepsStayWithinTheScratchTables) {
  TECPlumeEffectParameters v = steady();
  v.ringSize = 0;
  CFxPlume* p = plume(v);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ringSize, 1);
  // 400 frames cover several emissions; each must reuse the one slot instead of raising the count.
  for (int i = 0; i < 400; ++i) p->Update();
  EXPECT_EQ(p->active, 1);
  // One puff makes no segment, so there is nothing to draw.
  EXPECT_TRUE(drawn(p).empty());
  world->Free();
  struct Case {
    int ring, steps, near;
  };
  // A ring of ten has up to nine segments, so 255 steps are cut to 113, or 9 * 113 = 1017 in all.
  // A ring of two has one segment and keeps its 255. Requests of 0 and 1 are raised to 2, the
  // fewest that give a segment both its ends.
  for (const Case& c : {Case{10, 255, 113}, Case{10, 0, 2}, Case{10, 1, 2}, Case{2, 255, 255}}) {
    SCOPED_TRACE(c.steps);
    v.ringSize = uint8_t(c.ring);
    v.steps = uint8_t(c.steps);
    p = plume(v);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->StepsPerSegment(0.0f), c.near);
    if (c.ring == 10 && c.steps == 255) {
      std::vector<std::pair<float, float>> at;
      // Fills the ring completely, from 450 down to 450 - 9 * 50 = 0, to reach the largest vertex
      // count this ring allows.
      for (int i = 0; i < 10; ++i) at.push_back({0.0f, 450.0f - 50.0f * float(i)});
      place(p, at, false);
      EXPECT_EQ(drawn(p).size(), size_t(2 * 9 * 113));
    }
    world->Free();
  }
}

}  // namespace
}  // namespace liquids
