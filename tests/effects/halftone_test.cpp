// The halftone pattern: its fade after the camera's move and turn, which node
// a style's batches draw, and what a batch does on the graphics host (the
// alpha clear, the five locked states, the added pattern quad).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/renderstate.h"
#include "display/view.h"
#include "game/effects/CFxHalftone.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "platform/gx/gx.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/fNodeFactories.h"

namespace {

// Each test loads halftone nodes and drives them through Update or through the static batch
// callbacks, which find their node by style in s_pxFxHalftoneInstance.
struct HalftoneTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxHalftone", NodeFactory_CFxHalftone);
    still();
  }
  void TearDown() override {
    // The base has to free the world before the checks. The instance slots are static and outlive
    // it, so a pointer left there would dangle into the next test.
    EffectsWorldTest::TearDown();
    EXPECT_EQ(CFxHalftone::s_pxFxHalftoneInstance[0], nullptr) << "freed with its world";
    EXPECT_EQ(CFxHalftone::s_pxFxHalftoneInstance[1], nullptr);
  }
  /// A halftone node of the class (the base 313 or a level) with that style.
  static tools::WorldNode node(const std::string& name, EFEntityClassId id, int32_t style) {
    // The values are copied out of the global class, so setting a style here does not change the
    // class for other nodes.
    TECHalftoneEffectParameters p = *fHalftoneEffectParameters(fGlobalEntityClasses[id]);
    p.style = style;
    p.texture.nameCrc = 0;
    tools::WorldNode n;
    n.keyword = "refpoint";
    n.name = name;
    n.className = "CFxHalftone";
    n.entityClass = tools::worldClassRecordOf(*fGameEntityClassTable().factories[id], 1,
                                              reinterpret_cast<const uint8_t*>(&p));
    n.own.advanced(tools::WorldAdvancedRecord{});
    return n;
  }
  /// The camera at `x` on the x axis, looking along +z.
  void still(float x = 0.0f) {
    // The eye and the target share x, so the view direction stays exactly +z for any x and a move
    // does not count as a turn.
    const float from[4] = {x, 0, 0, 1}, to[4] = {x, 0, 1000, 1};
    placeCamera(from, to);
  }
  /// The recorded host calls of f.
  template <class F>
  static std::vector<std::string> calls(F&& f) {
    hostGxRecord(true);
    f();
    std::vector<std::string> out = hostGxRecordedCalls();
    hostGxRecord(false);
    return out;
  }
  /// The number of draws in the calls and, for the last one, the last blend mode and colour and alpha
  /// updates set before it.
  struct TDrawn {
    // The strings stay empty when the recording holds no such call, since states set before it
    // began are not seen.
    int draws = 0;
    std::string blend, colourUpdate, alphaUpdate, firstAlphaUpdate;
  };
  static TDrawn drawn(const std::vector<std::string>& calls) {
    TDrawn d;
    std::string blend, colour, alpha;
    for (const std::string& c : calls) {
      // rfind with position 0 matches only at the start of the text, so this is a prefix test that
      // ignores the arguments.
      if (c.rfind("GXSetBlendMode", 0) == 0) blend = c;
      if (c.rfind("GXSetColorUpdate", 0) == 0) colour = c;
      if (c.rfind("GXSetAlphaUpdate", 0) == 0) alpha = c;
      if (c.rfind("GXBegin", 0) == 0) {
        // The states are copied at each GXBegin, so a change made after the last draw does not
        // count. The first draw's alpha update is kept apart, which lets a test tell the clear
        // from the quad that follows it.
        if (++d.draws == 1) d.firstAlphaUpdate = alpha;
        d.blend = blend, d.colourUpdate = colour, d.alphaUpdate = alpha;
      }
    }
    return d;
  }
};

}  // namespace

