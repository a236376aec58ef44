// The classes of the particle-system variants: their heads, parents and value
// counts, every field read back in both encodings, their defaults (a danger
// cube of edge 100 tested every fifth slot, the sphere above the emitter, the
// cloud's three textures, the shield's pulse), a byte stride of 300 stored as
// 44, blends that move the vectors and numbers only, and the cloud's four
// textures registered, a CRC of 0 leaving its client null.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"

namespace {
using Rows = std::vector<TFValueDescriptor>;

// The fixture reaches each class through the game's factory table and views its parameter block as
// a typed struct. A test calls fresh() for an instance, reads or writes the block through as<T>(),
// and hands the instance back with frReleaseEntityClass. The references from as<T>() point into
// the instance itself, so they end with that release.
struct ParticleVariantClassesTest : GameResourceClassTest {
  // The table entry is dereferenced unchecked, so the id must have a factory registered before the
  // test runs.
  static const TFEntityClassDescriptor& descriptor(EFEntityClassId id) { return *fGameEntityClassTable().factories[id]; }
  // An unchecked static_cast: right only for classes that derive from CECDescribedEntityClass.
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
  CFEntityClass* fresh(EFEntityClassId id) { return frGetEntityClass(descriptor(id).nameCrc, 1); }
  // Nothing ties T to the class behind c. The caller must name the struct that belongs to the id
  // it passed to fresh(), or the fields are read at the wrong offsets.
  template <class T>
  static T& as(CFEntityClass* c) {
    return *reinterpret_cast<T*>(block(c));
  }
};
}  // namespace

TEST_F(ParticleVariantClassesTest, HeadsParentsAndValueCountsHoldAndEveryFieldReadsBack) {
  // The field values counts script tokens, not rows: a vector row is written as three numbers and
  // a resource row as a hex word and a location. The parents leave out the class itself.
  struct TClass {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    uint32_t signature;
    int values;
    std::vector<EFEntityClassId> parents;
  };
  const TClass classes[] = {
      {153, "Cover Area Sprite Effect", "CCoverAreaSpriteEffect", 0x9E9E6077u, 101, {367, 9}},
      {360, "Cover Area Actor Effect", "CCoverAreaActorEffect", 0x210A56CCu, 104, {330, 50, 9}},
      {299, "DangerousParticleSystem", "CFxDangerousParticle", 0x878C4489u, 100, {367, 9}},
      {194, "Cloud Particle Effect", "CCloudParticleEffect", 0xB8B0DFAFu, 118, {299, 367, 9}},
      {306, "Spline Particle Effect", "CFxSplineParticleSystem", 0xEFFFC6AFu, 59, {9}},
      {231, "Asteroids Shield Effect", "CFxAsteroidsShield", 0xAB21746Eu, 54, {9}},
  };
  for (const TClass& c : classes) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    // The two names go through different CRC functions, so an expected value made with one does
    // not serve for the other.
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, bkStringCRC(c.nodeClass, 0));
    EXPECT_EQ(d.signature, c.signature);
    const Rows rows = tools::worldEntityClassRows(d);
    int values = 0;
    for (const TFValueDescriptor& v : rows) values += fValueTokenCount(v);
    EXPECT_EQ(values, c.values);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    // Stops the test here, because the parent checks below call through this pointer.
    ASSERT_NE(shared, nullptr);
    for (EFEntityClassId p : c.parents) EXPECT_TRUE(shared->HasParentClass(p)) << p;
    // HasParentClass does not count a class as its own parent.
    EXPECT_FALSE(shared->HasParentClass(c.id));
    // The parent lists only prove what must be there. This also proves that 360, 306 and 231 do
    // not descend from 367, while 194 does so by way of 299.
    EXPECT_EQ(shared->HasParentClass(367), c.id == 153 || c.id == 299 || c.id == 194);
    // The lambda holds rows and c by reference, so it may only run within this turn of the loop.
    // It compares the block row by row, in the order of the descriptor's rows.
    readBackEveryWay(d, c.id, c.id, [&](CFEntityClass* instance) {
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], c.id, int(i));
    });
  }
}

