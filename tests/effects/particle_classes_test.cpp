// The game's three particle classes: their records read back field by field
// in both encodings with nothing left over, their heads and parents, and what
// a record, a blend, a texture registration, a fix-up and a copy do to them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Written right after a record. Reading it back as the next integer proves that the parser took
// exactly the record's tokens, neither one too few nor one too many.
constexpr int32_t kSentinel = 0x7EADBEEF;

using Rows = std::vector<TFValueDescriptor>;

// Builds records from the same descriptor rows that the classes are read by, so a test names a
// field by its row and not by its position in the script.
struct ParticleClassesTest : GameResourceClassTest {
  /// A private instance read from the record (null when refused); whether the sentinel followed it.
  CFEntityClass* parse(const std::vector<uint8_t>& bytes, bool* sentinelNext) {
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    // The captured log is dropped here; the test of the short record does its own parsing because
    // it needs the text.
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    *sentinelNext = s.parser.fGetNextInt() == kSentinel && !s.parser.fFailed();
    // The caller owns this instance and has to release it.
    return c;
  }
  /// A record of the class whose row i holds value(i) (a resource's location 4, an unblended float 1.5),
  /// then the sentinel.
  static tools::WorldScriptWriter record(const TFEntityClassDescriptor& d, const std::function<uint32_t(int)>& value) {
    const Rows rows = tools::worldEntityClassRows(d);
    int tokens = 0;
    // The header states the number of tokens, not of rows, and the two differ: a resource is one
    // row but is written as a name and a location.
    for (const TFValueDescriptor& v : rows) tokens += fValueTokenCount(v);
    tools::WorldScriptWriter w;
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, tokens);
    for (size_t i = 0; i < rows.size(); ++i) {
      const uint32_t x = value(int(i));
      switch (rows[i].kind) {
        case FVALUE_FLOAT: w.real(float(x)); break;
        case FVALUE_RESOURCE: w.hex8(x).integer(4); break;
        case FVALUE_HEX8:
        case FVALUE_HEX8REVERSED:
        case FVALUE_NODE: w.hex8(x); break;
        // The remaining kinds are written as signed integers, so a value such as 255 goes out as
        // 255 and the width of the field matters only on reading.
        default: w.integer(int32_t(x)); break;
      }
    }
    w.integer(kSentinel);
    return w;
  }
  static const TFEntityClassDescriptor& descriptor(EFEntityClassId id) { return *fGameEntityClassTable().factories[id]; }
  /// The row index of a field of the 39 game values in the class's rows.
  static int rowOf(EFEntityClassId id, size_t offsetInValues) {
    // The two parameter blocks each hold the shared values in a member called ql, at an offset of
    // their own, so the row has to be found from the sum of both offsets.
    const size_t base = id == FENTCLASS_QLDEFAULTPARTICLESYSTEM
                            ? offsetof(TECQLDefaultParticleSystemParameters, ql)
                            : offsetof(TECQLDefaultActorParticleSystemParameters, ql);
    const Rows rows = tools::worldEntityClassRows(descriptor(id));
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].offset == base + offsetInValues) return int(i);
    // No row starts at that offset. Callers assert on the result, since -1 would match no row and
    // the record would silently lack the value under test.
    return -1;
  }
  // The cast is unchecked and holds only for classes derived from CECDescribedEntityClass.
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
};
}  // namespace

