// The variable text overlay classes: their parents and defaults, the info
// class's own variable, and a record of no values keeping every default.
#include <gtest/gtest.h>

#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"

namespace {
// The caller has to pair T with the class id, since nothing checks the cast.
template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
// Adds up the rows of the class and of each parent, as a record lists them all. For 355 that is
// the set's 28 and 8 of its own, 36; a null descriptor gives 0.
int valueCount(const TFEntityClassDescriptor* d) {
  int n = 0;
  for (; d; d = d->parent) n += d->values.count;
  return n;
}
using VariableTextOverlayClassTest = GameClassTableTest;
}  // namespace

TEST_F(VariableTextOverlayClassTest, ParentsValueCountsAndDefaults) {
  struct Family {
    EFEntityClassId id;
    std::vector<EFEntityClassId> ancestors;
    int values;
    // The default variable is 0 except in 234, which replaces it with 70.
    int32_t variable;
  } families[] = {{355, {88}, 36, 0},      {59, {355, 88}, 38, 0}, {340, {355, 88}, 38, 0},
                  {97, {355, 88}, 38, 0},  {234, {88}, 30, 70},    {217, {88}, 31, 0}};
  for (const Family& f : families) {
    SCOPED_TRACE(f.id);
    CFEntityClass* c = fGlobalEntityClasses[f.id];
    ASSERT_NE(c, nullptr);
    for (EFEntityClassId a : f.ancestors) EXPECT_TRUE(c->HasParentClass(a));
    // The counts include the inherited rows, so a value added to the set's table changes the
    // expected number in every family here.
    EXPECT_EQ(valueCount(static_cast<CECDescribedEntityClass*>(c)->descriptor), f.values);
    const TECVariableOverlaySetParameters* s = fVariableOverlaySettings(c);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->variable, f.variable);
    EXPECT_EQ(s->displayTime, 10.0f) << "the set's defaults first";
  }
  EXPECT_EQ(params<TECVariableDualStringOverlayParameters>(fGlobalEntityClasses[59])->crossFadeTime, 0.5f);
  const auto* info = params<TECVariableInfoOverlayParameters>(fGlobalEntityClasses[234]);
  EXPECT_EQ(info->text.crc, 0xCD5C89E4u);
  EXPECT_EQ(info->unused, 7.5f);
}

TEST_F(VariableTextOverlayClassTest, AnInfoRecordOfNoValuesKeepsVariableSeventyAndItsTextNode) {
  tools::WorldScriptWriter w;
  // Mode 0: the shared class, no values parsed.
  w.entityClass(fVariableInfoOverlayDescriptor.name, 0, fVariableInfoOverlayDescriptor.nodeClassCrc,
                fVariableInfoOverlayDescriptor.signature, 0);
  // With no values in the record, this is the very next thing the parser should meet.
  w.integer(77);
  ScriptParser s(w.text());
  CFEntityClass* c = nullptr;
  LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(s.parser.fGetNextInt(), 77);
  EXPECT_EQ(c->classId, 234);
  EXPECT_TRUE(c->flags & FENTCLASS_SHARED);
  auto* p = params<TECVariableInfoOverlayParameters>(c);
  // Nothing was parsed into the block, so 70 can only be the class's own default, put there when
  // the class was made.
  EXPECT_EQ(p->set.variable, 70);
  EXPECT_EQ(p->text.crc, 0xCD5C89E4u);
  frReleaseEntityClass(c);
}

TEST_F(VariableTextOverlayClassTest, AHudStringRecordKeepsASlotOutsideTheSlotsAsItIs) {
  tools::WorldScriptWriter w;
  const TFEntityClassDescriptor& d = fVariableStringHUDOverlayDescriptor;
  // 38 values: 36 from the loop and the two integers written after it. The three places must
  // change together.
  w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 38);
  for (int position = 1; position <= 36; ++position) {
    // The inherited rows come first. Positions 1 to 28 use the set's table and 29 to 36 the string
    // table, so position 29 is its row 0.
    const TFValueDescriptor& row = position <= 28 ? fVariableOverlaySetValues[position - 1]
                                                  : fVariableStringOverlayValues[position - 29];
    // Two positions carry a value to recognise later: 1 holds the variable, 78, and 29 the text
    // node's CRC, 0x1234. The rest are 0.
    if (row.kind == FVALUE_FLOAT) w.real(0.0f);
    else if (row.kind == FVALUE_NODE || row.kind == FVALUE_HEX8) w.hex8(position == 29 ? 0x1234u : 0u);
    else w.integer(position == 1 ? 78 : 0);
  }
  // The class's own two values close the record in table order: the objective slot, then whether
  // it is enabled.
  w.integer(-1);
  w.integer(1);
  w.integer(77);
  ScriptParser s(w.text());
  CFEntityClass* c = nullptr;
  LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(s.parser.fGetNextInt(), 77) << "exactly the record's values";
  auto* p = params<TECVariableStringHUDOverlayParameters>(c);
  EXPECT_EQ(p->string.set.variable, 78);
  EXPECT_EQ(p->string.text.crc, 0x1234u);
  // Parsing neither clamps nor refuses the slot, so code that uses it as an index cannot count on
  // its range.
  EXPECT_EQ(p->objectiveSlot, -1);
  EXPECT_EQ(p->slotEnabled, 1);
  frReleaseEntityClass(c);
}
