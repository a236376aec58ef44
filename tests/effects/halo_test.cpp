// Halos: the pulse of each mode, the facing and distance fades, the stagger
// shared by all halos, and the batch on the recorded calls: one lock, a draw
// per run of texture and blend mode, nothing without room (also after a
// flush whose new lock is short), and the random numbers each start costs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/texture.h"
#include "framework/CFResourceClient.h"
#include "game/effects/CFxHalo.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "kernel/maths/quaternion.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/registered_texture.h"
#include "tools/world_writer_halos.h"

namespace {
struct HaloTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxHalo", NodeFactory_CFxHalo);
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
    CFxHalo::s_fStaggerFraction = 0.0f;
  }
  void TearDown() override {
    for (auto& [halo, client] : borrowed) fHaloEffectParameters(halo->currentParameters)->texture.client = client;
    borrowed.clear();
    for (CFResource* r : fakeClients) delete r;
    fakeClients.clear();
    EffectsWorldTest::TearDown();
  }
  static TECHaloEffectParameters steady() {
    TECHaloEffectParameters v = tools::haloDefaults();
    v.colour1[0] = 10, v.colour1[1] = 20, v.colour1[2] = 30, v.colour1[3] = 100;
    v.colour2[0] = 110, v.colour2[1] = 120, v.colour2[2] = 127, v.colour2[3] = 40;
    v.randomStart = 0;
    return v;
  }
  /// A world freed by an earlier case gave its shared buffer back.
  void keepBuffer() {
    if (!game->vertices3D.buffer) game->vertices3D.Create(0, kVertexCapacity);
  }
  CFxHalo* halo(const TECHaloEffectParameters& v, float z = 1000.0f) {
    keepBuffer();
    if (!load({tools::haloNode("Halo", v, 0.0f, 0.0f, z)})) return nullptr;
    return as<CFxHalo>("Halo");
  }
  std::vector<CFxHalo*> halos(const std::vector<TECHaloEffectParameters>& blocks) {
    std::vector<tools::WorldNode> nodes;
    for (size_t i = 0; i < blocks.size(); ++i)
      nodes.push_back(tools::haloNode("Halo" + std::to_string(i), blocks[i], float(i) * 10.0f, 0.0f, 1000.0f));
    std::vector<CFxHalo*> out;
    keepBuffer();
    if (!load(nodes)) return out;
    for (size_t i = 0; i < blocks.size(); ++i) out.push_back(as<CFxHalo>(("Halo" + std::to_string(i)).c_str()));
    return out;
  }
  /// The halo's block with a loaded texture of its own in place of its client.
  void giveTexture(CFxHalo* h, _TBTexture* texture) {
    TFResourceValue& slot = fHaloEffectParameters(h->currentParameters)->texture;
    borrowed.emplace_back(h, slot.client);
    auto* client = new CFResource(0u, texture->info.crc, FRESCLIENT_TEXTURE);
    client->flags |= FRESCLIENT_LOADED;
    client->resource = &texture->info;
    fakeClients.push_back(client);
    slot.client = client;
  }
  /// The draws of one batch of these halos, in order.
  std::vector<std::vector<_TBPrimVertex>> batch(const std::vector<CFxHalo*>& list) {
    return draws([&] {
      CFxHalo::RenderCallback_StartBatch(game, nullptr);
      for (CFxHalo* h : list) h->Render_Foreground(nullptr);
      CFxHalo::RenderCallback_EndBatch(game, nullptr);
    });
  }
  static std::vector<int> colourOf(const CFxHalo* h) { return {h->colour[0], h->colour[1], h->colour[2], h->colour[3]}; }
  static void run(CFxHalo* h, int frames) {
    for (int i = 0; i < frames; ++i) h->Update();
  }

  std::vector<std::pair<CFxHalo*, CFResourceClient*>> borrowed;
  std::vector<CFResource*> fakeClients;
};
}  // namespace