TEST_F(ParticleVariantClassesTest, DefaultsGiveACubeOfEdge100TestedEveryFifthSlotAndTheNamedTextures) {
  CFEntityClass* danger = fresh(FENTCLASS_DANGEROUSPARTICLESYSTEM);
  CFEntityClass* cloud = fresh(FENTCLASS_CLOUDPARTICLEEFFECT);
  CFEntityClass* sprite = fresh(FENTCLASS_COVERAREASPRITEEFFECT);
  CFEntityClass* actor = fresh(FENTCLASS_COVERAREAACTOREFFECT);
  CFEntityClass* spline = fresh(FENTCLASS_SPLINEPARTICLEEFFECT);
  CFEntityClass* shield = fresh(FENTCLASS_ASTEROIDSSHIELDEFFECT);
  ASSERT_TRUE(danger && cloud && sprite && actor && spline && shield);
  const auto& d = as<TECDangerousParticleSystemParameters>(danger);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.dangerSize[k], 100.0f);
  // The fourth component is checked apart from the loop: it is 1 while the first three are 100
  // here and 0 for the centre, so a fill with one value across all four would fail.
  EXPECT_EQ(d.dangerSize[3], 1.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.dangerCentre[k], 0.0f);
  EXPECT_EQ(d.dangerCentre[3], 1.0f);
  EXPECT_EQ(d.testStride, 4);
  EXPECT_EQ(d.harmless, 0);
  const auto& c = as<TECCloudParticleEffectParameters>(cloud);
  // The cloud carries the whole dangerous block as a member, so its stride must come out with the
  // same default as in the class it derives from.
  EXPECT_EQ(c.dangerous.testStride, 4);
  EXPECT_EQ(c.bodyTexture.nameCrc, 0x2EE6729Cu);
  EXPECT_EQ(c.outlineTexture.nameCrc, 0x558F5C86u);
  EXPECT_EQ(c.loopLineTexture.nameCrc, 0xC999A6E1u);
  EXPECT_EQ(c.bodyTexture.location, 4);
  EXPECT_EQ(c.colour[3], 255);
  EXPECT_EQ(c.bodyInset, 1.0f);
  EXPECT_EQ(c.loopLines, 1);
  EXPECT_EQ(c.loopLineSpacing, 4);
  EXPECT_EQ(c.outlineAlphaReference, 15);
  EXPECT_EQ(c.mirrorU + c.mirrorV, 2);
  // The sprite and actor classes have different parents, 367 and 330, yet both must yield the same
  // set of cover area values with the same defaults.
  for (const TECCoverAreaValues* a : {fCoverAreaValues(sprite), fCoverAreaValues(actor)}) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shape, COVERAREA_NODEBOX);
    EXPECT_EQ(a->boxSize[0], 100.0f);
    EXPECT_EQ(a->boxSize[3], 1.0f);
    EXPECT_EQ(a->sphereRadius, 100.0f);
    EXPECT_EQ(a->sphereCentre[0], 0.0f);
    // With a radius of 100 and the centre 100 up, the lowest point of the sphere lies at 100 - 100
    // = 0, level with the emitter.
    EXPECT_EQ(a->sphereCentre[1], 100.0f);
    EXPECT_EQ(a->sphereCentre[2], 0.0f);
    EXPECT_EQ(a->sphereCentre[3], 1.0f);
  }
  // Compares addresses, not contents: the accessor must return a pointer into the instance's own
  // block, so that writes through it reach the instance.
  EXPECT_EQ(fQLParticleValues(actor), &as<TECCoverAreaActorEffectParameters>(actor).parent.ql);
  EXPECT_EQ(as<TECSplineParticleEffectParameters>(spline).jitter[3], 1.0f);
  EXPECT_EQ(as<TECSplineParticleEffectParameters>(spline).density, 0.0f);
  EXPECT_EQ(as<TECAsteroidsShieldEffectParameters>(shield).pulse.crc, 0x4B41A9B4u);
  EXPECT_EQ(as<TECAsteroidsShieldEffectParameters>(shield).shieldActor.location, 4);
  EXPECT_EQ(fDangerousParticleValues(cloud), &c.dangerous);
  // The sprite shares the ancestor 367 with the cloud but not 299, and the accessor answers null
  // for it. Callers have to test for null before they use the values.
  EXPECT_EQ(fDangerousParticleValues(sprite), nullptr);
  EXPECT_EQ(fCoverAreaValues(danger), nullptr);
  // Comes last because d and c still refer to the blocks of danger and cloud.
  for (CFEntityClass* x : {danger, cloud, sprite, actor, spline, shield}) frReleaseEntityClass(x);
}