TEST_F(ParticleClassesTest, EveryFieldReadsBackInBothEncodingsAndTheHeadsAndParentsHold) {
  struct TClass {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    uint32_t signature;
    int values;
    bool ofActorClass;
  };
  // The fifth column counts script tokens as fValueTokenCount gives them. The last tells whether
  // class 50 is among the parents, which holds for the actor class alone.
  const TClass classes[] = {
      {367, "QLDefaultParticleSystem", "CQLDefaultParticleSystem", 0xAD2683BFu, 90, false},
      {330, "QLDefaultActorParticleSystem", "CQLDefaultActorParticleSystem", 0x7EFE4105u, 93, true},
      {318, "BubbleParticleSystem", "CFullFrontEndBubbleParticle", 0xDA655BFBu, 51, false},
  };
  // The defaults of the game's values, the same in both QL classes (a fresh instance: the records below fill
  // the shared one).
  for (EFEntityClassId id : {FENTCLASS_QLDEFAULTPARTICLESYSTEM, FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM}) {
    CFEntityClass* fresh = frGetEntityClass(descriptor(id).nameCrc, 1);
    ASSERT_NE(fresh, nullptr);
    const TECQLParticleValues& v = *fQLParticleValues(fresh);
    EXPECT_EQ(v.floorFriction, 0.0f);
    EXPECT_EQ(v.loopSoundFadeOut, 0.5f);
    EXPECT_EQ(v.soundMinRange, 300.0f);
    EXPECT_EQ(v.soundMaxRange, 3000.0f);
    EXPECT_EQ(v.scale, 1.0f);
    EXPECT_EQ(v.alphaReference, 32);
    EXPECT_EQ(v.spinDamping, 1.0f);
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(v.intensityRampSpeed, 100.0f);
    EXPECT_EQ(v.colourVariation.base[3], 127);
    EXPECT_EQ(v.colourVariation.ranges[3], 127);
    EXPECT_EQ(v.colourVariation.hsvRanges[2], 0.0f);
    EXPECT_EQ(v.keepSwirlRadius, 1);
    EXPECT_EQ(v.swirl, 0);
    if (id == FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM) {
      const auto& actor = *reinterpret_cast<const TECQLDefaultActorParticleSystemParameters*>(block(fresh));
      EXPECT_EQ(actor.base.actor.location, 4);
      EXPECT_EQ(actor.lockBlendMode, 0);
    }
    frReleaseEntityClass(fresh);
  }
  for (const TClass& c : classes) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    // The two checksums come from different functions: the class name goes through bkStringLwrCRC,
    // the node class name through bkStringCRC. Exchanging them would break the lookup by name.
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, bkStringCRC(c.nodeClass, 0));
    EXPECT_EQ(d.signature, c.signature);
    const Rows rows = tools::worldEntityClassRows(d);
    int values = 0;
    for (const TFValueDescriptor& v : rows) values += fValueTokenCount(v);
    EXPECT_EQ(values, c.values);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    ASSERT_NE(shared, nullptr);
    // A class does not count as its own parent. All three have class 9 above them, and 0 is not
    // accepted as a parent.
    EXPECT_FALSE(shared->HasParentClass(c.id));
    EXPECT_TRUE(shared->HasParentClass(9));
    EXPECT_EQ(shared->HasParentClass(50), c.ofActorClass);
    EXPECT_FALSE(shared->HasParentClass(0));
    // The bubble class has no block of these shared values, so the accessor returns null for it
    // and callers must allow for that.
    EXPECT_EQ(fQLParticleValues(shared) != nullptr, c.id != 318);
    readBackEveryWay(d, c.id, c.id, [&](CFEntityClass* instance) {
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], c.id, int(i));
    });
  }
}

TEST_F(ParticleClassesTest, FlagWordBitsCountFromTheScriptsLowestAndABytesFarEndIsKept) {
  const int flagRow = rowOf(FENTCLASS_QLDEFAULTPARTICLESYSTEM, offsetof(TECQLParticleValues, flags));
  const int referenceRow = rowOf(FENTCLASS_QLDEFAULTPARTICLESYSTEM, offsetof(TECQLParticleValues, alphaReference));
  ASSERT_GE(flagRow, 0);
  ASSERT_GE(referenceRow, 0);
  struct TCase {
    uint32_t fileFlags;
    uint32_t stored;
  };
  // The script's bit order is turned round in storage: its highest bit, 0x80000000, arrives as
  // 0x00000001, and its lowest as QLPARTICLE_EMITBYINTENSITY. The third case shows that two bits
  // set together are both carried over.
  for (const TCase& t : {TCase{0x00000001u, QLPARTICLE_EMITBYINTENSITY}, TCase{0x80000000u, 0x00000001u},
                         TCase{0x00000006u, QLPARTICLE_SPINBYINTENSITY | QLPARTICLE_FLATALPHABYINTENSITY}}) {
    tools::WorldScriptWriter w = record(descriptor(FENTCLASS_QLDEFAULTPARTICLESYSTEM), [&](int row) {
      // 255 tells an unsigned byte from a signed one, which would read back as -1. The other rows
      // are 0, so a value landing in the wrong row shows up.
      return row == flagRow ? t.fileFlags : row == referenceRow ? 255u : 0u;
    });
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      // The text encoding begins with '#', which is enough to name the failing one.
      SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
      bool sentinel = false;
      CFEntityClass* c = parse(bytes, &sentinel);
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(sentinel);
      const TECQLParticleValues& v = *fQLParticleValues(c);
      EXPECT_EQ(v.flags, t.stored);
      EXPECT_EQ(v.alphaReference, 255);
      frReleaseEntityClass(c);
    }
  }
}

