// The decal-system and scorch classes: heads and parents, every field read
// back in both encodings, their defaults, the 16-bit slot count, and blends
// that move the vectors' three components and leave the fourth alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Written as one more integer straight after a record. Reading it back next shows that the parser
// took exactly the record's values: with one too few or too many taken, something else would come
// out. The top bit is clear, so the number fits a signed int32_t.
constexpr int32_t kSentinel = 0x7EADBEEF;

using Rows = std::vector<TFValueDescriptor>;

// Reaches a class by its id through the game's own table. block() casts without a runtime check,
// so it may be given nothing but an instance of a described class. An instance from fresh() is the
// caller's to give back with frReleaseEntityClass.
struct DecalClassesTest : GameResourceClassTest {
  static const TFEntityClassDescriptor& descriptor(EFEntityClassId id) { return *fGameEntityClassTable().factories[id]; }
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
  CFEntityClass* fresh(EFEntityClassId id) { return frGetEntityClass(descriptor(id).nameCrc, 1); }
};
}  // namespace

TEST_F(DecalClassesTest, HeadsParentsAndEveryFieldInBothEncodings) {
  struct TClass {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    uint32_t signature;
    int values;
    bool ofAdvanced;
  };
  // The ids stand as plain numbers, so an enumeration or table that shifted fails the d.id check
  // instead of moving along with it.
  const TClass classes[] = {
      {172, "Decal System Advanced", "CDecalSystemAdvanced", 0x614E4B23u, 15, false},
      {100, "Decal System Very Advanced", "CDecalSystemVeryAdvanced", 0xA0C7A1D2u, 29, true},
      {239, "Scorch Effect", "CFxScorch", 0x1624224Eu, 11, false},
  };
  for (const TClass& c : classes) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    EXPECT_EQ(d.nodeClassCrc, bkStringCRC(c.nodeClass, 0));
    EXPECT_EQ(d.signature, c.signature);
    const Rows rows = tools::worldEntityClassRows(d);
    int values = 0;
    // Values are counted in tokens, not rows: the slot-count test below writes a vector as three
    // numbers and a resource as two, so a class has fewer rows than values.
    for (const TFValueDescriptor& v : rows) values += fValueTokenCount(v);
    EXPECT_EQ(values, c.values);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->HasParentClass(FENTCLASS_DECALSYSTEMADVANCED), c.ofAdvanced);
    // A class does not count as its own parent, so code that wants "this class or a child of it"
    // must test both.
    EXPECT_FALSE(shared->HasParentClass(c.id));
    // The advanced accessor takes the advanced class and its child and gives null for the scorch;
    // the very advanced accessor takes the child alone. Callers can therefore use a null result as
    // the kind check.
    EXPECT_EQ(fDecalSystemAdvancedParameters(shared) != nullptr, c.id != FENTCLASS_SCORCHEFFECT);
    EXPECT_EQ(fDecalSystemVeryAdvancedParameters(shared) != nullptr, c.id == FENTCLASS_DECALSYSTEMVERYADVANCED);
    // The callback compares an instance that was read back from a written record. expectField is
    // given just the block, the row, c.id and the row index to judge by, so the id passed here has
    // to match the one readBackEveryWay gets.
    readBackEveryWay(d, c.id, c.id, [&](CFEntityClass* instance) {
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], c.id, int(i));
    });
  }
}

TEST_F(DecalClassesTest, DefaultsOfAFreshInstance) {
  CFEntityClass* very = fresh(FENTCLASS_DECALSYSTEMVERYADVANCED);
  CFEntityClass* scorch = fresh(FENTCLASS_SCORCHEFFECT);
  ASSERT_TRUE(very && scorch);
  const TECDecalSystemVeryAdvancedParameters& v = *fDecalSystemVeryAdvancedParameters(very);
  EXPECT_EQ(v.base.texture.location, 4);
  EXPECT_EQ(v.base.slotCount, 32);
  EXPECT_EQ(v.base.alternateSpeedUp, 2.0f);
  EXPECT_EQ(v.base.alternateSize, 1.5f);
  // A vector is three numbers in a record, so the fourth component can't be read from one. It has
  // to come out of the defaults as 1, which is why the loop runs to 4 and not 3.
  const float offset[4] = {2.0f, 0.0f, 2.0f, 1.0f};
  const float jitter[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(v.base.shadowOffset[k], offset[k]);
    EXPECT_EQ(v.jitter[k], jitter[k]);
  }
  EXPECT_EQ(v.fadeStart, 1.0f);
  EXPECT_EQ(v.minInterval, 0.5f);
  EXPECT_EQ(v.maxInterval, 0.5f);
  EXPECT_EQ(v.trailKind, 2);
  // This accessor returns a reference where the decal ones return pointers: for a class of another
  // kind it gives the default block, not null.
  const TECScorchEffectParameters& s = fScorchEffectParameters(scorch);
  EXPECT_EQ(s.texture.nameCrc, 0xF448574Du);
  EXPECT_EQ(s.texture.location, 4);
  EXPECT_EQ(s.width, 20.0f);
  EXPECT_EQ(s.minSpacing, 100.0f);
  EXPECT_EQ(s.maxGap, 500.0f);
  EXPECT_EQ(s.textureLength, 500.0f);
  EXPECT_EQ(s.burntGrey, 0);
  EXPECT_EQ(s.freshGrey, 127);
  EXPECT_EQ(s.burntAlpha, 64);
  EXPECT_EQ(s.freshAlpha, 127);
  EXPECT_EQ(s.fadeRate, 0.3f);
  // Any other class reads as the defaults.
  EXPECT_EQ(fScorchEffectParameters(very).texture.nameCrc, 0xF448574Du);
  frReleaseEntityClass(very);
  frReleaseEntityClass(scorch);
}

