// The halo, shockwave and laser classes: their heads, parents and value
// counts, every field read back in both encodings, the variants' defaults,
// what blending truncates and keeps, and their textures' registration.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "game/entityclasses/effects/CECLazerEffectClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"

namespace {
// The tests make class instances straight from their descriptors or with fresh(), and each
// instance has to be released with frReleaseEntityClass. References to its values are good only
// until then.
struct HaloLazerClassesTest : DescribedClassTest {};
}  // namespace

TEST_F(HaloLazerClassesTest, HeadsParentsAndEveryFieldInBothEncodings) {
  // Variants repeat the signature and value count of their parent: they have the same fields and
  // differ in id, name and defaults.
  struct TClass {
    EFEntityClassId id;
    const char* name;
    uint32_t nodeClassCrc;
    uint32_t signature;
    int values;
    EFEntityClassId parent;  // 0: none
  };
  const TClass classes[] = {
      {113, "Halo Effect", bkStringCRC("CFxHalo", 0), 0x0727E521u, 23, 0},
      {251, "Player Projectile Halo Effect", 0x973177ABu, 0x0727E521u, 23, 113},
      {248, "Shockwave Effect", bkStringCRC("CFxShockwave", 0), 0xB3569B8Cu, 14, 0},
      {295, "Lazer Effect", bkStringCRC("CFxLazer", 0), 0x8D210F5Au, 33, 0},
      {237, "Giant Snivvet Lazer Effect", bkStringCRC("CFxLazer", 0), 0x8D210F5Au, 33, 295},
      {93, "Space Satellite Lazer Effect", bkStringCRC("CFxLazer", 0), 0x8D210F5Au, 33, 295},
      {138, "Asteroids Turret Lazer Effect", bkStringCRC("CFxLazer", 0), 0x8D210F5Au, 33, 295},
  };
  for (const TClass& c : classes) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, c.nodeClassCrc);
    EXPECT_EQ(d.signature, c.signature);
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    int values = 0;
    // One row can hold several values, so the total is the sum of the token counts and not the
    // number of rows.
    for (const TFValueDescriptor& v : rows) values += fValueTokenCount(v);
    EXPECT_EQ(values, c.values);
    CFEntityClass* made = d.factory();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->classId, c.id);
    // A class is not its own parent, and one without a parent answers false even for id 0. For 251
    // the answers are false for 0, true for 113, false for 295 and false for 251 itself.
    for (EFEntityClassId other : {EFEntityClassId(0), EFEntityClassId(113), EFEntityClassId(295), c.id})
      EXPECT_EQ(made->HasParentClass(other), c.parent != 0 && other == c.parent) << other;
    frReleaseEntityClass(made);
    // The check runs on the instance read back from each encoding. The class id and row index go
    // along so that a value landing in the wrong field is reported with its place.
    readBackEveryWay(d, c.id, c.id, [&](CFEntityClass* instance) {
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], c.id, int(i));
    });
  }
}

