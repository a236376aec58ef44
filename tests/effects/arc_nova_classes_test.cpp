// The electric arc, ladder, chain, light-shaft, target-point and super-nova
// classes: heads, parents and value counts, every field read back in both
// encodings, the ladder's defaults over the arc's, the signed bytes, what
// blending truncates and keeps, and which textures register.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/effects/CECSuperNovaEffect.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"

namespace {
// Adds nothing to the described-class fixture, whose helpers make an instance with default values,
// read one back from a written record and give access to its parameter block. The tests compare
// each class's descriptor with what its factory makes, then check defaults, blending and resource
// clients on live instances. An instance a test takes is its own to give back through
// frReleaseEntityClass, and references into the parameter block are good only until then.
struct ArcNovaClassesTest : DescribedClassTest {};

// One row can stand for several tokens of the written record, a colour or a vector for example, so
// the tokens are summed rather than the rows counted.
int tokenCount(const std::vector<TFValueDescriptor>& rows) {
  int n = 0;
  for (const TFValueDescriptor& v : rows) n += fValueTokenCount(v);
  return n;
}
}  // namespace

TEST_F(ArcNovaClassesTest, HeadsParentsAndEveryFieldInBothEncodings) {
  struct TClass {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    uint32_t signature;
    int values;
    EFEntityClassId parent;  // 0: none
  };
  // The ladder's 66 values are the arc's 58 and 8 of its own, and it is the one class here with a
  // parent. The signature and the count go together: changing a class's rows means looking at
  // both.
  const TClass classes[] = {
      {339, "Electric Effect", "CFxElectric", 0x9E94E09Eu, 58, 0},
      {331, "Jacobs Ladder Effect", "CFxJacobsLadder", 0x1CC1BE8Eu, 66, 339},
      {155, "Chain Effect", "CChainEffect", 0x47F62801u, 18, 0},
      {246, "Light Shaft Effect", "CFxLightShaft", 0xE499E220u, 12, 0},
      {235, "Target Point Effect", "CFxTargetPoint", 0x09F06182u, 13, 0},
      {335, "Target Point List Effect", "CFxTargetPointList", 0xEE32FE26u, 5, 0},
      {353, "Super Nova Effect", "CSuperNovaEffect", 0x7EC8EDAAu, 44, 0},
  };
  for (const TClass& c : classes) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    // The display name and the node class name go through two different hash functions, so the two
    // numbers cannot be worked out by one helper.
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, bkStringCRC(c.nodeClass, 0));
    EXPECT_EQ(d.signature, c.signature);
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    EXPECT_EQ(tokenCount(rows), c.values);
    CFEntityClass* made = d.factory();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->classId, c.id);
    // A class does not count as its own parent, and 0 is no parent either. For the arc, 339, all
    // the questions are answered no; for the ladder, 331, just 339 is answered yes.
    for (EFEntityClassId other : {EFEntityClassId(0), EFEntityClassId(331), EFEntityClassId(339), c.id})
      EXPECT_EQ(made->HasParentClass(other), c.parent != 0 && other == c.parent) << other;
    frReleaseEntityClass(made);
    // The callback runs on each instance read back, and the descriptor's own rows say which fields
    // to compare. A field added to the parameters without a row is therefore not covered here.
    readBackEveryWay(d, c.id, c.id, [&](CFEntityClass* instance) {
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], c.id, int(i));
    });
  }
}

