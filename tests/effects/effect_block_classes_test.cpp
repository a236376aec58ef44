// The parameter blocks of the flash, swipe, screen-blur, teleport, twister,
// lightning-sky and fire effects and of the console's graphical effects: heads,
// value counts and every field in both encodings, the blends and defaults that
// differ from the plain rules, and what each registers and resolves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "game/entityclasses/effects/CECRevolutionGraphicalEffectClasses.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"

namespace {
// Follows the record in the stream, so that a class that reads more or fewer values than its rows
// declare is caught by the next integer.
constexpr int32_t kSentinel = 0x7EADBEEF;

// values<T>() views the raw parameter block as a T without any check, so T has to be the struct of
// the very class the instance was made from. The reference points into the instance and ends with
// its release.
struct EffectBlockClassesTest : GameResourceClassTest {
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
  template <class T>
  static T& values(CFEntityClass* c) {
    return *reinterpret_cast<T*>(block(c));
  }
  static CFEntityClass* fresh(const TFEntityClassDescriptor& d) { return frGetEntityClass(d.nameCrc, 1); }
};
}  // namespace

TEST_F(EffectBlockClassesTest, HeadsCountsAndEveryFieldReadBackInBothEncodings) {
  struct TClass {
    EFEntityClassId id;
    const char* name;
    uint32_t nodeClassCrc;
    uint32_t signature;
    int values;
    int parent;  // -1 none
  };
  // The signature alone does not tell classes apart: the plain and refraction effects share one,
  // as do the two bump effects, and their value counts agree as well. Name and node class make the
  // difference, so those must be right in all four.
  const TClass classes[] = {
      {55, "Flash Effect", bkStringCRC("CFlashEffect", 0), 0x2B394582u, 112, -1},
      {371, "Swipe Effect", bkStringCRC("CSwipeEffect", 0), 0x0728406Au, 25, -1},
      {258, "Screen Blur Effect", bkStringCRC("CScreenBlur", 0), 0xD026F82Au, 16, -1},
      {303, "Teleport Effect", bkStringCRC("CTeleportEffect", 0), 0x6DD49405u, 37, -1},
      {186, "Twister Effect", bkStringCRC("CFxTwister", 0), 0x01951019u, 10, -1},
      {266, "LightningSkyEffect", bkStringCRC("CLightningSkyEffect", 0), 0xBBBCA4EEu, 27, -1},
      {111, "FireEffect", bkStringCRC("CFireEffect", 0), 0x92389E9Au, 17, -1},
      {109, "Revolution Graphical Effect", 0x84BC782Cu, 0xBC1A28D9u, 1, -1},
      {62, "Revolution Refraction Effect", 0x84146383u, 0xBC1A28D9u, 1, 109},
      {352, "Revolution Bump Effect", 0x6B6A11A0u, 0x2763D851u, 23, 109},
      {276, "Revolution Bump Effect NBT", 0x1407E013u, 0x2763D851u, 23, 109},
  };
  for (const TClass& c : classes) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = *fGameEntityClassTable().factories[c.id];
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    // The class name is hashed in lower case, while the node class names in the table above are
    // hashed as they are written. Mixing the two functions up would give a lookup that finds
    // nothing.
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, c.nodeClassCrc);
    EXPECT_EQ(d.signature, c.signature);
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    int values = 0;
    for (const TFValueDescriptor& v : rows) values += fValueTokenCount(v);
    EXPECT_EQ(values, c.values);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->nodeClassCrc, c.nodeClassCrc);
    // Four ids are tried on each class, its own among them. With parent -1 all four must be
    // denied; for the three children of 109 that id alone is accepted. The plain effect, 109
    // itself, does not count as its own parent.
    for (EFEntityClassId other : {EFEntityClassId(0), c.id, EFEntityClassId(109), EFEntityClassId(9)})
      EXPECT_EQ(shared->HasParentClass(other), other == c.parent);
    tools::WorldScriptWriter w;
    // The same c.id goes to the writer here and to expectField below. The checker has just that
    // number and the row index to work out what a field should hold, so changing one side alone
    // breaks every comparison.
    tools::writeEntityClassRecord(w, d, 1, c.id);
    w.integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      // Text records begin with '#', which is enough to name the encoding when a check fails.
      SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
      ScriptParser s(bytes);
      CFEntityClass* instance = nullptr;
      LogOf([&] { instance = s.parser.fGetNextEntityClass(1); });
      ASSERT_NE(instance, nullptr);
      // The error count and the sentinel are checked before the fields: once the reader is out of
      // step, the field comparisons would give a long list of misleading failures.
      EXPECT_EQ(s.parser.errors, 0);
      EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], c.id, int(i));
      frReleaseEntityClass(instance);
    }
  }
}

