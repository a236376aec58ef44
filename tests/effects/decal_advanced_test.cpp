// The animated decal systems: atlas cells and their texture coordinates
// (a block asking for more than 64 cells keeps 64), collapsed quads, the
// animation's end modes (an unknown one stops), taking and stealing slots,
// the passes of each blend style and the strip's join vertices; the very
// advanced system's fixed and emitted decals, growth, ageing and fading, and
// the trail of the player standing on one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/effects/CDecalSystemVeryAdvanced.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropCharacter.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_decals.h"
#include "tools/world_writer_liquids.h"

namespace {
// The normal of a decal lying flat. Where the place does not matter, some tests pass it as the
// position too.
constexpr float kUp[4] = {0.0f, 1.0f, 0.0f, 1.0f};

// Loads one decal system at a time and lays decals on it, by hand through AddDecal or through its
// child nodes. Tests then run Update frame by frame and read the slots, or capture the vertices
// each draw call of the foreground pass sends out. A slot is in use while its age is zero or more;
// a freed one has age -1. One Update stands for one tick of a sixtieth of a second unless a test
// changes the frame time.
struct DecalAdvancedTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    gSetNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
    gSetNodeFactory("CDecalSystemVeryAdvanced", NodeFactory_CDecalSystemVeryAdvanced);
    gSetNodeFactory("CPropCharacter", NodeFactory_CPropCharacter);  // a prop only when its class's node is built
    fxUseNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
    fxUseNodeFactory("CDecalSystemVeryAdvanced", NodeFactory_CDecalSystemVeryAdvanced);
  }
  static TECDecalSystemAdvancedParameters values(int cells, int slots = 8) {
    TECDecalSystemAdvancedParameters v = tools::decalSystemAdvancedDefaults();
    v.cells = uint8_t(cells);
    v.slotCount = uint16_t(slots);
    v.size = 10.0f;
    return v;
  }
  // A system returned by an earlier call is gone once this starts, together with its slots.
  CDecalSystemAdvanced* advanced(const TECDecalSystemAdvancedParameters& v) {
    std::string log;
    fresh();
    if (!load({tools::decalSystemAdvancedNode("Decals", v)}, &log)) {
      ADD_FAILURE() << log;
      return nullptr;
    }
    return as<CDecalSystemAdvanced>("Decals");
  }
  // The children mark the places for decals: fixed ones lie on them, otherwise they act as
  // emitters.
  CDecalSystemVeryAdvanced* veryAdvanced(const TECDecalSystemVeryAdvancedParameters& v,
                                         std::vector<tools::WorldNode> children) {
    fresh();
    if (!load({tools::decalSystemVeryAdvancedNode("Puddles", v, 0.0f, 0.0f, 0.0f, std::move(children))}))
      return nullptr;
    return as<CDecalSystemVeryAdvanced>("Puddles");
  }
  /// A world of nothing read yet (a freed world has no shared buffer).
  void fresh() {
    // The first call has nothing to free; each later one drops the world of the previous case.
    if (loaded) world->Free();
    loaded = true;
    if (world->vertices3D.capacity == 0) world->vertices3D.Create(0, kVertexCapacity);
  }
  bool loaded = false;
  static TECDecalSystemVeryAdvancedParameters veryValues() {
    TECDecalSystemVeryAdvancedParameters v = tools::decalSystemVeryAdvancedDefaults();
    v.base.slotCount = 8;
    v.base.size = 10.0f;
    return v;
  }
  // Gives 0 for a system that is not set up yet, since its slot count is then -1 and the loop does
  // not run.
  static int live(const CDecalSystemAdvanced* d) {
    int n = 0;
    for (int i = 0; i < d->slotCount; ++i) n += d->decals[i].age >= 0.0f;
    return n;
  }
  // One inner list per draw call, so its length is the number of passes.
  std::vector<std::vector<_TBPrimVertex>> render(CDecalSystemAdvanced* d) {
    return draws([&] { d->Render_Foreground(nullptr); });
  }
};
}  // namespace

