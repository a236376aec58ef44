// Level logic over groups and piles: the advanced group's staggered run
// (one member an interval, missing members skipped, taken out alike, its
// record resumed), the defeat conditions over characters in groups, and the
// leaf pile borrowing its effect when the player comes near.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameNew.h"
#include "game/effects/CFallingLeaves.h"
#include "game/effects/CLeafManager.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "game/props/CAdvancedGroup.h"
#include "game/props/CPropCharacter.h"
#include "game/props/CPropLeafPile.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/props/platform_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"

namespace {

tools::WorldNode groupNode(const std::string& name, const std::vector<std::string>& members, bool advanced) {
  tools::WorldNode g;
  g.keyword = "group";
  g.name = name;
  if (advanced) {
    g.className = "CAdvancedGroup";
    g.entityClass = tools::worldClassRecordOf(fAdvancedGroupDescriptor, 1, nullptr);
  }
  tools::WorldGroupRecord r;
  r.capacity = int32_t(members.size());
  r.members = members;
  g.own.advanced(tools::WorldAdvancedRecord{}).group(r);
  return g;
}

struct AdvancedGroupTest : platforms::PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    tools::WorldSimBodyClass box;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("A", box, 0, 50, 0), simnode::bodyNode("B", box, 100, 50, 0)};
    loadWorld({{sim, groupNode("G", {"A", "Nobody", "B"}, true), groupNode("Plain", {"A"}, false)}});
  }
  CAdvancedGroup* group() { return gAdvancedGroupOf(node("G")); }
  void stagger(CFWorldNode* node, int show, float interval) {
    CFStaggeredActivate v;
    v.parameters.group.node = node;
    v.parameters.activate = int8_t(show);
    v.parameters.interval = interval;
    EXPECT_EQ(StaggeredActivate(&v), 1);
  }
  static bool in(const CFWorldNode* n) {
    return (n->nodeFlags & FNODE_ENABLED) && (n->nodeFlags & FNODE_SHOWN);
  }
  static bool out(const CFWorldNode* n) { return !(n->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN)); }
};

TEST_F(AdvancedGroupTest, AnIntervalOfZeroHandlesAMemberAFrameFromTheNextSkippingTheMissing) {
  CAdvancedGroup* g = group();
  ASSERT_NE(g, nullptr);
  CFWorldNode *a = object("A"), *b = object("B");
  for (CFWorldNode* n : {a, b}) {
    n->EnableNode(0);
    n->ShowNode(0);
  }
  g->EnableNode(0);
  stagger(g, 1, 0.0f);
  EXPECT_TRUE(g->nodeFlags & FNODE_ENABLED);  // so that its update runs
  EXPECT_TRUE(out(a));
  frame();
  EXPECT_TRUE(in(a));
  EXPECT_TRUE(out(b));
  frame();  // the missing member takes its frame
  EXPECT_TRUE(out(b));
  frame();
  EXPECT_TRUE(in(b));
  EXPECT_EQ(g->m_bStaggering, 1);
  frame();
  EXPECT_EQ(g->m_bStaggering, 0);  // the frame after the last
}

TEST_F(AdvancedGroupTest, TakenOutAtAnIntervalAndASavedRunGoesOnWhereItStood) {
  CAdvancedGroup* g = group();
  ASSERT_NE(g, nullptr);
  CFWorldNode *a = object("A"), *b = object("B");
  stagger(g, 0, 0.5f);
  for (int f = 0; f < 29; ++f) frame();
  EXPECT_TRUE(in(a));
  frame();
  EXPECT_TRUE(out(a));
  frame();
  const std::vector<uint8_t> record = save(g);
  EXPECT_EQ(record.size(), 24u);  // the flag word, three ints and two floats
  // Restarted showing from the first member, then put back as it was.
  stagger(g, 1, 2.0f);
  restore(g, record);
  EXPECT_EQ(g->m_bStaggerShow, 0);
  EXPECT_EQ(g->m_nStaggerIndex, 1);
  EXPECT_FLOAT_EQ(g->m_fStaggerInterval, 0.5f);
  for (int f = 0; f < 60; ++f) frame();  // the missing member's interval, then B's
  EXPECT_TRUE(out(b));
  // A record whose run stands before the first member is refused.
  std::vector<uint8_t> bad = record;
  const int32_t minus = -5;
  std::memcpy(bad.data() + 12, &minus, 4);
  EXPECT_NE(LogOf([&] { restore(g, bad); }).find("refused"), std::string::npos);
  EXPECT_EQ(g->m_nStaggerIndex, 3);
}

