// Texture, texture-box and pie-chart overlays on an open display: their
// records and colour scales, repeating or clamped texture coordinates,
// SetUVs' order (and a golden of the repeated and the clamped quad), the
// frame following the time property, a raw texture winning, a bind skipped for the texture bound last, the box's nine quads
// (overlapping when narrow) and the gauge's quadrant triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/renderstate.h"
#include "framework/CFProperty.h"
#include "framework/CFTextureResource.h"
#include "nodes/CECPieChartOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeTextureBoxOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "platform/gx/gx_host.h"
#include "tests/nodes/drawn_world_fixture.h"
#include "tests/support/golden.h"
#include "tools/world_writer_overlay.h"
#include "world/fNodeFactories.h"

namespace {

constexpr float kK = 0.70710678f;

struct TextureOverlayTest : DrawnWorldTest {
  void SetUp() override {
    DrawnWorldTest::SetUp();
    feInitPropertyHandler(64);
    CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    feShutdownPropertyHandler();
    DrawnWorldTest::TearDown();
  }
  /// A texture of frames 4 x 4 frames, each shown for 100 ms, registered under the CRC of name.
  static _TBTexture* texture(const char* name, int frames = 1) {
    tools::TexrSpec recipe;
    for (int i = 0; i < frames; ++i) recipe.frames.push_back(tools::TexrImage{4, 4, std::vector<uint8_t>(64, 0x80)});
    if (frames > 1) recipe.durations.assign(size_t(frames), 100);
    const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
    _TBTexture* t = bDecodeTexture(bytes.data(), static_cast<int>(bytes.size()), 0, tools::nameCrc(name));
    EXPECT_NE(t, nullptr);
    if (t) t->info.crc = tools::nameCrc(name), bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
    return t;
  }
  /// A loaded client of t, as a package's load leaves it.
  static CFTextureResource* client(_TBTexture* t) {
    auto* c = bkNew(0x100D) CFTextureResource(0, t->info.crc);
    c->texture = t;
    c->frameCount = t->frameCount;
    c->flags |= FRESCLIENT_LOADED;
    return c;
  }
  template <class T>
  T* read(TFNodeFactory factory, void (*write)(tools::WorldScriptWriter&, const tools::WorldOverlayRecord&)) {
    tools::WorldScriptWriter w;
    tools::WorldOverlayRecord base;
    base.width = 100.0f, base.height = 50.0f, base.anchorX = 0.5f, base.anchorY = 0.5f;
    w.node(tools::WorldNodeRecord{});
    write(w, base);
    w.integer(99);
    script(w.text());
    auto* o = static_cast<T*>(factory());
    sector->AttachSiblingNode(o, nullptr);
    o->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    return o;
  }
  /// An overlay of w x h centred on the origin, full white.
  template <class T>
  T* made(TFNodeFactory factory, float w, float h) {
    auto* o = static_cast<T*>(factory());
    sector->AttachSiblingNode(o, nullptr);
    o->width = w, o->height = h, o->anchorX = 0.5f, o->anchorY = 0.5f;
    o->colour[0] = o->colour[1] = o->colour[2] = o->colour[3] = 127;
    return o;
  }
  /// The vertex count of the last GXBegin of primitive (a GX code), -1 without one.
  static int lastBegin(unsigned primitive) {
    int count = -1;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "GXBegin(0x%x, ", primitive);
    for (const std::string& c : hostGxRecordedCalls())
      if (c.rfind(prefix, 0) == 0) count = std::stoi(c.substr(c.rfind(' ') + 1));
    return count;
  }
  static unsigned wrapState() { return bRenderState.current[BDRENDERSTATE_TEXTUREWRAP].value; }
};