TEST_F(HaloLazerClassesTest, DefaultsAndTheVariantsChangedOnes) {
  CFEntityClass* halo = fresh(FENTCLASS_PLAYERPROJECTILEHALOEFFECT);
  const TECHaloEffectParameters& h = *fHaloEffectParameters(halo);
  EXPECT_EQ(h.texture.nameCrc, 0xA48745A5u);
  EXPECT_EQ(h.texture.location, FDEPLOY_ANY);
  EXPECT_EQ(h.colour2[3], 127);
  EXPECT_EQ(h.pulseMode, 0);
  EXPECT_EQ(h.period, 1.0f);
  EXPECT_EQ(h.duty, 0.5f);
  EXPECT_EQ(h.halfSize, 100.0f);
  EXPECT_EQ(h.fadeStart, 5000.0f);
  EXPECT_EQ(h.fadeEnd, 10000.0f);
  EXPECT_EQ(h.randomStart, 1);
  EXPECT_EQ(h.blendMode, 0);
  // The accessors return null for an instance of another class family, so they double as a type
  // test and their result needs checking when the class is not known.
  EXPECT_EQ(fShockwaveEffectParameters(halo), nullptr);
  frReleaseEntityClass(halo);
  CFEntityClass* wave = fresh(FENTCLASS_SHOCKWAVEEFFECT);
  const TECShockwaveEffectParameters& s = *fShockwaveEffectParameters(wave);
  EXPECT_EQ(s.texture.nameCrc, 0u);
  EXPECT_FLOAT_EQ(s.fadeFraction, 0.2f);
  EXPECT_EQ(s.ringCount, 1);
  EXPECT_FLOAT_EQ(s.ringSizeFactor, 1.05f);
  EXPECT_FLOAT_EQ(s.ringAlphaFactor, 0.85f);
  EXPECT_EQ(s.lifetime, 0.5f);
  EXPECT_EQ(s.finalRadius, 250.0f);
  EXPECT_EQ(fHaloEffectParameters(wave), nullptr);
  frReleaseEntityClass(wave);

  // Holds the values in which the laser classes differ. Those compared with plain constants in the
  // loop are the same for all four.
  struct TLazer {
    EFEntityClassId id;
    uint32_t beam, muzzle, impact, sprites;
    float width, widthVariation, length, core, muzzleSize, impactSize, spacing;
    int32_t blendMode;
  };
  // The giant's variant is the one with beam sprites: it gives them a texture and a spacing of
  // 1000, where the others have 0 for both. The turret's is the one with a beam length, a core
  // scale and blend mode 1.
  for (const TLazer& t : {
           TLazer{295, 0x6360DD4Du, 0xB8EDD5A7u, 0xFB9DACAAu, 0, 50, 30, 0, 0, 500, 750, 0, 0},
           TLazer{237, 0x6360DD4Du, 0xB8EDD5A7u, 0xFB9DACAAu, 0xB8EDD5A7u, 300, 120, 0, 0, 700, 1000, 1000, 0},
           TLazer{93, 0x35ABCF65u, 0x6F1CDE20u, 0xDBEA031Cu, 0, 100, 30, 0, 0, 500, 750, 0, 0},
           TLazer{138, 0x9F1469C2u, 0x4A8232F2u, 0xEFECA5FCu, 0, 50, 30, 10000, 0.25f, 200, 750, 0, 1},
       }) {
    SCOPED_TRACE(t.id);
    CFEntityClass* c = fresh(t.id);
    const TECLazerEffectParameters& v = *fLazerEffectParameters(c);
    EXPECT_EQ(v.beamTexture.nameCrc, t.beam);
    EXPECT_EQ(v.muzzleTexture.nameCrc, t.muzzle);
    EXPECT_EQ(v.impactTexture.nameCrc, t.impact);
    EXPECT_EQ(v.spriteTexture.nameCrc, t.sprites);
    // Every slot is checked, also a sprite slot that names no texture, as its location is set to
    // the same default.
    for (const TFResourceValue* slot : {&v.beamTexture, &v.muzzleTexture, &v.impactTexture, &v.spriteTexture})
      EXPECT_EQ(slot->location, FDEPLOY_ANY);
    EXPECT_EQ(v.width, t.width);
    EXPECT_EQ(v.widthVariation, t.widthVariation);
    EXPECT_FLOAT_EQ(v.alpha, 0.9f);
    EXPECT_FLOAT_EQ(v.alphaVariation, 0.25f);
    EXPECT_EQ(v.beamLength, t.length);
    EXPECT_EQ(v.coreScale, t.core);
    EXPECT_EQ(v.muzzleSize, t.muzzleSize);
    EXPECT_EQ(v.impactSize, t.impactSize);
    EXPECT_EQ(v.spriteSpacing, t.spacing);
    EXPECT_EQ(v.blendMode, t.blendMode);
    EXPECT_EQ(v.scrollSpeed, 2.5f);
    EXPECT_EQ(v.repeatDivisor, 8.0f);
    EXPECT_EQ(v.spinSpeed, 10.0f);
    EXPECT_EQ(v.spriteScale, 0.5f);
    frReleaseEntityClass(c);
  }
}

