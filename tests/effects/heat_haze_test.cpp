// The heat haze: its buffer's size and the sizes it refuses, the patches'
// set-up draws and drift round the box, the grid it writes over the screen
// (unshifted without inner points, clamped at an edge, nothing off screen),
// the height fade, and the display record's depth adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/view.h"
#include "game/core/CGameDisplay.h"
#include "game/core/CWibbleEffect.h"
#include "game/effects/CHeatHazeParticleEffect.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "kernel/maths/matrix.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"
#include "world/fNodeFactories.h"

namespace {

// Each test loads a small world through haze(), with one trigger box and one haze, then works on
// the object that loading and its fix-up left. Patches are therefore already set up when a test
// begins, and tests that need known positions overwrite them.
struct HeatHazeTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CHeatHazeParticleEffect", NodeFactory_CHeatHazeParticleEffect);
    wobble = new CWibbleEffect();  // lends the screen texture
  }
  void TearDown() override {
    // A test may delete the wobble effect early, provided it also nulls the pointer, since
    // deleting null here does nothing.
    delete wobble;
    EffectsWorldTest::TearDown();
  }
  static TECHeatHazeParticleEffectParameters defaults() {
    // Returns a copy, so a test can change its values without touching the global class that later
    // loads read.
    return *fHeatHazeParticleEffectParameters(fGlobalEntityClasses[FENTCLASS_HEATHAZEPARTICLEEFFECT]);
  }
  /// A box "Box" of half-size `half` at `at`, and a haze "Haze" of these values inside it (its volume named).
  CHeatHazeParticleEffect* haze(TECHeatHazeParticleEffectParameters p, const float (&at)[3] = {0, 0, 1000},
                                float half = 100.0f, std::string* log = nullptr, bool named = true) {
    // p is taken by value, so naming the volume changes this haze alone. With named false the
    // reference keeps the class default, which finds no volume.
    if (named) p.volume.crc = bkStringLwrCRC("Box", 0);
    const auto* box = fGlobalEntityClasses[FENTCLASS_TRIGGERBOX];
    tools::WorldNode volume = tools::worldTriggerBoxNode(
        "Box",
        tools::worldClassRecordOf(fTriggerBoxDescriptor, 1,
                                  static_cast<const CECDescribedEntityClass*>(box)->Parameters()),
        at, half);
    tools::WorldNode n;
    n.keyword = "effect";
    n.name = "Haze";
    n.className = "CHeatHazeParticleEffect";
    n.entityClass = tools::worldClassRecordOf(fHeatHazeParticleEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&p));
    tools::WorldEffectRecord e;
    e.noLifetime = 1;
    n.own.advanced(tools::WorldAdvancedRecord{}).effect(e);
    // Null means the load failed, so callers assert on the pointer before using it.
    if (!load({volume, n}, log)) return nullptr;
    return as<CHeatHazeParticleEffect>("Haze");
  }
  /// The camera at the origin looking along +z.
  void lookAhead() {
    const float from[4] = {0, 0, 0, 1}, to[4] = {0, 0, 1000, 1};
    placeCamera(from, to);
  }
  /// The vertices of every draw f made from the haze's own buffer, one list per draw.
  template <class F>
  static std::vector<std::vector<_TBPrimVertex>> drawsOf(CHeatHazeParticleEffect* h, F&& f) {
    // Runs f with recording on and takes one list per recorded GXBegin. The vertices are copied
    // from the start of the buffer after f has returned, so they show what the buffer holds then.
    // The haze must own a buffer even when no draw is expected, because its data pointer is read
    // regardless.
    hostGxRecord(true);
    f();
    std::vector<std::vector<_TBPrimVertex>> out;
    const auto* all = static_cast<const _TBPrimVertex*>(h->vertexBuffer->data);
    for (const std::string& call : hostGxRecordedCalls()) {
      unsigned type = 0, count = 0;
      int format = 0;
      // Only a call that yields all three fields is a draw; other recorded calls fail the match
      // and are skipped.
      if (std::sscanf(call.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3)
        out.emplace_back(all, all + count);
    }
    hostGxRecord(false);
    return out;
  }
  CWibbleEffect* wobble = nullptr;
};

}  // namespace