TEST_F(TextureOverlayTest, RecordsAndColourScales) {
  auto* t = read<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, [](auto& w, const auto& base) {
    tools::WorldTextureOverlayRecord r;
    r.texture = "Gauge", r.deploy = 2, r.blendMode = 1;
    r.uLeft = 0.25f, r.uRight = 2.0f, r.vTop = 0.5f, r.vBottom = 0.75f;
    tools::writeTextureOverlay(w, base, r);
  });
  EXPECT_EQ(t->subType, 1);
  EXPECT_EQ(t->textureName, tools::nameCrc("gauge"));
  EXPECT_EQ(t->textureDeploy, 2);
  EXPECT_EQ(t->blendMode, 1);
  EXPECT_FLOAT_EQ(t->uLeft, 0.25f);
  EXPECT_FLOAT_EQ(t->uRight, 2.0f);
  EXPECT_FLOAT_EQ(t->vTop, 0.5f);
  EXPECT_FLOAT_EQ(t->vBottom, 0.75f);
  EXPECT_EQ(t->frame, -1);
  // The texture overlay's full colour is 127, the box's 128.
  EXPECT_FLOAT_EQ(t->properties[FOVERLAY_RED].value, 1.0f);
  EXPECT_EQ(t->properties[FOVERLAY_ALPHA].compositionFlags, FPROPERTY_COMPOSE);
  auto* b = read<CFWorldNodeTextureBoxOverlay>(NodeFactory_CFWorldNodeTextureBoxOverlay, [](auto& w, const auto& base) {
    tools::WorldTextureBoxOverlayRecord r;
    r.texture = "panel", r.borderSize = 8.0f, r.borderUV = 0.25f;
    tools::writeTextureBoxOverlay(w, base, r);
  });
  EXPECT_EQ(b->subType, 4);
  EXPECT_EQ(b->textureName, tools::nameCrc("panel"));
  EXPECT_FLOAT_EQ(b->borderSize, 8.0f);
  EXPECT_FLOAT_EQ(b->borderUV, 0.25f);
  EXPECT_FLOAT_EQ(b->properties[FOVERLAY_GREEN].value, 1.0f);
  EXPECT_EQ(fNodeFactories[FNODETYPE_OVERLAY][1], NodeFactory_CFWorldNodeTextureOverlay);
  EXPECT_EQ(fNodeFactories[FNODETYPE_OVERLAY][4], NodeFactory_CFWorldNodeTextureBoxOverlay);
}

// Past 1 a coordinate repeats, up to it it clamps; SetUVs takes (left, top, right, bottom).
TEST_F(TextureOverlayTest, CoordinatesRepeatPastOneAndSetUVsOrder) {
  auto* o = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 100.0f, 50.0f);
  o->SetTexture(client(texture("tex")));
  struct Case {
    float right, bottom;
    unsigned wrap;
  } cases[] = {{2.0f, 1.0f, 1 + 8}, {1.0f, 1.0f, 4 + 8}, {1.0f, 3.0f, 4 + 2}, {2.0f, 2.0f, 1 + 2}};
  for (const Case& c : cases) {
    o->SetUVs(0.0f, 0.0f, c.right, c.bottom);
    o->Render();
    EXPECT_EQ(wrapState(), c.wrap) << c.right << " " << c.bottom;
    EXPECT_FLOAT_EQ(o->vertices[3].u, c.right);
    EXPECT_FLOAT_EQ(o->vertices[3].v, c.bottom);
  }
  o->SetUVs(0.1f, 0.2f, 0.3f, 0.4f);
  o->Render();
  EXPECT_FLOAT_EQ(o->vertices[0].u, 0.1f);  // top-left
  EXPECT_FLOAT_EQ(o->vertices[0].v, 0.2f);
  EXPECT_FLOAT_EQ(o->vertices[1].v, 0.4f);  // bottom-left
  EXPECT_FLOAT_EQ(o->vertices[2].u, 0.3f);  // top-right
  // The strip covers the rectangle about the anchor.
  EXPECT_FLOAT_EQ(o->vertices[0].x, -50.0f);
  EXPECT_FLOAT_EQ(o->vertices[0].y, 25.0f);
  EXPECT_FLOAT_EQ(o->vertices[3].x, 50.0f);
  EXPECT_FLOAT_EQ(o->vertices[3].y, -25.0f);
  EXPECT_EQ(o->vertices[0].a, 127);
  o->UnregisterResourceClients();
}

