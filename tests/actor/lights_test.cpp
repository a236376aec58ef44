// Lights: records in two rings, six hardware slots, colours and attenuation
// handed to the light objects, and the colour channels set up from the
// enabled lights, checked on the graphics host's recorded calls.
#include <string>
#include <vector>

#include "actor/actor.h"
#include "actor/actor_view.h"
#include "actor/lights.h"
#include "display/renderstate.h"
#include "platform/gx/gx_record.h"
#include "tests/actor/actor_fixture.h"

namespace {

// Drives the light code through its public calls and checks three things: the light records, the
// light and channel globals, and the text of the GX calls the graphics host records. The fixture
// switches lighting on, and its helpers create lights that it remembers and deletes before the
// base tear-down. A test turns recording on, or clears it, just before the step it measures, so
// the call counts cover that step alone. A light from the helpers must not be deleted by the test,
// as tear-down would delete it again.
struct LightsTest : ActorTest {
  std::vector<_TBLightsource*> made;
  void SetUp() override {
    ActorTest::SetUp();
    baRegisterHooks();
    bResetLightRings();
    bInitLightsPlatformSpecific();
    // Written straight into the state table; with 0 here both colour channels stay unlit, whatever
    // lights are enabled.
    bRenderState.current[BDRENDERSTATE_LIGHTING].value = 1;
  }
  void TearDown() override {
    for (_TBLightsource* l : made) baDeleteLight(l);
    hostGxRecord(false);
    ActorTest::TearDown();
  }
  _TBLightsource* light(unsigned flags = 0) {
    _TBLightsource* l = baCreateLight(nullptr, flags);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(l, nullptr);
    made.push_back(l);
    return l;
  }
  _TBLightsource* directional(unsigned flags = 0) {
    _TBLightsource* l = light(flags);
    float d[4] = {0, 1, 0, 0};
    baSetDirectionalLight(l, d);
    return l;
  }
  // Matches only at the start of a recorded call, so a prefix may include arguments, as in
  // "GXSetNumChans(1)".
  static std::vector<std::string> calls(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& c : hostGxRecordedCalls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(LightsTest, AColourWaitsForATypeAndReachesTheHardwareDoubled) {
  _TBLightsource* l = light();
  hostGxRecord(true);
  baSetLightColour(l, 127, 64, 0);
  EXPECT_TRUE(l->flags & BLIGHTFLAG_COLOURPENDING);
  EXPECT_TRUE(hostGxRecordedCalls().empty());
  // The 5 is there to be dropped: a directional light stores 0 as its fourth position component.
  float d[4] = {0, 0, 1, 5};
  baSetDirectionalLight(l, d);
  EXPECT_FALSE(l->flags & BLIGHTFLAG_COLOURPENDING);
  EXPECT_EQ(l->position[3], 0.0f);
  // Twice the given component: 127 becomes 254 and 64 becomes 128.
  EXPECT_EQ(l->lightObj.color.r, 254);
  EXPECT_EQ(l->lightObj.color.g, 128);
  EXPECT_EQ(l->lightObj.color.b, 0);
  EXPECT_EQ(l->lightObj.color.a, 255);
  EXPECT_TRUE(calls("GXLoadLightObjImm").empty());  // disabled: no slot, nothing loaded
  hostGxClearRecordedCalls();
  baEnableLight(l, 1);
  ASSERT_EQ(calls("GXLoadLightObjImm").size(), 1u);
  EXPECT_NE(calls("GXLoadLightObjImm")[0].find("254 128 0 255"), std::string::npos);
  EXPECT_EQ(l->hardwareSlot, 0);
}

TEST_F(LightsTest, AmbientComponentsAboveFullReachTheHardwareAsFull) {
  hostGxRecord(true);
  baSetAmbientLight(200, 64, 127);
  const std::vector<std::string> amb = calls("GXSetChanAmbColor");
  ASSERT_EQ(amb.size(), 1u);
  // Doubling 200 gives 400, which is held at 255; 64 and 127 still fit, as 128 and 254.
  EXPECT_EQ(amb[0], "GXSetChanAmbColor(4, 255 128 254 255)");
}

TEST_F(LightsTest, AttenuationByKind) {
  struct Row {
    const char* what;
    float k[3];
    float a[3];
  };
  _TBLightsource* specular = light(BLIGHTFLAG_SPECULAR);
  float d[4] = {0, 1, 0, 0};
  baSetDirectionalLight(specular, d);
  baSetSpecularIntensity(specular, 0.5f);
  EXPECT_FLOAT_EQ(specular->lightObj.k0, 64);
  EXPECT_FLOAT_EQ(specular->lightObj.k1, 0);
  // In both specular cases k0 and k2 add up to 1: 64 and -63 at intensity 0.5, 0 and 1 at full
  // intensity.
  EXPECT_FLOAT_EQ(specular->lightObj.k2, -63);
  EXPECT_FLOAT_EQ(specular->lightObj.a2, 1);
  baSetSpecularIntensity(specular, 1.0f);
  EXPECT_FLOAT_EQ(specular->lightObj.k0, 0);
  EXPECT_FLOAT_EQ(specular->lightObj.k2, 1);

  _TBLightsource* spot = light();
  float p[4] = {0, 0, 0, 1}, t[4] = {0, 0, 10, 1};
  baSetSpotLight(spot, p, t, 0.25f, 0.0f);
  // A zero angle gives a cosine of 1, for which 1 / (1 - c) would divide by zero; the angle terms
  // are expected to be 0 instead.
  EXPECT_FLOAT_EQ(spot->params.spot.cosHalfAngle, 1.0f);
  EXPECT_FLOAT_EQ(spot->lightObj.a0, 0);
  EXPECT_FLOAT_EQ(spot->lightObj.a1, 0);
  EXPECT_FLOAT_EQ(spot->lightObj.a2, 0);
  EXPECT_FLOAT_EQ(spot->lightObj.k1, 0.25f);
  EXPECT_FLOAT_EQ(spot->params.spot.direction[2], 1.0f);
  baSetSpotLight(spot, p, t, 0.25f, 1.0f);
  const float c = spot->params.spot.cosHalfAngle;
  // With these terms a0 + a1 * cos is 0 at the cone's edge, where cos equals c, and 1 on its axis,
  // where cos is 1.
  EXPECT_FLOAT_EQ(spot->lightObj.a0, -c / (1 - c));
  EXPECT_FLOAT_EQ(spot->lightObj.a1, 1 / (1 - c));

  _TBLightsource* point = light();
  baSetPointLight(point, p, 0.0f);
  // Zero attenuation has no reciprocal, so 0 is stored; 0.5 below gives 2.
  EXPECT_EQ(point->params.point.invAttenuation, 0.0f);
  EXPECT_FLOAT_EQ(point->lightObj.k0, 0);
  EXPECT_FLOAT_EQ(point->lightObj.k1, 0);
  EXPECT_FLOAT_EQ(point->lightObj.k2, 0);
  baSetPointLight(point, p, 0.5f);
  EXPECT_FLOAT_EQ(point->params.point.invAttenuation, 2.0f);
}

TEST_F(LightsTest, SpecularLightsUseTheSecondChannel) {
  _TBLightsource* diffuse = directional();
  baEnableLight(diffuse, 1);
  _TBLightsource* one = directional(BLIGHTFLAG_SPECULAR);
  hostGxRecord(true);
  baEnableLight(one, 1);
  std::vector<std::string> chan = calls("GXSetChanCtrl");
  ASSERT_EQ(chan.size(), 2u);
  EXPECT_EQ(chan[0], "GXSetChanCtrl(4, 1, 0, 1, 0x1, 2, 1)");
  // The fifth argument is the light mask, one bit a slot: the diffuse light in slot 0 gives 0x1 on
  // the first channel, the specular one in slot 1 gives 0x2 here.
  EXPECT_EQ(chan[1], "GXSetChanCtrl(5, 1, 0, 1, 0x2, 0, 0)");
  EXPECT_EQ(bColourChannels, 2);
  EXPECT_EQ(bRenderState.specularStages, 1);
  EXPECT_TRUE(bRenderState.shaderFeatures & BSHADERFEATURE_SPECULAR);
  _TBLightsource* two = directional(BLIGHTFLAG_SPECULAR);
  hostGxClearRecordedCalls();
  baEnableLight(two, 1);
  chan = calls("GXSetChanCtrl");
  ASSERT_EQ(chan.size(), 2u);
  // Slots 1 and 2 together make 0x6, and the last two arguments change from 0, 0 once a second
  // specular light is on.
  EXPECT_EQ(chan[1], "GXSetChanCtrl(5, 1, 0, 1, 0x6, 2, 1)");
  baEnableLight(one, 0);
  baEnableLight(two, 0);
  EXPECT_EQ(bColourChannels, 1);
  EXPECT_FALSE(bRenderState.shaderFeatures & BSHADERFEATURE_SPECULAR);
}

TEST_F(LightsTest, LightingOffLeavesBothChannelsUnlitButSendsAmbientAndCount) {
  baEnableLight(directional(), 1);
  bRenderState.current[BDRENDERSTATE_LIGHTING].value = 0;
  hostGxRecord(true);
  // Changing the state table sends nothing by itself; this call makes the channels follow it.
  bUpdateColourChannelStatus();
  const std::vector<std::string> chan = calls("GXSetChanCtrl");
  ASSERT_EQ(chan.size(), 2u);
  EXPECT_EQ(chan[0], "GXSetChanCtrl(4, 0, 0, 1, 0x0, 2, 1)");
  EXPECT_EQ(chan[1], "GXSetChanCtrl(5, 0, 0, 1, 0x0, 2, 1)");
  EXPECT_EQ(calls("GXSetChanAmbColor").size(), 1u);
  EXPECT_EQ(calls("GXSetNumChans(1)").size(), 1u);
}

TEST_F(LightsTest, ASeventhLightIsRefusedAndAFreedSlotIsTakenAgain) {
  std::vector<_TBLightsource*> six;
  for (int i = 0; i < 6; ++i) {
    six.push_back(directional());
    baEnableLight(six.back(), 1);
    EXPECT_EQ(six.back()->hardwareSlot, i);
  }
  _TBLightsource* seventh = directional();
  baEnableLight(seventh, 1);
  EXPECT_FALSE(seventh->flags & BLIGHTFLAG_ENABLED);
  EXPECT_EQ(seventh->hardwareSlot, -1);
  EXPECT_EQ(bNoofActiveLights, 6);
  baEnableLight(six[2], 0);
  EXPECT_EQ(bLights, 5);
  baEnableLight(seventh, 1);
  // The new light takes the freed slot 2, not the end of the slots, while in the active ring it
  // goes last: slot order and ring order can differ.
  EXPECT_EQ(seventh->hardwareSlot, 2);
  // Enabled lights are visited in the order they were enabled.
  EXPECT_EQ(bActiveLights.prev, seventh);
  EXPECT_EQ(bActiveLights.next, six[0]);
}

TEST_F(LightsTest, ACallersRecordIsUnlinkedButNotFreed) {
  // Kept out of the fixture's list, since the record dies with this stack frame and must be
  // unlinked before the test returns.
  _TBLightsource own;
  ASSERT_EQ(baCreateLight(&own, 0), &own);
  float d[4] = {1, 0, 0, 0};
  baSetDirectionalLight(&own, d);
  baEnableLight(&own, 1);
  baDeleteLight(&own);  // the sanitizer would see a free of the stack
  EXPECT_EQ(bNoofActiveLights, 0);
  // An empty ring is a head that points to itself.
  EXPECT_EQ(bActiveLights.next, &bActiveLights);
  EXPECT_EQ(bInactiveLights.next, &bInactiveLights);
}

}  // namespace