// A row is one strip of 2 × (columns + 1) vertices plus 2 repeats. For 3 × 3 that is 10 slots a
// row and 30 a patch, so 10 patches need 301 with the closing slot. Zero columns or rows count as
// one, hence 2 × 6 + 1 = 13.
TEST_F(HeatHazeTest, TheBufferHoldsEveryStripWithItsTwoRepeatsAndOneSlotMore) {
  struct TCase {
    uint64_t patches;
    uint32_t columns, rows;
    uint64_t slots;
  };
  // The largest case comes to 8,589,672,451 slots, more than 32 bits can hold, so the count has to
  // be worked out in 64 bits or it would wrap to a small number.
  for (const TCase& t : {TCase{1, 3, 3, 31}, TCase{10, 3, 3, 301}, TCase{1, 1, 1, 7}, TCase{2, 0, 0, 13},
                         TCase{65535, 255, 255, 65535ull * 255 * 514 + 1}}) {
    EXPECT_EQ(CHeatHazeParticleEffect::VertexCountFor(t.patches, t.columns, t.rows), t.slots)
        << t.patches << " " << t.columns << "x" << t.rows;
  }
  TECHeatHazeParticleEffectParameters p = defaults();
  CHeatHazeParticleEffect* h = haze(p);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->vertexCount, 301);
  EXPECT_EQ(h->activeCount, 10u);
  EXPECT_EQ(h->drawLayers[FRENDERPASS_FOREGROUND], 66) << "a record without layers keeps the haze's";
}

TEST_F(HeatHazeTest, ABufferPastItsLimitIsRefusedAndZeroColumnsAndRowsCountAsOne) {
  struct TCase {
    uint16_t patches;
    uint8_t columns, rows;
    bool made;
  };
  // The second case needs 200 × 514 + 1 = 102,801 slots and is refused although its patch count is
  // modest: the slot total decides. The last needs only 4 × 6 + 1 = 25.
  for (const TCase& t : {TCase{65535, 255, 255, false}, TCase{200, 255, 1, false}, TCase{4, 0, 0, true}}) {
    SCOPED_TRACE(t.patches);
    TECHeatHazeParticleEffectParameters p = defaults();
    p.patchCount = t.patches, p.columns = t.columns, p.rows = t.rows;
    std::string log;
    CHeatHazeParticleEffect* h = haze(p, {0, 0, 1000}, 100.0f, &log);
    // A refusal does not fail the load. The haze still exists, without a buffer and with its patch
    // counts at zero.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->vertexBuffer != nullptr, t.made);
    EXPECT_EQ(log.find("DVNO: CHeatHazeParticleEffect::PostLoadFixup - Could not create render buffer for heathaze "
                       "vertices\n") != std::string::npos,
              !t.made)
        << log;
    if (t.made) {
      EXPECT_EQ(h->columns, 1u);
      EXPECT_EQ(h->rows, 1u);
      EXPECT_EQ(h->activeCount, 4u);
    } else {
      EXPECT_EQ(h->activeCount, 0u);
      EXPECT_EQ(h->patchCount, 0u);
    }
    // Frees this case's haze before the next load, so h must not be used past here.
    world->Free();
  }
}

TEST_F(HeatHazeTest, WithoutAVolumeNoPatchIsSetUpAndNothingDraws) {
  CHeatHazeParticleEffect* h = haze(defaults(), {0, 0, 1000}, 100.0f, nullptr, false);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->volume, nullptr);
  EXPECT_EQ(h->activeCount, 0u);
  // Zero is the failure result: without a box there is nowhere to place a patch, even though the
  // buffer was made.
  EXPECT_EQ(h->SetupNewParticle(), 0);
  lookAhead();
  EXPECT_TRUE(drawsOf(h, [&] { h->Render_Foreground(nullptr); }).empty());
}

TEST_F(HeatHazeTest, ASetUpDrawsDriftPositionAndTwoNumbersPerInnerPointInsideTheBox) {
  TECHeatHazeParticleEffectParameters p = defaults();
  p.patchCount = 1;
  p.speedMin[0] = 10.0f, p.speedMax[0] = 20.0f;
  CHeatHazeParticleEffect* h = haze(p, {0, 50, 1000});
  ASSERT_NE(h, nullptr);
  // Back to the free list, then again: 3 drift, 3 place and 2 × 4 inner points.
  CHeatHazeParticleEffect::TPARTICLE* patch = h->activeList;
  ASSERT_NE(patch, nullptr);
  // Undoes the set-up done at load by hand. The one patch is the whole active list, so moving the
  // list heads is enough, but the count must change with them.
  h->activeList = nullptr, h->freeList = patch, h->activeCount = 0;
  EXPECT_EQ(generatorDraws([&] { EXPECT_EQ(h->SetupNewParticle(), 1); }), 14);
  EXPECT_EQ(h->SetupNewParticle(), 0) << "no free patch left";
  // drift keeps the class's speed in units a second; Update scales it down to a frame's step.
  EXPECT_GE(patch->drift[0], 10.0f);
  EXPECT_LE(patch->drift[0], 20.0f);
  EXPECT_EQ(patch->drift[1], 0.0f);
  // The box spans its size either side of its centre: -200 to 200 about (0, 50, 1000).
  EXPECT_LE(std::fabs(patch->placement[3][0]), 200.0f);
  EXPECT_LE(std::fabs(patch->placement[3][1] - 50.0f), 200.0f);
  EXPECT_LE(std::fabs(patch->placement[3][2] - 1000.0f), 200.0f);
  // The border keeps its place; the inner points move at most the warp amount.
  for (uint32_t r = 0; r <= 3; ++r)
    for (uint32_t c = 0; c <= 3; ++c) {
      // Three columns have four grid points a row, so the stride is 4 and the inner points are
      // entries 5, 6, 9 and 10.
      const float* uv = patch->uvOffsets[r * 4 + c];
      if (r == 0 || c == 0 || r == 3 || c == 3) {
        EXPECT_EQ(uv[0], 0.0f);
        EXPECT_EQ(uv[1], 0.0f);
      } else {
        EXPECT_LE(std::fabs(uv[0]), p.warp);
        EXPECT_LE(std::fabs(uv[1]), p.warp);
      }
    }
}

