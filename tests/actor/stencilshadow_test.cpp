// Stencil shadows counted in destination alpha: the mode's switches, the
// volumes writing alpha only, the strength of the darkening, the render states
// given back, and a golden frame of a closed box crossing a quad.
#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/meshdraw.h"
#include "actor/stencilshadow.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "platform/gx/gx_host.h"
#include "platform/gx/gx_record.h"
#include "tests/actor/actor_fixture.h"
#include "tests/support/golden.h"

namespace {

using namespace actorfix;

constexpr GXColor kBackground = {40, 81, 162, 0};  // as the six-bit display keeps them
constexpr uint8_t kFloor = 200;  // grey of the floor

// The 36 vertices of a closed box from lo to hi, each face wound the same way seen from outside.
void addBox(std::vector<_TBPrimVertex>& out, const float* lo, const float* hi) {
  auto corner = [&](int i) {
    _TBPrimVertex v{};
    v.x = i & 1 ? hi[0] : lo[0];
    v.y = i & 2 ? hi[1] : lo[1];
    v.z = i & 4 ? hi[2] : lo[2];
    v.r = v.g = v.b = v.a = 255;
    return v;
  };
  // Faces as corner quads (a, b, c, d) in order round the face.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces)
    for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(corner(f[k]));
}

// One mesh node holding a box across the floor (z from -10 to 10) and one floating in front of it.
tools::ActrActor boxes() {
  std::vector<_TBPrimVertex> v;
  const float crossLo[3] = {-15, -10, -10}, crossHi[3] = {5, 10, 10};
  const float frontLo[3] = {12, -6, -30}, frontHi[3] = {24, 6, -20};
  addBox(v, crossLo, crossHi);
  addBox(v, frontLo, frontHi);
  tools::ActrActor a;
  tools::ActrNode n = node("boxes", BACTORNODE_MESH);
  tools::ActrMesh m;
  m.vertexCount = static_cast<int32_t>(v.size());
  m.vertices.resize(v.size() * sizeof(_TBPrimVertex));
  std::memcpy(m.vertices.data(), v.data(), m.vertices.size());
  m.batches = {tools::ActrBatch{1, {0, 0}}};
  m.prims = {tools::ActrPrim{BDPRIMTYPE_TRIANGLELIST + 1, 0, static_cast<uint16_t>(v.size()), {}}};
  m.solidCount = 1;
  n.mesh = m;
  a.roots.push_back(n);
  for (int c = 0; c < 3; ++c) a.boxMin[c] = -40, a.boxMax[c] = 40;
  return a;
}

struct StencilShadowTest : ActorTest {
  _TBActorInstance* instance = nullptr;
  void SetUp() override {
    ActorTest::SetUp();
    baRegisterHooks();
    const float eye[4] = {0, 0, -100, 1}, at[4] = {0, 0, 0, 1};
    bdSetViewLookAt(eye, at, 0);
    bdSetupView();
    _TBActor* a = load(boxes());
    ASSERT_NE(a, nullptr) << log;
    instance = bInitActorInstance(nullptr, a, 1, 0, __FILE__, __LINE__);
    ASSERT_NE(instance, nullptr);
    baPrepActorInstance(instance, 1);
  }
  void TearDown() override {
    if (instance) baFreeActorInstance(instance);
    baDisableStencilShadows();
    bUseZFailShadowVolumes = 1;
    bStencilShadowGxCol = GXColor{0, 0, 0, 0};
    hostGxRecord(false);
    ActorTest::TearDown();
  }
  // The background, and a grey floor quad at z = 0 drawn with depth.
  static void drawScene() {
    hostGxFillEfb(kBackground, 0xFFFFFF);
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
    bdSetIdentityObjectMatrix();
    bdSetTexture(0, nullptr);
    _TBPrimVertex floor[4] = {
        {-40, -30, 0, 0, 0, -1, kFloor, kFloor, kFloor, 255, 0, 0},
        {-40, 30, 0, 0, 0, -1, kFloor, kFloor, kFloor, 255, 0, 1},
        {40, -30, 0, 0, 0, -1, kFloor, kFloor, kFloor, 255, 1, 0},
        {40, 30, 0, 0, 0, -1, kFloor, kFloor, kFloor, 255, 1, 1},
    };
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, floor, 4);
    GXDrawDone();
  }
  // The volumes of the boxes, counted (and resolved unless intensity is negative).
  void castShadow(int intensity) {
    baEnableStencilShadows();
    baBeginStencilShadow();
    baDrawActorInstance(instance, 0);  // no class asked for: volumes are drawn all the same
    if (intensity >= 0) baEndStencilShadow(intensity, 0);
    GXDrawDone();
  }
  static std::vector<uint8_t> frame() { return hostGxReadEfb(0, 0, 640, 480); }
  static GXColor at(const std::vector<uint8_t>& f, int x, int y) {
    const uint8_t* p = &f[4 * (size_t(y) * 640 + size_t(x))];
    return GXColor{p[0], p[1], p[2], p[3]};
  }
};