TEST_F(DecalClassesTest, TheSlotCountKeepsSixteenBitsUnsigned) {
  const TFEntityClassDescriptor& d = descriptor(FENTCLASS_DECALSYSTEMADVANCED);
  const Rows rows = tools::worldEntityClassRows(d);
  int slotRow = -1;
  // The row is found by its offset in the struct, so reordering the descriptor's rows does not
  // break the test. Without a match no row would carry the tested number, hence the assertion
  // after the loop.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].offset == offsetof(TECDecalSystemAdvancedParameters, slotCount)) slotRow = int(i);
  ASSERT_GE(slotRow, 0);
  // Past 32767 it is kept, up to 65535; past that or below 0 it refuses the record.
  struct TCase {
    int32_t written;
    bool kept;
  };
  // Kept in a signed 16-bit field, 40000 would turn into -25536. Cut down to 16 bits without a
  // range check, 65536 would become 0 and -1 would become 65535, both of which look like valid
  // counts.
  for (const TCase& t : {TCase{40000, true}, TCase{65535, true}, TCase{65536, false}, TCase{-1, false}}) {
    SCOPED_TRACE(t.written);
    tools::WorldScriptWriter w;
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 15);
    for (size_t i = 0; i < rows.size(); ++i) {
      // What is written here must add up to the 15 values declared in the head: one token for a
      // float or whole number, three for a vector, two for a resource. A new row kind of another
      // width needs its own case.
      switch (rows[i].kind) {
        case FVALUE_FLOAT: w.real(0.0f); break;
        case FVALUE_VECTOR3: w.real(0.0f).real(0.0f).real(0.0f); break;
        case FVALUE_RESOURCE: w.hex8(0).integer(4); break;
        default: w.integer(int(i) == slotRow ? t.written : 0); break;
      }
    }
    w.integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      ScriptParser s(bytes);
      CFEntityClass* c = nullptr;
      LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
      // A refused record still yields an instance, so both outcomes end in the same release. After
      // a refusal the parser is in its failed state, so the sentinel is read for the kept counts
      // alone.
      ASSERT_NE(c, nullptr);
      if (t.kept) {
        EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
        EXPECT_EQ(fDecalSystemAdvancedParameters(c)->slotCount, t.written);
      } else {
        EXPECT_TRUE(s.parser.fFailed());
        EXPECT_EQ(std::string(s.parser.fNumberFault()),
                  "\"" + std::to_string(t.written) + "\" where a whole number of 0 to 65535 belongs");
      }
      frReleaseEntityClass(c);
    }
  }
}