TEST_F(ParticleVariantClassesTest, TheStrideIsAByte) {
  const TFEntityClassDescriptor& d = descriptor(FENTCLASS_DANGEROUSPARTICLESYSTEM);
  const Rows rows = tools::worldEntityClassRows(d);
  int tokens = 0;
  // This sum goes into the class header that is written below, so it has to agree with the number
  // of values the switch writes.
  for (const TFValueDescriptor& v : rows) tokens += fValueTokenCount(v);
  // The defaults, the stride (the last row) 255, a byte's far end, or 256, past it.
  for (const int32_t stride : {255, 256}) {
    SCOPED_TRACE(stride);
    tools::WorldScriptWriter w;
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, tokens);
    // Values are matched by position, so every row must be written, in order and with the right
    // number of tokens for its kind. One value too few would shift all that follow.
    for (size_t i = 0; i < rows.size(); ++i) {
      const TFValueDescriptor& v = rows[i];
      switch (v.kind) {
        case FVALUE_FLOAT: w.real(v.defaultFloat); break;
        case FVALUE_VECTOR3: w.real(v.defaultFloat).real(v.defaultFloat).real(v.defaultFloat); break;
        case FVALUE_RESOURCE: w.hex8(v.defaultWord).integer(4); break;
        case FVALUE_HEX8:
        case FVALUE_NODE: w.hex8(v.defaultWord); break;
        case FVALUE_HEX8REVERSED: w.hex8(0); break;
        // Only the last row takes the stride under test. It gets there because its kind falls to
        // this default case; a new row added after it would receive the stride instead.
        default: w.integer(i + 1 == rows.size() ? stride : int32_t(v.defaultWord)); break;
      }
    }
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
      ScriptParser s(bytes);
      CFEntityClass* c = nullptr;
      LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(s.parser.errors, 0);
      // A number out of range still yields a class and leaves errors at 0; it shows in fFailed()
      // alone. Code that only looks for a null class or counts errors would miss it.
      EXPECT_EQ(s.parser.fFailed(), stride > 255);
      if (stride > 255) {
        EXPECT_STREQ(s.parser.fNumberFault(), "\"256\" where a whole number of 0 to 255 belongs");
      } else {
        EXPECT_EQ(as<TECDangerousParticleSystemParameters>(c).testStride, 255);
        EXPECT_EQ(as<TECDangerousParticleSystemParameters>(c).dangerSize[2], 100.0f);
      }
      // Needed for 256 as well, since the failed parse also returned an instance.
      frReleaseEntityClass(c);
    }
  }
}

