// The props of a sector as the prop walks take them: the array always holds
// the props of the simulation-object ring in ring order, each with the ring
// node after it, as nodes join and leave; and a walk whose props remove and
// add nodes as they are told tells what a walk along the ring itself tells.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "game/props/gSectorProps.h"
#include "game/script/fWorldTables.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"

namespace {
struct Told : CPropBase {
  int id = 0;
};

struct SectorPropsTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    LogOf([] { fInitGameWorldRuntime(false); });
    gInitProps();
  }
  void TearDown() override {
    for (CFWorldSector* s : sectors)
      while (s->topLevelRing) s->topLevelRing->Delete();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    frSetVerbRegistries(nullptr, nullptr);
    WorldTest::TearDown();
  }
  /// A prop of its own prop class (the node lets go of it), or, with isProp false, a prop node that is no prop:
  /// without a class, or with another class name.
  Told* add(CFWorldSector* sector, int id, bool isProp = true, bool withClass = true) {
    auto* p = bkNew(0x100D) Told();
    p->id = id;
    if (withClass) static_cast<CFWorldNode*>(p)->entityClass = fCreateEntityClass(&fPropBaseDescriptor);
    p->classNameCrc = isProp ? fPropBaseDescriptor.nodeClassCrc : 0x1234u;
    sector->AttachSiblingNode(p, nullptr);
    return p;
  }
  /// The props of the ring, walked along the ring.
  static std::vector<CFWorldNode*> ringProps(CFWorldSector* s) {
    std::vector<CFWorldNode*> props;
    CFWorldNode* head = s->typeRings[FNODETYPE_SIMULATIONOBJECT];
    if (!head) return props;
    CFWorldNode* node = head;
    do {
      if (gPropBaseOf(node)) props.push_back(node);
      node = node->nextOfType;
    } while (node != head);
    return props;
  }
  static void expectPicksMatchRing(CFWorldSector* s) {
    const std::vector<TFRingPick>& picks = gSectorProps(s);
    ASSERT_GE(picks.size(), size_t(kSectorPropsLookAhead));
    const size_t count = picks.size() - kSectorPropsLookAhead;
    for (size_t i = count; i < picks.size(); ++i) EXPECT_EQ(picks[i].node, nullptr);
    std::vector<CFWorldNode*> picked;
    for (size_t i = 0; i < count; ++i) {
      picked.push_back(picks[i].node);
      EXPECT_EQ(picks[i].after, picks[i].node->nextOfType);
    }
    EXPECT_EQ(picked, ringProps(s));
  }
};

// The ring walk as the walks were written before the array: the next node taken before tell.
template <class Tell>
void walkRing(CFWorldSector* sector, Tell tell) {
  CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATIONOBJECT];
  if (!head) return;
  CFWorldNode* node = head;
  do {
    CFWorldNode* next = node->nextOfType;
    if (CPropBase* prop = gPropBaseOf(node)) tell(prop);
    node = next;
  } while (node != head);
}
}  // namespace

TEST_F(SectorPropsTest, ThePicksAreTheRingsPropsInRingOrderAsNodesJoinAndLeave) {
  CFWorldSector* s = addSector("Hall");
  std::vector<Told*> nodes;
  expectPicksMatchRing(s);
  const struct {
    int add;     // an id to add, or 0
    int remove;  // an index into nodes to delete, or -1
    bool isProp, withClass;
  } steps[] = {
      {1, -1, true, true},  {2, -1, false, true}, {3, -1, true, false}, {4, -1, true, true}, {5, -1, true, true},
      {0, 3, true, true},   // a prop in the middle
      {0, 0, true, true},   // the ring's head
      {0, 1, true, true},   // a node that is no prop
      {6, -1, true, true},  {7, -1, false, true}, {0, 4, true, true}, {0, 2, true, true},
      {0, 5, true, true},   {0, 6, true, true},  // the last two: the ring is empty
      {8, -1, true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.add ? step.add : -step.remove);
    if (step.add) nodes.push_back(add(s, step.add, step.isProp, step.withClass));
    if (step.remove >= 0) {
      nodes[size_t(step.remove)]->Delete();
      nodes[size_t(step.remove)] = nullptr;
    }
    expectPicksMatchRing(s);
    // Asked again with nothing changed: the same picks.
    const TFRingPick* first = gSectorProps(s).data();
    EXPECT_EQ(gSectorProps(s).data(), first);
    expectPicksMatchRing(s);
  }
}

// Two sectors built alike: the one walked through its picks, the other along its ring. Told prop 2 deletes
// itself, 3 deletes 5 (not the next node) and adds 6 at the ring's end, 6 (the last) adds 7; both walks tell
// the same.
TEST_F(SectorPropsTest, AWalkWhosePropsRemoveAndAddNodesTellsWhatTheRingWalkTells) {
  CFWorldSector* picked = addSector("Picked");
  CFWorldSector* ringed = addSector("Ringed");
  picked->sectorFlags |= FSECTOR_VISIBLE;
  ringed->sectorFlags &= ~FSECTOR_VISIBLE;
  auto build = [&](CFWorldSector* s) {
    std::vector<Told*> props;
    for (int id = 1; id <= 5; ++id) props.push_back(add(s, id, id != 4));
    add(s, 9, false);  // no prop, last in the ring
    return props;
  };
  std::vector<Told*> a = build(picked), b = build(ringed);
  expectPicksMatchRing(picked);
  auto teller = [this](CFWorldSector* s, const std::vector<Told*>& props, std::vector<int>& told) {
    return [this, s, five = props[4], told = &told](CPropBase* prop) {
      const int id = static_cast<Told*>(prop)->id;
      told->push_back(id);
      if (id == 2) prop->Delete();
      if (id == 3) {
        five->Delete();
        add(s, 6);
      }
      if (id == 6) add(s, 7);
    };
  };
  std::vector<int> toldPicked, toldRinged;
  gForEachSectorProp(world, FSECTOR_VISIBLE, teller(picked, a, toldPicked));
  walkRing(ringed, teller(ringed, b, toldRinged));
  EXPECT_EQ(toldPicked, toldRinged);
  EXPECT_EQ(toldPicked, (std::vector<int>{1, 2, 3, 6}));  // 7 came after the last node was taken
  expectPicksMatchRing(picked);

  // Walked again: the props as they are now.
  toldPicked.clear();
  gForEachSectorProp(world, FSECTOR_VISIBLE, [&](CPropBase* prop) { toldPicked.push_back(static_cast<Told*>(prop)->id); });
  EXPECT_EQ(toldPicked, (std::vector<int>{1, 3, 6, 7}));
}

// Before each tell the walk offers the pick told next; the picks after it, to the look-ahead, can be read.
TEST_F(SectorPropsTest, EachTellIsPrecededByItsPickWhileNothingJoinsOrLeaves) {
  CFWorldSector* s = addSector("Hall");
  s->sectorFlags |= FSECTOR_VISIBLE;
  for (int id = 1; id <= 4; ++id) add(s, id, id != 2);
  std::vector<int> offered, told;
  std::vector<CFWorldNode*> farthest;
  gForEachSectorProp(
      world, FSECTOR_VISIBLE, [&](CPropBase* prop) { told.push_back(static_cast<Told*>(prop)->id); },
      [&](const TFRingPick* pick) {
        offered.push_back(static_cast<Told*>(pick->node)->id);
        farthest.push_back(pick[kSectorPropsLookAhead].node);
      });
  EXPECT_EQ(offered, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(told, offered);
  EXPECT_EQ(farthest, (std::vector<CFWorldNode*>(3, nullptr)));
}
