// The sky dome on the graphics call recording: its own lighting only below a
// full ambient, a lightning flash darkening lit layers (and only a lightning
// sky's), the first update, the opaque alpha writer, layer numbers that never
// match, the batch's depth and fog, every push undone before the next layer,
// and a dome left without its lighting or a layer.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <cstring>
#include <string>
#include <vector>

#include "actor/lights.h"
#include "display/renderstate.h"
#include "explosion_fixture.h"
#include "framework/CFSystem.h"
#include "framework/CFLightingContext.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/PropSkyDome.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/entityclasses/props/CECScenery.h"
#include "kernel/maths/quaternion.h"

namespace {

// Counts the passes the dome draws between its layers.
struct CountingEffect : CLightningSkyEffect {
  // Neither override calls the base class, so the effect draws nothing itself and the recorded
  // calls come from the dome alone.
  void Render_Background(TFRoomViewInfo*) override { ++backgrounds; }
  void Render_Foreground(TFRoomViewInfo*) override {
    ++foregrounds;
    // Kept at this moment because the dome puts the world's lighting back before its draw returns;
    // afterwards the context in force mid-draw could no longer be seen.
    lightingThen = fCurrentLightingContext;
  }
  int backgrounds = 0, foregrounds = 0;
  CFLightingContext* lightingThen = nullptr;
};

// A parameter block that names a node a lightning sky (or not).
struct StandInClass : CFEntityClass {
  // Only the class id is set, which is what tells one row's sky effect from another's.
  explicit StandInClass(EFEntityClassId id) { classId = id; }
  CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
};

// Owns each dome and effect its helpers make, so a test may leave early through an ASSERT and
// TearDown still frees them.
struct SkyDomeTest : explosion::ExplosionTest {
  void SetUp() override {
    ExplosionTest::SetUp();
    fCurrentCamera = camera;
    worldLighting = world->GetLightingContext();
  }
  void TearDown() override {
    for (CountingEffect* e : effects) {
      e->entityClass = nullptr;
      delete e;
    }
    for (CPropSkyDome* d : domes) delete d;
    ExplosionTest::TearDown();
  }
  /// A dome of these layers (those with a CRC), fixed up once; its block to change.
  CPropSkyDome* dome(const std::vector<TECSkyLayer>& layers, TECSkyDomeParameters** block = nullptr) {
    auto* d = static_cast<CPropSkyDome*>(NodeFactory_CPropSkyDome());
    domes.push_back(d);
    d->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_SKYDOME]->nameCrc, 1);
    d->currentTransform = bkNew(0x100D) CFTransform(0);
    d->currentTransform->AddRef(FREF_STRONG);
    TECSkyDomeParameters* s = d->Settings();
    // Must come before PostLoadFixup, which makes the sky boxes from these settings; a CRC written
    // later would give no layer.
    for (size_t k = 0; k < layers.size(); ++k) s->layers[k] = layers[k];
    d->PostLoadFixup(world, fFirstFixupPassNumber);
    d->world = world;
    if (block) *block = s;
    return d;
  }
  // Makes a sky effect of the given class id but does not attach it; the test sets d->skyEffect
  // itself.
  CountingEffect* effect(EFEntityClassId id) {
    auto* e = bkNew(0x100D) CountingEffect();
    effects.push_back(e);
    classes.emplace_back(id);
    e->entityClass = &classes.back();
    return e;
  }
  static TECSkyLayer layer(uint32_t crc) {
    // The braces zero the whole block, so whatever a test does not set is 0: no darkening, no
    // alpha writer, no scroll, no yaw follow.
    TECSkyLayer l{};
    l.layerSkyBox = crc;
    l.layerDeploy = 4;
    return l;
  }
  // Returns the calls of one background draw and no others: the list is cleared just before the
  // draw and copied out before recording stops.
  std::vector<std::string> drawn(CPropSkyDome* d) {
    hostGxRecord(true);
    hostGxClearRecordedCalls();
    d->Render_Background(nullptr);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }
  static bool has(const std::vector<std::string>& calls, const std::string& prefix) {
    // rfind from position 0 can match only at the start of the call, so this is a starts-with test
    // and the arguments after the prefix stay unchecked.
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
  std::vector<CPropSkyDome*> domes;
  std::vector<CountingEffect*> effects;
  // A deque, since emplace_back leaves its existing elements where they are; a vector could move
  // them and leave earlier effects with dangling class pointers.
  std::deque<StandInClass> classes;  // the effects point into it
  CFLightingContext* worldLighting = nullptr;
};

