// The effect pool manager: pools built on the first fix-up pass from rows of
// template effects (the template hidden and disabled with its children, its
// delete marking cleared, copies "Copy1"... made finished), the bounds on a
// row's size, rows without a template, the game's list of five managers, and
// instances handed out free first, else the one farthest from the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/managers/CECEffectPoolClasses.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "game/script/fEffectVerbs.h"
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_nodes.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
constexpr int32_t kMarker = 4242;

struct PoolRow {
  const char* templateName;
  uint32_t poolSize;
  int32_t keepDeleteFlag = 1;
};

struct EffectPoolTest : GameWorldTest {
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    EXPECT_EQ(g_globalData.m_nEffectPoolManagers, 0);  // every manager gone has left the list
    GameWorldTest::TearDown();
  }
  /// An effect named name at x, read from its record (deleting itself when finished if asked), under parent.
  CFWorldNodeEffect* effect(const char* name, float x, bool deleteWhenFinished = false, CFWorldNode* parent = nullptr) {
    tools::WorldNodeRecord node;
    node.transformKind = 1;
    node.placement.position[0] = x;
    node.fileFlags = 1u << 19;  // movable
    tools::WorldEffectRecord r;
    r.deleteWhenFinished = deleteWhenFinished;
    r.noLifetime = 1;
    tools::WorldScriptWriter w;
    w.node(node).advanced(tools::WorldAdvancedRecord{}).effect(r).integer(kMarker);
    script(w.text());
    auto* e = static_cast<CFWorldNodeEffect*>(fNodeFactories[FNODETYPE_EFFECT][0]());
    e->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(e, nullptr);
    e->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), kMarker);
    if (parent) e->ReattachNode(parent, nullptr);
    world->BalanceBinarySearchTree();
    return e;
  }
  /// A manager of the rows, read from its record and fixed up (both passes); the log of it in *log.
  CEffectPoolManager* manager(const std::vector<PoolRow>& rows, std::string* log = nullptr) {
    tools::WorldDataTableRecord table;
    table.count = int32_t(rows.size());
    for (const PoolRow& row : rows) {
      tools::WorldClassRecord c;
      c.name = "Effect Pool Manager Header";
      c.mode = 1;
      c.signature = 0x920955C2u;
      c.valueCount = 3;
      c.values.hex8(bkStringLwrCRC(row.templateName, 0)).hex8(row.poolSize).integer(row.keepDeleteFlag);
      table.rows.push_back(c);
    }
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).dataTable(table).integer(kMarker);
    script(w.text());
    CEffectPoolManager* m = GAME_NEW CEffectPoolManager();
    m->nameCrc = bkStringLwrCRC("Pools", 0);
    sector->AttachSiblingNode(m, nullptr);
    const std::string text = LogOf([&] {
      m->ParseNode(world);
      for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass) m->PostLoadFixup(world, pass);
    });
    EXPECT_FALSE(world->fFailed());
    EXPECT_EQ(world->fGetNextInt(), kMarker);
    if (log) *log = text;
    return m;
  }
  static bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
  static bool enabled(const CFWorldNode* n) { return (n->nodeFlags & FNODE_ENABLED) != 0; }
  static float x(const CFWorldNode* n) { return n->currentTransform->position[0]; }
};
}  // namespace

TEST_F(EffectPoolTest, PoolsOfOneAndOfTenWithTheTemplateHiddenAndCopiesFinished) {
  CFWorldNodeEffect* spark = effect("Spark", 1.0f);
  CFWorldNodeEffect* fountain = effect("Fountain", 2.0f, true);
  CFWorldNodeEffect* spray = effect("Spray", 2.0f, true, fountain);
  ASSERT_EQ(spray->parent, fountain);
  CEffectPoolManager* m = manager({{"Spark", 1}, {"Fountain", 0x0000000A}});
  ASSERT_EQ(m->poolCount, 2);
  CEffectPool* one = m->FindPool(spark->nameCrc);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->count, 1);
  EXPECT_EQ(one->instances[0], spark);
  CEffectPool* ten = m->FindPool(fountain->nameCrc);
  ASSERT_NE(ten, nullptr);
  ASSERT_EQ(ten->count, 10);
  EXPECT_EQ(ten->instances[0], fountain);
  for (CFWorldNodeEffect* t : {fountain, spray}) {
    EXPECT_FALSE(shown(t));
    EXPECT_FALSE(enabled(t));
    EXPECT_EQ(t->effectFlags & FEFFECT_DELETEWHENFINISHED, 0u);
  }
  // The template deleted itself when finished and its row keeps the flag; its child is not marked.
  EXPECT_NE(fountain->nodeFlags & 0x10000000u, 0u);
  EXPECT_EQ(spray->nodeFlags & 0x10000000u, 0u);
  EXPECT_EQ(spark->nodeFlags & 0x10000000u, 0u);  // it never deleted itself
  for (int i = 1; i < 10; ++i) {
    SCOPED_TRACE(i);
    CFWorldNode* copy = ten->instances[i];
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->nameCrc, bkStringLwrCRC(("Copy" + std::to_string(i)).c_str(), fountain->nameCrc));
    ASSERT_EQ(copy->type, FNODETYPE_EFFECT);
    EXPECT_NE(static_cast<CFWorldNodeEffect*>(copy)->effectFlags & FEFFECT_FINISHED, 0u);
    ASSERT_NE(copy->firstChild, nullptr);  // the child copied with it
    EXPECT_NE(static_cast<CFWorldNodeEffect*>(copy->firstChild)->effectFlags & FEFFECT_FINISHED, 0u);
    EXPECT_FALSE(shown(copy));
  }
  // Only the first pass builds: a further fix-up keeps the pools.
  CEffectPool* pools = m->pools;
  m->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_EQ(m->pools, pools);
}