TEST_F(HaloTest, ThePulseOfEachMode) {
  const std::vector<int> c1 = {10, 20, 30, 100}, c2 = {110, 120, 127, 40};
  {  // mode 0: colour 1 and the phase time stays where the start left it
    TECHaloEffectParameters v = steady();
    v.staggerFraction = 0.25f;
    CFxHalo* h = halo(v);
    ASSERT_NE(h, nullptr);
    const float start = h->phaseTime;
    EXPECT_FLOAT_EQ(start, 0.25f);
    run(h, 90);
    EXPECT_EQ(colourOf(h), c1);
    EXPECT_EQ(h->phaseTime, start);
    world->Free();
  }
  {  // mode 4, P 1.5: c1 during [0, 0.1) and [0.2, 0.3) of each cycle, c2 otherwise
    TECHaloEffectParameters v = steady();
    v.pulseMode = HALO_PULSE_DOUBLEBLINK;
    v.period = 1.5f;
    CFxHalo* h = halo(v);
    ASSERT_NE(h, nullptr);
    for (int frame = 0; frame < 180; ++frame) {
      const float t = h->phaseTime;
      run(h, 1);
      if (t > 1.5f) continue;  // the frame that wraps the cycle keeps the last blink's colour
      const bool first = (t >= 0.0f && t < 0.099f) || (t > 0.201f && t < 0.299f);
      const bool second = (t > 0.101f && t < 0.199f) || t > 0.301f;
      if (first) {
        EXPECT_EQ(colourOf(h), c1) << "frame " << frame << " at " << t;
      }
      if (second) {
        EXPECT_EQ(colourOf(h), c2) << "frame " << frame << " at " << t;
      }
    }
    world->Free();
  }
  {  // mode 4 with a period near 0: the blink count stays in range, the colour is c2
    TECHaloEffectParameters v = steady();
    v.pulseMode = HALO_PULSE_DOUBLEBLINK;
    v.period = 1e-30f;
    CFxHalo* h = halo(v);
    ASSERT_NE(h, nullptr);
    run(h, 3);
    EXPECT_EQ(colourOf(h), c2);
    world->Free();
  }
  {  // mode 1, ramp 0, no random start: c1 for two holds, then c2 and c1 by turns
    TECHaloEffectParameters v = steady();
    v.pulseMode = HALO_PULSE_REGULAR;
    v.period = 0.5f;
    v.rampTime = 0.0f;
    CFxHalo* h = halo(v);
    ASSERT_NE(h, nullptr);
    std::vector<std::vector<int>> holds;
    for (int hold = 0; hold < 5; ++hold) {
      run(h, 15);  // the middle of each half-second hold
      holds.push_back(colourOf(h));
      run(h, 15);
    }
    EXPECT_EQ(holds, (std::vector<std::vector<int>>{c1, c1, c2, c1, c2}));
    world->Free();
  }
  {  // mode 1 with a ramp: the mix eases from c1 to c2, each term truncated
    TECHaloEffectParameters v = steady();
    v.pulseMode = HALO_PULSE_REGULAR;
    v.period = 1.0f;
    v.rampTime = 1.0f;
    v.staggerFraction = 0.99f;  // starts at the end of its first hold
    CFxHalo* h = halo(v);
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->pulsePosition, 0.99f);
    run(h, 30);  // one frame to the top, then 29 frames back down, eased
    EXPECT_EQ(h->smooth, 1);
    EXPECT_NEAR(h->pulsePosition, 1.0f - 29.0f / 60.0f, 1e-4f);
    const float f = 0.5f + 0.5f * std::sin(3.14159265f * h->pulsePosition - 1.5707963f);
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(h->colour[c], int(float(c1[c]) * (1.0f - f)) + int(float(c2[c]) * f), 1) << c;
    world->Free();
  }
}

TEST_F(HaloTest, FacingAndDistanceFades) {
  struct TCase {
    const char* what;
    bool directional;
    float facing;  // the node's forward against the view axis: -1 faces the camera, 0 edge-on, 1 from behind
    float distance2;  // 0: near
    int vertices;
    float halfSize;  // drawn
    int alpha;
  };
  const float start2 = 5000.0f * 5000.0f, end2 = 10000.0f * 10000.0f, half2 = 0.5f * (start2 + end2);
  for (const TCase& t : {
           TCase{"plain, near", false, 0.0f, 0.0f, 4, 100.0f, 100},
           TCase{"directional facing the camera", true, -1.0f, 0.0f, 4, 100.0f, 100},
           TCase{"directional edge-on", true, 0.0f, 0.0f, 4, 50.0f, 0},
           TCase{"directional from behind", true, 1.0f, 0.0f, 0, 0.0f, 0},
           TCase{"directional from behind, far", true, 1.0f, half2, 0, 0.0f, 0},
           TCase{"halfway between the fades", false, 0.0f, half2, 4, 100.0f, 50},
           TCase{"halfway, directional and edge-on", true, 0.0f, half2, 4, 50.0f, 50},
           TCase{"beyond the fade end", false, 0.0f, end2 * 1.01f, 0, 0.0f, 0},
       }) {
    SCOPED_TRACE(t.what);
    TECHaloEffectParameters v = steady();
    v.directional = t.directional ? 1 : 0;
    CFxHalo* h = halo(v);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ((h->currentTransform->flags & FTRANSFORM_HAS_ROTATION) != 0, t.directional);
    EXPECT_EQ(h->currentTransform->flags & FTRANSFORM_HAS_SCALE, 0u);
    // Forward (+Z) turned about Y: -Z faces the camera at the origin, X is edge-on.
    const float angle = t.facing < 0.0f ? 3.14159265f : t.facing > 0.0f ? 0.0f : 1.5708063f;  // edge-on, a hair toward
    bmVanillaQuatYRotation(h->currentTransform->rotation, angle);
    h->cameraDistanceSquared = t.distance2;
    const auto drawn = batch({h});
    if (t.vertices == 0) {
      EXPECT_TRUE(drawn.empty());
    } else {
      ASSERT_EQ(drawn.size(), 1u);
      ASSERT_EQ(int(drawn[0].size()), t.vertices);
      const _TBPrimVertex& a = drawn[0][0];
      const _TBPrimVertex& b = drawn[0][3];
      EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y) / std::sqrt(2.0f) / 2.0f, t.halfSize, 0.5f);
      EXPECT_NEAR(a.a, t.alpha, 1);
    }
    world->Free();
  }
}