// A copy of each render state's push depth, lock count and value. Equal depths and locks before
// and after a draw show that its pushes and locks were undone, while the values may rightly
// differ.
struct StateSnapshot {
  int32_t depth[BDRENDERSTATE_COUNT], lock[BDRENDERSTATE_COUNT];
  uint32_t value[BDRENDERSTATE_COUNT];
  static StateSnapshot now() {
    StateSnapshot s;
    for (int i = 0; i < BDRENDERSTATE_COUNT; ++i) {
      s.depth[i] = bRenderState.depth[i];
      s.lock[i] = bRenderState.lock[i];
      s.value[i] = bRenderState.current[i].value;
    }
    return s;
  }
};

TEST_F(SkyDomeTest, TheDomesLayersOnTheCallRecording) {
  struct Row {
    const char* what;
    uint8_t ambient;
    int flash;                 // -1: no sky effect
    EFEntityClassId effectClass;
    uint8_t lit, alphaWriter, masked;
    int32_t blend;
    // Counted from 1, so with the single layer used here 1 names layers[0].
    uint8_t before, after;     // the sky effect's layer numbers
    std::vector<int> ambientSent;  // the ambient values the layer sends (the darkened one, then back)
    int backgrounds, foregrounds;
  };
  // In the second row a flash of 50 takes a fifth, 10, off the ambient: 127 goes out as 117 and
  // then again as 127. In the third, a fifth of 4 is 0 in whole numbers, so 100 goes out once,
  // undarkened. An empty list means that no ambient call is expected at all.
  const Row rows[] = {
      {"ambient 127 leaves the dome's lighting off", 127, -1, 0, 1, 0, 0, 0, 2, 2, {}, 0, 0},
      {"a flash of 50 darkens a lit layer by 10", 127, 50, 266, 1, 0, 0, 0, 1, 1, {117, 127}, 1, 1},
      {"a flash below 5 darkens nothing", 100, 4, 266, 1, 0, 0, 0, 1, 1, {100}, 1, 1},
      {"another node class's passes draw but it darkens nothing", 127, 50, 80, 1, 0, 0, 0, 1, 1, {}, 1, 1},
      {"an unlit layer stays dark to the flash", 127, 50, 266, 0, 0, 0, 0, 1, 1, {}, 1, 1},
      {"layer numbers 0 and 6 never match", 127, 0, 266, 0, 0, 0, 0, 0, 6, {}, 0, 0},
      {"blend 4 with the alpha writer", 127, -1, 0, 0, 1, 0, 4, 2, 2, {}, 0, 0},
      {"alpha masked", 90, -1, 0, 1, 0, 1, 2, 2, 2, {}, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TECSkyLayer l = layer(0x1234u);
    l.layerLightningDarken = r.lit;
    l.layerAlphaOnly = r.alphaWriter;
    l.layerSpecialBlend = r.masked;
    l.layerBlendMode = r.blend;
    TECSkyDomeParameters* s = nullptr;
    CPropSkyDome* d = dome({l}, &s);
    ASSERT_NE(d->layers[0], nullptr);
    ASSERT_NE(d->lighting, nullptr);
    // Immediate, because no update runs between here and the draw to carry an ease forward.
    d->lighting->SetAmbientColour(r.ambient, r.ambient, r.ambient, FCHANGE_IMMEDIATE, 60.0f);
    CountingEffect* e = nullptr;
    // A flash of 0 still makes an effect, so the row with layer numbers 0 and 6 shows that the
    // numbers, not a missing effect, keep the passes from drawing.
    if (r.flash >= 0) {
      e = effect(r.effectClass);
      e->flashBrightness = r.flash;
      d->skyEffect = e;
      s->effectMidgroundLayer = r.before;
      s->effectForegroundLayer = r.after;
    }
    // Written straight into the current value, without a push, so the depth count is untouched.
    // Starting from 1 gives the last check its meaning: an unlit layer has to turn lighting off
    // itself.
    bRenderState.current[BDRENDERSTATE_LIGHTING].value = 1;  // left on by whatever drew before
    const StateSnapshot before = StateSnapshot::now();
    // No row expects an ambient of 30, so this starting value cannot pass for one the dome sent.
    bAmbientLight[0] = bAmbientLight[1] = bAmbientLight[2] = 30;
    const std::vector<std::string> calls = drawn(d);
    const StateSnapshot after = StateSnapshot::now();
    for (int i = 0; i < BDRENDERSTATE_COUNT; ++i) {
      EXPECT_EQ(after.depth[i], before.depth[i]) << "pushes of state " << i;
      EXPECT_EQ(after.lock[i], before.lock[i]) << "locks of state " << i;
    }
    EXPECT_EQ(world->GetLightingContext(), worldLighting) << "the world's lighting back";
    // The dome's own flag must be down again too, or the next draw would begin as if its lighting
    // were still in force.
    EXPECT_EQ(d->lit, 0);
    std::vector<int> sent;
    for (const std::string& c : calls) {
      unsigned channel, red;
      // Halving undoes the display's doubling: 117 is recorded as 234 and read back as 117. Red
      // alone is enough because each row sets the same value in all three channels.
      if (std::sscanf(c.c_str(), "GXSetChanAmbColor(%u, %u", &channel, &red) == 2) sent.push_back(int(red / 2));
    }
    EXPECT_EQ(sent, r.ambientSent) << "the ambient sent (the display doubles it)";
    // lightingThen is written only by the foreground pass, so rows where that pass never ran are
    // skipped. The comparison works both ways: with no ambient expected, the dome's lighting must
    // not be in force.
    if (e && e->foregrounds) {
      EXPECT_EQ(e->lightingThen == d->lighting, !r.ambientSent.empty()) << "the dome's own lighting while it darkens";
    }
    if (e) {
      EXPECT_EQ(e->backgrounds, r.backgrounds);
      EXPECT_EQ(e->foregrounds, r.foregrounds);
    }
    if (r.alphaWriter) {
      EXPECT_TRUE(has(calls, "GXSetAlphaCompare(7")) << "the alpha test passes every pixel";
      EXPECT_TRUE(has(calls, "GXSetColorUpdate(0)"));
      EXPECT_TRUE(has(calls, "GXSetAlphaUpdate(1)"));
    }
    if (!r.lit) {
      EXPECT_EQ(after.value[BDRENDERSTATE_LIGHTING], 0u) << "an unlit layer draws without lighting";
    }
  }
}

TEST_F(SkyDomeTest, TheFirstUpdateTurnsNoLayerByTheCamera) {
  TECSkyLayer l = layer(0x1234u);
  l.layerCameraYawFollow = 1.0f;
  l.layerScrollU = 0.6f * 60.0f;  // 0.6 a frame: past 1.0 on the second
  CPropSkyDome* d = dome({l});
  CSkyBoxResource* sky = d->layers[0];
  ASSERT_NE(sky, nullptr);
  // The start heading is random, so the checks below compare against this kept value and not a
  // constant.
  const float start = sky->euler[1];
  EXPECT_GE(start, 0.0f);
  EXPECT_LT(start, 6.2832f);
  // The camera already faces a heading of 1.0, so an update that took a turn from the unset
  // previous heading would move the layer and fail the next check.
  bmVanillaEulerToQuatZXY(camera->transform->rotation, 0.0f, 1.0f, 0.0f);
  d->Update();
  EXPECT_FLOAT_EQ(sky->euler[1], start) << "no previous heading yet";
  EXPECT_GE(d->previousHeading, 0.0f);
  bmVanillaEulerToQuatZXY(camera->transform->rotation, 0.0f, 1.5f, 0.0f);
  d->Update();
  // The absolute value leaves the direction of the turn open; the size is 0.5 / 60, about 0.0083
  // radians.
  EXPECT_NEAR(std::fabs(sky->euler[1] - start), 0.5f / 60.0f, 1e-4f) << "a 60th of the camera's half-radian turn";
  // Two updates of 0.6 make 1.2, and passing 1.0 takes a whole turn off, leaving 0.2.
  EXPECT_NEAR(sky->scroll[0], 1.2f - 1.0f, 1e-5f);
  fCurrentCamera = nullptr;
  const float kept = sky->euler[1];
  d->Update();
  EXPECT_EQ(sky->euler[1], kept) << "no camera, no update";
}

TEST_F(SkyDomeTest, TheBatchLocksDepthWritesAndPushesFogOffAndRestoresBoth) {
  // Both states start at 1, so that switching them off, and fog coming back, show up as changes.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_FOG, 1, 0);
  const StateSnapshot before = StateSnapshot::now();
  CPropSkyDome::RenderCallback_StartBatch(world, nullptr);
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_DEPTHWRITE].value, 0u);
  EXPECT_EQ(bRenderState.lock[BDRENDERSTATE_DEPTHWRITE], before.lock[BDRENDERSTATE_DEPTHWRITE] + 1);
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_FOG].value, 0u);
  // An ordinary set while the lock is held must have no effect, which keeps a layer from turning
  // depth writes on inside the batch.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_DEPTHWRITE].value, 0u) << "locked";
  CPropSkyDome::RenderCallback_EndBatch(world, nullptr);
  const StateSnapshot after = StateSnapshot::now();
  EXPECT_EQ(after.value[BDRENDERSTATE_FOG], 1u);
  EXPECT_EQ(after.depth[BDRENDERSTATE_FOG], before.depth[BDRENDERSTATE_FOG]);
  EXPECT_EQ(after.lock[BDRENDERSTATE_DEPTHWRITE], before.lock[BDRENDERSTATE_DEPTHWRITE]);
}

