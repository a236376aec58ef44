// Dangerous particles: the danger box from the block's size and centre (a
// turned node's box spans its turned corners), the player tested only while
// its body overlaps it (touching counts), a share of the slots each frame
// carried across frames by the stride, a hit only nearer than the body's
// radius and half the particle's size, landing on the node's axis level with
// the player; a harmless block tests nothing; the save record with and
// without the save flag, read back, and refused when cut short; each hit
// logged under the log key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxDangerousParticle.h"
#include "kernel/maths/quaternion.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/player_stand_in.h"
#include "tools/world_writer_particle_variants.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kPi = 3.14159265358979f;

struct DangerousParticleTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CFxDangerousParticle", NodeFactory_CFxDangerousParticle);
    fxUseNodeFactory("CFxDangerousParticle", NodeFactory_CFxDangerousParticle);
  }
  // The player may still be null here, as the save test places none. It is removed before the
  // world is freed.
  void TearDown() override {
    BodyPlayerStandIn::Remove(player);
    world->Free();
    EffectsWorldTest::TearDown();
  }
  /// Still particles that never emit by themselves, `slots` of them.
  static TECDangerousParticleSystemParameters still(int slots, int stride) {
    // Motion, spin and size change are zeroed along with their random ranges, so a particle stays
    // exactly where fill puts it, at the size given.
    TECDangerousParticleSystemParameters v = tools::dangerousParticleDefaults();
    TECDefaultParticleSystemParameters& b = v.parent.base;
    b.maxParticles = slots;
    b.emitInterval = 1000.0f;
    b.speed = b.speedRange = 0.0f;
    b.useAcceleration = 0;
    b.drag = 0.0f;
    b.particleSpin = b.spinRange = 0.0f;
    b.sizeGrowth = b.sizeRange = 0.0f;
    v.testStride = uint8_t(stride);
    return v;
  }
  // Frees the world before loading, so a cloud from an earlier call must not be used again. The
  // player is not part of that world and stays until it is removed.
  CFxDangerousParticle* cloud(const TECDangerousParticleSystemParameters& v, float turnY = 0.0f) {
    world->Free();
    tools::WorldNode n = tools::dangerousParticleNode("Danger", v);
    // The turn goes into the placement record before the load, because the danger box is expected
    // to be ready, corners turned, as soon as the node is loaded.
    if (turnY != 0.0f) bmVanillaEulerToQuatZYX(n.record.placement.rotation, 0.0f, turnY, 0.0f);
    std::string text;
    if (!load({n}, &text)) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    auto* s = as<CFxDangerousParticle>("Danger");
    if (s && !s->particles) ADD_FAILURE() << "no slots";
    // Works with the long emit interval to keep new particles from mixing with the ones fill
    // places.
    if (s) s->emissionTimer = 1000.0f;
    return s;
  }
  /// Every slot alive at `at`, of that size, for a long while.
  static void fill(CFxDangerousParticle* s, const float* at, float size) {
    for (int i = 0; i < s->particleCount; ++i) {
      _TFParticle& a = s->particles[i];
      a.life = a.totalLife = 100.0f;
      a.size = size;
      a.sizeRate = a.spin = 0.0f;
      for (int k = 0; k < 3; ++k) a.position[k] = at[k], a.velocity[k] = 0.0f;
      a.position[3] = a.velocity[3] = 1.0f;
    }
  }
  BodyPlayerStandIn* player = nullptr;
};
}  // namespace

// A pass steps by the stride plus one and carries what is left over into the next frame. With 12
// slots and stride 4 it tests 0, 5 and 10; the next would be 15, so the cursor becomes 15 - 12 =
// 3. After five frames each slot has been tested once and the cursor is back at 0. With 10 slots
// the step divides the count, so the cursor returns to 0 after every pass.
TEST_F(DangerousParticleTest, TheStrideSpreadsTheTestsOverFramesFromWhereTheLastPassEnded) {
  struct Case {
    const char* what;
    int slots, stride;
    std::vector<int> hits, cursors;  // per frame
  };
  const Case cases[] = {
      {"12 slots, stride 4: 0 5 10 / 3 8 / 1 6 11 / 4 9 / 2 7", 12, 4, {3, 2, 3, 2, 2, 3}, {3, 1, 4, 2, 0, 3}},
      {"10 slots, stride 4: 0 5 each frame", 10, 4, {2, 2, 2}, {0, 0, 0}},
      {"stride 0: all", 7, 0, {7, 7}, {0, 0}},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFxDangerousParticle* s = cloud(still(c.slots, c.stride));
    ASSERT_NE(s, nullptr);
    // Placed once and kept for the later cases, although each case loads a new cloud.
    if (!player) player = BodyPlayerStandIn::Place(at, 10.0f);
    fill(s, at, 4.0f);
    for (size_t f = 0; f < c.hits.size(); ++f) {
      // Cleared before each Update, so the size is the count for that frame alone.
      player->hits.clear();
      s->Update();
      EXPECT_EQ(int(player->hits.size()), c.hits[f]) << "frame " << f;
      EXPECT_EQ(s->testCursor, c.cursors[f]) << "frame " << f;
    }
  }
}

