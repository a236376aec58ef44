// Render targets and screen textures: the formats chosen and refused, sizes
// limited to the display, the list, viewports kept per destination, copies
// out of the frame buffer, and a picture drawn into a target and then drawn
// as a texture (compared with a golden image).
#include <cmath>
#include <vector>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/rendertarget.h"
#include "display/screentexture.h"
#include "display/view.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/log_capture.h"

namespace {

// Follows render targets from creation through selection and drawing to their use as textures or
// locked pixels. Drawing goes to the frame buffer, which all destinations share; selecting another
// destination copies the picture into the target's own buffers, so its pixels can be read only
// after that switch. Passing nullptr selects the screen. Live targets hang on a circular list
// headed by bRenderTargetList, which the tests walk to see that refused and deleted targets leave
// nothing behind.
struct RenderTargets : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  void TearDown() override {
    // nullptr deletes every target, so a test may leave its own behind, even when an ASSERT ends
    // it early. This comes before the fixture takes the display down.
    bdDeleteRenderTarget(nullptr);
    DisplayTest::TearDown();
  }
  static int listLength() {
    int n = 0;
    // The head is not a target itself: the walk ends on coming back to it, and an empty list,
    // whose head points to itself, gives 0.
    for (_TBRenderTarget* t = bRenderTargetList.next; t != &bRenderTargetList; t = t->next) ++n;
    return n;
  }
};