TEST_F(SkyDomeTest, ADomeWithoutItsLightingOrALayerStillDraws) {
  TECSkyLayer l = layer(0x1234u);
  l.layerLightningDarken = 1;
  // The CRC 0 sits between two real layers, so the draw and the update have to step over a gap and
  // cannot stop at the first null.
  CPropSkyDome* d = dome({l, layer(0), layer(0x5678u)});
  EXPECT_NE(d->layers[0], nullptr);
  EXPECT_EQ(d->layers[1], nullptr) << "CRC 0: no layer";
  EXPECT_NE(d->layers[2], nullptr);
  // What a failed allocation leaves: no own lighting, the second layer gone.
  delete d->lighting;
  // Cleared because the dome is still drawn, updated and deleted after this, and would otherwise
  // use or free the lighting again.
  d->lighting = nullptr;
  // Gives back the dome's reference before the pointer is dropped.
  d->layers[2]->Release();
  d->layers[2] = nullptr;
  CountingEffect* e = effect(FENTCLASS_LIGHTNINGSKYEFFECT);
  // With its lighting present, a flash of 100 would take 20 off the ambient of a darkening layer,
  // so this heads for the path that needs the lighting.
  e->flashBrightness = 100;
  d->skyEffect = e;
  const StateSnapshot before = StateSnapshot::now();
  drawn(d);
  d->Update();
  const StateSnapshot after = StateSnapshot::now();
  EXPECT_EQ(d->lit, 0);
  EXPECT_EQ(world->GetLightingContext(), worldLighting);
  for (int i = 0; i < BDRENDERSTATE_COUNT; ++i) EXPECT_EQ(after.depth[i], before.depth[i]) << i;
}

