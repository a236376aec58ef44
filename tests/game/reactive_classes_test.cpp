// The reactive, boss-flasher, destructable and block classes: their record
// lengths, ancestors and node classes; a private copy's own destroy list;
// the destructable's pickup offset and the warp-in node it names; the blends
// of the stage healths and the counts stored back as integers.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/props/CECReactiveClasses.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Flattens the class into one list of rows first, so the count covers the whole record. The layout
// points into the local vector, which has to live until the count is done.
int recordValues(const TFEntityClassDescriptor& d) {
  const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
  return tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d.blockSize});
}
}  // namespace

TEST_F(GameWorldTest, ReactiveClassesRecordsAncestorsAndNodeClasses) {
  struct Case {
    const TFEntityClassDescriptor* d;
    int values;
    uint32_t nodeClassCrc;
    std::vector<EFEntityClassId> ancestors;
  };
  const Case cases[] = {
      {&fReactiveObjectDescriptor, 106, 0x240DE541u, {334, 64}},
      {&fReactiveObjectBossFlasherDescriptor, 107, 0x240DE541u, {240, 334, 64}},
      {&fPropDestructableObjectDescriptor, 127, 0x037C3389u, {240, 334, 64}},
      {&fBlockObjectDescriptor, 48, 0x8A72BF3Au, {334, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d->name);
    EXPECT_EQ(recordValues(*c.d), c.values);
    EXPECT_EQ(c.d->nodeClassCrc, c.nodeClassCrc);
    const CFEntityClass* instance = fGlobalEntityClasses[c.d->id];
    ASSERT_NE(instance, nullptr);
    // Both directions are needed: the count over all ids finds an unexpected ancestor, the loop
    // below a missing one.
    int known = 0;
    for (int id = 0; id < fGameEntityClassTable().count; ++id)
      known += instance->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(instance->HasParentClass(a)) << a;
  }
}

// Follows the named node from its stored hash to a pointer. A fresh class holds the hash alone,
// and PostLoadFixup fills in the node from the world.
TEST_F(GameWorldTest, AFreshDestructableThrowsFromSixtyUpAndNamesTheWarpInEffect) {
  CFWorldNode* warp = node("Warp In Effect");
  // Done after the node is added and before the fixup searches the world for its name.
  world->BalanceBinarySearchTree();
  CFEntityClass* c = fCreateEntityClass(&fPropDestructableObjectDescriptor);
  TECPropDestructableObjectParameters* d = fPropDestructableObjectSettings(c);
  ASSERT_NE(d, nullptr);
  const float offset[4] = {0.0f, 60.0f, 0.0f, 1.0f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d->pickupOffset[k], offset[k]) << k;
  EXPECT_EQ(d->nodeValue127.crc, 0xEDC4CE5Cu);
  // Ties the constant to the name: the default hash must be the one a node called "Warp In Effect"
  // gets.
  EXPECT_EQ(warp->nameCrc, 0xEDC4CE5Cu);
  EXPECT_EQ(d->reactive.excludeWhenDestroyed, 1);
  EXPECT_EQ(d->reactive.hitEffectDamage, 3);
  EXPECT_EQ(d->reactive.wobblePeriod, 0.25f);
  EXPECT_EQ(d->reactive.meshValue104, 4);
  EXPECT_EQ(d->pickupCount, 5);
  EXPECT_EQ(d->shakeCount, 3);
  c->PostLoadFixup(world, 0);
  EXPECT_EQ(d->nodeValue127.node, warp);
  fDestroyEntityClass(c);
  EXPECT_EQ(fBlockObjectSettings(fGlobalEntityClasses[FENTCLASS_BLOCKOBJECT])->copyCount, 1);
  // A block object does not descend from the reactive class, so the accessor answers null for it;
  // a destructable does and gets its settings.
  EXPECT_EQ(fReactiveObjectSettings(fGlobalEntityClasses[FENTCLASS_BLOCKOBJECT]), nullptr);
  EXPECT_NE(fReactiveObjectSettings(fGlobalEntityClasses[FENTCLASS_PROPDESTRUCTABLEOBJECT]), nullptr);
}

TEST_F(GameWorldTest, APrivateReactiveCopyHasItsOwnDestroyListAndFreeingItLeavesTheSharedOne) {
  const tools::WorldScriptWriter entry = tools::worldNestedActionList(1);
  for (EFEntityClassId id : {FENTCLASS_REACTIVEOBJECT, FENTCLASS_REACTIVEOBJECTBOSSFLASHER,
                             FENTCLASS_PROPDESTRUCTABLEOBJECT}) {
    SCOPED_TRACE(id);
    // The empty lambda leaves the parameters at their defaults; the record differs by the one
    // nested action list, which is read as the destroy list.
    CFEntityClass* c = parse<TECReactiveObjectParameters>(id, [](TECReactiveObjectParameters&) {}, &entry, 1);
    ASSERT_NE(c, nullptr);
    CFEntityClass* copy = c->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    copy->CopyEntityClass(c);
    CFActionListEntry* shared = fReactiveObjectSettings(c)->destroyActions;
    CFActionListEntry* own = fReactiveObjectSettings(copy)->destroyActions;
    EXPECT_NE(shared, nullptr);
    EXPECT_NE(own, nullptr);
    // Equal pointers would mean that both classes free the same list.
    EXPECT_NE(own, shared);
    // The copy goes first, so the original's pointer can still be compared and its list is then
    // freed by the last release.
    frReleaseEntityClass(copy);
    EXPECT_EQ(fReactiveObjectSettings(c)->destroyActions, shared);
    frReleaseEntityClass(c);  // a list freed twice would be caught by the sanitizer
  }
}

TEST_F(GameWorldTest, ReactiveBlendsLerpHealthsAndCountsAndKeepTheRest) {
  CFEntityClass* a = fCreateEntityClass(&fPropDestructableObjectDescriptor);
  CFEntityClass* b = fCreateEntityClass(&fPropDestructableObjectDescriptor);
  CFEntityClass* out = fCreateEntityClass(&fPropDestructableObjectDescriptor);
  TECPropDestructableObjectParameters* pa = fPropDestructableObjectSettings(a);
  TECPropDestructableObjectParameters* pb = fPropDestructableObjectSettings(b);
  // The pairs are chosen so that halfway lies off both ends: 2 and 4 give 3, pickup counts 2 and 6
  // give 4. Stage counts 1 and 4 give 2.5, which shows the fraction being dropped.
  pa->reactive.stageHealth2 = 2.0f, pb->reactive.stageHealth2 = 4.0f;
  pa->reactive.stageCount = 1, pb->reactive.stageCount = 4;
  pa->reactive.hitMask = 1, pb->reactive.hitMask = 2;
  pa->pickupCount = 2, pb->pickupCount = 6;
  pa->shakeCount = 1, pb->shakeCount = 9;
  // The other side keeps its default of 60, so halfway is 30.
  pa->pickupOffset[1] = 0.0f;
  out->BlendValues(a, b, 0.5f);
  TECPropDestructableObjectParameters* p = fPropDestructableObjectSettings(out);
  EXPECT_EQ(p->reactive.stageHealth2, 3.0f);
  EXPECT_EQ(p->reactive.stageCount, 2);  // 2.5 stored back as an integer
  EXPECT_EQ(p->pickupCount, 4);
  EXPECT_EQ(p->pickupOffset[1], 30.0f);
  // Fields left out of the blend keep what out was created with. The shake count stays at its
  // default 3, where halfway between 1 and 9 would be 5.
  EXPECT_EQ(p->reactive.hitMask, 0u) << "not blended";
  EXPECT_EQ(p->shakeCount, 3) << "not blended";
  for (CFEntityClass* c : {a, b, out}) fDestroyEntityClass(c);
}
