// The effects that draw from their block alone, built by their factory rows:
// a block that would divide by zero or has a negative size is logged once,
// draws nothing and finishes; good blocks of the same classes draw; the
// flash's staged layers, the target points' pulse and the twister's curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/gNodeFactories.h"
#include "game/effects/CFireEffect.h"
#include "game/effects/CFlashEffect.h"
#include "game/effects/CFxTargetPoint.h"
#include "game/effects/CFxTwister.h"
#include "game/effects/CLightningSkyEffect.h"
#include "game/effects/CScreenBlur.h"
#include "game/effects/CSwipeEffect.h"
#include "game/effects/CTeleportEffect.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "platform/gx/gx_record.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_described_effects.h"
#include "tools/world_writer_nodes.h"
#include "world/CFWorldNodeLight.h"

namespace {
// Fixture that puts the real effect factories in place by class name, so that a node loaded from a
// described block is built as the game's own class. It also offers helpers that count log lines
// and list what a node draws.
struct FxBlocksTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    const std::pair<const char*, TFNodeFactory> rows[] = {
        {"CTeleportEffect", NodeFactory_CTeleportEffect},   {"CFireEffect", NodeFactory_CFireEffect},
        {"CFlashEffect", NodeFactory_CFlashEffect},         {"CSwipeEffect", NodeFactory_CSwipeEffect},
        {"CFxTwister", NodeFactory_CFxTwister},             {"CFxTargetPoint", NodeFactory_CFxTargetPoint},
        {"CFxTargetPointList", NodeFactory_CFxTargetPointList}, {"CScreenBlur", NodeFactory_CScreenBlur},
        {"CLightningSkyEffect", NodeFactory_CLightningSkyEffect},
    };
    // The same name and factory go to both registration calls, so the two cannot disagree about
    // which class a name builds.
    for (const auto& [name, factory] : rows) {
      gSetNodeFactory(name, factory);
      fxUseNodeFactory(name, factory);
    }
    // The twister's curves are static and are built here rather than by a node, so each test
    // starts with them present and TearDown gives them up again.
    CFxTwister::GlobalInitAtGameStart();
  }
  void TearDown() override {
    CFxTwister::GlobalShutdownAtGameEnd();
    EffectsWorldTest::TearDown();
  }
  static int count(const std::string& log, const std::string& text) {
    int n = 0;
    // The search resumes one character after each find, so a text that appears several times on
    // one line is counted each time.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  static bool finished(const CFWorldNodeEffect* e) { return (e->effectFlags & FEFFECT_FINISHED) != 0; }
  /// The vertex counts of the primitives the node's foreground pass sends to the graphics host.
  static std::vector<unsigned> drawn(CFWorldNodeEffect* e) {
    // Recording is on only around this one pass, so calls made by updates or by other nodes do not
    // enter the list.
    hostGxRecord(true);
    e->Render_Foreground(nullptr);
    std::vector<unsigned> counts;
    for (const std::string& call : hostGxRecordedCalls()) {
      unsigned type = 0, n = 0;
      int format = 0;
      // The scan yields 3 only for a GXBegin call with all its arguments, so the other recorded
      // calls are passed over. The third number is the vertex count.
      if (std::sscanf(call.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &n) == 3) counts.push_back(n);
    }
    hostGxRecord(false);
    return counts;
  }
};

template <class T>
T defaults(const TFEntityClassDescriptor& d) {
  return tools::effectDefaults<T>(d);
}

// A flash block with one working layer: it starts at size 10, grows to 50 over 0.2 s, and shrinks
// to 0 over the 0.3 s of stages[2]. stages[1] is left at its default, which has no duration.
TECFlashEffectParameters flashOfOneLayer() {
  TECFlashEffectParameters v = defaults<TECFlashEffectParameters>(fFlashEffectDescriptor);
  v.layers[0].enabled = 1;
  v.layers[0].startSize = 10.0f;
  v.layers[0].stages[0] = {0.2f, 50.0f, 0.0f, 0.0f, 0, 0};
  v.layers[0].stages[2] = {0.3f, 0.0f, 0.0f, 0.0f, 0, 0};
  return v;
}
}  // namespace