// The script's colour change eases the dome's own lighting over the seconds (alpha unread); a node that is no
// dome made by the dome's factory, or a dome without its lighting, is left alone.
TEST_F(SkyDomeTest, TheAmbientColourActionEasesTheDomesLighting) {
  gSetNodeFactory("CPropSkyDome", NodeFactory_CPropSkyDome);  // the game's start-up does so
  CPropSkyDome* d = dome({layer(0x1234u)});
  // Set by hand, as the helper calls the factory directly; gSkyDomeOf accepts the node only while
  // this name leads to the dome's factory.
  d->classNameCrc = bkStringCRC("CPropSkyDome", 0);
  ASSERT_EQ(gSkyDomeOf(d), d);
  CFFunctionActionParms* action = PbfSkyDomeSetAmbientColour();
  auto& p = static_cast<CFSkyDomeSetAmbientColour*>(action)->parameters;
  p.node.node = d;
  // Half a second is 30 frames at 60 a second.
  p.red = 40, p.green = 60, p.blue = 80, p.alpha = 7, p.seconds = 0.5f;
  SkyDomeSetAmbientColour(action);
  // Each fUpdate(1.0f) is one frame, so 15 of them stop the ease midway between its ends.
  for (int frame = 0; frame < 15; ++frame) d->lighting->fUpdate(1.0f);
  EXPECT_GT(d->lighting->ambient[0], 40.0f) << "half way";
  EXPECT_LT(d->lighting->ambient[0], 127.0f);
  // One frame more than the 30 needed, so rounding in the steps cannot leave the ease short; it
  // must also stop at the target and not run past it.
  for (int frame = 0; frame < 16; ++frame) d->lighting->fUpdate(1.0f);
  const float expected[3] = {40.0f, 60.0f, 80.0f};
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(d->lighting->ambient[c], expected[c]) << c;

  d->classNameCrc = bkStringCRC("CPropScenic", 0);  // another factory's node under the dome's class
  EXPECT_EQ(gSkyDomeOf(d), nullptr);
  // A new target that would show if the refused node were changed after all; the 60 frames below
  // outlast the half second.
  p.red = 0;
  SkyDomeSetAmbientColour(action);
  d->lighting->fUpdate(60.0f);
  EXPECT_FLOAT_EQ(d->lighting->ambient[0], 40.0f);
  // Restored so that the next call gets past the factory test and reaches the missing lighting.
  d->classNameCrc = bkStringCRC("CPropSkyDome", 0);
  delete d->lighting;
  d->lighting = nullptr;
  EXPECT_EQ(SkyDomeSetAmbientColour(action), 1);
  p.node.node = nullptr;
  EXPECT_EQ(SkyDomeSetAmbientColour(action), 1);
  delete action;
}