TEST_F(HalftoneTest, TheFadeFollowsTheCamerasMoveAndTurn) {
  ASSERT_TRUE(load({node("Tone", FENTCLASS_HALFTONEEFFECT, 0)}));
  auto* h = as<CFxHalftone>("Tone");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->fade, 1.0f);
  // The first update measures against the origin and no direction: the lowest target, falling at 2 a second.
  h->Update();
  EXPECT_EQ(h->fadeTarget, 0.25f);
  EXPECT_EQ(h->fadeSpeed, 2.0f);
  // One frame at 2 a second takes off 2 / 60, so the fade goes from 1 to 0.9667.
  EXPECT_NEAR(h->fade, 1.0f - 2.0f / 60.0f, 1e-6f);
  struct TCase {
    const char* what;
    float moved;     // along x
    float turnCos;   // of the turn about y
    float target;
  };
  const TCase cases[] = {
      {"still", 0.0f, 1.0f, 1.0f},
      {"0.1 units", 0.1f, 1.0f, 0.25f},
      {"0.01 units", 0.01f, 1.0f, 0.9f},
      {"a turn of cos 0.9999990", 0.0f, 0.999999f, 0.25f},
      {"a turn of cos 0.9999996", 0.0f, 0.9999996f, 0.6f},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    // Putting the camera back and updating once makes this view the one the next Update measures
    // from. Without it a case would also measure the way back from the case before.
    still(0.0f);
    h->Update();  // a still camera
    const float angle = std::acos(double(t.turnCos));
    const float from[4] = {t.moved, 0, 0, 1};
    // The target is placed relative to the moved eye, so the move and the turn stay independent.
    // For a cosine of 0.999999 the angle is about 0.0014, which shifts the target by 1.4 at a
    // distance of 1000.
    const float to[4] = {t.moved + 1000.0f * std::sin(angle), 0, 1000.0f * std::cos(angle), 1};
    placeCamera(from, to);
    h->Update();
    // The tolerance is wide because cosines this close to 1 are coarse in a float: one step is
    // about 6e-8, and 0.9999996 is just seven steps away from 1.
    EXPECT_NEAR(h->fadeTarget, t.target, 0.05f);
  }
  // The object quad's grey follows the fade, once it has changed by more than a step of the display.
  h->fade = 0.5f;
  still();
  h->Update();
  h->Update();
  // The grey is truncated, not rounded: a fade of about 0.517 gives 8.27 and so 8. The effects
  // quad keeps its full 32 whatever the fade.
  EXPECT_EQ(h->objectQuad[0].r, uint8_t(int(16.0f * h->fade)));
  EXPECT_EQ(h->objectQuad[3].g, h->objectQuad[0].r);
  EXPECT_EQ(h->effectsQuad[0].r, 32);
}

TEST_F(HalftoneTest, FromALowFadeBackToFullTakesASecondAndAHalf) {
  ASSERT_TRUE(load({node("Tone", FENTCLASS_HALFTONEEFFECT, 0)}));
  auto* h = as<CFxHalftone>("Tone");
  // The first Update measures from the origin and would lower the fade. It is spent here, so that
  // the loop sees a camera standing still.
  h->Update();
  h->fade = 0.25f;
  int frames = 0;
  while (h->fade < 1.0f && frames < 1000) {
    h->Update();
    ++frames;
    EXPECT_EQ(h->fadeSpeed, 0.5f);
  }
  // Rising runs at 0.5 a second against 2 for falling: 0.75 / 0.5 = 1.5 s, or 90 frames.
  EXPECT_NEAR(frames, 90, 1);
}

TEST_F(HalftoneTest, WithoutACameraTheFadeStandsStill) {
  ASSERT_TRUE(load({node("Tone", FENTCLASS_HALFTONEEFFECT, 0)}));
  auto* h = as<CFxHalftone>("Tone");
  // With a camera, this first Update would set the target to 0.25; without one, fade and target
  // keep their starting 1. The camera is a global, so it is put back before the test ends.
  fCurrentCamera = nullptr;
  h->Update();
  EXPECT_EQ(h->fade, 1.0f);
  EXPECT_EQ(h->fadeTarget, 1.0f);
  fCurrentCamera = camera;
}

TEST_F(HalftoneTest, TheLastNodeOfAStyleDrawsAndDestroyingEitherLeavesNone) {
  std::string log;
  ASSERT_TRUE(load({node("First", FENTCLASS_HALFTONEEFFECTLEVEL1, 1), node("Second", FENTCLASS_HALFTONEEFFECT, 1),
                    node("Odd", FENTCLASS_HALFTONEEFFECTLEVEL2, 2), node("Less", FENTCLASS_HALFTONEEFFECT, -1)},
                   &log));
  auto* first = as<CFxHalftone>("First");
  auto* second = as<CFxHalftone>("Second");
  ASSERT_TRUE(first && second);
  // Both nodes have style 1, and the one loaded later takes the slot. The style decides the slot,
  // not the class, as the two nodes are of different classes.
  EXPECT_EQ(CFxHalftone::s_pxFxHalftoneInstance[1], second);
  EXPECT_EQ(CFxHalftone::s_pxFxHalftoneInstance[0], nullptr);
  EXPECT_NE(log.find("CFxHalftone::PostLoadFixup: WARNING - style 2 is not 0 or 1, the pattern is not drawn\n"),
            std::string::npos)
      << log;
  // A style outside 0 and 1 becomes -1 at load, which keeps it from being used as an index into
  // the two slots.
  EXPECT_EQ(as<CFxHalftone>("Odd")->style, -1);
  EXPECT_EQ(as<CFxHalftone>("Less")->style, -1);
  // The first node no longer holds the slot, yet deleting it empties the slot all the same. The
  // second node still exists, but style 1 has no node to draw with from then on.
  LogOf([&] { first->Delete(); });
  EXPECT_EQ(CFxHalftone::s_pxFxHalftoneInstance[1], nullptr);
}