TEST_F(EffectBlockClassesTest, BlendsAndDefaultsThatDifferFromThePlainRules) {
  // One case prepares three fresh instances with set, blends the first two at 0.5 into the third,
  // and looks at the result with check. set also gets the output, so that a field the blend must
  // skip can start with a recognisable value. The members are plain function pointers, so the
  // lambdas can't capture anything.
  struct TCase {
    const char* what;
    const TFEntityClassDescriptor* d;
    void (*set)(CFEntityClass* first, CFEntityClass* second, CFEntityClass* out);
    void (*check)(CFEntityClass* out);
  };
  using F = TECFlashEffectParameters;
  using T = TECTeleportEffectParameters;
  using W = TECTwisterEffectParameters;
  using L = TECLightningSkyEffectParameters;
  using B = TECRevolutionBumpEffectParameters;
  using G = TECRevolutionGraphicalEffectParameters;
  // Whole numbers lose their fraction: bolt counts 20 and 5 meet at 12.5 and give 12. Where a
  // result is checked for a value that neither end nor the midpoint has, the field is one the
  // blend must not write.
  const TCase cases[] = {
      {"flash start frames -1 and 3 blend to 1, the enabled and loop bytes kept", &fFlashEffectDescriptor,
       [](CFEntityClass* a, CFEntityClass* b, CFEntityClass* out) {
         // The start frame blends as a signed number, (-1 + 3) / 2 = 1, so -1 gets no special
         // treatment. Both ends have the two bytes at 1, so a blend that touched them would leave
         // 1 where the output's 0 is expected.
         values<F>(a).layers[2].startFrame = -1, values<F>(b).layers[2].startFrame = 3;
         values<F>(a).layers[2].enabled = values<F>(b).layers[2].enabled = 1;
         values<F>(a).layers[2].loop = values<F>(b).layers[2].loop = 1;
         values<F>(out).layers[2].loop = 0;
       },
       [](CFEntityClass* out) {
         EXPECT_EQ(values<F>(out).layers[2].startFrame, 1);
         EXPECT_EQ(values<F>(out).layers[2].enabled, 0);
         EXPECT_EQ(values<F>(out).layers[2].loop, 0);
       }},
      {"teleport alpha scales blend as unsigned words, rounded down", &fTeleportEffectDescriptor,
       [](CFEntityClass* a, CFEntityClass* b, CFEntityClass*) {
         // 65536 and 15466 meet at 40501. The glow pair tests the top of the range: added in 32
         // bits, 0xFFFFFFF0 twice would wrap and halve to 0x7FFFFFF0, and a float can't hold the
         // number exactly, so equal ends must come back bit for bit.
         values<T>(a).burstAlphaScale = 0x00010000u, values<T>(b).burstAlphaScale = 0x00003C6Au;
         values<T>(a).glowAlphaScale = 0xFFFFFFF0u, values<T>(b).glowAlphaScale = 0xFFFFFFF0u;
       },
       [](CFEntityClass* out) {
         EXPECT_EQ(values<T>(out).burstAlphaScale, (0x00010000u + 0x00003C6Au) / 2);
         EXPECT_EQ(values<T>(out).glowAlphaScale, 0xFFFFFFF0u);
       }},
      {"a twister blends only its three floats", &fTwisterEffectDescriptor,
       [](CFEntityClass* a, CFEntityClass* b, CFEntityClass* out) {
         // Spins 1 and 3 give 2, and unused9 is blended like any other float, 0 and 10 giving 5.
         // Were the rest blended too, the mode would become 6 and the actor's hash 2; instead the
         // mode keeps its default 1 and the hash the 9 set here.
         values<W>(a).firstSpin = 1.0f, values<W>(b).firstSpin = 3.0f;
         values<W>(a).unused9 = 0.0f, values<W>(b).unused9 = 10.0f;
         values<W>(a).secondBlendMode = 5, values<W>(b).secondBlendMode = 7;
         values<W>(a).firstActor.nameCrc = 1, values<W>(b).firstActor.nameCrc = 3;
         values<W>(out).firstActor.nameCrc = 9;
       },
       [](CFEntityClass* out) {
         EXPECT_EQ(values<W>(out).firstSpin, 2.0f);
         EXPECT_EQ(values<W>(out).unused9, 5.0f);
         // No end sets the second spin, so this is the default 2 blended with itself.
         EXPECT_EQ(values<W>(out).secondSpin, 2.0f);
         EXPECT_EQ(values<W>(out).secondBlendMode, 1);
         EXPECT_EQ(values<W>(out).firstActor.nameCrc, 9u);
         EXPECT_EQ(values<W>(out).firstActor.location, 4);
       }},
      {"bolt counts 20 and 5 blend to 12", &fLightningSkyEffectDescriptor,
       [](CFEntityClass* a, CFEntityClass* b, CFEntityClass*) { values<L>(a).boltCount = 20, values<L>(b).boltCount = 5; },
       [](CFEntityClass* out) { EXPECT_EQ(values<L>(out).boltCount, 12); }},
      {"bump vectors blend on x, y and z and keep w; bytes truncate", &fRevolutionBumpEffectDescriptor,
       [](CFEntityClass* a, CFEntityClass* b, CFEntityClass* out) {
         // The two unit vectors meet at (0.5, 0.5, 0), about 0.707 long: the blend works on each
         // component and does not bring the result back to length 1.
         float* x = values<B>(a).vector;
         float* y = values<B>(b).vector;
         x[0] = 0.0f, x[1] = 1.0f, x[2] = 0.0f, y[0] = 1.0f, y[1] = 0.0f, y[2] = 0.0f;
         // 255 and 0 meet at 127.5, which is cut to 127, not rounded to 128. The switch is 0 at
         // both ends, so the 1 found in the output afterwards is its own default.
         values<B>(a).colours[1][0] = 255, values<B>(b).colours[1][0] = 0;
         values<B>(a).base.on = values<B>(b).base.on = 0;
         values<B>(out).vector[3] = 1.0f;
       },
       [](CFEntityClass* out) {
         EXPECT_EQ(values<B>(out).vector[0], 0.5f);
         EXPECT_EQ(values<B>(out).vector[1], 0.5f);
         EXPECT_EQ(values<B>(out).vector[2], 0.0f);
         EXPECT_EQ(values<B>(out).vector[3], 1.0f);
         EXPECT_EQ(values<B>(out).colours[1][0], 127);
         EXPECT_EQ(values<B>(out).base.on, 1);
       }},
      {"plain graphical blocks blend nothing", &fRevolutionGraphicalEffectDescriptor,
       [](CFEntityClass* a, CFEntityClass* b, CFEntityClass* out) {
         // A blended byte would come to 100. The plain class has no blend of its single value, so
         // the output's 7 stays.
         values<G>(a).on = 0, values<G>(b).on = 200, values<G>(out).on = 7;
       },
       [](CFEntityClass* out) { EXPECT_EQ(values<G>(out).on, 7); }},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    CFEntityClass* a = fresh(*t.d);
    CFEntityClass* b = fresh(*t.d);
    CFEntityClass* out = fresh(*t.d);
    ASSERT_TRUE(a && b && out);
    // The output must be prepared before BlendValues runs, since the kept fields are judged by
    // what they held at that moment.
    t.set(a, b, out);
    out->BlendValues(a, b, 0.5f);
    t.check(out);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }

  // The bump's switch defaults to 1, not the plain class's 0; its vector to (0, 1, 0, 1).
  CFEntityClass* bump = fresh(fRevolutionBumpEffectNBTDescriptor);
  CFEntityClass* plain = fresh(fRevolutionGraphicalEffectDescriptor);
  CFEntityClass* refraction = fresh(fRevolutionRefractionEffectDescriptor);
  EXPECT_EQ(values<B>(bump).base.on, 1);
  EXPECT_EQ(values<B>(bump).vector[1], 1.0f);
  EXPECT_EQ(values<B>(bump).vector[3], 1.0f);
  EXPECT_EQ(values<B>(bump).texture.nameCrc, 0xFC98592Au);
  EXPECT_EQ(values<G>(plain).on, 0);
  EXPECT_EQ(values<G>(refraction).on, 0);
  for (CFEntityClass* c : {bump, plain, refraction}) frReleaseEntityClass(c);

  // A refraction record and a plain one read the same single byte.
  for (const TFEntityClassDescriptor* d : {&fRevolutionGraphicalEffectDescriptor, &fRevolutionRefractionEffectDescriptor}) {
    SCOPED_TRACE(d->name);
    tools::WorldScriptWriter w;
    // The record is written by hand with a value count of 1. The byte 0xFE is above 127, so a
    // signed read would show up as -2 instead of 254.
    w.entityClass(d->name, 1, d->nodeClassCrc, d->signature, 1).integer(0xFE).integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    EXPECT_EQ(values<G>(c).on, 0xFE);
    frReleaseEntityClass(c);
  }

  // The fire's guide cylinder comes with the first fire block and is not set again.
  EXPECT_EQ(g_fireGuideCylinder.radius, 100.0f);
  EXPECT_EQ(g_fireGuideCylinder.height, 200.0f);
  // The guide is already set to 100 by 200 before this test makes a fire instance. Changing the
  // radius to 7 shows whether a later block writes it again; it must not.
  g_fireGuideCylinder.radius = 7.0f;
  CFEntityClass* fire = fresh(fFireEffectDescriptor);
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(g_fireGuideCylinder.radius, 7.0f);
  // The cylinder is a global that outlives this test, so the radius goes back to what other tests
  // expect.
  g_fireGuideCylinder.radius = 100.0f;
  frReleaseEntityClass(fire);
}