TEST_F(ParticleClassesTest, BlendsTruncateUnsignedBytesAndLeaveUnblendedValues) {
  for (EFEntityClassId id : {FENTCLASS_QLDEFAULTPARTICLESYSTEM, FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM}) {
    SCOPED_TRACE(id);
    CFEntityClass* a = frGetEntityClass(descriptor(id).nameCrc, 1);
    CFEntityClass* b = frGetEntityClass(descriptor(id).nameCrc, 1);
    CFEntityClass* out = frGetEntityClass(descriptor(id).nameCrc, 1);
    ASSERT_TRUE(a && b && out);
    TECQLParticleValues& x = *fQLParticleValues(a);
    TECQLParticleValues& y = *fQLParticleValues(b);
    TECQLParticleValues& z = *fQLParticleValues(out);
    // Half of 127 is 63.5, and the blend must give 63: it truncates and does not round.
    x.alphaReference = 127, y.alphaReference = 0;
    // Taken as signed, 200 would be -56 and the blend with 100 would give 22 instead of 150.
    x.colourVariation.base[0] = 200, y.colourVariation.base[0] = 100;  // above 127: read unsigned
    x.scale = 1.0f, y.scale = 3.0f;
    // For values that do not blend, the target starts with something neither source holds. A copy
    // from either one would therefore be noticed, as 1 or 2 in place of 3.
    x.loopSound = 1, y.loopSound = 2, z.loopSound = 3;
    x.swirl = 1, y.swirl = 1, z.swirl = 0;
    x.flags = 1, y.flags = 1, z.flags = 0;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.alphaReference, 63);
    EXPECT_EQ(z.colourVariation.base[0], 150);
    EXPECT_EQ(z.scale, 2.0f);
    EXPECT_EQ(z.loopSound, 3u);
    EXPECT_EQ(z.swirl, 0);
    EXPECT_EQ(z.flags, 0u);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
}

TEST_F(ParticleClassesTest, TexturesShareOneClientFixUpClearsTheNodesAndACopyTakesNoReference) {
  constexpr uint32_t kTexture = 0x7E47E400u;
  CFEntityClass* blocks[2];
  for (CFEntityClass*& c : blocks) {
    c = frGetEntityClass(descriptor(FENTCLASS_QLDEFAULTPARTICLESYSTEM).nameCrc, 1);
    ASSERT_NE(c, nullptr);
    // The name has to be in the block before registering, because that is what the client is found
    // by.
    reinterpret_cast<TECQLDefaultParticleSystemParameters*>(block(c))->base.texture.nameCrc = kTexture;
    c->RegisterResourceClients(world, 0x6100u, 0x6200u);
  }
  auto texture = [&](CFEntityClass* c) {
    return reinterpret_cast<TECQLDefaultParticleSystemParameters*>(block(c))->base.texture.client;
  };
  CFResourceClient* client = texture(blocks[0]);
  ASSERT_NE(client, nullptr);
  // Equal names lead to the same client object, and each registration adds one reference to it.
  EXPECT_EQ(texture(blocks[1]), client);
  EXPECT_EQ(client->type, FRESCLIENT_TEXTURE);
  EXPECT_EQ(client->refCount, 2);

  // Pass 1 leaves the node slots; pass 0 without a world clears both.
  TECQLParticleValues& v = *fQLParticleValues(blocks[0]);
  // Just a non-null address to recognise later. It does not point to a real node, so it may be
  // compared but not followed.
  CFWorldNode* const marker = reinterpret_cast<CFWorldNode*>(&v);
  v.startVolume.node = marker;
  v.impactDecals.node = marker;
  blocks[0]->PostLoadFixup(nullptr, 1);
  EXPECT_EQ(v.startVolume.node, marker);
  EXPECT_EQ(v.impactDecals.node, marker);
  blocks[0]->PostLoadFixup(nullptr, 0);
  EXPECT_EQ(v.startVolume.node, nullptr);
  EXPECT_EQ(v.impactDecals.node, nullptr);

  // A copy takes every value and no reference; once it registers, it shares the same client.
  v.soundMaxRange = 1234.0f;
  CFEntityClass* copy = blocks[0]->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  // Set after the replica was made, so the marker can reach the copy only through CopyEntityClass
  // below.
  v.startVolume.node = marker;
  copy->CopyEntityClass(blocks[0]);
  // The copy keeps a reference count of its own instead of taking over the source's, and the
  // client's count stays at 2 although the texture name was copied.
  EXPECT_EQ(copy->referenceCount, 1);
  EXPECT_EQ(client->refCount, 2);
  EXPECT_EQ(fQLParticleValues(copy)->startVolume.node, marker);
  // Clears the source's slot only; the copy has its own block and is not affected.
  v.startVolume.node = nullptr;
  EXPECT_EQ(fQLParticleValues(copy)->soundMaxRange, 1234.0f);
  EXPECT_EQ(reinterpret_cast<TECQLDefaultParticleSystemParameters*>(block(copy))->base.texture.nameCrc, kTexture);
  // Registering is what entitles the copy to the client. It raises the count to 3, which the
  // release below brings back to 2; without it that release would have no reference of its own to
  // give up.
  copy->RegisterResourceClients(world, 0x6100u, 0x6200u);
  EXPECT_EQ(texture(copy), client);
  EXPECT_EQ(client->refCount, 3);
  frReleaseEntityClass(copy);
  EXPECT_EQ(client->refCount, 2);

  frReleaseEntityClass(blocks[1]);
  EXPECT_EQ(client->refCount, 1);
  // This gives up the last reference, so the client is not looked at again afterwards.
  frReleaseEntityClass(blocks[0]);
}

