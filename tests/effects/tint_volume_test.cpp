// Tint volumes on the recorded graphics calls and stand-in meshes that note
// each draw: the colour prepared for each tint mode, the sphere's sizes, the
// camera check, the margin of the near plane, the screen quad's colour, the
// order of the passes and the batch's set-up once a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actor/actorinstance.h"
#include "display/renderstate.h"
#include "framework/CFActorResource.h"
#include "game/core/CGameDisplay.h"
#include "game/effects/CFxTintVolume.h"
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_tints.h"
#include "world/fNodeFactories.h"

namespace {
struct TDraw {
  bool front;
  bool solid;
  unsigned colourWrite;
  unsigned blendMode;
  float scale[3];
  size_t callsBefore;  // recorded graphics calls before the draw
};

// A mesh client whose instance exists and whose draws are only noted.
struct StandInMesh : CFActorResource {
  // Pointing instance at the member own makes the mesh count as present, which the volume requires
  // of both meshes before it draws.
  StandInMesh(bool isFront, std::vector<TDraw>* log)
      : CFActorResource(0u, 0u, 0, int(isFront ? 0x26000000u : 0x24800000u)), front(isFront), draws(log) {
    instance = &own;
    actorFlags |= isFront ? FACTOR_PASS_SOLID : FACTOR_PASS_ALPHA;  // as a loaded mesh's data would give
    for (int k = 0; k < 3; ++k) own.boxMin[k] = -100.0f, own.boxMax[k] = 100.0f;
  }
  // own lies inside this object, so the pointer is cleared before the base destructor runs and
  // could find it.
  ~StandInMesh() override { instance = nullptr; }
  // Keeps the pointer and not a copy, so note reads the scale as it stands at the moment of the
  // draw. That catches an enlarged mask even though the node's own scale is back once the render
  // ends.
  void PreparePosition() override { placed = transform; }
  void fRenderSolid() override { note(true); }
  void fRenderAlpha() override { note(false); }
  void note(bool solid) {
    TDraw d{front, solid, bdGetRenderState(BDRENDERSTATE_COLOURWRITE, nullptr),
            bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), {}, hostGxRecordedCalls().size()};
    for (int k = 0; k < 3; ++k) d.scale[k] = placed ? placed->scale[k] : 0.0f;
    draws->push_back(d);
  }
  _TBActorInstance own{};
  bool front;
  std::vector<TDraw>* draws;
  CFTransform* placed = nullptr;
};

void noRenderMode(_TBActorInstance*, int, EBActRenderMode, void*) {}

struct TintVolumeTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxTintVolume", NodeFactory_CFxTintVolume);
    fxUseNodeFactory("CFxSphereTintVolume", NodeFactory_CFxSphereTintVolume);
    savedHooks = feActorHooks;
    feActorHooks.setRenderMode = noRenderMode;
    savedDisplay = g_globalData.m_pxCameraMotion;
    display = CGameDisplay{};
    // The front mesh is later expected to draw with this same colour-write value.
    display.m_nColourWriteMode = 14;
    g_globalData.m_pxCameraMotion = &display;
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
  }
  void TearDown() override {
    // The nodes go first, while the display and hooks they ran with are still in place. The
    // display is a member of this fixture, so the global pointer must not keep its address
    // afterwards.
    world->Free();
    g_globalData.m_pxCameraMotion = savedDisplay;
    feActorHooks = savedHooks;
    EffectsWorldTest::TearDown();
  }
  /// The node's meshes become stand-ins.
  void standIn(CFxTintVolume* v) {
    v->UnregisterResourceClients();
    v->frontMesh = new ("File", 0, 0x100D) StandInMesh(true, &meshDraws);
    v->backMesh = new ("File", 0, 0x100D) StandInMesh(false, &meshDraws);
  }
  CFxSphereTintVolume* sphere(TECSphereLightEffectParameters v, float x, float y, float z, float sx, float sy,
                              float sz) {
    if (!load({tools::sphereTintVolumeNode("Sphere", v, x, y, z, sx, sy, sz)})) return nullptr;
    return as<CFxSphereTintVolume>("Sphere");
  }
  /// The near plane's centre at `at`, with half-diagonal h.
  void nearPlane(const float* at, float h) {
    for (int k = 0; k < 3; ++k) display.m_afNearPlaneCentre[k] = at[k];
    display.m_afNearPlaneCentre[3] = 1.0f;
    display.m_fNearPlaneHalfDiagonal = h;
    // Clearing both stale bits marks the values just stored as current, so they are used as given.
    display.m_unFlags &= ~(GAMEDISPLAY_NEARCENTRESTALE | GAMEDISPLAY_NEARDIAGONALSTALE);
  }
  std::vector<std::string> render(CFxTintVolume* v) {
    meshDraws.clear();
    hostGxRecord(true);
    v->Render_Foreground(nullptr);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }
  struct Quad {
    unsigned type = 0, count = 0;
    int r = -1, g = -1, b = -1, a = -1;
  };
  /// Each draw of the calls with its first vertex's colour.
  static std::vector<Quad> quads(const std::vector<std::string>& calls) {
    std::vector<Quad> out;
    // A new draw has r at -1, which marks its colour as still to come. The first GXColor4u8 after
    // it fills that in, later vertices are passed over, and colours before the first draw are
    // dropped.
    for (const std::string& c : calls) {
      Quad q;
      int format = 0;
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &q.type, &format, &q.count) == 3) {
        out.push_back(q);
      } else if (!out.empty() && out.back().r < 0 &&
                 std::sscanf(c.c_str(), "GXColor4u8(%d, %d, %d, %d)", &q.r, &q.g, &q.b, &q.a) == 4) {
        out.back().r = q.r, out.back().g = q.g, out.back().b = q.b, out.back().a = q.a;
      }
    }
    return out;
  }
  FEActorHooks savedHooks{};
  CGameDisplay* savedDisplay = nullptr;
  CGameDisplay display{};
  std::vector<TDraw> meshDraws;
};
}  // namespace