// On screen: uRight 2 shows the picture twice across the quad, 1 once; the clamped quad above, the repeated below.
TEST_F(TextureOverlayTest, ARepeatedQuadShowsItsTextureTwice) {
  // 8 x 4: the left half yellow, the right half blue, so each copy reads yellow then blue.
  tools::TexrSpec recipe;
  tools::TexrImage halves{8, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t px[4] = {uint8_t(x < 4 ? 230 : 40), uint8_t(x < 4 ? 200 : 80), uint8_t(x < 4 ? 40 : 220), 255};
      halves.rgba.insert(halves.rgba.end(), px, px + 4);
    }
  recipe.frames.push_back(halves);
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  _TBTexture* t = bDecodeTexture(bytes.data(), static_cast<int>(bytes.size()), 0, tools::nameCrc("halves"));
  ASSERT_NE(t, nullptr);
  t->info.crc = tools::nameCrc("halves"), bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  hostGxFillEfb(GXColor{20, 24, 48, 255}, 0xFFFFFF);
  const float rights[2] = {1.0f, 2.0f}, heights[2] = {100.0f, -100.0f};
  for (int i = 0; i < 2; ++i) {
    auto* o = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 480.0f, 160.0f);
    o->SetTexture(client(t));
    o->SetUVs(0.0f, 0.0f, rights[i], 1.0f);
    o->objectMatrix[3][1] = heights[i];
    o->Render();
    o->UnregisterResourceClients();
  }
  const std::vector<uint8_t> shot = hostGxReadEfb(0, 0, 640, 480);
  ASSERT_EQ(shot.size(), size_t(640 * 480 * 4));
  // Yellow has more red than blue, blue the other way: once across the upper quad, twice across the lower.
  auto yellow = [&](int x, int y) { return shot[4 * size_t(y * 640 + x)] > shot[4 * size_t(y * 640 + x) + 2]; };
  EXPECT_TRUE(yellow(200, 140));
  EXPECT_FALSE(yellow(440, 140));
  const int quarters[4] = {140, 260, 380, 500};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(yellow(quarters[k], 340), k % 2 == 0) << k;
  expectMatchesGolden("overlay_quad_clamped_and_repeated.png", 640, 480, shot);
}

TEST_F(TextureOverlayTest, FrameFollowsTheTimePropertyOrTheFixedIndex) {
  _TBTexture* t = texture("anim", 3);
  auto* o = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 10.0f, 10.0f);
  o->SetTexture(client(t));
  o->AlterToTime(0.15f, 0.0f, 0, 0);  // 150 ms: the second frame
  o->Render();
  EXPECT_EQ(t->currentFrame, 1);
  EXPECT_FLOAT_EQ(o->frameTime, 0.15f);
  o->AlterToTime(0.25f, 0.0f, 0, 0);
  o->Render();
  EXPECT_EQ(t->currentFrame, 2);
  o->frame = 0;
  o->Render();
  EXPECT_EQ(t->currentFrame, 0);
  // A raw texture is drawn instead, its frame picked in milliseconds.
  _TBTexture* raw = texture("raw", 3);
  o->SetTexture(raw);
  o->frame = -1;
  o->Render();
  EXPECT_EQ(raw->currentFrame, 2);
  EXPECT_EQ(bRenderState.stageTexture[0], raw);
  EXPECT_EQ(CFWorldNodeOverlaySet::lastTexture, raw);
  o->UnregisterResourceClients();
  EXPECT_EQ(o->rawTexture, nullptr);
}

