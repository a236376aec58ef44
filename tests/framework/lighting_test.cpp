#include "framework/CFLightingContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/crc.h"

namespace {

// Global because the recorders are plain functions put into a call table and have no fixture to
// write to. Tests clear it after their setup so that only the step under test is compared.
std::vector<std::string> gCalls;

// Lights are told apart by their record's first word.
void RecordCreate(_TBLightsource* light, unsigned int flags, std::vector<std::string>& out) {
  out.push_back("create " + std::to_string(light->type) + " " + std::to_string(flags));
}
_TBLightsource* RecordCreateLight(_TBLightsource* light, unsigned int flags) {
  RecordCreate(light, flags, gCalls);
  light->flags = flags;
  // This is the record's own link, separate from the ring link that RingLength follows. A light
  // pointing at itself counts as filed, and RecordDeleteLight sets the link back to null.
  light->_TBLightsource::next = light;  // filed among the actor system's lights
  return light;
}
void RecordDeleteLight(_TBLightsource* light) {
  gCalls.push_back("delete " + std::to_string(light->type));
  light->_TBLightsource::next = nullptr;
}
void RecordEnableLight(_TBLightsource* light, int on) {
  gCalls.push_back("light " + std::to_string(light->type) + (on ? " on" : " off"));
}
void RecordAmbient(int r, int g, int b) {
  gCalls.push_back("ambient " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
}

class CountingLight : public CFLightsource {
 public:
  explicit CountingLight(uint32_t id) { type = id; }
  // Logs before the base destructor runs, which is how a test can see the order of "~light" and
  // "delete".
  ~CountingLight() override { gCalls.push_back("~light " + std::to_string(type)); }
  void Update(float dt) override { updated += dt; }
  float updated = 0;
};

class LightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bkInitCRCTable();
    gCalls.clear();
    saved = fLightingCalls;
    fLightingCalls = {RecordCreateLight, RecordDeleteLight, RecordEnableLight, RecordAmbient};
    fCurrentLightingContext = nullptr;
  }
  void TearDown() override {
    fLightingCalls = saved;
    fCurrentLightingContext = nullptr;
  }
  // A new light from the context, tagged with `id`.
  static CFLightsource* Add(CFLightingContext& context, uint32_t id, unsigned int flags, int noEnable = 0) {
    // The new light starts with one reference and AddLight takes another, so releasing ours leaves
    // the context as sole owner. The pointer returned is good only while some ring or test still
    // holds the light.
    CountingLight* light = new CountingLight(id);
    context.AddLight(light, flags, noEnable);
    light->Release();  // the context holds it now
    return light;
  }
  // The anchor is part of the ring but not a light of it: it is not counted, and an empty ring is
  // an anchor linked to itself.
  static int RingLength(CFLightsource& anchor) {
    int n = 0;
    for (CFLightsource* l = anchor.next; l != &anchor; l = l->next) ++n;
    return n;
  }
  TFLightingCalls saved{};
};

TEST_F(LightingTest, AddingAnEnabledLightToAnActiveContextSwitchesItOn) {
  CFLightingContext context("CFLightingContext");
  context.fActivate();
  gCalls.clear();
  CFLightsource* on = Add(context, 1, FLIGHTFLAG_ENABLED);
  CFLightsource* held = Add(context, 2, FLIGHTFLAG_ENABLED, 1);
  CFLightsource* plain = Add(context, 3, FLIGHTFLAG_ACTORFLAGS4);
  // The enabled flag is not passed to the create call, so light 1 is created with 0, while the
  // actor flag of light 3 arrives as 4. Light 2 asked to be enabled, but noEnable held it back, so
  // no "on" follows.
  std::vector<std::string> expected = {"create 1 0", "light 1 on", "create 2 0", "create 3 4"};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(RingLength(context.enabledLights), 1);
  EXPECT_EQ(RingLength(context.disabledLights), 2);
  EXPECT_EQ(context.enabledLights.next, on);
  EXPECT_EQ(context.disabledLights.next, plain);  // lights go in at the front
  // The flag follows the ring the light is really in, not what the caller asked for.
  EXPECT_EQ(held->lightFlags & FLIGHTFLAG_ENABLED, 0u);
  EXPECT_EQ(plain->lightFlags, FLIGHTFLAG_ACTORFLAGS4);
  EXPECT_EQ(on->refCount, 1u);
}