TEST_F(HaloTest, FourHalosStaggerByAQuarterAndResetReadsTheBlock) {
  std::vector<TECHaloEffectParameters> blocks(4, steady());
  for (TECHaloEffectParameters& v : blocks) v.pulseMode = HALO_PULSE_REGULAR, v.staggerStep = 0.25f;
  const std::vector<CFxHalo*> list = halos(blocks);
  ASSERT_EQ(list.size(), 4u);
  const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(list[i], nullptr);
    EXPECT_FLOAT_EQ(fHaloEffectParameters(list[i]->currentParameters)->staggerFraction, expected[i]) << i;
  }
  fHaloEffectParameters(list[0]->currentParameters)->staggerFraction = 0.5f;
  list[0]->Reset();
  EXPECT_FLOAT_EQ(list[0]->phaseTime, 0.5f);
  EXPECT_FLOAT_EQ(CFxHalo::s_fStaggerFraction, 0.0f);
}

TEST_F(HaloTest, OneDrawPerRunOfTextureAndBlendMode) {
  _TBTexture* a = AddRegisteredTexture("halo_a");
  _TBTexture* b = AddRegisteredTexture("halo_b");
  ASSERT_TRUE(a && b);
  std::vector<CFxHalo*> list = halos(std::vector<TECHaloEffectParameters>(5, steady()));
  ASSERT_EQ(list.size(), 5u);
  _TBTexture* textures[] = {a, a, b, a, a};
  for (int i = 0; i < 5; ++i) giveTexture(list[i], textures[i]);
  hostGxRecord(true);
  const auto drawn = batch(list);
  EXPECT_EQ(drawn.size(), 3u);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].size(), 8u);
  EXPECT_EQ(drawn[1].size(), 4u);
  EXPECT_EQ(drawn[2].size(), 8u);
  // A change of blend mode alone opens a run too.
  fHaloEffectParameters(list[4]->currentParameters)->blendMode = 1;
  EXPECT_EQ(batch(list).size(), 4u);
  // Halos without a loaded texture draw untextured, in runs of their own.
  for (CFxHalo* h : {list[1], list[2]}) fHaloEffectParameters(h->currentParameters)->texture.client = nullptr;
  const auto untextured = batch({list[0], list[1], list[2], list[3]});
  EXPECT_EQ(untextured.size(), 3u);
}

TEST_F(HaloTest, NoRoomDrawsNothingAlsoAfterAFlushWhoseNewLockIsShort) {
  _TBTexture* a = AddRegisteredTexture("halo_a");
  _TBTexture* b = AddRegisteredTexture("halo_b");
  ASSERT_TRUE(a && b);
  std::vector<CFxHalo*> list = halos(std::vector<TECHaloEffectParameters>(2, steady()));
  ASSERT_EQ(list.size(), 2u);
  giveTexture(list[0], a);
  giveTexture(list[1], b);
  struct TCase {
    int free;
    size_t draws;
    size_t firstVertices;
  };
  // 3 free: no halo. 8 free: the first run draws, the flush moves the buffer on past what is left, and the second
  // halo finds no room.
  for (const TCase& t : {TCase{3, 0, 0}, TCase{8, 1, 4}, TCase{200, 2, 4}}) {
    SCOPED_TRACE(t.free);
    const auto drawn = draws([&] {
      game->vertices3D.used = game->vertices3D.capacity - t.free;
      CFxHalo::RenderCallback_StartBatch(game, nullptr);
      EXPECT_EQ(CFxHalo::s_vertsAvail, t.free);
      for (CFxHalo* h : list) h->Render_Foreground(nullptr);
      CFxHalo::RenderCallback_EndBatch(game, nullptr);
    });
    ASSERT_EQ(drawn.size(), t.draws);
    if (t.draws) {
      EXPECT_EQ(drawn[0].size(), t.firstVertices);
    }
    game->vertices3D.Flip();
  }
}

TEST_F(HaloTest, RandomNumbersPerStartAndPerPhase) {
  TECHaloEffectParameters v = steady();
  v.pulseMode = HALO_PULSE_RANDOMHOLD;
  v.randomStart = 1;
  CFxHalo* h = nullptr;
  // The fix-up's start direction and the last pass's start.
  EXPECT_EQ(generatorDraws([&] { h = halo(v); }), 2);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(generatorDraws([&] { h->Reset(); }), 1);
  int phases = 0;
  for (int frame = 0; frame < 600; ++frame) {
    const float before = h->direction;
    const int n = generatorDraws([&] { run(h, 1); });
    const bool ended = h->direction != before;
    phases += ended;
    EXPECT_EQ(n, ended ? 1 : 0) << frame;
  }
  EXPECT_GT(phases, 3);
  world->Free();
  v.randomStart = 0;
  EXPECT_EQ(generatorDraws([&] { h = halo(v); }), 0);
}