TEST_F(RenderTargets, FormatsFollowTheBitsAndFlags) {
  struct Case {
    int colourBits, depthBits;
    unsigned int flags;
    int format;       // -1: refused
    int depthRecorded;
    uint32_t depthFormat;
  };
  // Depth requests are raised or lowered to a format GX has: 12 bits become 16 and 32 become 24.
  // The flags decide too: 32 colour bits are refused with 0x11 and 4 with 0x21, while both pass
  // with 0x01.
  const Case cases[] = {
      {32, 0, 0x11, -1, 0, 0},          {8, 0, 0x11, 29, 0, 0},
      {8, 0, 0x01, 30, 0, 0},           {16, 24, 0x21, 16, 24, GX_TF_Z24X8},
      {24, 0, 0x01, 23, 0, 0},          {16, 16, 0x01, 23, 16, GX_TF_Z16},
      {4, 0, 0x21, -1, 0, 0},           {4, 8, 0x01, 22, 8, GX_TF_Z8},
      {32, 32, 0x01, 15, 24, GX_TF_Z24X8}, {16, 12, 0x01, 23, 16, GX_TF_Z16},
  };
  for (const Case& c : cases) {
    _TBRenderTarget* t = bdCreateRenderTarget(64, 32, c.colourBits, c.depthBits, c.flags);
    if (c.format < 0) {
      EXPECT_EQ(t, nullptr) << c.colourBits << " bits, flags " << c.flags;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.colourBits << " bits, flags " << c.flags;
    EXPECT_EQ(t->texture.format, c.format) << c.colourBits;
    EXPECT_EQ(t->depthBits, c.depthRecorded) << c.colourBits;
    if (c.depthRecorded) {
      ASSERT_NE(t->depthBuffer, nullptr);
      // The size follows the format chosen, not the bits asked for: a request for 12 bits gets a
      // buffer large enough for Z16.
      EXPECT_EQ(t->depthBufferSize, GXGetTexBufferSize(64, 32, c.depthFormat, GX_FALSE, 0));
    } else {
      EXPECT_EQ(t->depthBuffer, nullptr);
    }
    // The texture has no pixels of its own but points at the target's colour buffer, so it is of
    // no use once the target is deleted.
    EXPECT_EQ(t->texture.pixels, t->colourBuffer);
    EXPECT_EQ(t->texture.pixelsPerFrame, 64 * 32);
    // A new target counts as last used one frame ago; copying into it brings this up to the
    // current frame.
    EXPECT_EQ(t->texture.lastUsedFrame, bFlipCount - 1);
    bdDeleteRenderTarget(t);
  }
  EXPECT_EQ(listLength(), 0);
}

TEST_F(RenderTargets, SizesStopAtTheDisplayAndTheDisplaysBitsAreTheDefault) {
  // Bit 0 of the flags is clear, so the 8 colour bits asked for are ignored in favour of the
  // display's. Width and height are limited separately, 1024 × 1024 becoming 640 × 480.
  _TBRenderTarget* t = bdCreateRenderTarget(1024, 1024, 8, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 640);
  EXPECT_EQ(t->height, 480);
  EXPECT_EQ(t->colourBits, bDisplayInfo.colourDepth);
  EXPECT_EQ(t->depthBits, bDisplayInfo.depthBits);
  EXPECT_EQ(bdCreateRenderTarget(0, 16, 32, 0, 1), nullptr);
  EXPECT_EQ(listLength(), 1);
}

TEST_F(RenderTargets, DeletingAllEmptiesTheListAndDrawsOnTheScreen) {
  _TBRenderTarget* a = bdCreateRenderTarget(32, 32, 32, 0, 1);
  _TBRenderTarget* b = bdCreateRenderTarget(16, 16, 16, 16, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(listLength(), 2);
  // Selected on purpose, so that deleting all has to deselect a target still in use.
  bdSetRenderTarget(b, 0, 0, 0, 127, 1.0f, 0);
  EXPECT_EQ(bCurrentRenderTarget, b);
  bdDeleteRenderTarget(nullptr);
  EXPECT_EQ(listLength(), 0);
  EXPECT_EQ(bCurrentRenderTarget, nullptr);
  // The screen is recorded in two ways: as nullptr in bCurrentRenderTarget and as the list head in
  // the display information.
  EXPECT_EQ(bDisplayInfo.currentRenderTarget, &bRenderTargetList);
  int w = 0, h = 0;
  bdGetRenderTargetInfo(nullptr, &w, &h, nullptr, nullptr);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(RenderTargets, EachDestinationKeepsItsViewport) {
  bdSetViewport(20, 10, 300, 200);
  _TBRenderTarget* t = bdCreateRenderTarget(64, 64, 32, 0, 1);
  ASSERT_NE(t, nullptr);
  bdSetRenderTarget(t, 0, 0, 0, 127, 1.0f, 0);
  _TBViewRect vp;
  bdGetViewport(&vp, nullptr);
  EXPECT_EQ(vp.width, 64);
  EXPECT_EQ(vp.height, 64);
  // x = 100 lies past the width of 64. The rectangle is pulled back to x = 0 with a width of 1, so
  // it does not become empty.
  bdSetViewport(100, 0, 50, 50);  // wholly outside the 64 × 64 target
  bdGetViewport(&vp, nullptr);
  EXPECT_EQ(vp.x, 0);
  EXPECT_EQ(vp.width, 1);
  bdSetViewport(8, 8, 32, 32);
  bdSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, 0);
  bdGetViewport(&vp, nullptr);
  EXPECT_EQ(vp.x, 20);
  EXPECT_EQ(vp.width, 300);
  // Coming back restores the target's last viewport, 8 and 32, not the full size it got when first
  // selected.
  bdSetRenderTarget(t, 0, 0, 0, 127, 1.0f, 0);
  bdGetViewport(&vp, nullptr);
  EXPECT_EQ(vp.x, 8);
  EXPECT_EQ(vp.width, 32);
}

TEST_F(RenderTargets, SelectingTheScreenAgainCopiesNothing) {
  hostGxRecord(true);
  bdSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, 0);
  EXPECT_EQ(hostGxCountCalls("GXCopyTex("), 0);
  EXPECT_GE(hostGxCountCalls("GXSetScissor("), 1);  // the screen's rectangles restored
  _TBRenderTarget* t = bdCreateRenderTarget(32, 32, 16, 16, 1);
  ASSERT_NE(t, nullptr);
  bdSetRenderTarget(t, 0, 0, 0, 127, 1.0f, 0);
  // Drops the calls made by selecting the target, so the counts below belong to the switch back
  // alone.
  hostGxClearRecordedCalls();
  bdSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, BSETTARGET_KEEPEFB);
  EXPECT_EQ(hostGxCountCalls("GXCopyTex(0)"), 2);  // depth, then colour, the frame buffer kept
  // 0x13 is GX_TF_Z16, the format of the 16-bit depth copy.
  EXPECT_EQ(hostGxCountCalls("GXSetTexCopyDst(32, 32, 0x13, 0)"), 1);
  EXPECT_EQ(hostGxCountCalls("GXPixModeSync("), 1);
  EXPECT_EQ(t->texture.lastUsedFrame, bFlipCount);
}

