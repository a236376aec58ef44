// The wafting fan's square: drawn with the render states and the vertices the
// fan sets, its opacity the fan's power; a fan nothing raised draws it fully
// transparent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/renderstate.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECBobbingObjectClasses.h"
#include "game/props/CPropBobbingObject.h"
#include "tests/support/effects_fixture.h"

namespace {
// Builds one fan by hand in the base fixture's world. The class and the transform are in place
// before the fixup passes run, first pass before last.
struct WaftingFanTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fan = GAME_NEW CPropWaftingFan();
    fan->CFWorldNode::entityClass = fCreateEntityClass(&fWaftingFanDescriptor);
    const float at[3] = {0.0f, 0.0f, 0.0f};
    fan->currentTransform = bkNew(0x100D) CFTransform(at, 0);
    // The transform is put straight into the field, so the fan's strong reference to it is counted
    // by hand.
    fan->currentTransform->AddRef(FREF_STRONG);
    for (int pass : {fFirstFixupPassNumber, fLastFixupPassNumber}) fan->PostLoadFixup(world, pass);
  }
  // The fan goes first, while the world it was fixed up in still stands.
  void TearDown() override {
    delete fan;
    EffectsWorldTest::TearDown();
  }
  /// The colours and positions the fan's draw sent.
  std::vector<std::string> drawn(const char* prefix) {
    // Each call draws the fan once more under a new recording, which is why GXBegin is counted
    // once below although the fan was drawn twice before.
    hostGxRecord(true);
    fan->Render_Foreground(nullptr);
    std::vector<std::string> out;
    for (const std::string& call : hostGxRecordedCalls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    hostGxRecord(false);
    return out;
  }
  CPropWaftingFan* fan = nullptr;
};
}  // namespace

TEST_F(WaftingFanTest, AShownFanDrawsAFullyTransparentSquareUntilItHasPower) {
  fan->ShowNode(1);
  fan->EnableNode(1);
  for (int f = 0; f < 10; ++f) fan->Update();
  EXPECT_EQ(fan->m_fPower, 0.0f);
  const std::vector<std::string> colours = drawn("GXColor4u8");
  ASSERT_EQ(colours.size(), 4u);
  for (const std::string& c : colours) EXPECT_EQ(c, "GXColor4u8(126, 126, 127, 0)");
  const std::vector<std::string> positions = drawn("GXPosition3f32");
  ASSERT_EQ(positions.size(), 4u);
  // The first and last corners span a square 20 units wide and high, centred on the origin at z =
  // 1.
  EXPECT_EQ(positions[0], "GXPosition3f32(-10, 10, 1)");
  EXPECT_EQ(positions[3], "GXPosition3f32(10, -10, 1)");
  EXPECT_EQ(drawn("GXBegin").size(), 1u);
  struct State {
    unsigned id, value;
  } states[] = {{BDRENDERSTATE_BLENDING, 1}, {BDRENDERSTATE_DEPTHWRITE, 0}, {BDRENDERSTATE_LIGHTING, 0},
                {BDRENDERSTATE_DEPTHCOMPARE, 1}, {BDRENDERSTATE_ALPHATEST, 1}};
  // The states are read after the draw, so they show what the fan left set.
  for (const State& s : states) EXPECT_EQ(bdGetRenderState(s.id, nullptr), s.value) << s.id;

  fan->m_fPower = 0.5f;
  // Half power is 0.5 * 255 = 127.5, cut to an alpha of 127; the colour stays the same.
  for (const std::string& c : drawn("GXColor4u8")) EXPECT_EQ(c, "GXColor4u8(126, 126, 127, 127)");
}
