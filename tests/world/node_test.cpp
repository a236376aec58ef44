/*
 * Builds world nodes by hand or from script records and checks what parsing, list walks and
 * deletion leave in the node, its sector and the world. Parsing tests go through parse(), which
 * puts a sentinel after the record, so reading 99 next shows that ParseNode took exactly its own
 * data. Tests of order use nodes that append to one shared log, which SetUp empties, and compare
 * that log with an expected sequence. Nodes are created with bkNew and end through Delete or a
 * list deletion, after which sector counts, rings and world tables are expected to be empty again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/CFTransform.h"
#include "world/CFSplineTransform.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"

namespace {

// Shared by all LoggedNode objects, destructors included, so entries pile up until someone clears
// it.
std::vector<std::string> gLog;

// A plain node that logs its shutdown pass and destruction.
class LoggedNode : public CFWorldNode {
 public:
  explicit LoggedNode(const char* tag) : CFWorldNode(FNODETYPE_NODE, 0), tag(tag) {}
  ~LoggedNode() override { gLog.push_back("~" + tag); }
  // Logs before handing on to the base class, so an entry marks when the walk reached this node,
  // ahead of whatever the base call goes on to do.
  void PreShutdown(int pass) override {
    gLog.push_back("pre " + tag);
    CFWorldNode::PreShutdown(pass);
  }
  void RegisterResourceClients(CFMode_World* w, unsigned g, unsigned s) override {
    gLog.push_back("reg " + tag);
    CFWorldNode::RegisterResourceClients(w, g, s);
  }
  void UnregisterResourceClients() override {
    gLog.push_back("unreg " + tag);
    CFWorldNode::UnregisterResourceClients();
  }
  std::string tag;
};

// Gives the Records table a node that stays non-static after parsing; a plain CFWorldNode without
// the movable bit ends static.
class MovableNode : public CFWorldNodeAdvanced {
 public:
  MovableNode() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {}
  // The node record alone: the advanced record is tested on its own.
  void ParseNode(CFMode_World* world) override { CFWorldNode::ParseNode(world); }
  void PostUpdate() override {}
};

class TestRoom : public CFWorldNodeRoom {
 public:
  TestRoom() : CFWorldNodeRoom(0) {}
  void PostUpdate() override {}
};

struct NodeTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("s");
    // Cleared after the base SetUp, so each test starts with an empty log whatever ran before it.
    gLog.clear();
  }
  /// Parses record (followed by the sentinel 99) into node, in the given encoding.
  void parse(CFWorldNode* node, const tools::WorldNodeRecord& record, bool binary) {
    tools::WorldScriptWriter w;
    w.node(record).integer(99);
    script(binary ? w.binary() : w.text());
    // The node joins the sector before it is parsed, so ParseNode runs on a node that already has
    // its place there.
    sector->AttachSiblingNode(node, nullptr);
    node->ParseNode(world);
  }
  CFWorldSector* sector = nullptr;
};

TEST_F(NodeTest, Records) {
  // One row: record edits a default record, movable picks the node class, and check looks at the
  // parsed node.
  struct Case {
    const char* name;
    std::function<void(tools::WorldNodeRecord&)> record;
    bool movable;
    std::function<void(CFWorldNode*)> check;
  };
  auto placed = [](float sx, float sy, float sz) {
    // Captures by copy because the returned lambda runs after the parameters sx, sy and sz are
    // gone.
    return [=](tools::WorldNodeRecord& r) {
      r.transformKind = 1;
      r.placement.scale[0] = sx, r.placement.scale[1] = sy, r.placement.scale[2] = sz;
    };
  };
  const Case cases[] = {
      {"kind 0: no transform, radius 1", [](auto&) {}, false,
       [](CFWorldNode* n) {
         EXPECT_EQ(n->currentTransform, nullptr);
         EXPECT_EQ(n->boundingRadius, 1.0f);
         EXPECT_TRUE(n->nodeFlags & FNODE_STATIC);
         EXPECT_FALSE(n->pollingFlags & FPOLL_POSTUPDATE);
       }},
      {"bounds at scale (1, 2, 1)",
       [&](auto& r) {
         placed(1, 2, 1)(r);
         r.boundsMin[0] = -1, r.boundsMin[1] = -2, r.boundsMin[2] = -3;
         r.boundsMax[0] = 2, r.boundsMax[1] = 1, r.boundsMax[2] = 1;
       },
       false,
       [](CFWorldNode* n) {
         ASSERT_NE(n->currentTransform, nullptr);
         // The farthest corner takes the larger magnitude on each axis, (2, 2, 3), at distance
         // sqrt(4 + 4 + 9) = sqrt(17). The largest scale, 2, then multiplies that. Scaling each
         // axis first would give (2, 4, 3) and sqrt(29) instead.
         EXPECT_FLOAT_EQ(n->boundingRadius, 2.0f * std::sqrt(17.0f));
         // A static node uses one transform for both pointers; the non-static case below expects
         // two.
         EXPECT_EQ(n->currentTransform, n->nextTransform);
       }},
      {"unit scale leaves has-scale clear", placed(1, 1, 1), false,
       [](CFWorldNode* n) { EXPECT_FALSE(n->currentTransform->flags & FTRANSFORM_HAS_SCALE); }},
      {"scale (1, 1, 1.5) sets has-scale", placed(1, 1, 1.5f), false,
       [](CFWorldNode* n) {
         EXPECT_TRUE(n->currentTransform->flags & FTRANSFORM_HAS_SCALE);
         EXPECT_FALSE(n->currentTransform->flags & FTRANSFORM_HAS_ROTATION);  // static, no rotation
       }},
      {"flag word bit 0 sets 0x80000000", [](auto& r) { r.fileFlags = 0x00000001; }, false,
       [](CFWorldNode* n) { EXPECT_TRUE(n->nodeFlags & 0x80000000u); }},
      {"flag word 0x00800000 sets 0x100", [](auto& r) { r.fileFlags = 0x00800000; }, false,
       [](CFWorldNode* n) { EXPECT_TRUE(n->nodeFlags & FNODE_NOENTITYCLASS); }},
      {"a plain node without the movable bit ends static", [&](auto& r) { placed(1, 1, 1)(r); }, false,
       [](CFWorldNode* n) {
         EXPECT_TRUE(n->nodeFlags & FNODE_STATIC);
         EXPECT_EQ(n->currentTransform, n->nextTransform);
       }},
      {"a non-static node moves", [&](auto& r) { placed(1, 1, 1)(r), r.placement.position[0] = 4; }, true,
       [](CFWorldNode* n) {
         EXPECT_FALSE(n->nodeFlags & FNODE_STATIC);
         // Must hold before the checks below mean anything: with a shared transform the reference
         // count would describe both pointers at once.
         ASSERT_NE(n->currentTransform, n->nextTransform);
         EXPECT_TRUE(n->currentTransform->flags & FTRANSFORM_MOVING);
         EXPECT_EQ(n->currentTransform->position[0], 4.0f);
         EXPECT_EQ(n->nextTransform->refs, 1);
         EXPECT_TRUE(n->pollingFlags & FPOLL_POSTUPDATE);
       }},
      {"a spline transform keeps its spline's name", [](auto& r) {
         r.transformKind = 2, r.splineCrc = 0xABCD, r.splineDistance = 3.5f;
       }, false,
       [](CFWorldNode* n) {
         ASSERT_NE(n->nextTransform, nullptr);
         // Asserted ahead of the static_cast, which checks nothing itself; on a transform of
         // another kind the spline fields would be read from foreign memory.
         ASSERT_TRUE(n->nextTransform->flags & FTRANSFORM_SPLINE);
         auto* s = static_cast<CFSplineTransform*>(n->nextTransform);
         EXPECT_EQ(s->splineCrc, 0xABCDu);
         EXPECT_EQ(s->parameter, 3.5f);
         EXPECT_EQ(s->positionMode, QMV_SPLINEPOS_DISTANCE);
         EXPECT_EQ(n->currentTransform, n->nextTransform);
       }},
      {"timer, counter and the skip flags", [](auto& r) {
         r.timerRuns = true, r.timer = 2.5f, r.counter = -3, r.skipUnlessCurrentSector = true, r.alwaysVisible = true;
       }, false,
       [](CFWorldNode* n) {
         EXPECT_EQ(n->timer, 2.5f);
         EXPECT_EQ(n->counter, -3);
         EXPECT_TRUE(n->nodeFlags & FNODE_TIMERRUNS);
         EXPECT_TRUE(n->nodeFlags & FNODE_SKIPUNLESSCURRENTSECTOR);
         // The record leaves this flag unset, so the check catches the two skip flags being mixed
         // up.
         EXPECT_FALSE(n->nodeFlags & FNODE_SKIPUNLESSPACKAGELOADED);
         EXPECT_TRUE(n->pollingFlags & FPOLL_UPDATE);
         EXPECT_TRUE(n->pollingFlags & FPOLL_ALWAYSVISIBLE);
       }},
      {"an attachment with an offset", [](auto& r) {
         r.hasAttachment = true, r.attachment.target = "Other", r.attachment.hasOffset = true;
         r.attachment.offset.scale[1] = 2.0f;
       }, false,
       [](CFWorldNode* n) {
         ASSERT_NE(n->attachment, nullptr);
         EXPECT_EQ(n->attachment->owner, n);
         // The record says "Other" and the expected CRC is of "other": names are hashed in lower
         // case, so targets match whatever their case.
         EXPECT_EQ(n->attachment->targetCrc, bkStringLwrCRC("other", 0));
         // The record names no copy flags, so these two are what a default attachment carries.
         EXPECT_EQ(n->attachment->flags, FATTACH_COPYPOSITION | FATTACH_COPYROTATION);
         ASSERT_NE(n->attachment->offset, nullptr);
         EXPECT_TRUE(n->attachment->offset->flags & FTRANSFORM_HAS_SCALE);
       }},
  };
  for (const Case& c : cases) {
    // Both encodings must give the same node, so one check serves the two rounds.
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? " (binary)" : " (text)"));
      tools::WorldNodeRecord r;
      c.record(r);
      CFWorldNode* node = c.movable ? static_cast<CFWorldNode*>(bkNew(0x100D) MovableNode())
                                    : bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
      parse(node, r, binary);
      c.check(node);
      // A field read too many or too few would shift the script and bring up something other than
      // the sentinel.
      EXPECT_EQ(world->fGetNextInt(), 99);
      EXPECT_FALSE(world->fFailed());
      node->Delete();
      // Shows that Delete took the node out of its sector, so the next round starts from an empty
      // one.
      EXPECT_EQ(sector->nodeCount, 0);
    }
  }
  EXPECT_EQ(world->attachments.nextFree, 0);  // every record went back
}

TEST_F(NodeTest, AFullAttachmentTableStillConsumesTheBlock) {
  // Makes the table look full without using it: nextFree is 0 when all records are free and
  // reaches capacity when none is left.
  world->attachments.nextFree = world->attachments.capacity;
  tools::WorldNodeRecord r;
  r.hasAttachment = true;
  // The blank matters in text form: a skip that stopped at it would leave the second word to be
  // read as the next field, and the sentinel would be missed.
  r.attachment.target = "two words";
  r.attachment.subNode = "joint";
  r.attachment.hasOffset = true;
  for (bool binary : {false, true}) {
    CFWorldNode* node = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    parse(node, r, binary);
    EXPECT_EQ(node->attachment, nullptr);
    EXPECT_EQ(world->fGetNextInt(), 99);
    EXPECT_FALSE(world->fFailed());
    node->Delete();
  }
}

TEST_F(NodeTest, ARecordCutShortFailsTheParser) {
  tools::WorldNodeRecord r;
  r.transformKind = 1;
  tools::WorldScriptWriter w;
  w.node(r);
  for (bool binary : {false, true}) {
    std::vector<uint8_t> bytes = binary ? w.binary() : w.text();
    // Half of the bytes ends the data inside the record, so no sentinel is written; the parser
    // runs out first.
    bytes.resize(bytes.size() / 2);
    script(bytes);
    CFWorldNode* node = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    sector->AttachSiblingNode(node, nullptr);
    node->ParseNode(world);
    EXPECT_TRUE(world->fFailed());
    // A node whose parse stopped halfway must still be deletable.
    node->Delete();
  }
}

TEST_F(NodeTest, DeletingANodeDeletesItsSubtree) {
  auto* top = bkNew(0x100D) LoggedNode("top");
  sector->AttachSiblingNode(top, nullptr);
  CFWorldNode* held = nullptr;
  // Registers held with the node: it is set at once and goes back to null when the node is
  // deleted.
  top->SetPtrToMe(&held);
  EXPECT_EQ(held, top);
  // Appends a node to the parent's ring of children. firstChild->previousSibling is the last
  // child, so the new node goes between it and the first. The last child's nextSibling has to be
  // set before firstChild->previousSibling is overwritten, or the way to it is lost. An only child
  // must already be a ring of one, since the next insertion follows its previousSibling.
  auto child = [&](CFWorldNode* parent, const char* tag) {
    auto* c = bkNew(0x100D) LoggedNode(tag);
    c->parent = parent;
    if (parent->firstChild) {
      c->nextSibling = parent->firstChild;
      c->previousSibling = parent->firstChild->previousSibling;
      parent->firstChild->previousSibling->nextSibling = c;
      parent->firstChild->previousSibling = c;
    } else {
      parent->firstChild = c;
    }
    // Linking to the parent alone does not enter the node in the sector; this call does, and the
    // count of 4 below depends on it.
    c->fAttachToSector(sector);
    return c;
  };
  CFWorldNode* a = child(top, "a");
  child(top, "b");
  child(a, "a1");
  EXPECT_EQ(sector->nodeCount, 4);
  top->Delete();
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(sector->nodeCount, 0);
  EXPECT_EQ(sector->topLevelRing, nullptr);
  EXPECT_EQ(sector->typeRings[FNODETYPE_NODE], nullptr);
  // A node is told and destroyed before its children, and siblings go from last to first: top,
  // then b, then a, and a1 only after its parent a.
  const std::vector<std::string> expected = {"pre top", "~top", "pre b", "~b", "pre a", "~a", "pre a1", "~a1"};
  EXPECT_EQ(gLog, expected);
}

TEST_F(NodeTest, WalkerOrders) {
  LoggedNode* n[5];
  const char* tags[] = {"A", "B", "C", "A1", "A2"};
  for (int i = 0; i < 5; ++i) n[i] = bkNew(0x100D) LoggedNode(tags[i]);
  for (int i = 0; i < 3; ++i) sector->AttachSiblingNode(n[i], nullptr);
  n[0]->firstChild = n[3];
  // Two children form a ring in which each is both the next and the previous of the other.
  n[3]->nextSibling = n[3]->previousSibling = n[4];
  n[4]->nextSibling = n[4]->previousSibling = n[3];
  n[3]->parent = n[4]->parent = n[0];
  n[3]->fAttachToSector(sector);
  n[4]->fAttachToSector(sector);
  // Returns a copy of the log holding just the entries of this one walk.
  auto run = [&](std::function<void()> walk) {
    gLog.clear();
    walk();
    return gLog;
  };
  // Registration goes parent first, then its children, then the next sibling.
  EXPECT_EQ(run([&] { sector->topLevelRing->fRegisterResourceClientsList(world); }),
            (std::vector<std::string>{"reg A", "reg A1", "reg A2", "reg B", "reg C"}));
  // A second walk logs nothing: nodes already registered are passed over.
  EXPECT_EQ(run([&] { sector->topLevelRing->fRegisterResourceClientsList(world); }), std::vector<std::string>{});
  // Unregistration reverses parent and child but keeps sibling order, so A follows A1 and A2.
  EXPECT_EQ(run([&] { sector->topLevelRing->fUnregisterResourceClientsList(); }),
            (std::vector<std::string>{"unreg A1", "unreg A2", "unreg A", "unreg B", "unreg C"}));
  // Children come first and from last to first; in the top ring the walk starts after the head and
  // takes A at the end.
  EXPECT_EQ(run([&] { sector->topLevelRing->fPreShutdownList(0); }),
            (std::vector<std::string>{"pre A2", "pre A1", "pre B", "pre C", "pre A"}));
  // Destruction follows the same order as the shutdown pass, and takes the whole ring, so no node
  // is left to delete by hand.
  EXPECT_EQ(run([&] { sector->topLevelRing->fDeleteNodeList(); }),
            (std::vector<std::string>{"~A2", "~A1", "~B", "~C", "~A"}));
  EXPECT_EQ(sector->nodeCount, 0);
}

// Runs once with the room in the node's own sector and once in another; the polling flag must be
// set only for the second.
TEST_F(NodeTest, SecondRooms) {
  CFWorldSector* other = addSector("other");
  struct Case {
    CFWorldSector* roomSector;
    bool elsewhere;
  };
  for (const Case& c : {Case{sector, false}, Case{other, true}}) {
    auto* room = bkNew(0x100D) TestRoom();
    room->nameCrc = bkStringLwrCRC("r1", 0);
    c.roomSector->AttachSiblingNode(room, nullptr);
    auto* node = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    node->secondRoomCrc = room->nameCrc;
    sector->AttachSiblingNode(node, nullptr);
    // Done before PostLoadFixup, which turns secondRoomCrc into a pointer to the room of that
    // name.
    world->BalanceBinarySearchTree();
    node->PostLoadFixup(world, 0);
    EXPECT_EQ(node->secondRoom, room);
    EXPECT_EQ((node->pollingFlags & FPOLL_SECONDROOMELSEWHERE) != 0, c.elsewhere);
    // The node goes before the room it points to.
    node->Delete();
    room->Delete();
    // The room's name must be gone from the tree, since the next round adds another room with the
    // same CRC.
    EXPECT_EQ(world->treeRoot, nullptr);
  }
}

TEST_F(NodeTest, EntityClassRingsFollowTheSector) {
  struct TFakeClass : CFEntityClass {
    CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
  };
  // Lives on the stack, so the count must not reach zero while the nodes let go of it.
  TFakeClass shared;
  shared.classId = 3;
  shared.referenceCount = 10;  // the nodes' references are not the last
  CFWorldNode* nodes[3];
  for (CFWorldNode*& n : nodes) {
    n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    n->entityClass = &shared;
    // entityClass is set by hand, so the reference that Delete will give back is counted by hand
    // too: 10 + 3 = 13, and 10 again at the end.
    ++shared.referenceCount;
    sector->AttachSiblingNode(n, nullptr);
  }
  // The ring is indexed by classId, here 3. The first node attached is its head, later ones join
  // at the end, and the last points back to the head.
  EXPECT_EQ(world->entityClassRings[3], nodes[0]);
  EXPECT_EQ(nodes[0]->nextOfClass, nodes[1]);
  EXPECT_EQ(nodes[2]->nextOfClass, nodes[0]);
  nodes[0]->Delete();
  // Deleting the head moves the ring's entry on to the next node instead of dropping the ring.
  EXPECT_EQ(world->entityClassRings[3], nodes[1]);
  nodes[1]->Delete();
  nodes[2]->Delete();
  EXPECT_EQ(world->entityClassRings[3], nullptr);
  EXPECT_EQ(shared.referenceCount, 10);
}

}  // namespace