TEST_F(EffectBlockClassesTest, ResourcesInOrderAndNodesResolvedOnPassZeroOnly) {
  // Describes a block by byte offsets, so one loop can serve classes with different structs.
  // resources and types run in parallel and must be of equal length. A node offset of 0 means no
  // node, which works because no node value in the table lies at the start of its block.
  struct TCase {
    const TFEntityClassDescriptor* d;
    std::vector<size_t> resources;  // offsets, in order
    std::vector<int> types;
    size_t node;  // offset of the node value, or 0 for none
  };
  const TCase cases[] = {
      {&fTeleportEffectDescriptor, {offsetof(TECTeleportEffectParameters, atlas)}, {FRESCLIENT_TEXTURE}, 0},
      {&fTwisterEffectDescriptor,
       {offsetof(TECTwisterEffectParameters, firstActor), offsetof(TECTwisterEffectParameters, secondActor)},
       {FRESCLIENT_ACTOR, FRESCLIENT_ACTOR},
       offsetof(TECTwisterEffectParameters, leaves)},
      {&fLightningSkyEffectDescriptor, {offsetof(TECLightningSkyEffectParameters, boltTexture)}, {FRESCLIENT_TEXTURE},
       offsetof(TECLightningSkyEffectParameters, light)},
      {&fFireEffectDescriptor,
       {offsetof(TECFireEffectParameters, flame), offsetof(TECFireEffectParameters, overlay),
        offsetof(TECFireEffectParameters, glow)},
       {FRESCLIENT_TEXTURE, FRESCLIENT_TEXTURE, FRESCLIENT_TEXTURE},
       0},
      {&fSwipeEffectDescriptor, {offsetof(TECSwipeEffectParameters, texture)}, {FRESCLIENT_TEXTURE},
       offsetof(TECSwipeEffectParameters, prop)},
      {&fRevolutionBumpEffectDescriptor, {offsetof(TECRevolutionBumpEffectParameters, texture)},
       {FRESCLIENT_TEXTURE}, offsetof(TECRevolutionBumpEffectParameters, node)},
      {&fRevolutionBumpEffectNBTDescriptor, {offsetof(TECRevolutionBumpEffectParameters, texture)},
       {FRESCLIENT_TEXTURE}, offsetof(TECRevolutionBumpEffectParameters, node)},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.d->name);
    CFEntityClass* c = fresh(*t.d);
    ASSERT_NE(c, nullptr);
    uint32_t crc = 0x52000001u;
    // Each resource gets a hash of its own, counting up from 0x52000001, so that no two values of
    // a block name the same resource.
    for (size_t offset : t.resources) reinterpret_cast<TFResourceValue*>(block(c) + offset)->nameCrc = crc++;
    c->RegisterResourceClients(world, 0x6100u, 0x6200u);
    for (size_t i = 0; i < t.resources.size(); ++i) {
      const CFResourceClient* client = reinterpret_cast<TFResourceValue*>(block(c) + t.resources[i])->client;
      ASSERT_NE(client, nullptr) << i;
      EXPECT_EQ(client->type, t.types[i]) << i;
    }
    if (t.node) {
      auto* node = reinterpret_cast<TFNodeValue*>(block(c) + t.node);
      // The marker is merely some non-null address, never followed. Pass 1 has to leave it in
      // place; pass 0 looks the node up, finds none without a world, and overwrites it with null.
      // A lookup on both passes would already fail at the first check.
      CFWorldNode* const marker = reinterpret_cast<CFWorldNode*>(node);
      node->node = marker;
      c->PostLoadFixup(nullptr, 1);
      EXPECT_EQ(node->node, marker);
      c->PostLoadFixup(nullptr, 0);
      EXPECT_EQ(node->node, nullptr);
    }
    // Clients are given back before the instance is released, and the pointers in the block have
    // to be null afterwards, so that nothing keeps a client it no longer holds.
    c->UnregisterResourceClients();
    for (size_t offset : t.resources) EXPECT_EQ(reinterpret_cast<TFResourceValue*>(block(c) + offset)->client, nullptr);
    frReleaseEntityClass(c);
  }
}