TEST_F(EffectPoolTest, KeepDeleteFlagOnlyForASelfDeletingTemplateOfAFlaggedRow) {
  struct Case {
    bool deletes;
    int32_t keep;
    bool marked;
  } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}, {false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deletes) + " " + std::to_string(c.keep));
    CFWorldNodeEffect* t = effect("Template", 0.0f, c.deletes);
    manager({{"Template", 2, c.keep}});
    EXPECT_EQ((t->nodeFlags & 0x10000000u) != 0, c.marked);
    EXPECT_EQ(t->effectFlags & FEFFECT_DELETEWHENFINISHED, 0u);
    while (sector->topLevelRing) sector->topLevelRing->Delete();
  }
}

TEST_F(EffectPoolTest, BadRowsAreSkippedOrBounded) {
  effect("Big", 0.0f);
  effect("None", 0.0f);
  effect("Good", 0.0f);
  std::string log;
  CEffectPoolManager* m = manager({{"None", 0}, {"Big", 100}, {"Absent", 3}, {"Good", 2}}, &log);
  ASSERT_EQ(m->poolCount, 4);
  EXPECT_EQ(m->pools[0].count, 0);  // a size of 0 skips its row
  EXPECT_EQ(m->pools[1].count, int32_t(EFFECTPOOL_MAXSIZE));
  EXPECT_EQ(m->pools[2].count, 0);  // no template: no pool
  EXPECT_EQ(m->pools[3].count, 2);
  EXPECT_NE(log.find("CEffectPoolManager: WARNING - pool of 100 instances cut to 64\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CEffectPoolManager: WARNING - row 2 names no template node"), std::string::npos) << log;
  EXPECT_EQ(m->FindPool(bkStringLwrCRC("None", 0)), nullptr);
  EXPECT_EQ(m->StartEffectByCRC(bkStringLwrCRC("Absent", 0), nullptr, nullptr, nullptr, 0, 0, 1, 0), nullptr);
}

TEST_F(EffectPoolTest, FiveManagersAreListedAndASixthBuildsUnlisted) {
  effect("Spark", 0.0f);
  std::vector<CEffectPoolManager*> managers;
  for (int i = 0; i < 6; ++i) managers.push_back(manager({{"Spark", 1}}));
  EXPECT_EQ(g_globalData.m_nEffectPoolManagers, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_globalData.m_apxEffectPoolManagers[i], managers[size_t(i)]);
  EXPECT_EQ(managers[5]->poolCount, 1);
  EXPECT_EQ(managers[5]->pools[0].count, 1);
  // A manager that goes leaves the list, the others closing up.
  managers[1]->Delete();
  EXPECT_EQ(g_globalData.m_nEffectPoolManagers, 4);
  EXPECT_EQ(g_globalData.m_apxEffectPoolManagers[1], managers[2]);
  EXPECT_EQ(g_globalData.m_apxEffectPoolManagers[4], nullptr);
}

