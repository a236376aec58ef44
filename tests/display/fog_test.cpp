// Fog range and colour: stored always, loaded into the hardware at once only
// while render state 8 is on.
#include <string>

#include "display/fog.h"
#include "display/renderstate.h"
#include "platform/gx/gx_record.h"
#include "tests/display/display_fixture.h"

namespace {

// Checks the fog setters from two sides: the values kept in bRenderState and the text of the
// GXSetFog calls the host records. Each test changes the fog state before it turns recording on,
// so the counts leave out whatever that change sends.
struct Fog : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  static std::string lastFog() {
    std::string last;
    // A later match replaces an earlier one; with no match the result is empty.
    for (const std::string& c : hostGxRecordedCalls())
      if (c.rfind("GXSetFog(", 0) == 0) last = c;
    return last;
  }
};

TEST_F(Fog, TheDisplayOpensWithDistantBlackFog) {
  EXPECT_FLOAT_EQ(bRenderState.fogStart, 8000.0f);
  EXPECT_FLOAT_EQ(bRenderState.fogEnd, 10000.0f);
  EXPECT_EQ(bRenderState.fogColour[0], 0);
  EXPECT_EQ(bRenderState.fogColour[3], 255);
}

TEST_F(Fog, WithFogOffARangeIsOnlyStored) {
  bdSetRenderState(BDRENDERSTATE_FOG, 0, 0);
  hostGxRecord(true);
  bdSetFogRange(100.0f, 300.0f);
  EXPECT_FLOAT_EQ(bRenderState.fogStart, 100.0f);
  EXPECT_FLOAT_EQ(bRenderState.fogEnd, 300.0f);
  // The scale is 1 / (end - start), here 1 / (300 - 100).
  EXPECT_FLOAT_EQ(bRenderState.fogScale, 0.005f);
  bdSetFogColour(10, 20, 30);
  EXPECT_EQ(hostGxCountCalls("GXSetFog("), 0);
  EXPECT_EQ(bRenderState.fogColour[3], 255);
}

TEST_F(Fog, WithFogOnTheNewRangeAndColourLoadAtOnce) {
  bdSetRenderState(BDRENDERSTATE_FOG, 1, 0);
  hostGxRecord(true);
  bdSetFogRange(100.0f, 300.0f);
  // Searching back from position 0 can match only there, which makes this a prefix test.
  EXPECT_EQ(lastFog().rfind("GXSetFog(2, 100, 300, ", 0), 0u) << lastFog();
  bdSetFogColour(10, 20, 30);
  const std::string fog = lastFog();
  EXPECT_NE(fog.find(", 10 20 30 255)"), std::string::npos) << fog;
  // One call from the range and one from the colour.
  EXPECT_EQ(hostGxCountCalls("GXSetFog("), 2);
  bdSetRenderState(BDRENDERSTATE_FOG, 0, 0);
  EXPECT_EQ(lastFog().rfind("GXSetFog(0, ", 0), 0u) << lastFog();
}

}  // namespace