TEST_F(DangerousParticleTest, TheBodyMustOverlapTheBoxAndTouchingCounts) {
  struct Case {
    const char* what;
    float x;
    bool near;
  };
  // The box is 100 wide about the node; a body of radius 10.
  const Case cases[] = {{"inside", 0.0f, true}, {"touching", 60.0f, true}, {"just beyond", 60.01f, false},
                        {"touching the other side", -60.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFxDangerousParticle* s = cloud(still(1, 0));
    ASSERT_NE(s, nullptr);
    BodyPlayerStandIn::Remove(player);
    const float at[3] = {c.x, 0.0f, 0.0f};
    player = BodyPlayerStandIn::Place(at, 10.0f);
    // The particle moves with the body, so the box test alone decides. At x = 60 the particle
    // itself is outside the box and still hits: only the body is measured against the box.
    fill(s, at, 4.0f);  // a particle right on the body
    s->Update();
    EXPECT_EQ(player->hits.size(), c.near ? 1u : 0u);
  }
}

// The reach is the body's radius plus half the particle's size, 10 + 12 / 2 = 16, and the
// comparison is strict, so a particle at exactly 16 misses.
TEST_F(DangerousParticleTest, AHitIsNearerThanRadiusAndHalfSizeAndLandsOnTheNodesAxis) {
  struct Case {
    float distance;
    bool hit;
  };
  // Radius 10 and size 12: 16 is exactly the reach.
  for (const Case& c : {Case{16.0f, false}, Case{15.9f, true}, Case{0.0f, true}}) {
    SCOPED_TRACE(c.distance);
    CFxDangerousParticle* s = cloud(still(1, 0));
    ASSERT_NE(s, nullptr);
    BodyPlayerStandIn::Remove(player);
    const float at[3] = {20.0f, 5.0f, 30.0f};
    player = BodyPlayerStandIn::Place(at, 10.0f);
    // Shifted along X only, so the offset is the whole distance to the player.
    const float particle[3] = {20.0f + c.distance, 5.0f, 30.0f};
    fill(s, particle, 12.0f);
    s->Update();
    ASSERT_EQ(player->hits.size(), c.hit ? 1u : 0u);
    if (!c.hit) continue;
    const BodyPlayerStandIn::THit& h = player->hits[0];
    EXPECT_EQ(h.kind, QMVHIT_DAMAGE);
    EXPECT_FALSE(h.withSource);
    // The hit carries no direction.
    EXPECT_EQ(h.direction[0] + h.direction[1] + h.direction[2], 0.0f);
    EXPECT_EQ(h.amount, 1.0f);
    // The node at the origin looks along z: the nearest point of its axis to the player.
    EXPECT_FLOAT_EQ(h.point[0], 0.0f);
    EXPECT_FLOAT_EQ(h.point[1], 0.0f);
    // Of the player's place (20, 5, 30) only the part along the axis is left: (0, 0, 30).
    EXPECT_FLOAT_EQ(h.point[2], 30.0f);
  }
}

TEST_F(DangerousParticleTest, UnderTheLogKeyEachHitIsLogged) {
  CFxDangerousParticle* s = cloud(still(2, 0));
  ASSERT_NE(s, nullptr);
  const float at[3] = {20.0f, 5.0f, 30.0f};
  player = BodyPlayerStandIn::Place(at, 10.0f);
  fill(s, at, 12.0f);
  s->logging = 1;
  const std::string log = LogOf([&] { s->Update(); });
  ASSERT_EQ(player->hits.size(), 2u);
  char crc[16];
  // The log names the node by its name hash, as eight upper-case hex digits.
  std::snprintf(crc, sizeof crc, "0x%08X", s->nameCrc);
  // The logged place is the point on the node's axis that the hit carries, not the particle's or
  // the player's own place.
  EXPECT_NE(log.find(std::string("CFxDangerousParticle: ") + crc + ": particle 0 hits the player at (0.0, 0.0, 30.0)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(std::string("CFxDangerousParticle: ") + crc + ": particle 1 hits the player at (0.0, 0.0, 30.0)\n"),
            std::string::npos)
      << log;
}

TEST_F(DangerousParticleTest, ATurnedNodesBoxSpansItsTurnedCornersAndAHarmlessOneTestsNothing) {
  TECDangerousParticleSystemParameters v = still(4, 0);
  // Only X is widened; Y and Z keep their 100.
  v.dangerSize[0] = 200.0f;
  CFxDangerousParticle* s = cloud(v, 0.5f * kPi);
  ASSERT_NE(s, nullptr);
  // A quarter turn about Y swaps the extents: the 200 along X ends up along Z, and X gets the 100.
  EXPECT_NEAR(s->dangerMax[0] - s->dangerMin[0], 100.0f, 1e-2f);
  EXPECT_NEAR(s->dangerMax[2] - s->dangerMin[2], 200.0f, 1e-2f);
  EXPECT_NEAR(s->dangerMax[1] - s->dangerMin[1], 100.0f, 1e-2f);
  // Turning can swap which corner is the lower one, so the bounds have to be sorted again per
  // axis.
  EXPECT_LT(s->dangerMin[2], s->dangerMax[2]);

  // Any value but zero has to count as harmless, not just 1.
  v.harmless = 7;
  s = cloud(v);
  ASSERT_NE(s, nullptr);
  const float at[3] = {0.0f, 0.0f, 0.0f};
  player = BodyPlayerStandIn::Place(at, 10.0f);
  fill(s, at, 4.0f);
  // A pass from 2 over these 4 slots at stride 0 would end at 0, so a cursor still at 2 shows that
  // no pass ran at all.
  s->testCursor = 2;
  s->Update();
  EXPECT_TRUE(player->hits.empty());
  EXPECT_EQ(s->testCursor, 2);
}

TEST_F(DangerousParticleTest, TheSaveRecordAlignsEachWordPacksThePlaceAndReadsBack) {
  for (bool withFlag : {true, false}) {
    SCOPED_TRACE(withFlag ? "save flag" : "no save flag");
    TECDangerousParticleSystemParameters v = still(2, 0);
    // A block with a loop sound gives the node the save flag on loading and one without does not,
    // as the assertion below checks.
    v.parent.ql.loopSound = withFlag ? 0x51C0FFEEu : 0u;
    CFxDangerousParticle* s = cloud(v);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ((s->nodeFlags & FNODE_SNAPSHOTTED) != 0, withFlag);
    s->loopingSound = withFlag ? 5 : 0;  // a handle, as if it played
    s->lifetime = 2.5f;
    s->restartDelay = 0.75f;
    s->currentTransform->position[0] = 100.0f;
    s->currentTransform->position[1] = -50.0f;
    // Filled with a pattern, so a byte the record never wrote cannot pass for a written 0 or 1.
    std::vector<uint8_t> bytes(64, 0xAA);
    CFSaveCursor out(bytes.data(), bytes.size());
    // One byte put first leaves the cursor off a word boundary, so the record has to align itself
    // and starts at byte 4.
    out.PutBytes("\x01", 1);
    {
      // UserFunction1 is handed no cursor; it writes through the one this scope makes current
      // until the closing brace.
      CFSaveCursorScope scope(&out);
      EXPECT_EQ(s->UserFunction1(nullptr), 0);
    }
    const size_t words = withFlag ? 5 : 4;
    // Four bytes up to the first aligned word, then the words, then 8 for the packed place: 32
    // bytes with the flag and 28 without.
    EXPECT_EQ(out.pos(), 4 + 4 * words + 8);
    if (withFlag) {
      // The extra word comes first and holds 1, not the sound handle 5. Words are stored with the
      // high byte first, so the 1 is in the last byte.
      EXPECT_EQ(bytes[7], 1);
    }
    const size_t flagsAt = withFlag ? 8 : 4;
    const uint32_t flags = uint32_t(bytes[flagsAt]) << 24 | uint32_t(bytes[flagsAt + 1]) << 16 |
                           uint32_t(bytes[flagsAt + 2]) << 8 | bytes[flagsAt + 3];
    EXPECT_EQ(flags, s->nodeFlags);

    const uint32_t savedFlags = s->nodeFlags, savedEffect = s->effectFlags;
    s->lifetime = s->restartDelay = 0.0f;
    s->currentTransform->position[0] = s->currentTransform->position[1] = 0.0f;
    // Flipped rather than cleared, so the value is wrong before reading back whichever state it
    // was in.
    s->effectFlags ^= FEFFECT_FINISHED;
    CFSaveCursor in(bytes.data(), out.pos());
    // Reading starts at the same odd byte as the writing did, so both sides skip the same padding.
    in.Seek(1);
    {
      CFSaveCursorScope scope(&in);
      EXPECT_EQ(s->UserFunction2(nullptr), 0);
    }
    EXPECT_EQ(s->nodeFlags, savedFlags);
    EXPECT_EQ(s->effectFlags, savedEffect);
    EXPECT_FLOAT_EQ(s->lifetime, 2.5f);
    EXPECT_FLOAT_EQ(s->restartDelay, 0.75f);
    // The place is packed into 8 bytes, so it comes back close to what was saved and not exactly
    // equal.
    EXPECT_NEAR(s->currentTransform->position[0], 100.0f, 0.01f);
    EXPECT_NEAR(s->currentTransform->position[1], -50.0f, 0.01f);

    // Cut short: nothing changes.
    s->lifetime = 9.0f;
    // The three missing bytes belong to the place at the end, well after the lifetime. Lifetime
    // must still stay at 9, so nothing may be applied before the whole record has been read.
    CFSaveCursor cut(bytes.data(), out.pos() - 3);
    cut.Seek(1);
    std::string log;
    {
      CFSaveCursorScope scope(&cut);
      log = LogOf([&] { s->UserFunction2(nullptr); });
    }
    EXPECT_FLOAT_EQ(s->lifetime, 9.0f);
    EXPECT_NE(log.find("cut short"), std::string::npos) << log;
    // The handle was made up, so it is cleared before the node is freed.
    s->loopingSound = 0;
  }
}