TEST_F(DecalAdvancedTest, TheFirstPassDrawsUnderTheUsualLayerAndMakesTheSlots) {
  CDecalSystemAdvanced* d = advanced(values(4, 5));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->drawLayers[FRENDERPASS_FOREGROUND], 60);
  EXPECT_EQ(d->slotCount, 5);
  EXPECT_EQ(live(d), 0);
  EXPECT_EQ(gDecalSystemAdvancedOf(d), d);
  CFWorldNodeRefPoint plain;
  EXPECT_EQ(gDecalSystemAdvancedOf(&plain), nullptr) << "a reference point of no decal class";
}

// Cells fill a square grid row by row. Four cells make 2 x 2 with an extent of 0.5, so cell 3 has
// its corner at (0.5, 0.5) and cell 1 at (0.5, 0). Asking for 100 leaves 64 in an 8 x 8 grid of
// 0.125, where cell 63 starts at 7 x 0.125 = 0.875 both ways. Cell 80 is drawn as cell 63.
TEST_F(DecalAdvancedTest, CellsGiveTheTextureCoordinatesAndNeverPassTheAtlas) {
  struct Case {
    const char* what;
    int cells;
    int cell;
    int flip;
    float u, v, e;  // the cell's corner and extent; e 0: the whole texture
  };
  const Case cases[] = {
      {"no cells: the whole texture", 0, 0, 0, 0, 0, 0},
      {"one cell: the whole texture", 1, 0, 1, 0, 0, 0},
      {"four cells, the last", 4, 3, 0, 0.5f, 0.5f, 0.5f},
      {"four cells, the second mirrored", 4, 1, 1, 0.5f, 0.0f, 0.5f},
      {"100 cells keep 64: the last of an 8 x 8 grid", 100, 63, 0, 0.875f, 0.875f, 0.125f},
      {"a cell past the atlas draws the last", 100, 80, 0, 0.875f, 0.875f, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDecalSystemAdvanced* d = advanced(values(c.cells));
    ASSERT_NE(d, nullptr);
    EXPECT_LE(d->CellCount(), DECALSYSTEM_CELL_LIMIT);
    const float at[4] = {5.0f, 1.0f, -5.0f, 1.0f};
    // After the normal come the mirror flag, the alternate flag, the angle and whether an old
    // decal may be stolen.
    CDecalSystemAdvanced::SDecal* s = d->AddDecal(at, kUp, c.flip, 0, 0.3f, 0);
    ASSERT_NE(s, nullptr);
    // Written straight into the slot, so a cell past the atlas can be tried as well.
    s->cell = c.cell;
    const auto drawn = render(d);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].size(), 4u);
    if (c.e == 0.0f) {
      // The quad's own coordinates, as the plotting helper writes them.
      const float n[3] = {0.0f, -1.0f, 0.0f};
      // The axes for an upward normal: two in the ground plane and the normal turned to point
      // down. The plotting helper then gives the corners to expect for the same size and angle.
      const float m[3][4] = {{-1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, {n[0], n[1], n[2], 0.0f}};
      _TBPrimVertex q[4];
      UtilPlotRotatedQuad3D(at, m, 10.0f, 0.3f, c.flip, 0, 127, 127, 127, 127, q);
      for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(drawn[0][k].u, q[k].u);
        EXPECT_FLOAT_EQ(drawn[0][k].v, q[k].v);
        EXPECT_NEAR(drawn[0][k].x, q[k].x, 1e-4f);
        EXPECT_NEAR(drawn[0][k].z, q[k].z, 1e-4f);
      }
      continue;
    }
    const float u = c.u, v = c.v, e = c.e;
    // The strip starts at the far corner of the cell and ends at its near one. Mirroring swaps U
    // alone: for cell 1 of four, the first vertex goes from (1, 0.5) to (0.5, 0.5).
    const float plain[4][2] = {{u + e, v + e}, {u, v + e}, {u + e, v}, {u, v}};
    const float flipped[4][2] = {{u, v + e}, {u + e, v + e}, {u, v}, {u + e, v}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(drawn[0][k].u, c.flip ? flipped[k][0] : plain[k][0]) << k;
      EXPECT_FLOAT_EQ(drawn[0][k].v, c.flip ? flipped[k][1] : plain[k][1]) << k;
    }
  }
}

