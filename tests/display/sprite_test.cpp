// Sprites: the rotated 2D sprite's corners, the flat sprites' vertex order,
// mirroring, culling and depth rejection, and the projection mode after
// drawing; splash screens loaded from "SPLA" entries and drawn as textures.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/splash.h"
#include "display/sprite.h"
#include "display/view.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "platform/gx/gx_host.h"
#include "platform/gx/gx_record.h"
#include "tests/display/display_fixture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/texr_writer.h"
#include "tests/support/log_capture.h"

namespace {

struct Sprites : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    open(640, 480, BDISPLAYFLAG_NTSC);
    bdSetViewIdentity();
    bdSetupView();
    bdSetIdentityObjectMatrix();
  }
  // Screen point (pixels from the top-left, y down) and depth of a world point, worked out here.
  static void screenOf(const float* p, float* px, float* py, float* depth) {
    float q[4];
    bdProjectVertices(q, p, 1);
    *px = q[0] + bViewInfo.vpCentreX;
    *py = bViewInfo.vpCentreY - q[1];
    *depth = q[2];
  }
  // Positions recorded by GXPosition3f32 since recording started.
  static std::vector<std::array<float, 3>> positions() {
    std::vector<std::array<float, 3>> out;
    for (const std::string& c : hostGxRecordedCalls()) {
      float x, y, z;
      if (std::sscanf(c.c_str(), "GXPosition3f32(%g, %g, %g)", &x, &y, &z) == 3) out.push_back({x, y, z});
    }
    return out;
  }
};

TEST_F(Sprites, A2DSpriteHasItsCornersAtTheRectangle) {
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  hostGxRecord(true);
  bdDrawSprite2D(BDSPRITE_KEEPTEXTURE, 10, 20, 100, 50, 0, 128, 128, 128, 128, 1, 1);
  // A quad goes out in the order 1, 3, 2, 0 of its strip-ordered vertices.
  const auto p = positions();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_FLOAT_EQ(p[3][0], 10.0f);   // vertex 0
  EXPECT_FLOAT_EQ(p[3][1], 20.0f);
  EXPECT_FLOAT_EQ(p[1][0], 110.0f);  // vertex 3
  EXPECT_FLOAT_EQ(p[1][1], 70.0f);
  // A quarter turn about the centre (60, 45): vertex 0's offset (-50, -25) becomes (25, -50).
  hostGxClearRecordedCalls();
  bdDrawSprite2D(BDSPRITE_KEEPTEXTURE, 10, 20, 100, 50, float(M_PI / 2), 128, 128, 128, 128, 1, 1);
  const auto q = positions();
  ASSERT_EQ(q.size(), 4u);
  EXPECT_NEAR(q[3][0], 85.0f, 1e-4);
  EXPECT_NEAR(q[3][1], -5.0f, 1e-4);
  hostGxRecord(false);
  EXPECT_EQ(bViewInfo.projectionMode, unsigned(BDPROJECTION_ORTHO));
}

TEST_F(Sprites, AFixedFlatSpritesVerticesRunRightTopToLeftTop) {
  float pos[4] = {30, -20, 200, 1};
  float px, py, depth;
  screenOf(pos, &px, &py, &depth);
  _TBPrimVertex2D v[4];
  ASSERT_EQ(bdDrawFixedFlatSprite(pos, 16, 8, 0, nullptr, 0, 0, 128, 64, 32, 100, v, 0.5f), 1);
  const struct {
    float x, y, u, t;
  } want[4] = {{px + 16, py - 8, 1, 0}, {px + 16, py + 8, 1, 1}, {px - 16, py + 8, 0, 1}, {px - 16, py - 8, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i].x) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i].y) << i;
    EXPECT_FLOAT_EQ(v[i].u, want[i].u) << i;
    EXPECT_FLOAT_EQ(v[i].v, want[i].t) << i;
    EXPECT_FLOAT_EQ(v[i].z, 0.5f - depth);
    EXPECT_EQ(v[i].r, 128);
    EXPECT_EQ(v[i].a, 100);
  }
  // Mirrored both ways the texture coordinates swap.
  ASSERT_EQ(bdDrawFixedFlatSprite(pos, 16, 8, 0, nullptr, 1, 1, 128, 64, 32, 100, v, 0), 1);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 1.0f);
  EXPECT_FLOAT_EQ(v[2].u, 1.0f);
  EXPECT_FLOAT_EQ(v[2].v, 0.0f);
}

TEST_F(Sprites, SpritesOutOfSightGiveNothing) {
  _TBPrimVertex2D v[4];
  // Far to the left: every corner left of the viewport, though the vertices were worked out.
  float left[4] = {-5000, 0, 200, 1};
  EXPECT_EQ(bdDrawFixedFlatSprite(left, 8, 8, 0, nullptr, 0, 0, 1, 1, 1, 1, v, 0), 0);
  EXPECT_LT(v[0].x, bViewInfo.vpLeft);
  // At the camera: depth outside 0 to 1.
  float at[4] = {0, 0, 0, 1};
  EXPECT_EQ(bdDrawFixedFlatSprite(at, 8, 8, 0, nullptr, 0, 0, 1, 1, 1, 1, v, 0), 0);
  EXPECT_EQ(bdDrawFlatSprite(at, 8, 8, 0, nullptr, 0, 0, 1, 1, 1, 1, v, 0), 0);
  EXPECT_EQ(bdDrawFlatSprite(at, 8, 8, 0.5f, nullptr, 0, 0, 1, 1, 1, 1, v, 0), 0);
}