TEST_F(TintVolumeTest, TheColourIsPreparedOnceForItsTintMode) {
  struct TCase {
    int mode;
    uint8_t in[4], out[4];
  };
  // Modes 1 to 3 fold the alpha into the colour and leave 127 in its place; the other modes here
  // change nothing. Mode 1 scales each channel: 128 * 58 / 255 gives 29. Mode 3 scales the
  // inverse: (255 - 55) * 100 / 255 gives 78. White in mode 2 ends at 0, as its inverse is 0.
  const TCase cases[] = {
      {1, {255, 128, 0, 58}, {58, 29, 0, 127}},   {2, {255, 255, 255, 58}, {0, 0, 0, 127}},
      {3, {55, 155, 255, 100}, {78, 39, 0, 127}}, {0, {255, 128, 0, 58}, {255, 128, 0, 58}},
      {4, {255, 128, 0, 58}, {255, 128, 0, 58}},  {-1, {10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    TECTintVolumeEffectParameters p = tools::tintVolumeDefaults();
    p.tintMode = c.mode;
    for (int k = 0; k < 4; ++k) p.colour[k] = c.in[k];
    CFxTintVolume::ConvertColour(&p);
    // Volumes can share a block, so a repeat must change nothing. Scaling again in mode 1 would
    // take 58 * 127 / 255 down to 28.
    CFxTintVolume::ConvertColour(&p);  // a second volume of the same block
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.colour[k], c.out[k]) << k;
  }
  // A loaded volume's fix-up prepares its block, and puts it at foreground layer 72.
  TECTintVolumeEffectParameters p = tools::tintVolumeDefaults();
  p.colour[0] = 255, p.colour[1] = 128, p.colour[2] = 0, p.colour[3] = 58;
  ASSERT_TRUE(load({tools::tintVolumeNode("Tint", p, 0.0f, 0.0f, 500.0f)}));
  auto* v = as<CFxTintVolume>("Tint");
  ASSERT_NE(v, nullptr);
  const TECTintVolumeEffectParameters* block = fTintVolumeEffectParameters(v->entityClass);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->colour[0], 58);
  EXPECT_EQ(block->colour[1], 29);
  EXPECT_EQ(block->colour[3], 127);
  EXPECT_EQ(v->drawLayers[FRENDERPASS_FOREGROUND], 72);
  EXPECT_EQ(v->tintFlags, TINTVOLUME_MASKPASS | TINTVOLUME_ALPHAFILL);
}