// The degenerate direction still yields a draw of four vertices, all at the decal's place, so it
// shows nothing but keeps the strip regular.
TEST_F(DecalAdvancedTest, ANormalAlongZCollapsesTheQuad) {
  CDecalSystemAdvanced* d = advanced(values(0));
  ASSERT_NE(d, nullptr);
  const float at[4] = {3.0f, 4.0f, 5.0f, 1.0f};
  const float alongZ[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  ASSERT_NE(d->AddDecal(at, alongZ, 0, 0, 0.0f, 0), nullptr);
  const auto drawn = render(d);
  ASSERT_EQ(drawn.size(), 1u);
  for (const _TBPrimVertex& v : drawn[0]) {
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(v.y, 4.0f);
    EXPECT_FLOAT_EQ(v.z, 5.0f);
  }
}

// Turning back takes a frame of its own. With three cells the decal reaches cell 2, stays there a
// frame while its step becomes -1, walks to 0, stays again while the step becomes 1, and goes on.
// A single cell has both ends at once, so its step flips each frame while the cell stays 0.
TEST_F(DecalAdvancedTest, TheAnimationStopsLoopsOrTurnsBackAtTheEnd) {
  struct Case {
    const char* what;
    int cells;
    int endMode;
    int alternate;
    std::vector<int> cellAfterFrame;  // frames 1 to 7
    std::vector<int> stepAfterFrame;  // empty: not checked
  };
  const Case cases[] = {
      {"stops on the last", 3, 0, 0, {1, 2, 2, 2, 2, 2, 2}, {}},
      {"starts again", 3, 1, 0, {1, 2, 0, 1, 2, 0, 1}, {}},
      {"turns back", 3, 2, 0, {1, 2, 2, 1, 0, 0, 1}, {1, 1, -1, -1, -1, 1, 1}},
      {"an unknown end mode stops", 3, 7, 0, {1, 2, 2, 2, 2, 2, 2}, {}},
      {"one cell turning back stays on cell 0", 1, 2, 0, {0, 0, 0, 0, 0, 0, 0}, {-1, 1, -1, 1, -1, 1, -1}},
      {"an alternate runs twice as fast", 8, 0, 1, {1, 2, 3, 4, 5, 6, 7}, {}},
      {"a plain decal of the same time per cell", 8, 0, 0, {0, 1, 1, 2, 2, 3, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECDecalSystemAdvancedParameters v = values(c.cells);
    // With eight cells a plain decal changes cell every second frame. The alternate divides the 2
    // ticks by its speed-up of 2 and changes every frame.
    v.cellTime = c.cells == 8 ? 2.0f : 1.0f;
    v.endMode = c.endMode;
    v.alternateSpeedUp = 2.0f;
    CDecalSystemAdvanced* d = advanced(v);
    ASSERT_NE(d, nullptr);
    CDecalSystemAdvanced::SDecal* s = d->AddDecal(kUp, kUp, 0, 0, 0.0f, 0);
    ASSERT_NE(s, nullptr);
    s->alternate = c.alternate;  // its time per cell halved
    for (size_t f = 0; f < c.cellAfterFrame.size(); ++f) {
      d->Update();
      EXPECT_EQ(s->cell, c.cellAfterFrame[f]) << "frame " << f + 1;
      if (!c.stepAfterFrame.empty()) {
        EXPECT_EQ(s->cellStep, c.stepAfterFrame[f]) << "frame " << f + 1;
      }
      // Whatever the end mode, the cell must stay a valid index after every frame, as drawing
      // takes it from here.
      EXPECT_GE(s->cell, 0);
      EXPECT_LT(s->cell, std::max(1, d->CellCount()));
    }
  }
}

TEST_F(DecalAdvancedTest, ANewDecalTakesTheFirstFreeSlotElseTheOldestWhenItMaySteal) {
  CDecalSystemAdvanced* d = advanced(values(0, 2));
  ASSERT_NE(d, nullptr);
  const float a[4] = {1.0f, 0.0f, 0.0f, 1.0f}, b[4] = {2.0f, 0.0f, 0.0f, 1.0f}, c[4] = {3.0f, 0.0f, 0.0f, 1.0f};
  CDecalSystemAdvanced::SDecal* first = d->AddDecal(a, kUp, 0, 0, 0.0f, 0);
  // These updates set the ages apart: by the time of the steal the first decal is 3 ticks old and
  // the second 1.
  d->Update();
  d->Update();
  CDecalSystemAdvanced::SDecal* second = d->AddDecal(b, kUp, 0, 1, 0.0f, 0);
  d->Update();
  ASSERT_EQ(first, &d->decals[0]);
  ASSERT_EQ(second, &d->decals[1]);
  // The block's size of 10 times an alternate factor of 1.5.
  EXPECT_FLOAT_EQ(second->size, 15.0f) << "an alternate's size factor";
  EXPECT_EQ(d->AddDecal(c, kUp, 0, 0, 0.0f, 0), nullptr) << "full, and no stealing";
  EXPECT_EQ(d->AddDecal(c, kUp, 0, 0, 0.0f, 1), first) << "the oldest";
  EXPECT_FLOAT_EQ(first->position[0], 3.0f);
  // A stolen slot starts over at age 0, so it becomes the youngest and the next steal goes
  // elsewhere.
  EXPECT_EQ(first->age, 0.0f);
  d->FreeDecal(*second);
  EXPECT_EQ(second->age, -1.0f);
  EXPECT_EQ(d->AddDecal(a, kUp, 0, 0, 0.0f, 1), second) << "a free slot before the oldest";

  // Loading this system frees the previous one, so d, first and second must not be touched below.
  CDecalSystemAdvanced* none = advanced(values(0, 0));
  ASSERT_NE(none, nullptr);
  // Permission to steal does not help when there is no slot to take.
  EXPECT_EQ(none->AddDecal(a, kUp, 0, 0, 0.0f, 1), nullptr);
  EXPECT_TRUE(render(none).empty());
}

// Over a long run of lays, steals, frees and updates (some of no time, so
// ages tie), every slot taken is the first free one, else the first of the
// greatest age, as found by looking at every slot.
TEST_F(DecalAdvancedTest, EveryStolenSlotIsTheFirstOfTheGreatestAge) {
  CDecalSystemAdvanced* d = advanced(values(0, 6));
  ASSERT_NE(d, nullptr);
  // The plain search that AddDecal is held against. A later slot wins only with a strictly greater
  // age, so the first of equal ones is kept.
  const auto expected = [&](int steal) -> CDecalSystemAdvanced::SDecal* {
    for (int i = 0; i < d->slotCount; ++i)
      if (d->decals[i].age < 0.0f) return &d->decals[i];
    if (!steal) return nullptr;
    CDecalSystemAdvanced::SDecal* s = &d->decals[0];
    for (int i = 1; i < d->slotCount; ++i)
      if (d->decals[i].age > s->age) s = &d->decals[i];
    return s;
  };
  // Two of the five are zero. Such an update leaves all ages as they were, so decals laid before
  // and after it tie.
  const float dts[] = {0.0f, 1.0f, 0.5f, 0.0f, 2.0f};
  // The frame time is a static shared with other tests; it is put back after the run.
  const float before = CFSystem::deltaT60ths;
  uint32_t r = 12345u;
  int steals = 0, ties = 0;
  for (int step = 0; step < 2000; ++step) {
    // A fixed seed and a generator of its own repeat the same run each time, so a failing step
    // number can be found again.
    r = r * 1103515245u + 12345u;
    // Of 16 values, 3 update, 1 frees a slot and the other 12 lay a decal, one of those without
    // leave to steal.
    const uint32_t pick = (r >> 16) % 16u;
    if (pick < 3) {
      CFSystem::deltaT60ths = dts[(r >> 8) % 5u];
      d->Update();
    } else if (pick == 3) {
      // The slot may be free already, so freeing twice is exercised too.
      d->FreeDecal(d->decals[(r >> 8) % 6u]);
    } else {
      const int steal = pick != 4;
      // Asked before AddDecal runs, since laying the decal resets the age of the very slot being
      // looked for.
      CDecalSystemAdvanced::SDecal* want = expected(steal);
      if (want && want->age >= 0.0f) {
        ++steals;
        for (int i = 0; i < d->slotCount; ++i) ties += &d->decals[i] != want && d->decals[i].age == want->age;
      }
      ASSERT_EQ(d->AddDecal(kUp, kUp, 0, 0, 0.0f, steal), want) << "step " << step;
    }
  }
  CFSystem::deltaT60ths = before;
  // Guards the test itself: without enough steals and ties the run could pass and prove nothing
  // about them.
  EXPECT_GT(steals, 500);
  EXPECT_GT(ties, 500) << "equal ages, where the first must win";
}

TEST_F(DecalAdvancedTest, ACellSizeInTexelsWaitsForItsTexture) {
  TECDecalSystemAdvancedParameters v = values(4, 4);
  // With the cell given in texels, the number of cells depends on the texture's size, so the
  // system cannot be set up without it.
  v.cellTexels = 16;
  v.texture.nameCrc = 0x12345678u;  // on no disc
  CDecalSystemAdvanced* d = advanced(v);
  ASSERT_NE(d, nullptr);
  // A count of -1 means not set up yet, unlike 0, which is a system with no slots. Until then
  // AddDecal gives null, even with stealing allowed.
  EXPECT_EQ(d->slotCount, -1);
  EXPECT_EQ(d->AddDecal(kUp, kUp, 0, 0, 0.0f, 1), nullptr);
  d->Update();
  EXPECT_EQ(d->slotCount, -1) << "tried again, still missing";
  EXPECT_TRUE(render(d).empty());
}

TEST_F(DecalAdvancedTest, EachBlendStyleDrawsItsPassesAsOneStripOfJoinedQuads) {
  struct Case {
    int style;
    int passes;
  };
  // Style 3 alone takes two passes, and 9, which is no known style, still draws one.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{9, 1}}) {
    SCOPED_TRACE(c.style);
    TECDecalSystemAdvancedParameters v = values(0);
    v.blendStyle = c.style;
    CDecalSystemAdvanced* d = advanced(v);
    ASSERT_NE(d, nullptr);
    for (int k = 0; k < 3; ++k) {
      const float at[4] = {100.0f * float(k), 0.0f, 0.0f, 1.0f};
      ASSERT_NE(d->AddDecal(at, kUp, 0, 0, 0.0f, 0), nullptr);
    }
    const auto drawn = render(d);
    ASSERT_EQ(int(drawn.size()), c.passes);
    for (const auto& pass : drawn) {
      // Each quad has 4 vertices and each gap between quads adds 2, so three quads make 12 + 4 =
      // 16.
      ASSERT_EQ(pass.size(), 16u) << "6k - 2";
      // The joins: the last of one quad, then the first of the next.
      for (int k = 1; k < 3; ++k) {
        // For k = 1 this is 4: vertex 4 repeats 3 and vertex 5 repeats 6. The repeats make
        // triangles of no area, which join the quads without showing.
        const int q = 6 * k - 2;
        EXPECT_FLOAT_EQ(pass[q].x, pass[q - 1].x);
        EXPECT_FLOAT_EQ(pass[q + 1].x, pass[q + 2].x);
        EXPECT_FLOAT_EQ(pass[q + 1].z, pass[q + 2].z);
      }
    }
    if (c.passes == 2)
      for (size_t i = 0; i < drawn[0].size(); ++i) {
        // The second pass is the same strip moved by 2 along X and Z, at the same height.
        EXPECT_FLOAT_EQ(drawn[1][i].x, drawn[0][i].x + 2.0f);
        EXPECT_FLOAT_EQ(drawn[1][i].y, drawn[0][i].y);
        EXPECT_FLOAT_EQ(drawn[1][i].z, drawn[0][i].z + 2.0f);
      }
  }
}

TEST_F(DecalAdvancedTest, FixedDecalsLieOnTheChildrenAndComeBackWhenTheyDie) {
  TECDecalSystemVeryAdvancedParameters v = veryValues();
  v.fixedDecals = 1;
  v.minLife = 1.0f;
  v.fadeStart = 0.5f;
  CDecalSystemVeryAdvanced* d =
      veryAdvanced(v, {tools::dripPointNode("A", 10.0f, 0.0f, 0.0f), tools::dripPointNode("B", -10.0f, 0.0f, 5.0f)});
  ASSERT_NE(d, nullptr);
  // A life of 1 second becomes 60 ticks.
  EXPECT_FLOAT_EQ(d->lifeTicks, 60.0f);
  // With fixed decals the children are places only and none of them emits.
  EXPECT_EQ(d->emitterCount, 0);
  ASSERT_EQ(live(d), 2);
  EXPECT_FLOAT_EQ(d->decals[0].position[0], 10.0f);
  EXPECT_FLOAT_EQ(d->decals[1].position[2], 5.0f);
  EXPECT_FLOAT_EQ(d->decals[0].normal[1], 1.0f) << "the child's up axis";
  for (int f = 0; f < 45; ++f) d->Update();
  // Fading starts at tick 30 of 60, so at 45 it is half done: half of 127, cut to 63, is taken
  // off.
  EXPECT_EQ(d->decals[0].alpha, 127 - 63) << "a quarter of the life past the fade start";
  for (int f = 0; f < 15; ++f) d->Update();
  // After 60 frames the life is over, and each decal is laid anew rather than left free: full
  // alpha, with an age near zero.
  EXPECT_EQ(live(d), 2) << "renewed in place";
  EXPECT_EQ(d->decals[0].alpha, 127);
  EXPECT_LT(d->decals[0].age, 1.0f);
}

TEST_F(DecalAdvancedTest, EmittersLayDecalsAtTheirIntervalAndLifeZeroNeverFades) {
  TECDecalSystemVeryAdvancedParameters v = veryValues();
  // Equal limits remove the chance from the interval: always 30 ticks.
  v.minInterval = v.maxInterval = 0.5f;
  CDecalSystemVeryAdvanced* d = veryAdvanced(v, {tools::dripPointNode("A", 0.0f, 0.0f, 0.0f)});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->emitterCount, 1);
  EXPECT_EQ(live(d), 0);
  // One frame more than the interval, so the first decal is surely out and the second, due about
  // tick 60, is not.
  for (int f = 0; f < 31; ++f) d->Update();
  EXPECT_EQ(live(d), 1);
  for (int f = 0; f < 30; ++f) d->Update();
  EXPECT_EQ(live(d), 2);
  // Long enough for over twenty decals at this rate, while there are only 8 slots. Emitters do not
  // steal, so the old decals stay.
  for (int f = 0; f < 600; ++f) d->Update();
  for (int i = 0; i < d->slotCount; ++i)
    if (d->decals[i].age >= 0.0f) {
      EXPECT_EQ(d->decals[i].alpha, 127);
    }
  EXPECT_EQ(live(d), 8) << "full: the emitters wait";
}

TEST_F(DecalAdvancedTest, ShrinkingToNothingFreesADecalAndNoChildrenMeansNoDecals) {
  TECDecalSystemVeryAdvancedParameters v = veryValues();
  // That is 5 units a tick: the size goes from 10 to 5 and then to 0, where the slot is freed.
  v.growth = -300.0f;  // 10 units gone in two frames
  v.fixedDecals = 0;
  CDecalSystemVeryAdvanced* d = veryAdvanced(v, {});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->emitterCount, 0);
  for (int f = 0; f < 100; ++f) d->Update();
  EXPECT_EQ(live(d), 0);
  // A system without children lays nothing itself but still takes decals laid from outside.
  ASSERT_NE(d->AddDecal(kUp, kUp, 0, 0, 0.0f, 0), nullptr);
  d->Update();
  EXPECT_EQ(live(d), 1);
  d->Update();
  EXPECT_EQ(live(d), 0);
}