TEST_F(HeatHazeTest, DriftPastTheBoxsEndReappearsOneBoxLengthBack) {
  TECHeatHazeParticleEffectParameters p = defaults();
  p.patchCount = 1;
  // Equal minimum and maximum make the random drift exact, so the positions below can be
  // predicted.
  p.speedMin[0] = p.speedMax[0] = 600.0f;  // 10 units a frame
  CHeatHazeParticleEffect* h = haze(p, {0, 0, 1000}, 100.0f);
  ASSERT_NE(h, nullptr);
  CHeatHazeParticleEffect::TPARTICLE* patch = h->activeList;
  patch->placement[3][0] = 95.0f;
  h->Update();
  // 95 + 10 = 105 lies past the end, and one box length of 200 back gives -95. The overshoot is
  // kept, so the next frame lands on -85 instead of restarting at the edge.
  EXPECT_NEAR(patch->placement[3][0], 105.0f - 200.0f, 1e-3f);
  h->Update();
  EXPECT_NEAR(patch->placement[3][0], -85.0f, 1e-3f);
  // Without a fresh warp each frame the offsets stay; with it they change.
  const float before = patch->uvOffsets[5][0];
  h->Update();
  EXPECT_EQ(patch->uvOffsets[5][0], before);
  h->warpEveryFrame = 1;
  // Two numbers for each of the 4 inner points. Drifting itself draws none.
  EXPECT_EQ(generatorDraws([&] { h->Update(); }), 8);
}

// With base 0 and height 300 the fade rises as y / 100 up to 100, then falls as (300 - y) / 200,
// so 200 gives 0.5. Outside the box the same lines carry on below zero: -30 gives -0.3 and 330
// gives -0.15. Callers must expect negative results.
TEST_F(HeatHazeTest, TheHeightFadePeaksAThirdOfTheWayUpAndTurnsOverOutside) {
  struct TCase {
    float y, f;
  };
  for (const TCase& t : {TCase{0, 0}, TCase{100, 1}, TCase{300, 0}, TCase{200, 0.5f}, TCase{-30, -0.3f},
                         TCase{330, -0.15f}}) {
    EXPECT_NEAR(CHeatHazeParticleEffect::HeightFade(t.y, 0.0f, 300.0f), t.f, 1e-5f) << t.y;
  }
  // Zero height would make both slopes divide by zero, so it has a result of its own.
  EXPECT_EQ(CHeatHazeParticleEffect::HeightFade(50.0f, 50.0f, 0.0f), 1.0f) << "a flat box fades nothing";
}