TEST_F(DecalClassesTest, BlendsMoveTheTriplesAsVectorsAndTheChildBlendsItsParentsValuesAlike) {
  CFEntityClass* a = fresh(FENTCLASS_DECALSYSTEMVERYADVANCED);
  CFEntityClass* b = fresh(FENTCLASS_DECALSYSTEMVERYADVANCED);
  CFEntityClass* out = fresh(FENTCLASS_DECALSYSTEMVERYADVANCED);
  CFEntityClass* pa = fresh(FENTCLASS_DECALSYSTEMADVANCED);
  CFEntityClass* pb = fresh(FENTCLASS_DECALSYSTEMADVANCED);
  CFEntityClass* pout = fresh(FENTCLASS_DECALSYSTEMADVANCED);
  ASSERT_TRUE(a && b && out && pa && pb && pout);
  TECDecalSystemVeryAdvancedParameters& x = *fDecalSystemVeryAdvancedParameters(a);
  TECDecalSystemVeryAdvancedParameters& y = *fDecalSystemVeryAdvancedParameters(b);
  TECDecalSystemVeryAdvancedParameters& z = *fDecalSystemVeryAdvancedParameters(out);
  // Makes the two ends of a blend, k = 0 and k = 1, whose midpoints are exact. Cells 10 and 50
  // give 30. Texels 200 and 100 give 150, while a signed byte would read 200 as -56 and give 22.
  // Slot counts 60000 and 10000 give 35000, while a signed 16-bit read would give 2232.
  auto fill = [](TECDecalSystemAdvancedParameters& p, int k) {
    p.cells = uint8_t(10 + 40 * k);
    p.cellTexels = uint8_t(200 - 100 * k);  // above 127: read unsigned
    p.cellTime = 1.0f + 4.0f * float(k);
    p.endMode = k;
    p.slotCount = uint16_t(60000 - 50000 * k);
    p.size = 10.0f * float(k + 1);
    p.blendStyle = 1 + 2 * k;
    for (int c = 0; c < 3; ++c) p.shadowOffset[c] = float(c + 8 * k);
    p.shadowOffset[3] = 5.0f + float(k);  // a fourth that a blend must not touch
    p.randomAngle = k;
    p.alternateSpeedUp = 2.0f + 2.0f * float(k);
    p.alternateSize = 1.0f + float(k);
  };
  fill(x.base, 0), fill(y.base, 1), fill(*fDecalSystemAdvancedParameters(pa), 0),
      fill(*fDecalSystemAdvancedParameters(pb), 1);
  z.base.shadowOffset[3] = 1.0f;
  fDecalSystemAdvancedParameters(pout)->shadowOffset[3] = 1.0f;
  // Neither end holds 7 in these fields and no midpoint comes to 7, so finding it afterwards shows
  // that the blend left the output's own modes and switches alone.
  z.base.endMode = fDecalSystemAdvancedParameters(pout)->endMode = 7;
  z.base.blendStyle = fDecalSystemAdvancedParameters(pout)->blendStyle = 7;
  z.base.randomAngle = fDecalSystemAdvancedParameters(pout)->randomAngle = 7;
  // Halfway between 0 and 4, 8, 12 lies 2, 4, 6. Both ends get 9 as their fourth component, so a
  // blend over all four would give 9, while the output has to keep its default of 1.
  for (int c = 0; c < 3; ++c) x.jitter[c] = 0.0f, y.jitter[c] = 4.0f * float(c + 1);
  x.jitter[3] = 9.0f, y.jitter[3] = 9.0f;
  x.growth = 0.0f, y.growth = 2.0f;
  x.fixedDecals = 0, y.fixedDecals = 1, z.fixedDecals = 0;
  x.trailKind = 0, y.trailKind = 1, z.trailKind = 2;
  out->BlendValues(a, b, 0.5f);
  pout->BlendValues(pa, pb, 0.5f);
  const TECDecalSystemAdvancedParameters& parent = *fDecalSystemAdvancedParameters(pout);
  EXPECT_EQ(z.base.cells, 30);
  EXPECT_EQ(z.base.cellTexels, 150);
  EXPECT_EQ(z.base.cellTime, 3.0f);
  EXPECT_EQ(z.base.slotCount, 35000);
  EXPECT_EQ(z.base.size, 15.0f);
  EXPECT_EQ(z.base.endMode, 7);
  EXPECT_EQ(z.base.blendStyle, 7);
  EXPECT_EQ(z.base.randomAngle, 7);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(z.base.shadowOffset[c], float(c) + 4.0f);
  EXPECT_EQ(z.base.shadowOffset[3], 1.0f);
  EXPECT_EQ(z.base.alternateSpeedUp, 3.0f);
  EXPECT_EQ(z.base.alternateSize, 1.5f);
  // The child's blend of its parent's values gives what the parent's own blend gives.
  EXPECT_EQ(z.base.cells, parent.cells);
  EXPECT_EQ(z.base.cellTexels, parent.cellTexels);
  EXPECT_EQ(z.base.cellTime, parent.cellTime);
  EXPECT_EQ(z.base.endMode, parent.endMode);
  EXPECT_EQ(z.base.slotCount, parent.slotCount);
  EXPECT_EQ(z.base.size, parent.size);
  EXPECT_EQ(z.base.blendStyle, parent.blendStyle);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(z.base.shadowOffset[c], parent.shadowOffset[c]);
  EXPECT_EQ(z.base.randomAngle, parent.randomAngle);
  EXPECT_EQ(z.base.alternateSpeedUp, parent.alternateSpeedUp);
  EXPECT_EQ(z.base.alternateSize, parent.alternateSize);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(z.jitter[c], 2.0f * float(c + 1));
  EXPECT_EQ(z.jitter[3], 1.0f);
  EXPECT_EQ(z.growth, 1.0f);
  EXPECT_EQ(z.fixedDecals, 0);
  EXPECT_EQ(z.trailKind, 2);
  for (CFEntityClass* c : {a, b, out, pa, pb, pout}) frReleaseEntityClass(c);
}
