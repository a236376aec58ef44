// The projectile classes: their ancestors, the stored flag word of the default
// file value, how many values each record holds, and the fixed fourth 1.0 of
// the two vectors, which a record never gives and a copy keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/entityclasses/props/CECEnemyAttachment.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_world_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/CFWorldFileParser.h"

namespace {
/// The numbered values of a record of d, parents first.
int recordValues(const TFEntityClassDescriptor* d) {
  int n = 0;
  // Each descriptor lists its own values and points to its parent, so the walk adds the inherited
  // levels until the parent is null. A row can hold several numbers, such as a vector's three
  // floats, so tokens are summed and not rows.
  for (; d; d = d->parent)
    for (int i = 0; i < d->values.count; ++i) n += fValueTokenCount(d->values.values[i]);
  return n;
}

struct ProjectileClassesTest : GameWorldTest {
  // Writes block as a record of the given class under id 1 and reads it back through a parser
  // expecting id 1. A parse error fails the test without stopping it, so callers assert that the
  // result is not null. The class returned is theirs to release.
  CFEntityClass* parse(const TFEntityClassDescriptor& d, const uint8_t* block) {
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, d, 1, block, {});
    script = w.text();
    ScriptParser s(script);
    CFEntityClass* c = nullptr;
    const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0) << log;
    return c;
  }
  // Keeps the record's bytes beyond the parser, which is local to parse; the next call overwrites
  // them.
  std::vector<uint8_t> script;
};
}  // namespace

TEST_F(ProjectileClassesTest, AncestorsAndRecordLengths) {
  struct Case {
    const TFEntityClassDescriptor* d;
    std::vector<EFEntityClassId> ancestors;
    int values;
  };
  const Case cases[] = {
      {&fProjectileDescriptor, {334, 64}, 74},
      {&fRooftopProjectileDescriptor, {228, 334, 64}, 75},
      {&fEnemyAttachmentDescriptor, {334, 64}, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d->name);
    const CFEntityClass* instance = fGlobalEntityClasses[c.d->id];
    ASSERT_NE(instance, nullptr);
    // Counting over the whole table catches an ancestor too many, which a look at the expected
    // ones would miss. A class is not its own ancestor: the rooftop projectile counts 3, not 4.
    int known = 0;
    for (int id = 0; id < fGameEntityClassTable().count; ++id)
      known += instance->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(instance->HasParentClass(a)) << a;
    EXPECT_EQ(recordValues(c.d), c.values);
  }
}

TEST_F(ProjectileClassesTest, TheDefaultFlagsAreStoredReversedAndAStoredWordReadsBack) {
  const TECProjectileParameters* defaults = fProjectileSettings(fGlobalEntityClasses[FENTCLASS_PROJECTILE]);
  ASSERT_NE(defaults, nullptr);
  // The file's bits are mirrored in the 32-bit word: 14 has bits 1, 2 and 3 set, which land on 30,
  // 29 and 28.
  EXPECT_EQ(defaults->ProjectileFlags, 0x70000000u);  // file value 14: reflectable, index 2, destroyed on hit
  EXPECT_FLOAT_EQ(defaults->LaunchVelocity[2], 10.0f);
  EXPECT_FLOAT_EQ(defaults->Lifetime, 5.0f);
  EXPECT_EQ(defaults->PoolSize, 1);
  EXPECT_FLOAT_EQ(defaults->SoundFarRange, 3000.0f);
  // Copied by value, because defaults points into the shared global instance, which must keep its
  // values.
  TECProjectileParameters p = *defaults;
  p.ProjectileFlags = PROJECTILEFLAG_DESTROYONHIT | PROJECTILEFLAG_HIDDEN;
  p.ProjectileType = 8;
  CFEntityClass* c = parse(fProjectileDescriptor, reinterpret_cast<const uint8_t*>(&p));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(fProjectileSettings(c)->ProjectileFlags, PROJECTILEFLAG_DESTROYONHIT | PROJECTILEFLAG_HIDDEN);
  EXPECT_EQ(fProjectileSettings(c)->ProjectileType, 8);
  frReleaseEntityClass(c);
}

TEST_F(ProjectileClassesTest, TheFourthOneOfBothVectorsIsNeverReadAndCopiesKeepIt) {
  // The cast needs the projectile part to stand first in the rooftop block, so that one address
  // serves both.
  TECRooftopProjectileParameters r =
      *reinterpret_cast<TECRooftopProjectileParameters*>(fProjectileSettings(fGlobalEntityClasses[218]));
  r.projectile.LaunchVelocity[0] = 5.0f;
  r.projectile.LaunchVelocity[3] = 7.0f;  // not written: the record has three floats
  r.projectile.AttachOffset[2] = 9.0f;
  r.projectile.AttachOffset[3] = 7.0f;
  CFEntityClass* c = parse(fRooftopProjectileDescriptor, reinterpret_cast<const uint8_t*>(&r));
  ASSERT_NE(c, nullptr);
  TECProjectileParameters* p = fProjectileSettings(c);
  EXPECT_EQ(p->LaunchVelocity[0], 5.0f);
  // The 7.0 put in the source block would show here if a fourth float were written and read; 1.0
  // is what the new class held already.
  EXPECT_EQ(p->LaunchVelocity[3], 1.0f);
  EXPECT_EQ(p->AttachOffset[2], 9.0f);
  EXPECT_EQ(p->AttachOffset[3], 1.0f);
  CFEntityClass* copy = c->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(c);
  EXPECT_EQ(fProjectileSettings(copy)->LaunchVelocity[0], 5.0f);
  EXPECT_EQ(fProjectileSettings(copy)->LaunchVelocity[3], 1.0f);
  EXPECT_EQ(fProjectileSettings(copy)->AttachOffset[2], 9.0f);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(c);
}