TEST_F(LightingTest, InactiveContextOnlyMovesLightsBetweenRings) {
  CFLightingContext context("CFLightingContext");
  CFLightsource* light = Add(context, 1, FLIGHTFLAG_ENABLED);
  EXPECT_EQ(gCalls, std::vector<std::string>{"create 1 0"});
  EXPECT_EQ(context.enabledLights.next, light);
  gCalls.clear();
  context.fActivate();
  // The enabling put off while the context was inactive is made up for here, after the ambient
  // colour.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ambient 100 100 100", "light 1 on"}));
  // Enabling an enabled light changes nothing.
  gCalls.clear();
  context.Enable(light, 1);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(RingLength(context.enabledLights), 1);
  context.Enable(light, 0);
  EXPECT_EQ(gCalls, std::vector<std::string>{"light 1 off"});
  EXPECT_EQ(RingLength(context.disabledLights), 1);
}

TEST_F(LightingTest, ActivatingAnotherContextSwitchesTheFirstOffBeforeTheSecondOn) {
  CFLightingContext a("CFLightingContext");
  CFLightingContext b("CFLightingContext");
  Add(a, 1, FLIGHTFLAG_ENABLED);
  Add(a, 2, FLIGHTFLAG_ENABLED);
  Add(b, 3, FLIGHTFLAG_ENABLED);
  Add(b, 4, 0);
  b.SetAmbientColour(10, 20, 30, FCHANGE_IMMEDIATE, 0);
  a.fActivate();
  gCalls.clear();
  b.fActivate();
  // Lights go in at the front of a ring, so light 2 is switched off before light 1. Light 4 is
  // disabled and is never mentioned.
  std::vector<std::string> expected = {"ambient 10 20 30", "light 2 off", "light 1 off", "light 3 on"};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(fCurrentLightingContext, &b);
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(b.active, 1);
  gCalls.clear();
  b.fActivate();
  // Activating the context that is already current sends its ambient colour again but leaves the
  // lights alone.
  EXPECT_EQ(gCalls, std::vector<std::string>{"ambient 10 20 30"});
}

TEST_F(LightingTest, DisableAllLightsLeavesTheAmbientAlone) {
  CFLightingContext context("CFLightingContext");
  Add(context, 1, FLIGHTFLAG_ENABLED);
  Add(context, 2, FLIGHTFLAG_ENABLED);
  context.fActivate();
  gCalls.clear();
  context.DisableAllLights();
  // Both lights move to the other ring during the walk, newest first, and no ambient call appears.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"light 2 off", "light 1 off"}));
  EXPECT_EQ(RingLength(context.enabledLights), 0);
  EXPECT_EQ(RingLength(context.disabledLights), 2);
  EXPECT_FLOAT_EQ(context.ambient[0], 100.0f);
}

TEST_F(LightingTest, AmbientDimsWithAnEaseInAndOutCurve) {
  CFLightingContext context("CFLightingContext");
  context.SetAmbientColour(0, 0, 0, FCHANGE_EASEINOUT, 120);
  const double pi = 3.14159265358979323846;
  for (int i = 1; i <= 120; ++i) {
    context.fUpdate(1.0f);
    // The weight runs from 0 to 1 along half a cosine wave: at i = 30 it is about 0.146, leaving
    // 85.4 of 100, and at i = 60 it is 0.5, leaving 50.
    const double w = (1 - std::cos(i / 120.0 * pi)) / 2;
    EXPECT_NEAR(context.ambient[1], 100 * (1 - w), 1e-3) << i;
  }
  // Compared exactly, not nearly: the last step must land on the target and end the change.
  EXPECT_EQ(context.ambient[0], 0.0f);
  EXPECT_EQ(context.ambientState, FCHANGE_NONE);
}