TEST_F(HeatHazeTest, EachPatchDrawsItsStripsOverTheScreenBehindIt) {
  TECHeatHazeParticleEffectParameters p = defaults();
  p.patchCount = 2;
  p.columns = 1, p.rows = 1;  // no inner point: the screen redrawn unshifted
  CHeatHazeParticleEffect* h = haze(p);
  ASSERT_NE(h, nullptr);
  lookAhead();
  CHeatHazeParticleEffect::TPARTICLE* first = h->activeList;
  CHeatHazeParticleEffect::TPARTICLE* second = first->next;
  ASSERT_NE(second, nullptr);
  bmVanillaMatTranslate(first->placement, 0, 0, 1000);
  bmVanillaMatTranslate(second->placement, 5000, 0, 1000);  // wholly beyond the right edge
  const auto all = drawsOf(h, [&] { h->Render_Foreground(nullptr); });
  // All patches share one draw. The patch off screen adds no slots, so the count is 6 + 1 and not
  // 13.
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].size(), 7u) << "one strip of one patch, its repeats and the closing slot";
  const std::vector<_TBPrimVertex>& v = all[0];
  // Slots 0 and 5 repeat the first and last corners, which leaves the four real corners in slots 1
  // to 4.
  EXPECT_EQ(v[0].x, v[1].x);
  EXPECT_EQ(v[5].y, v[4].y);
  float projected[4][4];
  float at[4][4] = {};
  for (int i = 0; i < 4; ++i) at[i][0] = v[1 + i].x, at[i][1] = v[1 + i].y, at[i][2] = v[1 + i].z, at[i][3] = 1.0f;
  int allFlags = 0, anyFlags = 0;
  // Projects the drawn corners again to find where they fall on the screen. An unshifted patch
  // must sample the texture at that very spot, with v measured downwards while projected y points
  // up.
  bdProjectClipVertices(&projected[0][0], &at[0][0], 4, &allFlags, &anyFlags);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[1 + i].u, (bViewInfo.vpCentreX + projected[i][0]) / 640.0f, 1e-4f);
    EXPECT_NEAR(v[1 + i].v, (bViewInfo.vpCentreY - projected[i][1]) / 480.0f, 1e-4f);
    EXPECT_EQ(v[1 + i].r, 127);
    EXPECT_EQ(v[1 + i].a, 127);
  }
  EXPECT_EQ(wobble->m_xScreenTexture.flags, 7u);

  // Straddling the right edge, its coordinates stop at the screen's.
  bmVanillaMatTranslate(first->placement, 700, 0, 1000);
  const auto edge = drawsOf(h, [&] { h->Render_Foreground(nullptr); });
  ASSERT_EQ(edge.size(), 1u);
  // The strip runs in pairs from left to right, so slot 1 is on the left side and slot 3 on the
  // right.
  const float uLeft = edge[0][1].u, uRight = edge[0][3].u;
  EXPECT_GT(uLeft, 0.5f);
  EXPECT_LT(uLeft, 1.0f);
  EXPECT_EQ(uRight, 1.0f);

  // Both off screen: nothing drawn.
  bmVanillaMatTranslate(first->placement, -5000, 0, 1000);
  // The second patch is still beyond the right edge. With no patch visible there is no GXBegin at
  // all, not an empty one.
  EXPECT_TRUE(drawsOf(h, [&] { h->Render_Foreground(nullptr); }).empty());
}

TEST_F(HeatHazeTest, AFullGridDrawsThirtySlotsAPatchAndNothingWithoutTheScreenTexture) {
  // The smaller box keeps all ten patches in view, so the draw fills the whole buffer: 10 × 30 + 1
  // = 301.
  CHeatHazeParticleEffect* h = haze(defaults(), {0, 0, 1000}, 50.0f);
  ASSERT_NE(h, nullptr);
  lookAhead();
  const auto all = drawsOf(h, [&] { h->Render_Foreground(nullptr); });
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].size(), 301u);
  delete wobble;
  wobble = nullptr;
  EXPECT_TRUE(drawsOf(h, [&] { h->Render_Foreground(nullptr); }).empty());
}

TEST_F(HeatHazeTest, AdjustDepthSlidesAlongTheLineOfSightAndStopsBeyondTheNearPlane) {
  lookAhead();
  // The display starts with its inverse view marked stale; the first AdjustDepth must refresh it
  // and clear the flag.
  CGameDisplay display{GAMEDISPLAY_INVERSEVIEWSTALE, 14, {0, 0, 0, 1}, 0, {}};
  const float in[4] = {100, 50, 1000, 1};
  float out[4];
  display.AdjustDepth(out, in, -500.0f);
  EXPECT_EQ(display.m_unFlags & GAMEDISPLAY_INVERSEVIEWSTALE, 0u);
  // Going from depth 1000 to 500 halves x and y too, which keeps the point on the same screen
  // position.
  EXPECT_NEAR(out[0], 50.0f, 1e-2f);
  EXPECT_NEAR(out[1], 25.0f, 1e-2f);
  EXPECT_NEAR(out[2], 500.0f, 1e-2f);
  // A slide of -5000 would end behind the camera, so depth stops just beyond the near plane, and x
  // is scaled by the depth actually reached.
  display.AdjustDepth(out, in, -5000.0f);
  EXPECT_NEAR(out[2], bViewInfo.nearClip + CGameDisplay::offsetFromNearPlane, 1e-3f);
  EXPECT_NEAR(out[0], 100.0f * out[2] / 1000.0f, 1e-3f);
  // At depth 0 there is no ratio of new depth to old, so the point comes back unchanged.
  const float atEye[4] = {7, 8, 0, 1};
  display.AdjustDepth(out, atEye, -10.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], atEye[i]);
}