TEST_F(HaloLazerClassesTest, BlendsTruncateCountsAndColoursAndKeepSlotsModesAndSwitches) {
  {  // ring counts 1 and 4 give 2; the dissolve switch and the blend mode stay
    CFEntityClass* a = fresh(FENTCLASS_SHOCKWAVEEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_SHOCKWAVEEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_SHOCKWAVEEFFECT);
    auto& x = values<TECShockwaveEffectParameters>(a);
    auto& y = values<TECShockwaveEffectParameters>(b);
    auto& z = values<TECShockwaveEffectParameters>(out);
    // Halfway between 1 and 4 is 2.5, and the fraction is dropped.
    x.ringCount = 1, y.ringCount = 4;
    // Both inputs hold 1 and the output 0, so copying either input or blending the two would give
    // 1. A result of 0 proves that the field was not written; the blend mode below works the same
    // way with 3, 3 and 1.
    x.dissolve = 1, y.dissolve = 1, z.dissolve = 0;
    x.blendMode = 3, y.blendMode = 3, z.blendMode = 1;
    x.lifetime = 0.5f, y.lifetime = 1.5f;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.ringCount, 2);
    EXPECT_EQ(z.dissolve, 0);
    EXPECT_EQ(z.blendMode, 1);
    EXPECT_EQ(z.lifetime, 1.0f);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  for (EFEntityClassId id : {FENTCLASS_HALOEFFECT, FENTCLASS_PLAYERPROJECTILEHALOEFFECT}) {  // reds 0 and 127: 63
    SCOPED_TRACE(id);
    CFEntityClass* a = fresh(id);
    CFEntityClass* b = fresh(id);
    CFEntityClass* out = fresh(id);
    auto& x = values<TECHaloEffectParameters>(a);
    auto& y = values<TECHaloEffectParameters>(b);
    auto& z = values<TECHaloEffectParameters>(out);
    // The middle of 0 and 127 is 63.5, which is cut to 63.
    x.colour1[0] = 0, y.colour1[0] = 127;
    x.pulseMode = 2, y.pulseMode = 2, z.pulseMode = 5;
    x.directional = 1, y.directional = 1, z.directional = 0;
    // The texture slot belongs to the output: its CRC of 7 must survive although both inputs agree
    // on 1.
    x.texture.nameCrc = 1, y.texture.nameCrc = 1, z.texture.nameCrc = 7;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.colour1[0], 63);
    EXPECT_EQ(z.pulseMode, 5);
    EXPECT_EQ(z.directional, 0);
    EXPECT_EQ(z.texture.nameCrc, 7u);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  // The base laser and a variant are both blended, which shows that the variant inherits the same
  // rules.
  for (EFEntityClassId id : {FENTCLASS_LAZEREFFECT, FENTCLASS_GIANTSNIVVETLAZEREFFECT}) {
    SCOPED_TRACE(id);
    CFEntityClass* a = fresh(id);
    CFEntityClass* b = fresh(id);
    CFEntityClass* out = fresh(id);
    // The accessor returns const values, but the instance is not const and belongs to this test,
    // so it may be written through the cast.
    auto& x = const_cast<TECLazerEffectParameters&>(*fLazerEffectParameters(a));
    auto& y = const_cast<TECLazerEffectParameters&>(*fLazerEffectParameters(b));
    auto& z = const_cast<TECLazerEffectParameters&>(*fLazerEffectParameters(out));
    x.beamColour[0] = 0, y.beamColour[0] = 127;
    x.flagByte = 2, y.flagByte = 2, z.flagByte = 9;
    x.blendMode = 1, y.blendMode = 1, z.blendMode = 0;
    // Plain floats blend without loss: 10 and 30 give exactly 20.
    x.width = 10.0f, y.width = 30.0f;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.beamColour[0], 63);
    EXPECT_EQ(z.flagByte, 9);
    EXPECT_EQ(z.blendMode, 0);
    EXPECT_EQ(z.width, 20.0f);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
}

TEST_F(HaloLazerClassesTest, TexturesRegisterInSlotOrderAndACrcOfZeroRegistersNone) {
  // A laser whose beam sprites name no texture registers three clients.
  CFEntityClass* laser = fresh(FENTCLASS_LAZEREFFECT);
  auto& l = const_cast<TECLazerEffectParameters&>(*fLazerEffectParameters(laser));
  laser->RegisterResourceClients(world, 0x6100u, 0x6200u);
  int clients = 0;
  for (TFResourceValue* slot : {&l.beamTexture, &l.muzzleTexture, &l.impactTexture, &l.spriteTexture}) {
    // A slot whose CRC is 0 keeps a null client after registration, so code that uses the slots
    // must allow for null.
    if (!slot->client) continue;
    ++clients;
    EXPECT_EQ(slot->client->type, FRESCLIENT_TEXTURE);
  }
  EXPECT_EQ(clients, 3);
  EXPECT_EQ(l.spriteTexture.client, nullptr);
  // The giant's variant names its muzzle texture for its sprites too: one client, shared by both slots.
  CFEntityClass* giant = fresh(FENTCLASS_GIANTSNIVVETLAZEREFFECT);
  auto& g = const_cast<TECLazerEffectParameters&>(*fLazerEffectParameters(giant));
  giant->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(g.spriteTexture.client, nullptr);
  // Slots of one instance with the same CRC get the same client, so two slots do not mean two
  // clients.
  EXPECT_EQ(g.spriteTexture.client, g.muzzleTexture.client);
  giant->UnregisterResourceClients();
  laser->UnregisterResourceClients();
  // Unregistering has to reset the pointers too, or the slots would point at clients they no
  // longer hold. The check comes before the release, since l refers to values inside the laser.
  for (TFResourceValue* slot : {&l.beamTexture, &l.muzzleTexture, &l.impactTexture, &l.spriteTexture})
    EXPECT_EQ(slot->client, nullptr);
  frReleaseEntityClass(giant);
  frReleaseEntityClass(laser);

  // A shockwave names no texture by default: no client.
  CFEntityClass* wave = fresh(FENTCLASS_SHOCKWAVEEFFECT);
  // Registering with nothing to register is allowed, and no unregister call is needed before the
  // release.
  wave->RegisterResourceClients(world, 0x6100u, 0x6200u);
  EXPECT_EQ(fShockwaveEffectParameters(wave)->texture.client, nullptr);
  frReleaseEntityClass(wave);
  CFEntityClass* halo = fresh(FENTCLASS_PLAYERPROJECTILEHALOEFFECT);
  halo->RegisterResourceClients(world, 0x6100u, 0x6200u);
  // The halo variant does name a texture by default, so it shows the full cycle that the shockwave
  // skips: a client after registering and null after unregistering.
  ASSERT_NE(fHaloEffectParameters(halo)->texture.client, nullptr);
  halo->UnregisterResourceClients();
  EXPECT_EQ(fHaloEffectParameters(halo)->texture.client, nullptr);
  frReleaseEntityClass(halo);
}