TEST_F(EffectPoolTest, RequestsTakeFreeInstancesFirstThenTheFarthestWhenAllowed) {
  CFWorldNodeEffect* fountain = effect("Fountain", 0.0f);
  CEffectPoolManager* m = manager({{"Fountain", 3}});
  CEffectPool* pool = m->FindPool(fountain->nameCrc);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->count, 3);
  world->cameraPosition[0] = 0.0f;
  const uint32_t crc = fountain->nameCrc;
  const float at[3][3] = {{10.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
  for (int i = 0; i < 3; ++i) {
    CFWorldNode* got = m->StartEffectByCRC(crc, at[i], nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(got, pool->instances[i]) << i;  // the first of which nothing is visible
    EXPECT_TRUE(shown(got));
    EXPECT_TRUE(enabled(got));
    EXPECT_EQ(static_cast<CFWorldNodeEffect*>(got)->effectFlags & FEFFECT_FINISHED, 0u);
    EXPECT_EQ(x(got), at[i][0]);
  }
  const float near[3] = {5.0f, 0.0f, 0.0f};
  const float far[3] = {100.0f, 0.0f, 0.0f};
  EXPECT_EQ(m->StartEffectByCRC(crc, near, nullptr, nullptr, 0, 0, 0, 0), nullptr);  // none free, no stealing
  EXPECT_EQ(m->StartEffectByCRC(crc, far, nullptr, nullptr, 0, 0, 1, 1), nullptr);   // not nearer than the farthest
  CFWorldNode* stolen = m->StartEffectByCRC(crc, near, nullptr, nullptr, 0, 0, 1, 1);
  EXPECT_EQ(stolen, pool->instances[1]);  // the one at 30
  EXPECT_EQ(x(stolen), 5.0f);
  // An instance whose effect has finished and hidden itself is free again.
  pool->instances[2]->ShowNode(0);
  EXPECT_EQ(m->StartEffectByCRC(crc, nullptr, nullptr, nullptr, 0, 0, 0, 0), pool->instances[2]);
  EXPECT_EQ(x(pool->instances[2]), 20.0f);  // no position: where it stands
  // Moved on from where it stands, under a node.
  CFWorldNodeEffect* holder = effect("Holder", 50.0f);
  pool->instances[0]->ShowNode(0);
  const float offset[3] = {1.0f, 0.0f, 0.0f};
  CFWorldNode* held = m->StartEffectByCRC(crc, offset, nullptr, holder, 1, 0, 0, 0);
  ASSERT_EQ(held, pool->instances[0]);
  EXPECT_EQ(held->parent, holder);
  EXPECT_EQ(x(held), 11.0f);
}

TEST_F(EffectPoolTest, StartPooledEffectTakesAFreeInstanceOfTheListedPools) {
  CFWorldNodeEffect* fountain = effect("Fountain", 0.0f);
  CFWorldNodeEffect* ball = effect("Ball", 100.0f);
  manager({{"Spark", 1}});  // listed first, without the template's pool
  CEffectPoolManager* m = manager({{"Fountain", 2}});
  CEffectPool* pool = m->FindPool(fountain->nameCrc);
  ASSERT_NE(pool, nullptr);
  CFFunctionActionParms* parms = PbfStartPooledEffect();
  ASSERT_NE(parms, nullptr);
  TFStartPooledEffect& p = static_cast<CFStartPooledEffect*>(parms)->parameters;
  EXPECT_EQ(p.offset[3], 1.0f);
  StartPooledEffect(parms);  // no template: nothing
  EXPECT_FALSE(shown(pool->instances[0]));
  p.templateNode.node = fountain;
  p.attachTo.node = ball;
  p.offset[1] = 5.0f;
  StartPooledEffect(parms);
  EXPECT_TRUE(shown(pool->instances[0]));
  EXPECT_EQ(pool->instances[0]->parent, ball);
  EXPECT_EQ(x(pool->instances[0]), 100.0f);  // the offset from the node
  EXPECT_EQ(pool->instances[0]->currentTransform->position[1], 5.0f);
  p.attachTo.node = nullptr;
  p.offset[0] = 7.0f;
  StartPooledEffect(parms);  // the offset as a world position
  EXPECT_TRUE(shown(pool->instances[1]));
  EXPECT_EQ(x(pool->instances[1]), 7.0f);
  p.offset[0] = 9.0f;
  StartPooledEffect(parms);  // every instance busy: nothing is taken over
  EXPECT_EQ(x(pool->instances[0]), 100.0f);
  EXPECT_EQ(x(pool->instances[1]), 7.0f);
  frFreeActionList(static_cast<CFActionListEntry*>(parms));
}

// The animation-event start takes over the farthest busy instance, placed by the acting node and under it;
// with no acting node the offset is a world position.
TEST_F(EffectPoolTest, TheAnimationEventStartTakesOverTheFarthestInstance) {
  CFWorldNodeEffect* fountain = effect("Fountain", 0.0f);
  CFWorldNodeEffect* actor = effect("Actor", 40.0f);
  CEffectPoolManager* m = manager({{"Fountain", 2}});
  CEffectPool* pool = m->FindPool(fountain->nameCrc);
  ASSERT_NE(pool, nullptr);
  world->cameraPosition[0] = 0.0f;
  const float at[2][3] = {{10.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
  for (const auto& place : at) ASSERT_NE(m->StartEffectByCRC(fountain->nameCrc, place, nullptr, nullptr, 0, 0, 0, 0), nullptr);
  fCurrentActionNode = nullptr;  // another test's list may have left its node
  CFAnimEvent_StartPooledEffect v;
  v.parameters.templateNode.node = fountain;
  v.parameters.offset[0] = 2.0f;
  v.parameters.offset[3] = 1.0f;
  AnimEvent_StartPooledEffect(&v);  // no acting node: at the offset in the world
  EXPECT_EQ(x(pool->instances[1]), 2.0f);  // the farthest, at 30, taken over
  EXPECT_EQ(pool->instances[1]->parent, nullptr);
  fCurrentActionNode = actor;
  AnimEvent_StartPooledEffect(&v);
  EXPECT_EQ(pool->instances[0]->parent, actor);  // now the farthest, at 10
  EXPECT_EQ(x(pool->instances[0]), 42.0f);
  fCurrentActionNode = nullptr;
}