TEST_F(StencilShadowTest, OffBeginAndEndChangeNothing) {
  drawScene();
  const std::vector<uint8_t> before = frame();
  hostGxRecord(true);
  baBeginStencilShadow();
  baEndStencilShadow(128, 0);
  hostGxRecord(false);
  EXPECT_TRUE(hostGxRecordedCalls().empty());
  EXPECT_EQ(frame(), before);
  // Switched off again, the mode leaves drawing to the normal path.
  baEnableStencilShadows();
  EXPECT_EQ(bStencilShadowsOn, 1);
  baDisableStencilShadows();
  EXPECT_EQ(bStencilShadowsOn, 0);
}

TEST_F(StencilShadowTest, VolumesWriteDestinationAlphaOnly) {
  drawScene();
  const std::vector<uint8_t> before = frame();
  castShadow(-1);
  const std::vector<uint8_t> counted = frame();
  for (size_t p = 0; p < before.size(); p += 4)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(counted[p + c], before[p + c]) << "pixel " << p / 4;
  // Inside the crossing box the back faces behind the floor carry the count over 0x80; elsewhere it stays.
  EXPECT_TRUE(at(counted, 300, 240).a & 0x80) << int(at(counted, 300, 240).a);
  struct Pixel {
    int x, y;
  };
  for (const Pixel& p : {Pixel{200, 240}, Pixel{420, 240}, Pixel{320, 60}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_FALSE(at(counted, p.x, p.y).a & 0x80) << int(at(counted, p.x, p.y).a);
  }
  baEndStencilShadow(0, 0);
}

TEST_F(StencilShadowTest, IntensityIsTheStrengthOfTheDarkening) {
  drawScene();
  const std::vector<uint8_t> before = frame();
  const int floor = at(before, 300, 240).r;
  // Destination alpha after the strength step, as the display's six-bit alpha keeps it.
  struct Case {
    int intensity, weight;
  } cases[] = {{0, 0}, {64, 65}, {128, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intensity);
    drawScene();
    castShadow(c.intensity);
    const std::vector<uint8_t> after = frame();
    if (c.intensity == 0) {
      for (size_t p = 0; p < before.size(); p += 4)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(after[p + k], before[p + k]) << "pixel " << p / 4;
    }
    // The shadowed floor moves toward the shadow colour (black) by that weight; nothing else changes.
    EXPECT_NEAR(at(after, 300, 240).r, floor * (255 - c.weight) / 255, 4);
    EXPECT_EQ(at(after, 200, 240).r, at(before, 200, 240).r);
    EXPECT_EQ(at(after, 420, 240).r, at(before, 420, 240).r);  // the box in front of the floor casts nothing
    baDisableStencilShadows();
  }
  // The shadow colour is what the pixels move toward.
  bStencilShadowGxCol = GXColor{252, 0, 0, 0};
  drawScene();
  castShadow(128);
  const std::vector<uint8_t> tinted = frame();
  const GXColor inside = at(tinted, 300, 240);
  EXPECT_NEAR(inside.r, (252 * 130 + floor * 125) / 255, 4);
  EXPECT_NEAR(inside.g, floor * 125 / 255, 4);
}

TEST_F(StencilShadowTest, TheRenderStatesComeBack) {
  drawScene();
  const _TBRenderState saved = bRenderState;
  castShadow(128);
  for (int id = 0; id < BDRENDERSTATE_COUNT; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(bRenderState.current[id].value, saved.current[id].value);
    EXPECT_EQ(bRenderState.current[id].param, saved.current[id].param);
    EXPECT_EQ(bRenderState.depth[id], saved.depth[id]);
    EXPECT_EQ(bRenderState.lock[id], saved.lock[id]);
  }
}

TEST_F(StencilShadowTest, ABoxCrossingTheFloorDarkensItInsideGolden) {
  drawScene();
  castShadow(128);
  const std::vector<uint8_t> f = frame();
  // The colour channels as the display keeps them (its alpha holds the counts, not the picture).
  const std::vector<uint8_t> crop = cropRgba(f, 640, 120, 90, 400, 300);
  std::vector<uint8_t> rgb;
  for (size_t p = 0; p < crop.size(); p += 4) rgb.insert(rgb.end(), crop.begin() + long(p), crop.begin() + long(p) + 3);
  expectMatchesGolden("actor_stencil_shadow.png", 400, 300, rgb, 2, 3);
  // Counted in front of the scene instead, a box that does not hold the camera gives the same shadow.
  bUseZFailShadowVolumes = 0;
  drawScene();
  castShadow(128);
  const std::vector<uint8_t> pass = frame();
  int differ = 0;
  for (size_t p = 0; p < f.size(); p += 4) differ += f[p] != pass[p];
  EXPECT_LE(differ, 64);  // edge pixels at most
}

}  // namespace