TEST_F(EffectBlockClassesTest, AFlashRecordCutShortReadsZeroForTheRestAndSaysSoOnce) {
  const TFEntityClassDescriptor& d = fFlashEffectDescriptor;
  // Tries a record that stops after its head and ones that stop after one, two or three of the
  // four layers.
  for (int layers = 0; layers <= 3; ++layers) {
    SCOPED_TRACE(layers);
    tools::WorldScriptWriter w;
    // The head promises all 112 values: 4 for the head fields and 27 for each of four layers, 9 of
    // its own and 6 for each of three stages. With two layers written there are 58, so 54 are
    // missing.
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 112);
    w.hex8(0x7E47E400u).integer(4).integer(2).integer(1);
    for (int l = 0; l < layers; ++l) {
      // Enabled; delay, start size, fade in and out; start frame; frame rate; loop; loop delay.
      w.integer(1).real(0.5f).real(0.5f).real(0.5f).real(0.5f).integer(0).real(0.5f).integer(0).real(0.5f);
      // The last number of a stage is its easeOut, set to 1. Finding it in stages[2] therefore
      // shows that a layer was read to its very end and that no value slipped into a neighbouring
      // field.
      for (int s = 0; s < 3; ++s) w.real(0.2f).real(1.0f).real(0.0f).real(0.0f).integer(0).integer(1);
    }
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    const auto& f = values<TECFlashEffectParameters>(c);
    // The head comes before the cut in all four runs, so its frame count survives even when no
    // layer follows.
    EXPECT_EQ(f.frameCount, 2);
    for (int l = 0; l < 4; ++l) {
      EXPECT_EQ(f.layers[l].enabled, l < layers ? 1 : 0) << l;
      EXPECT_EQ(f.layers[l].stages[2].easeOut, l < layers ? 1 : 0) << l;
      EXPECT_EQ(f.layers[l].fadeIn, l < layers ? 0.5f : 0.0f) << l;
    }
    size_t lines = 0;
    // Counts how often the phrase occurs. Up to 108 values can be missing, yet the log may mention
    // it once, not once for each value that is filled with zero.
    for (size_t at = log.find("cut short"); at != std::string::npos; at = log.find("cut short", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log << s.parser.fNumberFault();
    frReleaseEntityClass(c);
  }
}

// A bump block whose texture names nothing registers no client, and its release has nothing to give back.
TEST_F(EffectBlockClassesTest, ABumpTextureNamingNothingKeepsANullClient) {
  for (const TFEntityClassDescriptor* d : {&fRevolutionBumpEffectDescriptor, &fRevolutionBumpEffectNBTDescriptor}) {
    SCOPED_TRACE(d->name);
    CFEntityClass* c = fresh(*d);
    ASSERT_NE(c, nullptr);
    TFResourceValue& texture = values<TECRevolutionBumpEffectParameters>(c).texture;
    // The hash has to be cleared by hand, because a fresh bump block already names a default
    // texture and would otherwise ask for it.
    texture.nameCrc = 0;
    c->RegisterResourceClients(world, 0x6100u, 0x6200u);
    EXPECT_EQ(texture.client, nullptr);
    // Releasing has to cope with a client that was never registered, as a block without a texture
    // goes through the same steps as one with it.
    c->UnregisterResourceClients();
    EXPECT_EQ(texture.client, nullptr);
    frReleaseEntityClass(c);
  }
}