// The texture bound last by an overlay is not bound again; a null texture is not mistaken for "none yet".
TEST_F(TextureOverlayTest, TheTextureBoundLastIsNotBoundAgain) {
  _TBTexture* mine = texture("mine");
  _TBTexture* other = texture("other");
  auto* o = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 10.0f, 10.0f);
  o->SetTexture(client(mine));
  bdSetTexture(0, other);
  CFWorldNodeOverlaySet::lastTexture = mine;
  o->Render();
  EXPECT_EQ(bRenderState.stageTexture[0], other);
  CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;
  o->Render();
  EXPECT_EQ(bRenderState.stageTexture[0], mine);
  o->UnregisterResourceClients();
}

TEST_F(TextureOverlayTest, BoxIsNineClampedQuadsOverlappingWhenNarrow) {
  auto* b = made<CFWorldNodeTextureBoxOverlay>(NodeFactory_CFWorldNodeTextureBoxOverlay, 6.0f, 40.0f);
  b->borderUV = 0.25f;
  hostGxRecord(true);
  b->Render();
  hostGxRecord(false);
  EXPECT_EQ(lastBegin(0x80), 36);
  EXPECT_EQ(wrapState(), 12u);
  // Columns left to right, rows top to bottom; each quad top-left, bottom-left, bottom-right, top-right.
  const float x[4] = {-3.0f, 2.0f, -2.0f, 3.0f}, y[4] = {20.0f, 15.0f, -15.0f, -20.0f};
  const float uv[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const _TBPrimVertex* q = &b->vertices[4 * (3 * i + j)];
      const int ci[4] = {i, i, i + 1, i + 1}, cj[4] = {j, j + 1, j + 1, j};
      for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(q[k].x, x[ci[k]]) << i << j << k;
        EXPECT_FLOAT_EQ(q[k].y, y[cj[k]]) << i << j << k;
        EXPECT_FLOAT_EQ(q[k].u, uv[ci[k]]);
        EXPECT_FLOAT_EQ(q[k].v, uv[cj[k]]);
      }
    }
  // Narrower than two borders: the middle column runs backwards over the corners.
  EXPECT_GT(b->vertices[12].x, b->vertices[24].x);
  EXPECT_EQ(b->boxChanged, 0);
  EXPECT_EQ(b->sizeChanged, 0);
}

TEST_F(TextureOverlayTest, PieChartDrawsOneTriangleAQuadrantBetweenItsAngles) {
  auto* o = made<CFWorldNodePieChartOverlay>(NodeFactory_CFWorldNodePieChartOverlay, 100.0f, 60.0f);
  auto* c = static_cast<CECDescribedEntityClass*>(fCreateEntityClass(&fPieChartOverlayDescriptor));
  auto* p = reinterpret_cast<TECPieChartOverlayParameters*>(c->Parameters());
  o->entityClass = c;
  struct Case {
    float start, end;
    int triangles;
  } cases[] = {{0.0f, 90.0f, 2}, {45.0f, 315.0f, 4}, {0.0f, 360.0f, 4}, {180.0f, 270.0f, 3}, {60.0f, 30.0f, 0},
               {300.0f, 10.0f, 0}};  // a quadrant that the range only touches adds a triangle of no area
  for (const Case& k : cases) {
    p->startAngle = k.start, p->endAngle = k.end;
    system->vertices3D.Flip();
    int room = 0;
    const auto* v = static_cast<const _TBPrimVertex*>(system->vertices3D.Lock(&room, 16));
    ASSERT_NE(v, nullptr);
    hostGxRecord(true);
    o->Render();
    hostGxRecord(false);
    EXPECT_EQ(lastBegin(0x90), k.triangles ? 3 * k.triangles : -1) << k.start << " " << k.end;
    if (k.start == 0.0f && k.end == 90.0f) {
      // Centre, straight up, straight right: the upper-right quarter of the inscribed ellipse and no more.
      EXPECT_FLOAT_EQ(v[0].x, 0.0f);
      EXPECT_FLOAT_EQ(v[0].u, 0.5f);
      EXPECT_NEAR(v[1].x, 0.0f, 1e-4f);
      EXPECT_NEAR(v[1].y, kK * 60.0f, 1e-4f);
      EXPECT_NEAR(v[2].x, kK * 100.0f, 1e-4f);
      EXPECT_NEAR(v[2].y, 0.0f, 1e-4f);
      EXPECT_NEAR(v[1].v, 0.5f + kK, 1e-5f);
      EXPECT_NEAR(v[2].u, 0.5f + kK, 1e-5f);
      EXPECT_FLOAT_EQ(v[4].x, v[5].x);
      EXPECT_FLOAT_EQ(v[4].y, v[5].y);
    }
    if (k.start == 45.0f) {
      // The first and last partial: 45 to 90 and 270 to 315.
      EXPECT_NEAR(v[1].x, kK * kK * 100.0f, 1e-3f);
      EXPECT_NEAR(v[2].y, 0.0f, 1e-3f);
      EXPECT_NEAR(v[10].y, 0.0f, 1e-3f);
      EXPECT_NEAR(v[11].x, -kK * kK * 100.0f, 1e-3f);
      EXPECT_NEAR(v[11].y, kK * kK * 60.0f, 1e-3f);
    }
  }
  EXPECT_EQ(wrapState(), 12u);
  o->entityClass = nullptr;
  frReleaseEntityClass(c);
}