TEST_F(TintVolumeTest, SphereSizesFromTheScale) {
  struct TCase {
    float s[3];
    float radius;
    bool orientation;
  };
  // The radius fits 500 times the largest scale: 2 gives 1000 and 3 gives 1500. The uneven scale
  // also sets the rotation flag, while the scale flag is set in both cases.
  for (const TCase& c : {TCase{{2, 2, 2}, 1000.0f, false}, TCase{{1, 2, 3}, 1500.0f, true}}) {
    SCOPED_TRACE(c.radius);
    world->Free();
    TECSphereLightEffectParameters p = tools::sphereLightDefaults();
    p.tint.checkCamera = 1;
    CFxSphereTintVolume* v = sphere(p, 0.0f, 0.0f, 5000.0f, c.s[0], c.s[1], c.s[2]);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->radius, c.radius);
    EXPECT_EQ(v->boundingRadius, c.radius);
    EXPECT_EQ((v->currentTransform->flags & FTRANSFORM_HAS_ROTATION) != 0, c.orientation);
    EXPECT_NE(v->currentTransform->flags & FTRANSFORM_HAS_SCALE, 0u);
  }
}

TEST_F(TintVolumeTest, PassesInOrderAndTheCameraInside) {
  struct TCase {
    const char* what;
    int check;
    float distance;  // of the near plane's centre from the sphere's
    float sx, sy, sz;
    bool inside;
    float maskScale;
  };
  // The margin m is 16 for a half-diagonal of 10. For a radius of 500 the near plane is inside at
  // 490 but not at 517, which is past 500 + 16. The mask grows once distance + m passes the
  // radius: 484 + 16 is just 500 and stays, 490 + 16 gives 506 / 500 = 1.012. A maskScale of 0
  // means not enlarged.
  const TCase cases[] = {
      {"camera check off: the front mesh draws even inside", 0, 0.0f, 1, 1, 1, false, 0.0f},
      {"centre, h 10: m 16, the screen quad, the mask as it is", 1, 0.0f, 1, 1, 1, true, 0.0f},
      {"484 from the centre: not yet enlarged", 1, 484.0f, 1, 1, 1, true, 0.0f},
      {"490 from the centre: the mask grows to 506", 1, 490.0f, 1, 1, 1, true, 506.0f / 500.0f},
      {"outside the margin: the front mesh", 1, 517.0f, 1, 1, 1, false, 0.0f},
      {"non-uniform, enlarged", 1, 1495.0f, 1, 2, 3, true, (1495.0f + 16.0f + 0.012f * 1000.0f) / 500.0f},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    world->Free();
    TECSphereLightEffectParameters p = tools::sphereLightDefaults();
    p.tint.checkCamera = uint8_t(c.check);
    CFxSphereTintVolume* v = sphere(p, 0.0f, 0.0f, 1000.0f, c.sx, c.sy, c.sz);
    ASSERT_NE(v, nullptr);
    standIn(v);
    // The sphere's centre is at z 1000, so moving the near plane towards the origin by c.distance
    // puts exactly that much between the two centres.
    const float at[3] = {0.0f, 0.0f, 1000.0f - c.distance};
    nearPlane(at, 10.0f);
    std::vector<std::string> calls;
    EXPECT_EQ(generatorDraws([&] { calls = render(v); }), 0);  // a tint volume draws no random numbers
    EXPECT_EQ((v->tintFlags & TINTVOLUME_INSIDE) != 0, c.inside);
    EXPECT_NEAR(v->maskScale, c.maskScale, 1e-4f);
    // The alpha filled with the block's (prepared) alpha, then the mask into the alpha alone, then the tint.
    const std::vector<Quad> q = quads(calls);
    ASSERT_GE(q.size(), 1u);
    EXPECT_EQ(q[0].type, 0x80u);
    EXPECT_EQ(q[0].a, 127);
    // Inside, a screen quad takes the place of the front mesh, so only the mask reaches this log.
    ASSERT_EQ(meshDraws.size(), c.inside ? 1u : 2u);
    const TDraw& mask = meshDraws[0];
    EXPECT_FALSE(mask.front);
    EXPECT_FALSE(mask.solid);
    EXPECT_EQ(mask.colourWrite, 16u);
    EXPECT_EQ(mask.blendMode, 4u);
    // Calls recorded ahead of the mask show that the alpha fill came before it.
    EXPECT_GT(mask.callsBefore, 0u);
    // An enlarged mask has one scale on all three axes in place of the node's own. For 1, 2, 3
    // that is (1495 + 16 + 12) / 500 = 3.046, more than the longest axis.
    const float expected[3] = {c.maskScale ? c.maskScale : c.sx, c.maskScale ? c.maskScale : c.sy,
                               c.maskScale ? c.maskScale : c.sz};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mask.scale[k], expected[k], 1e-4f);
    // The node's own scale survives the enlarged mask.
    EXPECT_EQ(v->currentTransform->scale[0], c.sx);
    EXPECT_EQ(v->currentTransform->scale[1], c.sy);
    EXPECT_EQ(v->currentTransform->scale[2], c.sz);
    if (c.inside) {
      ASSERT_EQ(q.size(), 2u);
      // 0x98 is the GX type for a triangle strip, so the four vertices make two triangles.
      EXPECT_EQ(q[1].type, 0x98u);
      EXPECT_EQ(q[1].count, 4u);
    } else {
      const TDraw& tint = meshDraws[1];
      EXPECT_TRUE(tint.front);
      EXPECT_TRUE(tint.solid);
      // The display's value from SetUp is back in force; under the mask's 16 the tint would go to
      // the alpha alone.
      EXPECT_EQ(tint.colourWrite, 14u);
      EXPECT_EQ(tint.blendMode, 6u);  // mode 1: the source by the destination's alpha, added
      EXPECT_EQ(q.size(), 1u);
    }
  }
}