TEST_F(ArcNovaClassesTest, TheLaddersFirstValuesAreTheArcsAndItsDefaultsItsOwn) {
  const std::vector<TFValueDescriptor> arc = tools::worldEntityClassRows(fElectricEffectDescriptor);
  const std::vector<TFValueDescriptor> ladder = tools::worldEntityClassRows(fJacobsLadderEffectDescriptor);
  ASSERT_EQ(tokenCount(arc), 58);
  ASSERT_GT(ladder.size(), arc.size());
  // Code that knows the arc alone can work on a ladder's block because the arc's rows come first
  // with the same kind, place and width. A field put ahead of the arc's part would shift these
  // offsets and fail here.
  for (size_t i = 0; i < arc.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ladder[i].kind, arc[i].kind);
    EXPECT_EQ(ladder[i].offset, arc[i].offset);
    EXPECT_EQ(ladder[i].width, arc[i].width);
  }
  // The same seeded record of 58 values read as either class gives the same arc values.
  CFEntityClass* e = fresh(FENTCLASS_ELECTRICEFFECT);
  CFEntityClass* j = fresh(FENTCLASS_JACOBSLADDEREFFECT);
  const TECElectricEffectParameters& ev = *fElectricEffectParameters(e);
  const TECJacobsLadderEffectParameters& jv = *fJacobsLadderEffectParameters(j);
  // The relation runs one way: asked for arc values, a ladder gives its embedded arc part, while
  // an arc asked for ladder values gives null. Callers can use that null to tell the two apart.
  EXPECT_EQ(fElectricEffectParameters(j), &jv.electric);
  EXPECT_EQ(fJacobsLadderEffectParameters(e), nullptr);
  // The arc's defaults.
  EXPECT_EQ(ev.start.width, 25.0f);
  EXPECT_EQ(ev.end.colourB[3], 127);
  EXPECT_EQ(ev.blendMode, 1);
  EXPECT_EQ(ev.arcTexture.nameCrc, 0xE98BAAA5u);
  EXPECT_EQ(ev.arcTexture.location, FDEPLOY_ANY);
  EXPECT_EQ(ev.glowTexture.nameCrc, 0u);
  EXPECT_EQ(ev.drawChance, 0.5f);
  EXPECT_EQ(ev.arcCount, 4);
  EXPECT_EQ(ev.pointsPerArc, 16);
  EXPECT_EQ(ev.glowDepthBias, 0.0f);
  EXPECT_EQ(ev.conductorSearchRadius, 250.0f);
  EXPECT_EQ(ev.conductorWeight, 0.5f);
  // The ladder's: no search, a bias, restart at the end; the rest the arc's.
  EXPECT_EQ(jv.electric.glowDepthBias, -0.5f);
  // These two differ from the arc's 0 bias and radius of 250, so the ladder's own defaults have to
  // be written after the arc's, or they would be overwritten.
  EXPECT_EQ(jv.electric.conductorSearchRadius, 0.0f);
  EXPECT_EQ(jv.endMode, JACOBSLADDER_RESTART);
  EXPECT_EQ(jv.climbTime, 0.0f);
  EXPECT_EQ(jv.railsOff, 0);
  EXPECT_EQ(jv.paused, 0);
  EXPECT_EQ(jv.startRail1.crc, 0u);
  EXPECT_EQ(jv.electric.conductorWeight, 0.5f);
  EXPECT_EQ(jv.electric.arcTexture.nameCrc, 0xE98BAAA5u);
  EXPECT_EQ(jv.electric.pointsPerArc, 16);
  // ev and jv refer into the two instances, so the releases come after the last check.
  frReleaseEntityClass(j);
  frReleaseEntityClass(e);
}

TEST_F(ArcNovaClassesTest, IntTokensKeptInOneByteAreSigned) {
  // The values are written as ints but kept in a byte. The checks are made while compiling because
  // plain char is signed on some platforms and not on others.
  static_assert(std::is_signed_v<decltype(TECElectricEffectParameters::arcCount)>);
  static_assert(std::is_signed_v<decltype(TECJacobsLadderEffectParameters::paused)>);
  CFEntityClass* defaults = fresh(FENTCLASS_ELECTRICEFFECT);
  // A copy, not a reference, because the instance holding the defaults is released on the next
  // line.
  TECElectricEffectParameters v = *fElectricEffectParameters(defaults);
  frReleaseEntityClass(defaults);
  // The negative count shows that the sign survives writing and reading; 100 lies within the 127 a
  // signed byte can hold.
  v.arcCount = -3;
  v.pointsPerArc = 100;
  CFEntityClass* c = read(fElectricEffectDescriptor, v);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(fElectricEffectParameters(c)->arcCount, -3);
  EXPECT_EQ(fElectricEffectParameters(c)->pointsPerArc, 100);
  frReleaseEntityClass(c);
  // Blending −4 and 4 meets at 0: read unsigned, the bytes would meet near 128.
  CFEntityClass* a = fresh(FENTCLASS_ELECTRICEFFECT);
  CFEntityClass* b = fresh(FENTCLASS_ELECTRICEFFECT);
  CFEntityClass* out = fresh(FENTCLASS_ELECTRICEFFECT);
  values<TECElectricEffectParameters>(a).arcCount = -4;
  values<TECElectricEffectParameters>(b).arcCount = 4;
  // The blend has to widen the bytes with their sign: taken unsigned, -4 would be 252 and the
  // halfway value (252 + 4) / 2 = 128.
  out->BlendValues(a, b, 0.5f);
  EXPECT_EQ(values<TECElectricEffectParameters>(out).arcCount, 0);
  for (CFEntityClass* x : {a, b, out}) frReleaseEntityClass(x);
}