// One row per fault: each is logged once, the node draws nothing and it is finished after its updates.
TEST_F(FxBlocksTest, BadBlocksAreLoggedOnceDrawNothingAndFinish) {
  struct Case {
    const char* what;
    tools::WorldNode node;
    const char* logged;
  };
  // Each block starts from the defaults and has one value spoiled, so a warning can be traced to
  // that value.
  TECTeleportEffectParameters teleport = defaults<TECTeleportEffectParameters>(fTeleportEffectDescriptor);
  teleport.holdTime = 0.0f;
  TECTeleportEffectParameters shrunk = defaults<TECTeleportEffectParameters>(fTeleportEffectDescriptor);
  shrunk.size = -5.0f;
  TECFireEffectParameters fire = defaults<TECFireEffectParameters>(fFireEffectDescriptor);
  fire.riseSpeed = 0.0f;
  // The faulty flashes start from a block with a working layer. With all layers off a flash
  // finishes without a warning, and the spoiled value would not be what ended it.
  TECFlashEffectParameters flash = flashOfOneLayer();
  flash.frameCount = 0;
  TECFlashEffectParameters negative = flashOfOneLayer();
  negative.layers[0].stages[0].targetSize = -1.0f;
  TECSwipeEffectParameters swipe = defaults<TECSwipeEffectParameters>(fSwipeEffectDescriptor);
  swipe.length = 0;
  TECTargetPointEffectParameters point = defaults<TECTargetPointEffectParameters>(fTargetPointEffectDescriptor);
  point.size2 = -3.0f;
  TECScreenBlurEffectParameters blur = defaults<TECScreenBlurEffectParameters>(fScreenBlurEffectDescriptor);
  blur.copies = 0;
  TECLightningSkyEffectParameters sky = defaults<TECLightningSkyEffectParameters>(fLightningSkyEffectDescriptor);
  sky.boltCount = 0;
  // The defaults name no target points, so this block is already the faulty case and needs no
  // change.
  const TECTargetPointListEffectParameters list =
      defaults<TECTargetPointListEffectParameters>(fTargetPointListEffectDescriptor);
  const Case cases[] = {
      {"a hold time of 0", tools::describedEffectNode("Bad", "CTeleportEffect", fTeleportEffectDescriptor, teleport, 0, 0, 0),
       "CTeleportEffect: WARNING"},
      {"a negative size", tools::describedEffectNode("Bad", "CTeleportEffect", fTeleportEffectDescriptor, shrunk, 0, 0, 0),
       "CTeleportEffect: WARNING"},
      {"a rise speed of 0", tools::describedEffectNode("Bad", "CFireEffect", fFireEffectDescriptor, fire, 0, 0, 0),
       "CFireEffect: WARNING"},
      {"a frame count of 0", tools::describedEffectNode("Bad", "CFlashEffect", fFlashEffectDescriptor, flash, 0, 0, 0),
       "CFlashEffect: WARNING"},
      {"a negative target size",
       tools::describedEffectNode("Bad", "CFlashEffect", fFlashEffectDescriptor, negative, 0, 0, 0),
       "CFlashEffect: WARNING"},
      {"a trail of 0 points", tools::describedEffectNode("Bad", "CSwipeEffect", fSwipeEffectDescriptor, swipe, 0, 0, 0),
       "CSwipeEffect: WARNING"},
      {"a negative pulse size",
       tools::describedEffectNode("Bad", "CFxTargetPoint", fTargetPointEffectDescriptor, point, 0, 0, 0),
       "CFxTargetPoint: WARNING"},
      {"no blur copies", tools::describedEffectNode("Bad", "CScreenBlur", fScreenBlurEffectDescriptor, blur, 0, 0, 0),
       "CScreenBlur: WARNING"},
      {"a bolt count of 0",
       tools::describedEffectNode("Bad", "CLightningSkyEffect", fLightningSkyEffectDescriptor, sky, 0, 0, 0),
       "CLightningSkyEffect: WARNING"},
      {"a list of no target points",
       tools::describedEffectNode("Bad", "CFxTargetPointList", fTargetPointListEffectDescriptor, list, 0, 0, 0),
       "CFxTargetPointList: WARNING"},
  };
  const float from[4] = {0.0f, 100.0f, -600.0f, 1.0f}, to[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case names its node "Bad", so the previous world's nodes are freed before the next
    // load and the lookup cannot find an old one.
    world->Free();
    std::string log;
    ASSERT_TRUE(load({c.node}, &log)) << log;
    auto* e = as<CFWorldNodeEffect>("Bad");
    ASSERT_NE(e, nullptr);
    // The camera looks at the node's position, so an empty drawing list comes from the refused
    // block and not from a node out of view.
    placeCamera(from, to);
    const std::string later = LogOf([&] {
      for (int i = 0; i < 30; ++i) {
        e->Update();
        ASSERT_TRUE(drawn(e).empty()) << "frame " << i;
      }
    });
    // The warning may come at load or at a later update, so both logs are joined before counting.
    // Exactly 1 also rules out a message in each of the 30 frames.
    EXPECT_EQ(count(log + later, c.logged), 1) << log << later;
    EXPECT_TRUE(finished(e));
  }
}