// A copy shares a shareable client and gets a replica of any other; a structure with a client joins the set.
TEST_F(TextureOverlayTest, CopiesShareOrReplicateAndAStructureJoinsItsSet) {
  CFTextureResource* shared = client(texture("shared"));
  shared->flags |= FRESCLIENT_SHAREABLE;
  auto* o = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 10.0f, 10.0f);
  o->SetTexture(shared);
  shared->Release();  // the overlay's reference is the one left
  o->SetUVs(0.0f, 0.0f, 2.0f, 1.0f);
  o->frame = 2;
  auto* copy = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 1.0f, 1.0f);
  o->fReplicateNodeData(copy);
  EXPECT_EQ(copy->textureClient, shared);
  EXPECT_EQ(shared->refCount, 2);
  EXPECT_FLOAT_EQ(copy->uRight, 2.0f);
  EXPECT_EQ(copy->frame, 2);
  EXPECT_EQ(copy->uvChanged, 1);
  CFTextureResource* own = client(texture("own"));
  auto* other = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 1.0f, 1.0f);
  other->SetTexture(own);
  own->Release();
  auto* replica = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 1.0f, 1.0f);
  other->fReplicateNodeData(replica);
  ASSERT_NE(replica->textureClient, nullptr);
  EXPECT_NE(replica->textureClient, own);
  EXPECT_EQ(replica->textureClient->nameCRC, own->nameCRC);
  auto* set = static_cast<CFWorldNodeOverlaySet*>(NodeFactory_CFWorldNodeOverlaySet());
  sector->AttachSiblingNode(set, nullptr);
  set->PostLoadFixup(world, 0);
  auto* joined = made<CFWorldNodeTextureOverlay>(NodeFactory_CFWorldNodeTextureOverlay, 1.0f, 1.0f);
  joined->InitialiseFromStructure(nullptr);  // nothing
  TFTextureOverlayStructure init{set, shared};
  joined->InitialiseFromStructure(&init);
  EXPECT_EQ(joined->parent, set);
  EXPECT_EQ(joined->overlaySet, set);
  EXPECT_EQ(joined->textureClient, shared);
  EXPECT_EQ(shared->refCount, 3);
  for (CFWorldNodeTextureOverlay* t : {o, copy, other, replica, joined}) t->UnregisterResourceClients();
}

}  // namespace
