// Groups read from their records: the members named, found at fix-up and
// tested in order, groups within groups, members that never contain a point,
// and records that break the count's bounds refused before anything is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "tests/nodes/node_records.h"

namespace {

struct Group : NodeRecordTest {
  /// A box trigger of half-size 1 at x.
  CFWorldNode* box(const char* name, float x) {
    tools::WorldScriptWriter w;
    w.trigger({});
    return parse<CFWorldNode>(FNODETYPE_TRIGGER, FTRIGGER_BOX, name, placedAt(x, 0.0f, 0.0f), w);
  }
  CFWorldNodeGroup* group(const char* name, const tools::WorldGroupRecord& r) {
    tools::WorldScriptWriter w;
    w.advanced({}).group(r);
    return parse<CFWorldNodeGroup>(FNODETYPE_GROUP, 0, name, {}, w);
  }
  int contains(CFWorldNodeGroup* g, float x) {
    float p[4] = {x, 0.0f, 0.0f, 1.0f};
    return g->ContainsPoint(p);
  }
};

TEST_F(Group, MembersAreFoundAndTestedInOrder) {
  box("a", 0.0f);
  box("b", 10.0f);
  box("c", 20.0f);
  tools::WorldGroupRecord r;
  r.capacity = 4;
  r.members = {"A", "b"};  // names are matched in lower case
  CFWorldNodeGroup* g = group("g", r);
  EXPECT_EQ(g->type, FNODETYPE_GROUP);
  EXPECT_EQ(g->memberCapacity, 4);
  EXPECT_EQ(g->memberCount, 2);
  EXPECT_EQ(g->lastMember, 1);
  ASSERT_NE(g->members, nullptr);
  EXPECT_EQ(g->members[2], nullptr);
  EXPECT_EQ(g->members[3], nullptr);
  fixUp(g);
  EXPECT_EQ(g->members[0], world->FindNodeByCrc(bkStringLwrCRC("a", 0), nullptr, 0));
  EXPECT_EQ(g->members[1], world->FindNodeByCrc(bkStringLwrCRC("b", 0), nullptr, 0));
  EXPECT_EQ(contains(g, 0.5f), 1);
  EXPECT_EQ(contains(g, 10.5f), 1);
  EXPECT_EQ(contains(g, 20.5f), 0);  // c is not a member
  EXPECT_EQ(contains(g, 5.0f), 0);
}

TEST_F(Group, NestedGroupsPlanesAndUnknownMembers) {
  box("box", 0.0f);
  tools::WorldTriggerRecord plane;
  plane.shape = 2;
  plane.width = plane.height = 100.0f;
  tools::WorldScriptWriter planeValues;
  planeValues.trigger(plane);
  parse<CFWorldNode>(FNODETYPE_TRIGGER, FTRIGGER_PLANE, "plane", placedAt(0.0f, 0.0f, 0.0f), planeValues);
  tools::WorldNode plain;
  CFWorldNode* other = place(bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0), "plain", [&] {
    script(tools::WorldScriptWriter{}.integer(kMarker).text());
  });
  ASSERT_NE(other, nullptr);
  tools::WorldGroupRecord innerRecord;
  innerRecord.members = {"nowhere", "plane", "plain", "box"};
  CFWorldNodeGroup* inner = group("inner", innerRecord);
  tools::WorldGroupRecord outerRecord;
  outerRecord.members = {"inner"};
  CFWorldNodeGroup* outer = group("outer", outerRecord);
  tools::WorldGroupRecord emptyRecord;
  CFWorldNodeGroup* empty = group("empty", emptyRecord);
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(inner), static_cast<CFWorldNode*>(outer),
                         static_cast<CFWorldNode*>(empty)})
    fixUp(n);
  EXPECT_EQ(inner->members[0], nullptr);  // no node of that name: skipped
  EXPECT_EQ(contains(outer, 0.5f), 1);
  EXPECT_EQ(contains(outer, 0.0f), 1);
  EXPECT_EQ(contains(outer, 3.0f), 0);  // on the plane's side: a plane never contains
  EXPECT_EQ(empty->members, nullptr);
  EXPECT_EQ(empty->memberCapacity, 0);
  EXPECT_EQ(contains(empty, 0.0f), 0);
  // A group that holds itself ends its search.
  inner->members[0] = inner;
  EXPECT_EQ(contains(inner, 3.0f), 0);
  EXPECT_EQ(contains(inner, 0.5f), 1);
}

TEST_F(Group, CountsOutsideTheCapacityRefuseTheScript) {
  struct Case {
    int32_t capacity, count;
  };
  for (const Case& c : {Case{4, 5}, Case{0, 1}, Case{4, -1}, Case{-1, 0}}) {
    SCOPED_TRACE(std::to_string(c.capacity) + " " + std::to_string(c.count));
    tools::WorldScriptWriter w;
    w.node({}).advanced({}).integer(c.capacity).integer(c.count).hex8(1).hex8(2);
    script(w.text());
    world->state = 0;
    auto* g = static_cast<CFWorldNodeGroup*>(NodeFactory_CFWorldNodeGroup());
    sector->AttachSiblingNode(g, nullptr);
    const std::string log = LogOf([&] { g->ParseNode(world); });
    EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
    EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(g->members, nullptr);
    EXPECT_EQ(g->memberCount, 0);
  }
}

}  // namespace