TEST_F(RenderTargets, TheFlipReturnsToTheScreenAndUnfilteredTargetsCopyWithoutTheFilter) {
  _TBRenderTarget* t = bdCreateRenderTarget(32, 32, 32, 0, BRENDERTARGET_USEBITS | BRENDERTARGET_NOAAFILTER);
  ASSERT_NE(t, nullptr);
  bdSetRenderTarget(t, 0, 0, 0, 127, 1.0f, 0);
  hostGxRecord(true);
  // The target is still selected here, so the flip itself has to copy it and go back to the
  // screen.
  LogOf([] { bdFlip(0, 0, 0, 127, 0); });
  EXPECT_EQ(bCurrentRenderTarget, nullptr);
  EXPECT_EQ(hostGxCountCalls("GXSetCopyFilter(0, 0"), 1);  // off for the copy, then the display's again
  // The argument is GX's clear flag: without BSETTARGET_KEEPEFB the frame buffer is cleared as it
  // is copied.
  EXPECT_EQ(hostGxCountCalls("GXCopyTex(1)"), 1);
  int w = 0;
  bdGetRenderTargetInfo(nullptr, &w, nullptr, nullptr, nullptr);
  EXPECT_EQ(w, 640);
}

TEST_F(RenderTargets, ACopiedTargetHoldsTheClearColour) {
  _TBRenderTarget* t = bdCreateRenderTarget(16, 16, 32, 0, 1);
  ASSERT_NE(t, nullptr);
  bdSetRenderTarget(t, 200, 100, 48, 127, 1.0f, BSETTARGET_CLEARCOLOUR);
  // Switching away makes the copy; before it, the clear colour is not yet in the target's buffer.
  bdSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, 0);
  int bpp = 0, pitch = 0;
  EBTextureFormat format{};
  unsigned char* p = bdLockRenderTarget(t, &bpp, nullptr, nullptr, &pitch, &format, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bpp, 32);
  EXPECT_EQ(format, BTEXFMT_RGBA8);
  // 16 pixels of 4 bytes make a row of 64 bytes, although the pixels are stored in tiles.
  EXPECT_EQ(pitch, 64);
  // RGBA8 tiles: alpha and red in the first 32 bytes, green and blue in the next.
  EXPECT_NEAR(p[1], 200, 4);
  EXPECT_NEAR(p[32], 100, 4);
  EXPECT_NEAR(p[33], 48, 4);
}

TEST_F(RenderTargets, DepthTexturesNeedADepthBuffer) {
  _TBRenderTarget* depth = bdCreateRenderTarget(32, 32, 16, 16, 1);
  _TBRenderTarget* flat = bdCreateRenderTarget(32, 32, 16, 0, 1);
  ASSERT_NE(depth, nullptr);
  ASSERT_NE(flat, nullptr);
  hostGxRecord(true);
  EXPECT_EQ(bSetRenderTargetAsZTexture(depth, -1), 1);
  // Mode 2 is GX_ZT_REPLACE: the texture's depth takes the place of the pixel's own.
  EXPECT_EQ(hostGxCountCalls("GXSetZTexture(2, 0x13"), 1);
  EXPECT_TRUE(bRenderState.shaderFeatures & 0x8);
  EXPECT_EQ(depth->depthTexObj.data, depth->depthBuffer);
  // The 0 means that no depth texture is in use now; with nullptr that is the wanted result.
  EXPECT_EQ(bSetRenderTargetAsZTexture(nullptr, 0), 0);
  EXPECT_FALSE(bRenderState.shaderFeatures & 0x8);
  EXPECT_EQ(bRenderState.depthTextureInUse, 0);
  EXPECT_EQ(bSetRenderTargetAsZTexture(flat, 0), 0);
  // Both refusals switch the depth texture off: once for nullptr and once for the target without a
  // depth buffer.
  EXPECT_EQ(hostGxCountCalls("GXSetZTexture(0"), 2);
}

