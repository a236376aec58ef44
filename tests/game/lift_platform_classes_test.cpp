// The lift, crumbling, temporary and motion-vector platform classes: their
// value counts and ancestors, their defaults, and the fixed fourth 1.0 after
// the motion vector and the angles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_world_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/CFWorldFileParser.h"

namespace {
// Checks the platform classes through their descriptors, through the shared default instances that
// fGlobalEntityClasses holds by class id, and through a record written and parsed back. valueCount
// climbs the parent chain and adds up the tokens of each descriptor's values, so inherited values
// count in every subclass. The settings getters give access to an instance's parameter block,
// which is where the defaults and the parsed values are compared.
int valueCount(const TFEntityClassDescriptor* d) {
  int n = 0;
  for (; d; d = d->parent)
    for (int i = 0; i < d->values.count; ++i) n += fValueTokenCount(d->values.values[i]);
  return n;
}

struct LiftPlatformClassesTest : GameWorldTest {
  // Writes the block as a script record with the tools' writer and reads it back with the game's
  // parser. The text is kept in the member script, which outlives the local parser. A parse error
  // fails the test but the result is still returned, so callers check it for null, and they
  // release the class themselves.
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
  std::vector<uint8_t> script;
};
}  // namespace

TEST_F(LiftPlatformClassesTest, ValueCountsAndAncestors) {
  struct Case {
    const TFEntityClassDescriptor* d;
    EFEntityClassId id;
    int values;
    std::vector<EFEntityClassId> ancestors;
  };
  // Counts include the ancestors' tokens: the slowdown lift has the lift's 71 and two of its own,
  // 73, and the bouncy lift one more than the lift, 72.
  const Case cases[] = {
      {&fLiftPlatformDescriptor, 366, 71, {271, 334, 64}},
      {&fSlowdownLiftPlatformDescriptor, 265, 73, {366, 271, 334, 64}},
      {&fBouncyLiftPlatformDescriptor, 151, 72, {366, 271, 334, 64}},
      {&fCrumblingPlatformDescriptor, 143, 71, {271, 334, 64}},
      {&fTemporaryPlatformDescriptor, 262, 67, {271, 334, 64}},
      {&fMotionVectorPlatformDescriptor, 61, 79, {271, 334, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.d->id, c.id);
    EXPECT_EQ(valueCount(c.d), c.values);
    const CFEntityClass* instance = fGlobalEntityClasses[c.id];
    ASSERT_NE(instance, nullptr);
    // Asking about every id in the table also catches an ancestor that is not listed: the slowdown
    // lift must answer yes exactly four times. A class does not count as its own parent.
    int known = 0;
    for (int id = 0; id < fGameEntityClassTable().count; ++id)
      known += instance->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(instance->HasParentClass(a)) << a;
    EXPECT_FALSE(instance->HasParentClass(c.id));
  }
}

TEST_F(LiftPlatformClassesTest, DefaultsOfEachClass) {
  const TECSlowdownLiftPlatformParameters* s = fSlowdownLiftPlatformSettings(fGlobalEntityClasses[265]);
  ASSERT_NE(s, nullptr);
  // The lift's parameters are a member of the slowdown lift's block, so this reads the inherited
  // defaults.
  EXPECT_FLOAT_EQ(s->lift.speed, 50.0f);
  EXPECT_FLOAT_EQ(s->lift.reservedFloat70, 30.0f);
  EXPECT_EQ(s->lift.completeAt, 0);
  EXPECT_FLOAT_EQ(s->slowdownDistance, 100.0f);
  EXPECT_FLOAT_EQ(s->slowdownAmount, 0.8f);
  EXPECT_FLOAT_EQ(fBouncyLiftPlatformSettings(fGlobalEntityClasses[151])->bounceFactor, 1.0f);
  // Both classes descend from the lift, but a sibling's settings are refused with null.
  EXPECT_EQ(fSlowdownLiftPlatformSettings(fGlobalEntityClasses[151]), nullptr);
  const TECCrumblingPlatformParameters* c = fCrumblingPlatformSettings(fGlobalEntityClasses[143]);
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->crumbleTime, 2.0f);
  EXPECT_FLOAT_EQ(c->shakeAmount, 35.0f);
  EXPECT_FLOAT_EQ(c->respawnTime, 0.0f);
  EXPECT_FLOAT_EQ(fTemporaryPlatformSettings(fGlobalEntityClasses[262])->fadedOpacity, 0.3f);
  const TECMotionVectorPlatformParameters* m = fMotionVectorPlatformSettings(fGlobalEntityClasses[61]);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->runDuration, 0.5f);
  EXPECT_EQ(m->runMode, 0);
}

TEST_F(LiftPlatformClassesTest, TheMotionVectorAndTheAnglesEndInOne) {
  // Copied by value, so that the changes below leave the shared default instance alone.
  TECMotionVectorPlatformParameters m = *fMotionVectorPlatformSettings(fGlobalEntityClasses[61]);
  m.translate = 1;
  for (int k = 0; k < 3; ++k) {
    // Each component differs (10, 20, 30 and 45, 90, 135), so one read into the wrong place would
    // show.
    m.motionVector[k] = 10.0f * float(k + 1);
    m.rotation[k] = 45.0f * float(k + 1);
  }
  m.motionVector[3] = m.rotation[3] = 7.0f;  // not written: the record has three floats each
  m.runMode = 2;
  m.easeInOut = 1;
  CFEntityClass* c = parse(fMotionVectorPlatformDescriptor, reinterpret_cast<const uint8_t*>(&m));
  ASSERT_NE(c, nullptr);
  const TECMotionVectorPlatformParameters* p = fMotionVectorPlatformSettings(c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->translate, 1);
  EXPECT_FLOAT_EQ(p->motionVector[2], 30.0f);
  EXPECT_FLOAT_EQ(p->rotation[1], 90.0f);
  EXPECT_EQ(p->motionVector[3], 1.0f);
  EXPECT_EQ(p->rotation[3], 1.0f);
  EXPECT_EQ(p->runMode, 2);
  EXPECT_EQ(p->easeInOut, 1);
  frReleaseEntityClass(c);
}