TEST_F(TintVolumeTest, TheScreenQuadsColour) {
  struct TCase {
    int mode;
    uint8_t colour[3];
    int r, g, b;
  };
  // Modes 1 and 2 double each channel within a byte: 100 gives 200, and 130 gives 260, which wraps
  // to 4. Mode 0 passes the channels through.
  for (const TCase& c : {TCase{1, {100, 20, 130}, 200, 40, 4}, TCase{2, {100, 20, 130}, 200, 40, 4},
                         TCase{0, {100, 20, 130}, 100, 20, 130}}) {
    SCOPED_TRACE(c.mode);
    world->Free();
    TECSphereLightEffectParameters p = tools::sphereLightDefaults();
    p.tint.checkCamera = 1;
    p.tint.tintMode = c.mode;
    CFxSphereTintVolume* v = sphere(p, 0.0f, 0.0f, 1000.0f, 1, 1, 1);
    ASSERT_NE(v, nullptr);
    standIn(v);
    TECTintVolumeEffectParameters* block = fTintVolumeEffectParameters(v->entityClass);
    // Written after loading has prepared the block, so the quad's colour starts from exactly these
    // numbers.
    for (int k = 0; k < 3; ++k) block->colour[k] = c.colour[k];
    const float at[3] = {0.0f, 0.0f, 1000.0f};
    nearPlane(at, 10.0f);
    const std::vector<Quad> q = quads(render(v));
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].r, c.r);
    EXPECT_EQ(q[1].g, c.g);
    EXPECT_EQ(q[1].b, c.b);
    EXPECT_EQ(q[1].a, 127);
  }
}

TEST_F(TintVolumeTest, NothingIsDrawnWithoutBothInstances) {
  TECTintVolumeEffectParameters p = tools::tintVolumeDefaults();
  ASSERT_TRUE(load({tools::tintVolumeNode("Tint", p, 0.0f, 0.0f, 500.0f)}));
  auto* v = as<CFxTintVolume>("Tint");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->frontMesh, nullptr);  // a CRC of 0 registers nothing
  EXPECT_TRUE(render(v).empty());
  standIn(v);
  v->backMesh->instance = nullptr;
  EXPECT_TRUE(render(v).empty());
  EXPECT_TRUE(meshDraws.empty());
}

TEST_F(TintVolumeTest, TheBatchSetsUpOnceAFrame) {
  auto fills = [&] {
    hostGxRecord(true);
    CFxTintVolume::RenderCallback_StartBatch(world, nullptr);
    // The calls are read before EndBatch, so only what the start draws is counted, yet each start
    // still gets its end.
    const std::vector<Quad> q = quads(hostGxRecordedCalls());
    CFxTintVolume::RenderCallback_EndBatch(world, nullptr);
    hostGxRecord(false);
    return q.size();
  };
  // bFlipCount tells frames apart. Raising it first makes the next batch the first of its frame,
  // even if an earlier test had already set one up.
  bFlipCount += 1;
  EXPECT_EQ(fills(), 1u);  // the whole frame's alpha filled with 127
  EXPECT_EQ(fills(), 0u);  // a second batch of the frame only sets the alpha test
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, nullptr), unsigned(BDCOMPARE_NOTEQUAL));
  bFlipCount += 1;
  EXPECT_EQ(fills(), 1u);
}