TEST_F(RenderTargets, AScreenTextureScalesToThePartItCovers) {
  _TBScreenAsTextureInfo info{};
  info.width = 512;
  info.height = 256;
  ASSERT_EQ(bdBeginScreenAsTexture(BSCREENTEX_GIVENSIZE | BSCREENTEX_16BITS, &info), 1);
  ASSERT_NE(info.target, nullptr);
  EXPECT_EQ(info.textureWidth, 512);
  EXPECT_EQ(info.textureHeight, 256);
  EXPECT_EQ(info.target->texture.format, BTEXFMT_RGB565);
  // Width and height now give the part of the 512 × 256 texture that is covered, so the scales are
  // 320 / 512 = 0.625 and 240 / 256 = 0.9375.
  info.width = 320;
  info.height = 240;
  EXPECT_EQ(bMakeScreenTextureActive(0, &info), 1);
  EXPECT_FLOAT_EQ(info.uScale, 0.625f);
  EXPECT_FLOAT_EQ(info.vScale, 0.9375f);
  hostGxRecord(true);
  EXPECT_EQ(bdSetScreenAsTexture(0, &info), 1);
  // The copy takes the target's own size, never more than its buffer holds.
  EXPECT_EQ(hostGxCountCalls("GXSetTexCopySrc(0, 0, 512, 256)"), 1);
  EXPECT_EQ(hostGxCountCalls("GXCopyTex(0)"), 1);
  bdEndScreenAsTexture(&info);
  EXPECT_EQ(info.target, nullptr);
  EXPECT_EQ(listLength(), 0);
  // Ending deleted the target and cleared the pointer, so there is nothing to copy into and the
  // call reports 0.
  EXPECT_EQ(bdSetScreenAsTexture(0, &info), 0);
}

// A picture drawn into a 64 × 64 target, then drawn on the screen as a texture.
TEST_F(RenderTargets, DrawnIntoATargetThenDrawnAsATexture) {
  constexpr int kShotW = 160, kShotH = 120;
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdSetIdentityObjectMatrix();
  GXSetNumChans(1);
  // Lighting is off and the material colour comes from the vertices, so their colours reach the
  // picture unlit.
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  _TBRenderTarget* t = bdCreateRenderTarget(64, 64, 32, 0, 1);
  ASSERT_NE(t, nullptr);
  bdSetRenderTarget(t, 32, 48, 160, 127, 1.0f, BSETTARGET_CLEARCOLOUR | BSETTARGET_CLEARDEPTH);
  // The orthographic space is the display's, squeezed into the target's viewport.
  auto vtx = [](float x, float y, uint8_t r, uint8_t g, uint8_t b, float u, float v) {
    _TBPrimVertex p{};
    p.x = x;
    p.y = y;
    p.r = r;
    p.g = g;
    p.b = b;
    p.a = 128;
    p.u = u;
    p.v = v;
    return p;
  };
  _TBPrimVertex tri[3] = {vtx(-240, -180, 255, 0, 0, 0, 0), vtx(0, 200, 0, 255, 0, 0, 0),
                          vtx(240, -180, 255, 255, 0, 0, 0)};
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLELIST, tri, 3);
  // This switch also copies the finished triangle into the target, so it must come before the
  // target is used as a texture. The clears given here are for the screen.
  bdSetRenderTarget(nullptr, 24, 24, 24, 127, 1.0f, BSETTARGET_CLEARCOLOUR | BSETTARGET_CLEARDEPTH);
  // The whole orthographic space is squeezed into 160 × 120 pixels, the part read back below.
  bdSetViewport(0, 0, kShotW, kShotH);
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 1, 0);
  ASSERT_EQ(bdSetRenderTargetAsTexture(t, 0), 1);
  // Two copies side by side; t runs down the picture as rows do in the target.
  _TBPrimVertex left[4] = {vtx(-300, -200, 128, 128, 128, 0, 1), vtx(-300, 200, 128, 128, 128, 0, 0),
                           vtx(-20, -200, 128, 128, 128, 1, 1), vtx(-20, 200, 128, 128, 128, 1, 0)};
  // u runs to 2 here, so this quad also samples past the texture's right edge.
  _TBPrimVertex right[4] = {vtx(20, -120, 128, 128, 128, 0, 1), vtx(20, 120, 128, 128, 128, 0, 0),
                            vtx(300, -120, 128, 128, 128, 2, 1), vtx(300, 120, 128, 128, 128, 2, 0)};
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, left, 4);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, right, 4);
  std::vector<uint8_t> shot = hostGxReadEfb(0, 0, kShotW, kShotH);
  for (size_t i = 3; i < shot.size(); i += 4) shot[i] = 255;  // the colours are what is compared
  expectMatchesGolden("dctx_rendertarget_texture.png", kShotW, kShotH, shot);
  // Takes the target's texture off stage 0 before TearDown deletes the target and its pixels.
  bdSetTexture(0, nullptr);
}

}  // namespace