TEST_F(Sprites, ADrawnFlatSpriteLeavesThePerspectiveProjection) {
  float pos[4] = {0, 0, 300, 1};
  for (unsigned mode : {BDPROJECTION_SPRITE, BDPROJECTION_PERSPECTIVE}) {
    bdSetProjectionMode(mode, 1);
    hostGxRecord(true);
    EXPECT_EQ(bdDrawFlatSprite(pos, 10, 10, 0, nullptr, 0, 0, 128, 128, 128, 128, nullptr, 0), 1);
    EXPECT_EQ(positions().size(), 4u);
    hostGxRecord(false);
    EXPECT_EQ(bViewInfo.projectionMode, unsigned(BDPROJECTION_PERSPECTIVE)) << mode;
  }
}

TEST_F(Sprites, AFlatSpriteIsTheFixedOneAtItsScreenSize) {
  float pos[4] = {40, 25, 250, 1};
  float w = 0, h = 0;
  ASSERT_GT(bdWorldToScreenSizeXY(pos, 12, 6, &w, &h), 0.0f);
  _TBPrimVertex2D a[4], b[4];
  ASSERT_EQ(bdDrawFlatSprite(pos, 12, 6, 0, nullptr, 0, 0, 1, 1, 1, 1, a, 0), 1);
  ASSERT_EQ(bdDrawFixedFlatSprite(pos, w, h, 0, nullptr, 0, 0, 1, 1, 1, 1, b, 0), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << i;
  }
  // Turned, the corners are turned in world units and then scaled to pixels on each axis: back in world
  // units they lie at the half diagonal from the centre, opposite corners across it.
  ASSERT_EQ(bdDrawFlatSprite(pos, 12, 12, 0.7f, nullptr, 0, 0, 1, 1, 1, 1, a, 0), 1);
  float px, py, depth;
  screenOf(pos, &px, &py, &depth);
  const float perX = w / 12, perY = h / 6;
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(std::hypot((a[i].x - px) / perX, (a[i].y - py) / perY), std::hypot(12.0f, 12.0f), 0.05) << i;
  EXPECT_NEAR(a[0].x + a[2].x, 2 * px, 1e-3);
  EXPECT_NEAR(a[1].y + a[3].y, 2 * py, 1e-3);
  EXPECT_GT(std::fabs(a[0].y - a[3].y), 1.0f);  // the turn moved the right-top corner off the top edge's line
}

struct Splashes : Sprites {
  std::vector<std::vector<uint8_t>> images;
  _TBPackageIndex* package = nullptr;
  void TearDown() override {
    if (package) bClosePackage(package, 1);
    Sprites::TearDown();
  }
};

TEST_F(Splashes, ASplashLoadsFromItsEntryAndDraws) {
  tools::TexrSpec tex;
  tools::TexrImage im;
  im.width = im.height = 8;
  for (int i = 0; i < 64; ++i) im.rgba.insert(im.rgba.end(), {200, 40, 40, 255});
  tex.frames.push_back(im);
  tools::PackageSpec ps;
  ps.id = 77;
  ps.filenames = false;
  ps.entries = {{"title", {}, {tools::fourCC("SPLA")}, tools::writeTexture(tex)}};
  images.push_back(tools::writePackage(ps));
  package = bFixupPackage("splash", BFIXUP_NOTOWNED, images.back().data(), unsigned(images.back().size()));
  ASSERT_NE(package, nullptr);
  const unsigned crc = bdFixSplashCRC(tools::nameCrc("title"));
  EXPECT_EQ(crc, tools::nameCrc("title"));
  _TBSplash* s = nullptr;
  _TBSplash* missing = nullptr;
  const std::string log = LogOf([&] {
    s = bLoadSplashByCRC(package, crc);
    missing = bLoadSplashByCRC(package, crc + 1);
    bdDrawSplash(s, 0, 0, 0);
  });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(s->width, 8);
  EXPECT_EQ(log, "bLoadSplashByCRC -> " + std::to_string(int(crc)) + "\nbLoadSplashByCRC -> " +
                     std::to_string(int(crc + 1)) + "\nfailed\nbdDrawSplash: STUB\n");
  // Shown as the texture it is: a full-screen 2D sprite.
  hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdDrawSprite2D(s, -320, -240, 640, 480, 0, 128, 128, 128, 128, 1, 1);
  const GXColor c = hostGxEfbPixel(320, 240);
  EXPECT_NEAR(c.r, 200, 3);
  EXPECT_NEAR(c.g, 40, 3);
  // Deleting unbinds it from stage 0 and frees the decoded record, from a package image too.
  int largest = 0;
  const int before = bkHeapFreeSpace(&largest);
  bDeleteSplash(s);
  EXPECT_EQ(bRenderState.stageTexture[0], nullptr);
  EXPECT_GT(bkHeapFreeSpace(&largest), before);
}

}  // namespace