TEST_F(ArcNovaClassesTest, BlendsTruncateNumbersAndKeepNodesModesAndSwitches) {
  {  // the ladder blends the arc's values and its climb time, nothing else of its own
    // In each block the two sources get different values where a blend is expected. For a field
    // that should be kept, both sources hold one value and the output another, so a blend or a
    // copy from either source would change the output and be caught.
    CFEntityClass* a = fresh(FENTCLASS_JACOBSLADDEREFFECT);
    CFEntityClass* b = fresh(FENTCLASS_JACOBSLADDEREFFECT);
    CFEntityClass* out = fresh(FENTCLASS_JACOBSLADDEREFFECT);
    auto& x = values<TECJacobsLadderEffectParameters>(a);
    auto& y = values<TECJacobsLadderEffectParameters>(b);
    auto& z = values<TECJacobsLadderEffectParameters>(out);
    x.electric.start.colourA[0] = 0, y.electric.start.colourA[0] = 127;
    x.electric.pointsPerArc = 2, y.electric.pointsPerArc = 9;
    x.electric.drawChance = 0.2f, y.electric.drawChance = 0.6f;
    x.electric.blendMode = y.electric.blendMode = 2, z.electric.blendMode = 4;
    x.electric.target.crc = y.electric.target.crc = 5, z.electric.target.crc = 6;
    x.climbTime = 1.0f, y.climbTime = 3.0f;
    x.endMode = y.endMode = 0, z.endMode = 1;
    x.paused = y.paused = 1, z.paused = 0;
    x.railsOff = y.railsOff = 1, z.railsOff = 0;
    x.startRail2.crc = y.startRail2.crc = 8, z.startRail2.crc = 9;
    out->BlendValues(a, b, 0.5f);
    // Halfway between 0 and 127 is 63.5, kept as 63; the points per arc go from 5.5 to 5. The
    // fraction is dropped, not rounded, while the float fields keep theirs.
    EXPECT_EQ(z.electric.start.colourA[0], 63);
    EXPECT_EQ(z.electric.pointsPerArc, 5);
    EXPECT_FLOAT_EQ(z.electric.drawChance, 0.4f);
    EXPECT_EQ(z.electric.blendMode, 4);
    EXPECT_EQ(z.electric.target.crc, 6u);
    EXPECT_EQ(z.climbTime, 2.0f);
    EXPECT_EQ(z.endMode, 1);
    EXPECT_EQ(z.paused, 0);
    EXPECT_EQ(z.railsOff, 0);
    EXPECT_EQ(z.startRail2.crc, 9u);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {  // two target-point lists blend nothing
    CFEntityClass* a = fresh(FENTCLASS_TARGETPOINTLISTEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_TARGETPOINTLISTEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_TARGETPOINTLISTEFFECT);
    auto& x = values<TECTargetPointListEffectParameters>(a);
    auto& y = values<TECTargetPointListEffectParameters>(b);
    // The first two numbers differ between the lists, so any blending of them would have to show
    // in the output.
    x = {1, 2, {}, 1};
    y = {3, 6, {}, 1};
    // Taken by value before the blend. Comparing the whole block catches a change to a field that
    // is not named here.
    const TECTargetPointListEffectParameters before = values<TECTargetPointListEffectParameters>(out);
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(std::memcmp(&before, block(out), sizeof before), 0);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {  // the super nova's count and colours truncate as bytes; its switches and modes stay
    CFEntityClass* a = fresh(FENTCLASS_SUPERNOVAEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_SUPERNOVAEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_SUPERNOVAEFFECT);
    auto& x = values<TECSuperNovaEffectParameters>(a);
    auto& y = values<TECSuperNovaEffectParameters>(b);
    auto& z = values<TECSuperNovaEffectParameters>(out);
    x.spokeCount = 5, y.spokeCount = 10;
    x.colour1[0] = 100, y.colour1[0] = 255;
    x.spread = 90.0f, y.spread = 270.0f;
    x.type = y.type = 1, z.type = 0;
    x.collapse = y.collapse = 1, z.collapse = 0;
    x.spinDirection = y.spinDirection = 0, z.spinDirection = 2;
    out->BlendValues(a, b, 0.5f);
    // 7.5 spokes become 7, while the spread, a float, meets exactly at 180.
    EXPECT_EQ(z.spokeCount, 7);
    // (100 + 255) / 2 = 177.5, cut to 177. Colour bytes are unsigned, unlike the arc's counts:
    // read as signed, 255 would be -1 and the result 49.
    EXPECT_EQ(z.colour1[0], 177);
    EXPECT_EQ(z.spread, 180.0f);
    EXPECT_EQ(z.type, 0);
    EXPECT_EQ(z.collapse, 0);
    EXPECT_EQ(z.spinDirection, 2);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {  // the chain's counts truncate; its style and nodes stay
    CFEntityClass* a = fresh(FENTCLASS_CHAINEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_CHAINEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_CHAINEFFECT);
    auto& x = values<TECChainEffectParameters>(a);
    auto& y = values<TECChainEffectParameters>(b);
    auto& z = values<TECChainEffectParameters>(out);
    x.pointCount = 10, y.pointCount = 15;
    x.ribbonStyle = y.ribbonStyle = 1, z.ribbonStyle = 0;
    x.anchor.crc = y.anchor.crc = 3, z.anchor.crc = 4;
    out->BlendValues(a, b, 0.5f);
    // 12.5 points are cut to 12.
    EXPECT_EQ(z.pointCount, 12);
    EXPECT_EQ(z.ribbonStyle, 0);
    EXPECT_EQ(z.anchor.crc, 4u);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
}

TEST_F(ArcNovaClassesTest, DefaultsOfTheOtherClasses) {
  CFEntityClass* nova = fresh(FENTCLASS_SUPERNOVAEFFECT);
  const TECSuperNovaEffectParameters& n = *fSuperNovaEffectParameters(nova);
  EXPECT_EQ(n.type, SUPERNOVA_RAYS);
  EXPECT_EQ(n.spokeCount, 5);
  // The two default colours differ in the fourth byte alone, 127 against 0; the first three are
  // full white in both.
  const uint8_t colour1[4] = {255, 255, 255, 127}, colour2[4] = {255, 255, 255, 0};
  EXPECT_EQ(std::memcmp(n.colour1, colour1, 4), 0);
  EXPECT_EQ(std::memcmp(n.colour2, colour2, 4), 0);
  // A name of 0 means no texture, so a nova left at its defaults draws on no resource; the
  // registration test below relies on this.
  EXPECT_EQ(n.texture.nameCrc, 0u);
  EXPECT_EQ(n.texture.location, FDEPLOY_ANY);
  EXPECT_EQ(n.spinDirection, SUPERNOVA_SPIN_RANDOM);
  EXPECT_EQ(n.spread, 360.0f);
  EXPECT_EQ(n.stagger, 0.0f);
  EXPECT_FLOAT_EQ(n.shrinkFactor, 0.97f);
  EXPECT_FLOAT_EQ(n.growthFactor, 1.2f);
  EXPECT_FLOAT_EQ(n.widenFactor, 1.1f);
  EXPECT_EQ(n.growthEndScale, 20.0f);
  EXPECT_EQ(n.depthTest, 1);
  // An unrelated class gives null here, not a pointer to its block read with the wrong layout.
  EXPECT_EQ(fElectricEffectParameters(nova), nullptr);
  frReleaseEntityClass(nova);

  CFEntityClass* chain = fresh(FENTCLASS_CHAINEFFECT);
  const TECChainEffectParameters& c = *fChainEffectParameters(chain);
  EXPECT_EQ(c.chainLength, 400.0f);
  EXPECT_EQ(c.stretchFrames, 5);
  EXPECT_EQ(c.pointCount, 20);
  EXPECT_EQ(c.floorHeight, -50.0f);
  EXPECT_FLOAT_EQ(c.inertia, 0.75f);
  EXPECT_EQ(c.halfWidth, 5.0f);
  frReleaseEntityClass(chain);

  CFEntityClass* shaft = fresh(FENTCLASS_LIGHTSHAFTEFFECT);
  const TECLightShaftEffectParameters& s = *fLightShaftEffectParameters(shaft);
  // Unlike the nova's texture, the shaft's model has a default name, so a shaft with nothing set
  // still registers a client.
  EXPECT_EQ(s.model.nameCrc, 0x4EE8C8F8u);
  EXPECT_FLOAT_EQ(s.modelHeight, 3.21f);
  EXPECT_EQ(s.nearDistance, 2000.0f);
  EXPECT_EQ(s.farDistance, 4000.0f);
  frReleaseEntityClass(shaft);

  CFEntityClass* point = fresh(FENTCLASS_TARGETPOINTEFFECT);
  const TECTargetPointEffectParameters& p = *fTargetPointEffectParameters(point);
  EXPECT_EQ(p.size1, 50.0f);
  EXPECT_FLOAT_EQ(p.spinSpeed, 0.2f);
  EXPECT_EQ(p.colour2[3], 127);
  // A period of 0 is a valid default, so code that divides by it has to test for it first.
  EXPECT_EQ(p.halfPeriod, 0.0f);
  frReleaseEntityClass(point);

  CFEntityClass* list = fresh(FENTCLASS_TARGETPOINTLISTEFFECT);
  EXPECT_EQ(fTargetPointListEffectParameters(list)->blendMode2, 4);
  frReleaseEntityClass(list);
}

TEST_F(ArcNovaClassesTest, TexturesRegisterAndACrcOfZeroRegistersNone) {
  // An arc whose glow names no texture: one client, the arc texture's.
  CFEntityClass* arc = fresh(FENTCLASS_ELECTRICEFFECT);
  // The reference is into the arc's block, where registering writes the clients it finds; they are
  // read through it before and after each call.
  TECElectricEffectParameters& e = *fElectricEffectParameters(arc);
  arc->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(e.arcTexture.client, nullptr);
  EXPECT_EQ(e.arcTexture.client->type, FRESCLIENT_TEXTURE);
  EXPECT_EQ(e.glowTexture.client, nullptr);
  arc->UnregisterResourceClients();
  // Unregistering sets the pointer back to null, so the second registration below starts from the
  // same state as the first.
  EXPECT_EQ(e.arcTexture.client, nullptr);
  // Naming one: two, the same client when it is the arc's texture.
  e.glowTexture.nameCrc = e.arcTexture.nameCrc;
  // Both textures now carry the same name, and registering gives both fields the one shared
  // client. Comparing clients therefore does not tell which field asked for it.
  arc->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(e.glowTexture.client, nullptr);
  EXPECT_EQ(e.glowTexture.client, e.arcTexture.client);
  // Both fields hold the client at this point, so both are let go before the arc is released.
  arc->UnregisterResourceClients();
  frReleaseEntityClass(arc);
  // The ladder's are the arc's.
  CFEntityClass* ladder = fresh(FENTCLASS_JACOBSLADDEREFFECT);
  // The ladder has no textures of its own to register: the clients land in its embedded arc part,
  // so its values are read through the arc's accessor.
  ladder->RegisterResourceClients(world, 0x6100u, 0x6200u);
  EXPECT_NE(fElectricEffectParameters(ladder)->arcTexture.client, nullptr);
  EXPECT_EQ(fElectricEffectParameters(ladder)->glowTexture.client, nullptr);
  ladder->UnregisterResourceClients();
  frReleaseEntityClass(ladder);
  // The light shaft's model is an actor.
  CFEntityClass* shaft = fresh(FENTCLASS_LIGHTSHAFTEFFECT);
  shaft->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(fLightShaftEffectParameters(shaft)->model.client, nullptr);
  // The kind of client follows the kind of field: a model asks for an actor where the arc's fields
  // ask for a texture. Code that uses the client has to check for the matching type.
  EXPECT_EQ(fLightShaftEffectParameters(shaft)->model.client->type, FRESCLIENT_ACTOR);
  shaft->UnregisterResourceClients();
  frReleaseEntityClass(shaft);
  // A chain, a target-point list and a super nova name none by default.
  CFEntityClass* chain = fresh(FENTCLASS_CHAINEFFECT);
  CFEntityClass* list = fresh(FENTCLASS_TARGETPOINTLISTEFFECT);
  CFEntityClass* nova = fresh(FENTCLASS_SUPERNOVAEFFECT);
  // Registering with a name of 0 is allowed and simply leaves the client null, so callers need not
  // test the names first.
  for (CFEntityClass* c : {chain, list, nova}) c->RegisterResourceClients(world, 0x6100u, 0x6200u);
  EXPECT_EQ(fChainEffectParameters(chain)->linkTexture.client, nullptr);
  EXPECT_EQ(fTargetPointListEffectParameters(list)->spriteTexture.client, nullptr);
  EXPECT_EQ(fSuperNovaEffectParameters(nova)->texture.client, nullptr);
  // No client was taken above, so these three are released without being unregistered first.
  for (CFEntityClass* c : {chain, list, nova}) frReleaseEntityClass(c);
}