TEST_F(ParticleClassesTest, TheActorClassRegistersItsTextureThenItsActor) {
  CFEntityClass* c = frGetEntityClass(descriptor(FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM).nameCrc, 1);
  ASSERT_NE(c, nullptr);
  auto& p = *reinterpret_cast<TECQLDefaultActorParticleSystemParameters*>(block(c));
  // The actor class nests the plain particle values one level deeper, with the actor beside them,
  // hence base.base for the texture and base.actor for the actor.
  p.base.base.texture.nameCrc = 0x7E47E401u;
  p.base.actor.nameCrc = 0xAC70A001u;
  c->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(p.base.base.texture.client, nullptr);
  ASSERT_NE(p.base.actor.client, nullptr);
  EXPECT_EQ(p.base.base.texture.client->type, FRESCLIENT_TEXTURE);
  EXPECT_EQ(p.base.actor.client->type, FRESCLIENT_ACTOR);
  // Unregistering must also null the pointers, so that the release that follows finds no client
  // left to give up.
  c->UnregisterResourceClients();
  EXPECT_EQ(p.base.base.texture.client, nullptr);
  EXPECT_EQ(p.base.actor.client, nullptr);
  frReleaseEntityClass(c);
}

TEST_F(ParticleClassesTest, ARecordCutShortReadsZeroForWhatIsMissingAndSaysSoOnce) {
  const TFEntityClassDescriptor& d = descriptor(FENTCLASS_QLDEFAULTPARTICLESYSTEM);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    tools::WorldScriptWriter w;
    // The header promises 90 tokens, which is the proper count for this class, so the record is
    // accepted and the shortage appears only while its values are read.
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 90);
    w.hex8(0x7E47E400u).integer(2).integer(1).integer(4);  // four values of ninety, then the script ends
    const std::vector<uint8_t> bytes = binary ? w.binary() : w.text();
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    const auto& p = *reinterpret_cast<const TECQLDefaultParticleSystemParameters*>(block(c));
    EXPECT_EQ(p.base.texture.nameCrc, 0x7E47E400u);
    // The fourth token written. The first two belong to the texture, its name and location, and
    // frameRate is already past the end.
    EXPECT_EQ(p.base.frameCount, 4);
    EXPECT_EQ(p.base.frameRate, 0.0f);
    // A fresh instance has 3000 here and 1 for keepSwirlRadius. Zeros in both show that a missing
    // value overwrites the default instead of leaving it.
    EXPECT_EQ(p.ql.soundMaxRange, 0.0f);
    EXPECT_EQ(p.ql.keepSwirlRadius, 0);
    // One line for the record, however many values it lacks.
    size_t lines = 0;
    // Continuing at at + 1 steps past the match just counted; searching from at again would find
    // the same one forever.
    for (size_t at = log.find("cut short"); at != std::string::npos; at = log.find("cut short", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
    // The parser is marked as failed even though it returned an instance, so a non-null result
    // alone does not mean the record was complete. The instance still has to be released.
    EXPECT_TRUE(s.parser.fFailed());
    frReleaseEntityClass(c);
  }
}
