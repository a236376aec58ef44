// The mechanism classes: their ancestors, the windmill's own defaults of
// inherited values beside the hit charger's, the hit charger's bit-reversed
// mask, the fixed fourth 1.0 of the vectors, and action lists that copies
// replicate and that are freed once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/PropTypes.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_world_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/CFWorldFileParser.h"

namespace {
// Writes a mechanism class's parameter block as a world record, parses that record back and checks
// what the new instance holds. The starting blocks come from the shared instances in
// fGlobalEntityClasses, which are copied before a test changes a value, so later tests still see
// the defaults. parse() does the round trip, and its result belongs to the caller, who ends it
// with frReleaseEntityClass. Copies are made in two steps, ReplicateEntityClass and then
// CopyEntityClass, and are released separately from their source.
struct MechanismClassesTest : GameWorldTest {
  /// The record of d holding block, with its action lists given one entry each.
  CFEntityClass* parse(const TFEntityClassDescriptor& d, const uint8_t* block, int lists) {
    tools::WorldScriptWriter w;
    // One entry serves every list of the record. The lists in `given` hold its address, so it must
    // stay alive until the record is written.
    const tools::WorldScriptWriter entry = tools::worldNestedActionList(1);
    std::vector<tools::WorldClassActionList> given(size_t(lists), tools::WorldClassActionList{1, &entry});
    tools::writeEntityClassRecordOf(w, d, 1, block, given);
    // The bytes go into the fixture, so they outlast both the parser and this call.
    script = w.text();
    ScriptParser s(script);
    CFEntityClass* c = nullptr;
    const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    // This failure does not stop the test, so callers still have to check the result for null.
    EXPECT_EQ(s.parser.errors, 0) << log;
    return c;
  }
  std::vector<uint8_t> script;
};
}  // namespace