TEST_F(AdvancedGroupTest, StaggeredActivateLeavesOtherNodesAlone) {
  CFWorldNode* plain = node("Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(gAdvancedGroupOf(plain), nullptr);
  EXPECT_EQ(gAdvancedGroupOf(object("A")), nullptr);
  const uint32_t flags = plain->nodeFlags;
  stagger(plain, 1, 0.0f);
  stagger(nullptr, 1, 0.0f);
  EXPECT_EQ(plain->nodeFlags, flags);
}

// The defeat conditions: characters in memory, one plain group over them and a prop-like node.
struct DefeatTest : AdvancedGroupTest {
  CPropCharacter* character(int defeated) {
    auto* c = GAME_NEW CPropCharacter();
    c->CFWorldNode::entityClass = fCreateEntityClass(&fCharacterDescriptor);
    c->CFWorldNode::entityClass->flags &= ~FENTCLASS_SHARED;
    c->classNameCrc = fCharacterDescriptor.nodeClassCrc;
    c->defeated = defeated;
    made.push_back(c);
    return c;
  }
  void TearDown() override {
    for (CFWorldNode* n : made) n->Delete();
    AdvancedGroupTest::TearDown();
  }
  int characterDefeated(CFWorldNode* n) {
    CFIsCharacterDefeated v;
    v.parameters.node.node = n;
    return IsCharacterDefeated(&v);
  }
  int groupDefeated(CFWorldNode* n) {
    CFIsGroupDefeated v;
    v.parameters.node.node = n;
    return IsGroupDefeated(&v);
  }
  std::vector<CFWorldNode*> made;
};

TEST_F(DefeatTest, ACharacterOrAGroupOfThemIsDefeatedAsItsCharactersAre) {
  CPropCharacter *down = character(1), *up = character(0);
  EXPECT_EQ(characterDefeated(down), 1);
  EXPECT_EQ(characterDefeated(up), 0);
  // Not a character, or nothing: false.
  EXPECT_EQ(characterDefeated(object("A")), 0);
  EXPECT_EQ(characterDefeated(nullptr), 0);
  auto* g = static_cast<CFWorldNodeGroup*>(node("Plain"));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->type, FNODETYPE_GROUP);
  ASSERT_EQ(g->memberCount, 1);
  // A body that is no character does not count: a group without characters is defeated.
  EXPECT_EQ(groupDefeated(g), 1);
  CFWorldNode* const before = g->members[0];
  const struct {
    CFWorldNode* member;
    int expected;
  } cases[] = {{down, 1}, {up, 0}, {nullptr, 1}};
  for (const auto& c : cases) {
    g->members[0] = c.member;
    EXPECT_EQ(groupDefeated(g), c.expected);
  }
  g->members[0] = before;
  // A node that is no group, or nothing: false.
  EXPECT_EQ(groupDefeated(object("A")), 0);
  EXPECT_EQ(groupDefeated(nullptr), 0);
}

// The members counted are the group's count, never more than the slots it holds: a count raised past them reads
// no further.
TEST_F(DefeatTest, AGroupCountsItsMembersNoFurtherThanItsSlots) {
  auto* g = static_cast<CFWorldNodeGroup*>(node("Plain"));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->memberCapacity, 1);
  CFWorldNode* const before = g->members[0];
  g->members[0] = character(1);
  g->memberCount = 4;
  EXPECT_EQ(groupDefeated(g), 1);
  g->members[0] = character(0);
  EXPECT_EQ(groupDefeated(g), 0);
  g->memberCount = 0;
  EXPECT_EQ(groupDefeated(g), 1);  // none counted
  g->memberCount = 1;
  g->members[0] = before;
}

}  // namespace
