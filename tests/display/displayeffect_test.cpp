// Display effects: the defaults set at display start-up, the fog blends and
// the bracket that leaves texture stage 0 empty.
#include "display/displayeffect.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "platform/gx/gx_record.h"
#include "tests/display/display_fixture.h"

namespace {

using DisplayEffects = DisplayTest;

TEST_F(DisplayEffects, StartUpSetsTheDefaults) {
  // Spoils two defaults first, because the fixture's start-up has already run and untouched values
  // would prove nothing.
  bEffectBloom.red = 1;
  bEffectGreyscale.redWeight = 0;
  bInitDisplayEffects();
  EXPECT_EQ(bEffectBloom.enabled, 0);
  EXPECT_EQ(bEffectBloom.red, 160);
  EXPECT_EQ(bEffectBloom.green, 160);
  EXPECT_EQ(bEffectBloom.blue, 160);
  EXPECT_EQ(bEffectBloom.targetWidth, 256);
  EXPECT_EQ(bEffectBloom.targetHeight, 224);
  // Read as 32-bit words, which ties the test to the structure's layout: seven zero words, then
  // 256 and 224. A field added ahead of these would shift them.
  const int32_t* dof = reinterpret_cast<const int32_t*>(&bEffectDepthOfField);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dof[i], 0) << i;
  EXPECT_EQ(dof[7], 256);
  EXPECT_EQ(dof[8], 224);
  EXPECT_FLOAT_EQ(bEffectDepthOfField.scale, 1.0f);
  EXPECT_FLOAT_EQ(bEffectFog.firstBlend, 0.0f);
  EXPECT_FLOAT_EQ(bEffectFog.secondBlend, 1.0f);
  EXPECT_FLOAT_EQ(bEffectGreyscale.redWeight, 0.3f);
  EXPECT_FLOAT_EQ(bEffectGreyscale.greenWeight, 0.59f);
  EXPECT_FLOAT_EQ(bEffectGreyscale.blueWeight, 0.11f);
  bdSetFogBlends(0.25f, 0.75f);
  EXPECT_FLOAT_EQ(bEffectFog.firstBlend, 0.25f);
  EXPECT_FLOAT_EQ(bEffectFog.secondBlend, 0.75f);
}

TEST_F(DisplayEffects, TheBracketEmptiesStageZeroOnlyWhenItIsEnabled) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  _TBTexture fake{};
  bRenderState.stageTexture[0] = &fake;  // as if a texture were bound
  hostGxRecord(true);
  bBeginDisplayEffects();
  EXPECT_EQ(bRenderState.stageTexture[0], nullptr);
  // 255 is GX's null texture coordinate and null map, so stage 0 samples nothing.
  EXPECT_EQ(hostGxCountCalls("GXSetTevOrder(0, 255, 255"), 1);
  // With the state at 0, bEndDisplayEffects must leave the stage's texture alone and make no
  // GXSetTevOrder call.
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, 0);
  hostGxClearRecordedCalls();
  bRenderState.stageTexture[0] = &fake;
  bEndDisplayEffects();
  EXPECT_EQ(bRenderState.stageTexture[0], &fake);
  EXPECT_EQ(hostGxCountCalls("GXSetTevOrder("), 0);
  // The fake texture is a local of this test, so its pointer must be gone before TearDown shuts
  // the display down.
  bRenderState.stageTexture[0] = nullptr;
}

}  // namespace