/// How many times the shared generator stepped from `before` to its state now (at most a million).
int drawsSince(unsigned before) {
  // Steps a copy through the generator's own recurrence, wrapping at 32 bits, until it meets the
  // present state. No draw gives 0; a result of 1,000,000 means the state was not reached.
  int n = 0;
  while (before != bHoldRand && n < 1000000) before = before * 214013u + 2531011u, ++n;
  return n;
}

TEST_F(SkyDomeTest, OneDrawPerLayerAtFixUpAndNonePerFrame) {
  unsigned before = bHoldRand;
  // A dome without layers measures the draws that do not come from layers, so the next check
  // counts the layers' share alone.
  dome({});
  const int plain = drawsSince(before);
  before = bHoldRand;
  CPropSkyDome* d = dome({layer(1), layer(0), layer(2), layer(3)});
  EXPECT_EQ(drawsSince(before), plain + 3) << "a random start heading for each of the three layers";
  before = bHoldRand;
  for (int f = 0; f < 5; ++f) {
    d->Update();
    drawn(d);
  }
  EXPECT_EQ(bHoldRand, before);
}

TEST_F(SkyDomeTest, TheNodeDrawsInTheBackgroundPassOnlyWithoutAVisibilityTest) {
  CPropSkyDome* d = dome({layer(0x1234u)});
  // Masking all three pass bits and comparing with one proves that the other two are clear, not
  // just that this one is set.
  EXPECT_EQ(d->pollingFlags & (FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND), FPOLL_BACKGROUND);
  EXPECT_EQ(d->pollingFlags & (FPOLL_TESTVISIBILITY | FPOLL_VISIBLE), FPOLL_VISIBLE);
  EXPECT_EQ(d->drawLayers[FRENDERPASS_BACKGROUND], SKYDOME_BACKGROUND_LAYER);
  // A negative heading marks that none has been taken yet; the first update replaces it with one
  // of 0 or more.
  EXPECT_EQ(d->previousHeading, -1.0f);
}

}  // namespace

namespace {

// The least lightning sky flashes a quarter of a second, 1.5 s into every 5 s; at a period of 0 the
// brightness stays as set.
TEST(LightningSky, FlashesOnceAPeriodAndHoldsASetBrightnessWithoutOne) {
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  CLightningSkyEffect sky;
  std::vector<int> flashFrames;
  // 600 frames are 10 seconds, two whole periods, and counting from 1 makes frame 90 the one that
  // reaches 1.5 s.
  for (int frame = 1; frame <= 600; ++frame) {
    sky.Update();
    if (sky.flashBrightness) {
      EXPECT_EQ(sky.flashBrightness, LIGHTNINGSKY_FLASH_BRIGHTNESS);
      flashFrames.push_back(frame);
    }
  }
  // Two flashes of 15 frames (a frame either way as the clock's sum rounds).
  ASSERT_GE(flashFrames.size(), 28u);
  ASSERT_LE(flashFrames.size(), 32u);
  EXPECT_NEAR(flashFrames.front(), 90, 1);
  // Finds the first pair of frames that do not follow each other, so gap is the last frame of the
  // first flash and gap + 1 the start of the second, 300 frames after the first began: 90 + 300 =
  // 390.
  const auto gap = std::adjacent_find(flashFrames.begin(), flashFrames.end(), [](int a, int b) { return b != a + 1; });
  ASSERT_NE(gap, flashFrames.end());
  EXPECT_NEAR(*(gap + 1), 390, 1);
  EXPECT_NEAR(gap - flashFrames.begin() + 1, 15, 1);

  CLightningSkyEffect held;
  held.flashPeriod = 0.0f;
  held.flashBrightness = 40;
  // Two seconds, long enough to pass the 1.5 s mark at which the default period would have started
  // a flash.
  for (int frame = 0; frame < 120; ++frame) held.Update();
  EXPECT_EQ(held.flashBrightness, 40);
}

}  // namespace