TEST_F(HalftoneTest, AnObjectBatchClearsAlphaLocksFiveStatesAndAddsThePattern) {
  ASSERT_TRUE(load({node("Tone", FENTCLASS_HALFTONEEFFECT, 0)}));
  // The callback's pointer argument carries the style as a number, so a null pointer here means
  // style 0 and not a missing argument.
  void* const style0 = reinterpret_cast<void*>(intptr_t(0));
  const int locked[] = {BDRENDERSTATE_BLENDING, BDRENDERSTATE_BLENDMODE, BDRENDERSTATE_ALPHATEST,
                        BDRENDERSTATE_DEPTHWRITE, BDRENDERSTATE_DEPTHCOMPARE};
  const std::vector<std::string> start = calls([&] { CFxHalftone::RenderCallback_StartBatch(world, style0); });
  const TDrawn clear = drawn(start);
  EXPECT_EQ(clear.draws, 1);
  // The clear writes alpha alone, so the picture is untouched and the batch's objects start from
  // an empty mask.
  EXPECT_EQ(clear.colourUpdate, "GXSetColorUpdate(0)");
  EXPECT_EQ(clear.alphaUpdate, "GXSetAlphaUpdate(1)");
  for (int id : locked) EXPECT_EQ(bRenderState.lock[id], 1) << id;
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_BLENDING].value, 0u);
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_DEPTHCOMPARE].value, unsigned(BDCOMPARE_LESS));
  const std::vector<std::string> end = calls([&] { CFxHalftone::RenderCallback_EndBatch(world, style0); });
  // The two callbacks must come in pairs: the locks StartBatch takes last until EndBatch releases
  // them.
  for (int id : locked) EXPECT_EQ(bRenderState.lock[id], 0) << id;
  const TDrawn pattern = drawn(end);
  EXPECT_EQ(pattern.draws, 1);
  char blend[64];
  // The expected text stops after the third argument, so the logic operation is left open.
  // Destination alpha as source factor and one as destination factor add the pattern in proportion
  // to the mask; where the alpha is still 0 nothing is added.
  std::snprintf(blend, sizeof blend, "GXSetBlendMode(%d, %d, %d, ", int(GX_BM_BLEND), int(GX_BL_DSTALPHA),
                int(GX_BL_ONE));
  EXPECT_EQ(pattern.blend.rfind(blend, 0), 0u) << pattern.blend;
  EXPECT_EQ(pattern.colourUpdate, "GXSetColorUpdate(1)");
  EXPECT_EQ(pattern.alphaUpdate, "GXSetAlphaUpdate(0)") << "the mask survives";
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_ALPHATEST].value, unsigned(BDCOMPARE_NOTEQUAL));
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_COLOURWRITE].value, 1u);
}

TEST_F(HalftoneTest, TheEffectsBatchDrawsStyleZeroUnfadedAndLocksNothing) {
  ASSERT_TRUE(load({node("Tone", FENTCLASS_HALFTONEEFFECT, 0), node("Other", FENTCLASS_HALFTONEEFFECTLEVEL2, 1)}));
  auto* tone = as<CFxHalftone>("Tone");
  tone->Update();  // fades the object quad, not the effects quad
  // The value -1 selects the effects batch, which uses the node of style 0.
  void* const effects = reinterpret_cast<void*>(intptr_t(-1));
  TDrawn d;
  const std::vector<std::string> all = calls([&] {
    CFxHalftone::RenderCallback_StartBatch(world, effects);
    // The locks are checked between the two callbacks, because after EndBatch they would be free
    // even if StartBatch had taken them.
    for (int id = 0; id < BDRENDERSTATE_COUNT; ++id) EXPECT_EQ(bRenderState.lock[id], 0) << id;
    CFxHalftone::RenderCallback_EndBatch(world, effects);
  });
  d = drawn(all);
  EXPECT_EQ(d.draws, 2) << "the clear, then the quad";
  EXPECT_EQ(d.firstAlphaUpdate, "GXSetAlphaUpdate(1)");
  // Without a node of the style both callbacks do nothing.
  CFxHalftone::s_pxFxHalftoneInstance[1] = nullptr;
  // The node of style 1 is still loaded; emptying its slot is enough, since the callbacks reach a
  // node through the slot alone.
  void* const style1 = reinterpret_cast<void*>(intptr_t(1));
  EXPECT_EQ(drawn(calls([&] {
              CFxHalftone::RenderCallback_StartBatch(world, style1);
              CFxHalftone::RenderCallback_EndBatch(world, style1);
            })).draws,
            0);
}