TEST_F(LightingTest, AmbientChangeCodes) {
  CFLightingContext context("CFLightingContext");
  // With FCHANGE_NONE the call starts nothing, and the colour stays at its initial 100.
  context.SetAmbientColour(1, 2, 3, FCHANGE_NONE, 10);
  EXPECT_EQ(context.ambientState, FCHANGE_NONE);
  EXPECT_FLOAT_EQ(context.ambient[0], 100.0f);
  context.SetAmbientColour(50, 60, 70, FCHANGE_LINEAR, 10);
  context.fUpdate(5.0f);
  // Five of ten time units cover half the way from 100 to 50, which gives 75.
  EXPECT_FLOAT_EQ(context.ambient[0], 75.0f);
  // A new change starts from where the running one is.
  context.SetAmbientColour(0, 0, 0, FCHANGE_LINEAR, 0);
  EXPECT_FLOAT_EQ(context.ambientStart[0], 75.0f);
  context.fUpdate(0.0f);  // a duration of 0 completes at the next update, even one of no time
  EXPECT_EQ(context.ambient[0], 0.0f);
  EXPECT_EQ(context.ambientState, FCHANGE_NONE);
}

TEST_F(LightingTest, UpdateAnimatesOnlyEnabledLights) {
  CFLightingContext context("CFLightingContext");
  // Add creates a CountingLight every time, so the cast back to it holds.
  CountingLight* on = static_cast<CountingLight*>(Add(context, 1, FLIGHTFLAG_ENABLED));
  CountingLight* off = static_cast<CountingLight*>(Add(context, 2, 0));
  context.fUpdate(2.0f);
  EXPECT_FLOAT_EQ(on->updated, 2.0f);
  EXPECT_FLOAT_EQ(off->updated, 0.0f);
}

TEST_F(LightingTest, DestroyingAnActiveContextSwitchesOffAndReleasesItsLights) {
  CFLightsource* kept = nullptr;
  {
    CFLightingContext context("CFLightingContext");
    Add(context, 1, FLIGHTFLAG_ENABLED);
    kept = Add(context, 2, 0);
    // The extra count stands for an outside owner, so the context's release takes it from 2 to 1
    // and the light lives on.
    kept->refCount++;  // held elsewhere too
    Add(context, 3, 0);
    context.fActivate();
    gCalls.clear();
  }
  // A derived light's destructor runs before the base one deletes the actor light.
  std::vector<std::string> expected = {"light 1 off", "~light 3", "delete 3", "~light 1", "delete 1"};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(fCurrentLightingContext, nullptr);
  // The light still held is alone in its ring, not linked to the gone context.
  EXPECT_EQ(kept->next, kept);
  EXPECT_EQ(kept->refCount, 1u);
  gCalls.clear();
  // Release returns the count left; at 0 the light has been destroyed, so kept must not be used
  // after this.
  EXPECT_EQ(kept->Release(), 0u);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"~light 2", "delete 2"}));
}

TEST_F(LightingTest, ALightMovedToAnotherContextLeavesTheFirstRing) {
  CFLightingContext a("CFLightingContext");
  CFLightingContext b("CFLightingContext");
  CFLightsource* light = Add(a, 1, 0);
  Add(a, 2, 0);
  b.AddLight(light, FLIGHTFLAG_ENABLED, 0);
  EXPECT_EQ(RingLength(a.disabledLights), 1);
  EXPECT_EQ(RingLength(b.enabledLights), 1);
  // The reference of a's ring went with the light.
  EXPECT_EQ(light->refCount, 1u);
  // Its actor-system light is made afresh rather than filed a second time.
  gCalls.clear();
  // Adding a light to the context it is already in takes the same path: the old record is deleted
  // before the new one is created.
  b.AddLight(light, 0, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"delete 1", "create 1 0"}));
}

TEST_F(LightingTest, NewLightsComeFromTheContext) {
  CFLightingContext context("CFLightingContext");
  // Given no light, the context makes one and keeps its only reference, so the caller has nothing
  // to release. The extra flag 0x1 is kept beside the enabled flag.
  CFLightsource* light = context.AddLight(nullptr, FLIGHTFLAG_ENABLED | 0x1, 0);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->refCount, 1u);
  EXPECT_EQ(light->lightFlags, 0x1u | FLIGHTFLAG_ENABLED);
  EXPECT_EQ(context.enabledLights.next, light);
  CFFactoryClass* made = ClassFactory_CFLightingContext();
  ASSERT_NE(made, nullptr);
  // The class is named by the CRC of its name in lower case, so the spelling used here need not
  // match the capitals. The object from the factory belongs to the caller, who deletes it.
  EXPECT_EQ(made->nameCRC, bkStringLwrCRC("cflightingcontext", 0));
  delete made;
}

}  // namespace