TEST_F(DecalAdvancedTest, ThePlayerStandingOnADecalTakesTheTrail) {
  struct Case {
    const char* what;
    float ground[3];  // the player's place, on the ground
    bool standing;
    int32_t trailKind;  // of the block
    int32_t expected;   // the player's after the update
  };
  // The decal lies at height 10. A player at height 0 is 10 below it and counts, at 20 is above it
  // and does not, and at -45 is 55 below and out of range. Sideways, 5 is within the decal and 20
  // is not.
  const Case cases[] = {
      {"on the decal", {5.0f, 0.0f, 0.0f}, true, 1, 1},
      {"beside it", {20.0f, 0.0f, 0.0f}, true, 1, CHARACTER_NO_TRAIL},
      {"above it", {0.0f, 20.0f, 0.0f}, true, 1, CHARACTER_NO_TRAIL},
      {"50 or more below it", {0.0f, -45.0f, 0.0f}, true, 1, CHARACTER_NO_TRAIL},
      {"in the air", {5.0f, 0.0f, 0.0f}, false, 1, CHARACTER_NO_TRAIL},
      {"a block of no trail", {5.0f, 0.0f, 0.0f}, true, CHARACTER_NO_TRAIL, CHARACTER_NO_TRAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECDecalSystemVeryAdvancedParameters v = veryValues();
    v.trailKind = c.trailKind;
    CDecalSystemVeryAdvanced* d = veryAdvanced(v, {});
    ASSERT_NE(d, nullptr);
    const float at[4] = {0.0f, 10.0f, 0.0f, 1.0f};
    ASSERT_NE(d->AddDecal(at, kUp, 0, 0, 0.0f, 0), nullptr);
    auto* player = GAME_NEW CPropCharacter();
    // Built by hand and not loaded, so the class fields are filled in here; without them the node
    // would not be known as a character.
    player->CFWorldNode::entityClass = EntityClassFactory_Character();
    player->CFWorldNode::classNameCrc = fCharacterDescriptor.nodeClassCrc;
    player->currentTransform = bkNew(0x100D) CFTransform(c.ground, 0);
    player->currentTransform->AddRef(FREF_STRONG);
    TFSimObjectCharacter controller{};
    uint64_t ground = 0;  // only its presence is asked about
    // The address is never followed: any value but null means standing on something, and null
    // means in the air.
    controller.groundBody = c.standing ? reinterpret_cast<_TBBody*>(&ground) : nullptr;
    player->character = &controller;
    g_globalData.m_apxPlayers[0] = player;
    d->Update();
    EXPECT_EQ(player->trailKind, c.expected);
    // Taking the trail also sets its full time; otherwise the time stays 0.
    EXPECT_EQ(player->trailTime, c.expected == CHARACTER_NO_TRAIL ? 0.0f : CHARACTER_TRAIL_DURATION);
    // The global slot is cleared before the player is deleted, so it never points at a dead node.
    // The controller is a local of this loop, so the player lets go of it before its destructor
    // runs.
    g_globalData.m_apxPlayers[0] = nullptr;
    player->character = nullptr;
    delete player;
  }
}