TEST_F(MechanismClassesTest, AncestorsOfEachClass) {
  struct Case {
    EFEntityClassId id;
    std::vector<EFEntityClassId> ancestors;
  };
  const Case cases[] = {
      {285, {334, 64}}, {326, {334, 64}}, {357, {326, 334, 64}},
      {257, {357, 326, 334, 64}}, {101, {357, 326, 334, 64}}, {321, {334, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const CFEntityClass* instance = fGlobalEntityClasses[c.id];
    ASSERT_NE(instance, nullptr);
    // The count over the whole table catches an ancestor too many, and the loop after it catches a
    // missing one. Class 257 must count exactly 4, so a class that named itself as its parent
    // would give 5 and fail.
    int known = 0;
    for (int id = 0; id < fGameEntityClassTable().count; ++id)
      known += instance->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(instance->HasParentClass(a)) << a;
  }
}

TEST_F(MechanismClassesTest, AWindmillGetsItsOwnDefaultsAHitChargerKeepsTheMoversAndItsMaskPassesKindSix) {
  TECWindmillParameters* w = fWindmillSettings(fGlobalEntityClasses[FENTCLASS_WINDMILL]);
  ASSERT_NE(w, nullptr);
  // The method, the decay rate and the spring-back flag are inherited fields, yet they differ by
  // class: the windmill starts with 4, 0.05 and 1, the hit charger below with 0, 1.0 and 0.
  EXPECT_EQ(w->generator.mover.m_nOperationMethod, 4);
  EXPECT_EQ(w->generator.mover.m_bSpringBack, 1);
  EXPECT_FLOAT_EQ(w->generator.mover.m_fReturnAcceleration, 0.005f);
  EXPECT_FLOAT_EQ(w->generator.mover.m_fReturnMaxSpeed, 0.25f);
  EXPECT_FLOAT_EQ(w->generator.m_fPowerDecayRate, 0.05f);
  EXPECT_FLOAT_EQ(w->generator.m_fPowerPerInput, 0.03f);
  EXPECT_FLOAT_EQ(w->m_fMaxSpin, 0.5f);
  TECHitChargerParameters* h = fHitChargerSettings(fGlobalEntityClasses[FENTCLASS_HITCHARGER]);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->generator.mover.m_nOperationMethod, 0);
  EXPECT_EQ(h->generator.mover.m_bSpringBack, 0);
  EXPECT_FLOAT_EQ(h->generator.m_fPowerDecayRate, 1.0f);
  EXPECT_FLOAT_EQ(h->generator.mover.m_fMovementScale, 0.02f);
  EXPECT_FLOAT_EQ(h->generator.mover.m_fOperateDistance, 51.05f);
  // Both blocks contain a generator, but the accessor goes by class and answers null for an
  // instance of the other one.
  EXPECT_EQ(fWindmillSettings(fGlobalEntityClasses[FENTCLASS_HITCHARGER]), nullptr);

  // A charger written with 0x00000040 charges from the blow alone.
  TECHitChargerParameters mask = *h;
  mask.m_uChargeHitMask = fBitSwap32(0x00000040u);  // as stored: the record gets 0x00000040
  CFEntityClass* c = parse(fHitChargerDescriptor, reinterpret_cast<const uint8_t*>(&mask), 0);
  ASSERT_NE(c, nullptr);
  const uint32_t stored = fHitChargerSettings(c)->m_uChargeHitMask;
  // All 32 kinds are tried, so a mask with one bit too many fails as surely as one with the wrong
  // bit.
  for (int kind = 0; kind < 32; ++kind)
    EXPECT_EQ(gHitMaskPasses(stored, EQMVHitType(kind)), kind == QMVHIT_BLOW) << kind;
  // A windmill whose record sets no method of its own still reads the one written, here its default 4.
  CFEntityClass* mill = parse(fWindmillDescriptor, reinterpret_cast<const uint8_t*>(w), 0);
  ASSERT_NE(mill, nullptr);
  EXPECT_EQ(fWindmillSettings(mill)->generator.mover.m_nOperationMethod, 4);
  // Only the two parsed instances are released; w and h point into shared defaults.
  frReleaseEntityClass(mill);
  frReleaseEntityClass(c);
}

TEST_F(MechanismClassesTest, TheFourthOneOfAVectorIsNeverRead) {
  // A copy of the block, so the offsets set below never reach the shared instance.
  TECMotionControlledObjectParameters m = *fMotionControlledObjectSettings(fGlobalEntityClasses[285]);
  m.m_vTranslationOffset[0] = 10.0f;
  m.m_vTranslationOffset[1] = 20.0f;
  m.m_vTranslationOffset[2] = 30.0f;
  m.m_vTranslationOffset[3] = 7.0f;  // not written: the record has three floats
  CFEntityClass* c = parse(fMotionControlledObjectDescriptor, reinterpret_cast<const uint8_t*>(&m), 1);
  ASSERT_NE(c, nullptr);
  TECMotionControlledObjectParameters* p = fMotionControlledObjectSettings(c);
  EXPECT_EQ(p->m_vTranslationOffset[2], 30.0f);
  // The block said 7.0 here. Reading back 1.0 shows that the fourth component is filled in by the
  // class and not taken from the record.
  EXPECT_EQ(p->m_vTranslationOffset[3], 1.0f);
  EXPECT_EQ(p->m_vRotationAngles[3], 1.0f);
  CFEntityClass* copy = c->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  // The copy must bring over the parsed offset, 20.0 in the second place, and still end in 1.0.
  copy->CopyEntityClass(c);
  EXPECT_EQ(fMotionControlledObjectSettings(copy)->m_vTranslationOffset[1], 20.0f);
  EXPECT_EQ(fMotionControlledObjectSettings(copy)->m_vTranslationOffset[3], 1.0f);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(c);
}

TEST_F(MechanismClassesTest, ActionListsAreReplicatedOnCopyAndFreedOnce) {
  struct Case {
    const TFEntityClassDescriptor* d;
    std::vector<size_t> lists;  // offsets in the block
  };
  using O = TECObjectMoverParameters;
  // The generator's block begins with the mover's, so the three mover offsets are valid in both,
  // and the generator adds a fourth list of its own.
  const Case cases[] = {
      {&fMotionControlledObjectDescriptor, {offsetof(TECMotionControlledObjectParameters, m_pLockedActions)}},
      {&fObjectMoverDescriptor,
       {offsetof(O, m_pStartActions), offsetof(O, m_pStopActions), offsetof(O, m_pCompletionActions)}},
      {&fPowerGeneratorDescriptor,
       {offsetof(O, m_pStartActions), offsetof(O, m_pStopActions), offsetof(O, m_pCompletionActions),
        offsetof(TECPowerGeneratorParameters, m_pFullPowerActions)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.d->name);
    const CFEntityClass* defaults = fGlobalEntityClasses[k.d->id];
    // The number of lists given must match the offsets of the case, as each of those pointers is
    // expected to be set after parsing.
    CFEntityClass* c = parse(*k.d, static_cast<const CECDescribedEntityClass*>(defaults)->Parameters(),
                             int(k.lists.size()));
    ASSERT_NE(c, nullptr);
    CFEntityClass* copy = c->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    copy->CopyEntityClass(c);
    uint8_t* a = static_cast<CECDescribedEntityClass*>(c)->Parameters();
    uint8_t* b = static_cast<CECDescribedEntityClass*>(copy)->Parameters();
    for (size_t offset : k.lists) {
      CFActionListEntry* mine = *reinterpret_cast<CFActionListEntry**>(a + offset);
      CFActionListEntry* theirs = *reinterpret_cast<CFActionListEntry**>(b + offset);
      EXPECT_NE(mine, nullptr);
      EXPECT_NE(theirs, nullptr);
      // Different heads show that the copy has entries of its own; a shared head would be freed by
      // both instances.
      EXPECT_NE(mine, theirs);
    }
    // The copy goes first, so the original's lists are freed after their replicas are already
    // gone.
    frReleaseEntityClass(copy);
    // FreeData empties the instance without destroying it, so `a` can still be read to see that
    // each list pointer is null. The release that follows then finds no list left to free.
    c->FreeData();
    for (size_t offset : k.lists) EXPECT_EQ(*reinterpret_cast<CFActionListEntry**>(a + offset), nullptr);
    frReleaseEntityClass(c);  // a second free would be caught by the sanitizer
  }
}