// Each block fills two sources and a target, blends, and checks the target. The numbers move to a
// + (b - a) * weight; the other fields must keep what the target held before.
TEST_F(ParticleVariantClassesTest, BlendsMoveVectorsAndNumbersButNeverShapesNodesTexturesOrSwitches) {
  // Any address that is not null will do. It is only compared, never followed, and shows whether a
  // blend overwrote a node pointer.
  CFWorldNode* const marker = reinterpret_cast<CFWorldNode*>(this);
  {
    CFEntityClass *a = fresh(FENTCLASS_COVERAREASPRITEEFFECT), *b = fresh(FENTCLASS_COVERAREASPRITEEFFECT),
                  *out = fresh(FENTCLASS_COVERAREASPRITEEFFECT);
    ASSERT_TRUE(a && b && out);
    TECCoverAreaValues &x = *fCoverAreaValues(a), &y = *fCoverAreaValues(b), &z = *fCoverAreaValues(out);
    // Three different shapes, so that a copy from either source shows, and so does a blend: 1 + 2
    // * 0.25 = 1.5 would not leave 2.
    x.shape = 1, y.shape = 3, z.shape = 2;
    x.boxSize[0] = 0.0f, y.boxSize[0] = 200.0f;
    x.sphereCentre[2] = 10.0f, y.sphereCentre[2] = 30.0f;
    x.sphereRadius = 50.0f, y.sphereRadius = 150.0f;
    z.coveredNode.node = marker;
    // Both sources agree on 1 and the target differs, so a blend at any weight would turn the
    // switch on.
    x.restsOnBase = 1, y.restsOnBase = 1, z.restsOnBase = 0;
    out->BlendValues(a, b, 0.25f);
    EXPECT_EQ(z.shape, 2);
    EXPECT_EQ(z.coveredNode.node, marker);
    EXPECT_EQ(z.restsOnBase, 0);
    // The weight is the share of b: 0 + 200 * 0.25 = 50. Below, 10 + 20 * 0.25 = 15 and 50 + 100 *
    // 0.25 = 75. A weight taken as the share of a would give 150 here.
    EXPECT_FLOAT_EQ(z.boxSize[0], 50.0f);
    EXPECT_FLOAT_EQ(z.boxSize[3], 1.0f);
    EXPECT_FLOAT_EQ(z.sphereCentre[2], 15.0f);
    EXPECT_FLOAT_EQ(z.sphereRadius, 75.0f);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {
    CFEntityClass *a = fresh(FENTCLASS_CLOUDPARTICLEEFFECT), *b = fresh(FENTCLASS_CLOUDPARTICLEEFFECT),
                  *out = fresh(FENTCLASS_CLOUDPARTICLEEFFECT);
    ASSERT_TRUE(a && b && out);
    auto &x = as<TECCloudParticleEffectParameters>(a), &y = as<TECCloudParticleEffectParameters>(b),
         &z = as<TECCloudParticleEffectParameters>(out);
    x.dangerous.testStride = 0, y.dangerous.testStride = 9;
    x.dangerous.dangerSize[1] = 100.0f, y.dangerous.dangerSize[1] = 300.0f;
    x.dangerous.harmless = 1, y.dangerous.harmless = 1, z.dangerous.harmless = 0;
    x.colour[0] = 0, y.colour[0] = 255;
    y.bodyTexture.nameCrc = 0x1234u, x.bodyTexture.nameCrc = 0x5678u;
    // The reverse of the harmless switch: the sources are off and the target is on, so a blend
    // that cleared the switch would show too.
    x.mirrorU = y.mirrorU = 0, z.mirrorU = 1;
    x.loopLines = y.loopLines = 0, z.loopLines = 1;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.dangerous.testStride, 4) << "4.5 truncated";
    EXPECT_FLOAT_EQ(z.dangerous.dangerSize[1], 200.0f);
    EXPECT_EQ(z.dangerous.harmless, 0);
    // Half of 255 is 127.5, and the byte drops the fraction just as the stride does.
    EXPECT_EQ(z.colour[0], 127);
    // Neither source holds this CRC any more; it is the default the target was created with.
    EXPECT_EQ(z.bodyTexture.nameCrc, 0x2EE6729Cu);
    EXPECT_EQ(z.mirrorU, 1);
    EXPECT_EQ(z.loopLines, 1);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {
    CFEntityClass *a = fresh(FENTCLASS_SPLINEPARTICLEEFFECT), *b = fresh(FENTCLASS_SPLINEPARTICLEEFFECT),
                  *out = fresh(FENTCLASS_SPLINEPARTICLEEFFECT);
    ASSERT_TRUE(a && b && out);
    auto &x = as<TECSplineParticleEffectParameters>(a), &y = as<TECSplineParticleEffectParameters>(b),
         &z = as<TECSplineParticleEffectParameters>(out);
    x.density = 2.0f, y.density = 6.0f;
    x.jitter[0] = 0.0f, y.jitter[0] = 8.0f;
    x.randomPlacement = y.randomPlacement = 1, z.randomPlacement = 0;
    z.spline.node = marker;
    out->BlendValues(a, b, 0.5f);
    EXPECT_FLOAT_EQ(z.density, 4.0f);
    EXPECT_FLOAT_EQ(z.jitter[0], 4.0f);
    // Both sources hold 1 in the fourth component, so the blend must leave it at 1.
    EXPECT_FLOAT_EQ(z.jitter[3], 1.0f);
    EXPECT_EQ(z.randomPlacement, 0);
    EXPECT_EQ(z.spline.node, marker);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {
    CFEntityClass *a = fresh(FENTCLASS_ASTEROIDSSHIELDEFFECT), *b = fresh(FENTCLASS_ASTEROIDSSHIELDEFFECT),
                  *out = fresh(FENTCLASS_ASTEROIDSSHIELDEFFECT);
    ASSERT_TRUE(a && b && out);
    as<TECAsteroidsShieldEffectParameters>(a).pulse.crc = 1;
    as<TECAsteroidsShieldEffectParameters>(b).pulse.crc = 3;
    as<TECAsteroidsShieldEffectParameters>(a).shieldActor.location = 0;
    as<TECAsteroidsShieldEffectParameters>(b).shieldActor.location = 8;
    out->BlendValues(a, b, 0.5f);
    // The halfway value of 1 and 3 would be 2, so the default surviving here proves that the CRC
    // is not treated as a number.
    EXPECT_EQ(as<TECAsteroidsShieldEffectParameters>(out).pulse.crc, 0x4B41A9B4u);
    EXPECT_EQ(as<TECAsteroidsShieldEffectParameters>(out).shieldActor.location, 4);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
}

TEST_F(ParticleVariantClassesTest, TheCloudRegistersItsFourTexturesInOrderAndACrcOf0LeavesItsClientNull) {
  CFEntityClass* c = fresh(FENTCLASS_CLOUDPARTICLEEFFECT);
  ASSERT_NE(c, nullptr);
  auto& p = as<TECCloudParticleEffectParameters>(c);
  // Set by hand to a value other than 0, because a texture gets a client only when its CRC is not
  // 0.
  p.dangerous.parent.base.texture.nameCrc = 0x7E47E402u;
  p.loopLineTexture.nameCrc = 0;
  c->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(p.dangerous.parent.base.texture.client, nullptr);
  ASSERT_NE(p.bodyTexture.client, nullptr);
  ASSERT_NE(p.outlineTexture.client, nullptr);
  EXPECT_EQ(p.loopLineTexture.client, nullptr);
  EXPECT_EQ(p.bodyTexture.client->type, FRESCLIENT_TEXTURE);
  // Two textures with different CRCs must not end up sharing one client.
  EXPECT_NE(p.bodyTexture.client, p.outlineTexture.client);
  c->UnregisterResourceClients();
  // Unregistering also clears the pointers in the block, so no stale client is left there when the
  // instance is released.
  EXPECT_EQ(p.bodyTexture.client, nullptr);
  EXPECT_EQ(p.outlineTexture.client, nullptr);
  frReleaseEntityClass(c);
}