// The same classes with good blocks draw quads at their nodes.
TEST_F(FxBlocksTest, GoodBlocksDraw) {
  TECTeleportEffectParameters teleport = defaults<TECTeleportEffectParameters>(fTeleportEffectDescriptor);
  // Two seconds of hold keep the beam alive well beyond the few updates made here.
  teleport.holdTime = 2.0f;
  teleport.cameraPull = 0.0f;
  const TECFireEffectParameters fire = defaults<TECFireEffectParameters>(fFireEffectDescriptor);
  const TECFlashEffectParameters flash = flashOfOneLayer();
  std::string log;
  ASSERT_TRUE(load({tools::describedEffectNode("Beam", "CTeleportEffect", fTeleportEffectDescriptor, teleport, 0, 0, 0),
                    tools::describedEffectNode("Fire", "CFireEffect", fFireEffectDescriptor, fire, 0, 0, 0),
                    tools::describedEffectNode("Flash", "CFlashEffect", fFlashEffectDescriptor, flash, 0, 0, 0)},
                   &log))
      << log;
  const float from[4] = {0.0f, 100.0f, -600.0f, 1.0f}, to[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  placeCamera(from, to);
  for (const char* name : {"Beam", "Fire", "Flash"}) {
    SCOPED_TRACE(name);
    auto* e = as<CFWorldNodeEffect>(name);
    ASSERT_NE(e, nullptr);
    // Six updates are about a tenth of a second, well inside the flash layer's life of 0.5 s, so
    // all three effects should be showing and none finished.
    for (int i = 0; i < 6; ++i) e->Update();
    const std::vector<unsigned> counts = drawn(e);
    // Stops here when nothing was drawn, because counts[0] would not exist. One quad takes at
    // least four vertices.
    ASSERT_FALSE(counts.empty());
    EXPECT_GE(counts[0], 4u);
    EXPECT_FALSE(finished(e));
  }
}

// A layer of stages 0.2, 0 and 0.3 s lives 0.5 s, ramping to 50 in stage 1 and going straight on to stage 3;
// the node then finishes.
TEST_F(FxBlocksTest, AFlashLayerSkipsAStageOfNoTimeAndEndsAfterItsLife) {
  const TECFlashEffectParameters v = flashOfOneLayer();
  EXPECT_FLOAT_EQ(CFlashEffect::LayerLife(v.layers[0]), 0.5f);
  // One state is carried through all the steps, so the times add up: 0, 0.1, 0.25 and then 0.55 s.
  TFlashLayerState s;
  // A step of no time starts the layer, taking it to SHOWING at the first stage without moving its
  // size.
  CFlashEffect::StepLayer(v.layers[0], 1, s, 0.0f, false);
  ASSERT_EQ(s.state, TFlashLayerState::SHOWING);
  EXPECT_EQ(s.stage, 0);
  // 0.1 s of the 0.2 s ramp gives 10 + 0.5 x (50 - 10) = 30.
  CFlashEffect::StepLayer(v.layers[0], 1, s, 0.1f, false);
  EXPECT_NEAR(s.size, 30.0f, 1e-3f) << "half way up the ramp from 10 to 50";
  // At 0.25 s in all, the first stage's 0.2 s is used up and the second takes none, so the
  // leftover 0.05 s falls in stages[2] within the same step.
  CFlashEffect::StepLayer(v.layers[0], 1, s, 0.15f, false);
  EXPECT_EQ(s.stage, 2) << "stage 2 lasts nothing";
  // The total of 0.55 s is past the life of 0.5 s, so the layer ends instead of staying at its
  // last size.
  CFlashEffect::StepLayer(v.layers[0], 1, s, 0.3f, false);
  EXPECT_EQ(s.state, TFlashLayerState::ENDED);
}

// A flash whose four layers are all off draws nothing and finishes at once.
TEST_F(FxBlocksTest, AFlashOfNoLayersFinishesAtOnce) {
  // The defaults have no layer enabled, so there is nothing to wait for and a single update must
  // be enough. It is a valid block, not a faulty one, hence no warning.
  const TECFlashEffectParameters v = defaults<TECFlashEffectParameters>(fFlashEffectDescriptor);
  std::string log;
  ASSERT_TRUE(load({tools::describedEffectNode("Flash", "CFlashEffect", fFlashEffectDescriptor, v, 0, 0, 0)}, &log));
  auto* e = as<CFlashEffect>("Flash");
  ASSERT_NE(e, nullptr);
  e->Update();
  EXPECT_TRUE(finished(e));
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

// The twister's four curves exist from game start and rise, stand and fall over its phase.
TEST_F(FxBlocksTest, TheTwistersCurvesRiseStandAndFall) {
  for (const CFxTwisterEnvelope* e : {&CFxTwister::ms_xSpinSpeedEnvelope, &CFxTwister::ms_xAlphaEnvelope,
                                      &CFxTwister::ms_xYScaleEnvelope, &CFxTwister::ms_xXZScaleEnvelope}) {
    ASSERT_NE(e->keys, nullptr);
    EXPECT_GE(e->count, 2);
  }
  const CFxTwisterEnvelope& a = CFxTwister::ms_xAlphaEnvelope;
  EXPECT_EQ(a.Lookup(0.0f), 0.0f);
  EXPECT_EQ(a.Lookup(1.0f), 1.0f);
  EXPECT_EQ(a.Lookup(2.0f), 0.0f);
  // A phase outside the keys takes the value of the nearest end instead of being extended along
  // the slope, which would give a negative alpha here.
  EXPECT_EQ(a.Lookup(-3.0f), 0.0f) << "clamped below";
  EXPECT_NEAR(a.Lookup(0.2f), 0.5f, 1e-5f) << "linear between keys";
  // After the shutdown the key pointer must be null, not left pointing at released keys. The
  // curves are then built again because TearDown shuts them down once more and expects them to be
  // there.
  CFxTwister::GlobalShutdownAtGameEnd();
  EXPECT_EQ(CFxTwister::ms_xAlphaEnvelope.keys, nullptr);
  CFxTwister::GlobalInitAtGameStart();
}

// With a light node and a big-flash chance of 1, the first bolt is a big flash, five times larger, and while it
// lasts the world is lit through the sky's rig, the flash light first at the bolt's flicker and pointed from the
// bolt; when it ends the world's own rig goes back in. A chance of 1 without a light node makes no big flash.
TEST_F(FxBlocksTest, ABigFlashLightsTheWorldThroughTheSkysRigUntilItsBoltEnds) {
  TECLightningSkyEffectParameters lit = defaults<TECLightningSkyEffectParameters>(fLightningSkyEffectDescriptor);
  lit.bigFlashChance = 1.0f;
  // Equal limits take the chance out of the bolt's size, so the size expected below can be worked
  // out exactly.
  lit.smallestBolt = lit.largestBolt = 0.1f;
  lit.light.crc = bkStringLwrCRC("Flash", 0);
  // Copied after the chance and the sizes are set, so the two skies differ only in the light they
  // name.
  TECLightningSkyEffectParameters dark = lit;
  dark.light.crc = 0;
  tools::WorldNode light = tools::placedNode("dynamic_light", "Flash", 0.0f, 0.0f, 0.0f);
  // The light starts disabled, so it does not light the world by itself and its place in the rig
  // comes from the flash.
  light.record.enabled = false;
  tools::WorldLightRecord directional;
  directional.type = 1;
  light.own.advanced(tools::WorldAdvancedRecord{}).light(directional);
  const auto sky = [](const char* name, const TECLightningSkyEffectParameters& v) {
    return tools::describedEffectNode(name, "CLightningSkyEffect", fLightningSkyEffectDescriptor, v, 0, 0, 0);
  };
  std::string log;
  ASSERT_TRUE(load({light, sky("Sky", lit), sky("Dark", dark)}, &log)) << log;
  const float from[4] = {0.0f, 100.0f, -600.0f, 1.0f}, to[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  placeCamera(from, to);
  auto* flashing = as<CLightningSkyEffect>("Sky");
  auto* unlit = as<CLightningSkyEffect>("Dark");
  ASSERT_NE(flashing, nullptr);
  ASSERT_NE(unlit, nullptr);
  ASSERT_NE(flashing->flashRig, nullptr);
  EXPECT_EQ(unlit->flashRig, nullptr);
  int frames = 0;
  // bigFlash is the index of the bolt that makes the big flash, and a negative value means there
  // is none. The loop stops at the first one or after 60 frames, and the assertion below tells the
  // two apart.
  for (; flashing->bigFlash < 0 && frames < 60; ++frames) {
    flashing->Update();
    unlit->Update();
  }
  ASSERT_GE(flashing->bigFlash, 0) << "a bolt within a second";
  EXPECT_FLOAT_EQ(flashing->bolts[flashing->bigFlash].size, LIGHTNINGSKY_BIGFLASH_SCALE * 0.1f * LIGHTNINGSKY_RADIUS);
  // The update gives the light its values for this frame and PreRender then loads the rig, so the
  // checks below need both calls in this order.
  flashing->Update();
  flashing->PreRender();
  EXPECT_TRUE(world->worldFlags & FWORLD_RIGLOADED);
  ASSERT_GE(flashing->flashRig->used, 1);
  const TFLightingRigSlot& first = flashing->flashRig->slots[0];
  EXPECT_EQ(first.light, as<CFWorldNodeLightBase>("Flash"));
  // The weight is the bolt's flickering intensity cut to a whole number but kept at 1 or more, so
  // a dim moment of the flicker does not bring the slot down to 0.
  EXPECT_EQ(first.weight, std::max(1, int(flashing->bolts[flashing->bigFlash].intensity)));
  float d[4];
  bmVanillaQuatToDirection(d, as("Flash")->currentTransform->rotation, nullptr);
  const float* b = flashing->bolts[flashing->bigFlash].direction;
  // A negative product over x and z means that the light points against the direction toward the
  // bolt, that is, away from it. Height is left out of the comparison.
  EXPECT_LT(d[0] * b[0] + d[2] * b[2], 0.0f) << "shining from the bolt";
  for (int i = 0; i < 60 && flashing->bigFlash >= 0; ++i) flashing->Update();
  EXPECT_LT(flashing->bigFlash, 0) << "the bolt ended";
  // The update that ends the bolt is not enough: the world's own rig returns in the PreRender that
  // follows it.
  flashing->PreRender();
  EXPECT_FALSE(world->worldFlags & FWORLD_RIGLOADED);
  // Two more seconds with a big-flash chance of 1 show that the missing light prevents the flash,
  // not bad luck with the draws.
  for (int i = 0; i < 120; ++i) unlit->Update();
  EXPECT_LT(unlit->bigFlash, 0);
}
