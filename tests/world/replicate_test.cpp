// Node copies, instant moves, moves to other parents, sectors and worlds, and
// attachments that make one node follow another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fNodeFactories.h"

namespace {

// Builds small node trees in two sectors and checks that the links between nodes still agree after
// copying, teleporting, reattaching or following. ReplicateTest::make() enters a node in its
// sibling ring, its sector and the world's name tree, and the tests then compare parents, rings,
// sectors, rooms and lookups. Each made node has a current and a next transform, placed alike at
// first. Attachments update once per frame as counted by bFlipCount, so a test raises that counter
// before it expects movement. gLog collects the fix-up passes of the nodes and is cleared before
// the calls under test.
std::vector<std::string> gLog;

// A node of the registry that logs its fix-up passes.
class FixNode : public CFWorldNode {
 public:
  FixNode() : CFWorldNode(FNODETYPE_NODE, 0) {}
  void PostLoadFixup(CFMode_World* w, int pass) override {
    gLog.push_back("fix " + std::to_string(pass));
    CFWorldNode::PostLoadFixup(w, pass);
  }
};
CFWorldNode* NodeFactory_FixNode() { return bkNew(0x100D) FixNode(); }

struct ReplicateTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    gLog.clear();
    sector = addSector("s");
    other = addSector("t");
    static bool registered = false;
    // The registry outlasts a single test, so the factory is registered once per run. If
    // registration fails the flag stays false and the next test tries again.
    if (!registered) registered = frRegisterNodeFactory("CFixNode", NodeFactory_FixNode) == 1;
    savedDelta = CFSystem::deltaT60ths;
    // The frame time is global, hence the saved copy. At one sixtieth per frame a velocity equals
    // the distance moved, which keeps the expected values simple.
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    CFSystem::deltaT60ths = savedDelta;
    // The name tree is dropped before its nodes are deleted, and the nodes go before the base
    // class tears down the world they belong to.
    world->fForgetNameTree();
    for (CFWorldSector* s : sectors)
      while (s->topLevelRing) s->topLevelRing->Delete();
    WorldTest::TearDown();
  }
  /// A movable, enabled node named name at (x, y, z), in the name tree, top-level in s (or under parent).
  CFWorldNode* make(const char* name, float x, CFWorldSector* s = nullptr, CFWorldNode* parent = nullptr) {
    // Creates the node through the registry and stores the class CRC on it, as the copying tests
    // need nodes that can be made again by class. The log of a copy's fix-up passes shows that the
    // copies are FixNodes too.
    CFWorldNode* n = fFindRegisteredNodeFactory(bkStringCRC("CFixNode", 0))();
    n->classNameCrc = bkStringCRC("CFixNode", 0);
    n->nameCrc = bkStringLwrCRC(name, 0);
    const float at[3] = {x, 0, 0};
    // The current transform is of the moving kind because the attachment tests read its velocity;
    // the next transform needs no motion. Both start at x, with y and z at 0.
    n->currentTransform = bkNew(0x100D) CFMovingTransform(FTRANSFORM_HAS_ROTATION | FTRANSFORM_MOVING);
    std::memcpy(n->currentTransform->position, at, sizeof at);
    n->nextTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
    n->nodeFlags |= FNODE_ENABLED | FNODE_MOVABLE;
    s = s ? s : sector;
    if (parent) {
      // Siblings form a closed ring, so the node before the first child is the last one. Linking
      // in ahead of the first while leaving firstChild alone appends the node: k1 followed by k2
      // gives k1, k2, k1. The old last node has to be relinked before the first child's
      // previousSibling is overwritten.
      if (CFWorldNode* first = parent->firstChild) {
        n->nextSibling = first;
        n->previousSibling = first->previousSibling;
        first->previousSibling->nextSibling = n;
        first->previousSibling = n;
      } else {
        parent->firstChild = n;
      }
      // The parent is set before the node enters the sector. With a room as parent, the node's
      // room then comes out as that room, which TeleportToNode checks.
      n->parent = parent;
      n->fAttachToSector(s);
    } else {
      s->AttachSiblingNode(n, nullptr);
    }
    // The first node becomes the root and later ones are added under it. Lookups go by name CRC,
    // so the name has to be set before this point.
    if (world->treeRoot) {
      world->treeRoot->fAddBSTreeNode(n);
    } else {
      world->treeRoot = n;
    }
    // Marks the node as past both fix-up passes, the state of a node in a world that has finished
    // loading.
    n->fixupPass = 2;
    return n;
  }
  // Counts the starting node too, so a node alone in its ring gives 1. The ring has to be closed,
  // or the walk would run into a null pointer.
  static int ringSize(CFWorldNode* n) {
    int count = 0;
    CFWorldNode* c = n;
    do {
      ++count;
      c = c->nextSibling;
    } while (c != n);
    return count;
  }
  CFWorldSector* sector = nullptr;
  CFWorldSector* other = nullptr;
  float savedDelta = 1.0f;
};

// An array and not a pointer to a literal, so that it can be passed where a writable char pointer
// is wanted.
char kSuffix[] = "_copy";

// Copying a together with its siblings doubles the ring from 3 to 6. A copy's name continues the
// CRC of the original name with the suffix, so the copy of "a" is found as "a_copy". The second
// call doubles the ring again to 12 and does not merely add three.
TEST_F(ReplicateTest, AsItsOwnSiblingWithSiblings) {
  CFWorldNode* a = make("a", 0);
  make("b", 1);
  make("c", 2);
  world->fixupPass = 2;  // both passes completed
  gLog.clear();
  CFWorldNode* copy = a->ReplicateNode(a, sector, FWORLDNODEATTACH_SIBLING, kSuffix, 0, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ringSize(a), 6);
  std::multiset<uint32_t> names;
  CFWorldNode* n = a;
  do {
    names.insert(n->nameCrc);
    // The mark belongs to the copying itself, so no node in the ring, original or copy, may carry
    // it once the call has returned.
    EXPECT_FALSE(n->nodeFlags & FNODE_COPYUNDERCONSTRUCTION);
    n = n->nextSibling;
  } while (n != a);
  for (const char* name : {"a", "b", "c"}) {
    EXPECT_EQ(names.count(bkStringLwrCRC(name, 0)), 1u) << name;
    EXPECT_EQ(names.count(bkStringLwrCRC(kSuffix, bkStringLwrCRC(name, 0))), 1u) << name;
  }
  EXPECT_EQ(copy->nameCrc, bkStringLwrCRC("_copy", bkStringLwrCRC("a", 0)));
  EXPECT_EQ(world->FindNodeByCrc(copy->nameCrc, nullptr, 1), copy);
  // Each copy catches up the world's two completed fix-up passes.
  EXPECT_EQ(gLog, (std::vector<std::string>{"fix 0", "fix 1", "fix 0", "fix 1", "fix 0", "fix 1"}));
  EXPECT_EQ(copy->fixupPass, 2);
  EXPECT_EQ(copy->classNameCrc, a->classNameCrc);
  // A second copy of the ring copies the first copies too: they existed before the call.
  a->ReplicateNode(a, sector, FWORLDNODEATTACH_SIBLING, kSuffix, 0, 1);
  EXPECT_EQ(ringSize(a), 12);
}

// The copy is attached beneath its own source, so p gains a child while its children are being
// copied. The copy must still hold just k1 and k2, in their order, and not a copy of itself.
TEST_F(ReplicateTest, WithChildrenAndPlacements) {
  CFWorldNode* p = make("p", 0);
  make("k1", 1, sector, p);
  make("k2", 2, sector, p);
  CFWorldNode* copy = p->ReplicateNode(p, sector, FWORLDNODEATTACH_CHILD, kSuffix, 1, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent, p);
  ASSERT_NE(copy->firstChild, nullptr);
  EXPECT_EQ(ringSize(copy->firstChild), 2);
  EXPECT_EQ(copy->firstChild->nameCrc, bkStringLwrCRC(kSuffix, bkStringLwrCRC("k1", 0)));
  EXPECT_EQ(copy->firstChild->nextSibling->nameCrc, bkStringLwrCRC(kSuffix, bkStringLwrCRC("k2", 0)));
  EXPECT_EQ(copy->firstChild->parent, copy);
  EXPECT_FALSE(copy->firstChild->nodeFlags & FNODE_COPYUNDERCONSTRUCTION);
  // The copy's transforms are its own.
  EXPECT_NE(copy->currentTransform, p->currentTransform);
  EXPECT_TRUE(copy->currentTransform->flags & FTRANSFORM_MOVING);
  EXPECT_FLOAT_EQ(copy->firstChild->currentTransform->position[0], 1.0f);
}

// An attachment names its target and also points at that target's transform, so both have to
// switch to the replica or the copy would go on following the original's position. Once switched,
// the record loses its follow-replicas flag; a copy made without the target keeps it.
TEST_F(ReplicateTest, AttachmentsFollowReplicasOfTheirTarget) {
  CFWorldNode* t = make("t", 0);
  CFWorldNode* a = make("a", 5, sector, t);
  a->MakeAttachment(t, 0, FATTACH_COPYPOSITION, nullptr);
  ASSERT_NE(a->attachment, nullptr);
  world->fixupPass = 2;
  // The target replicated in the same call: the replica follows the target's replica.
  CFWorldNode* t2 = t->ReplicateNode(t, sector, FWORLDNODEATTACH_SIBLING, kSuffix, 1, 0);
  CFWorldNode* a2 = t2->firstChild;
  ASSERT_NE(a2, nullptr);
  ASSERT_NE(a2->attachment, nullptr);
  EXPECT_EQ(a2->attachment->target, t2);
  EXPECT_EQ(a2->attachment->attachTo, t2->currentTransform);
  EXPECT_FALSE(a2->attachment->flags & FATTACH_FOLLOWREPLICAS);
  EXPECT_EQ(a->attachment->target, t);
  // Only the attached node replicated: the replica stays on the target, still following replicas.
  CFWorldNode* a3 = a->ReplicateNode(a, sector, FWORLDNODEATTACH_SIBLING, kSuffix, 0, 0);
  ASSERT_NE(a3->attachment, nullptr);
  EXPECT_EQ(a3->attachment->target, t);
  EXPECT_TRUE(a3->attachment->flags & FATTACH_FOLLOWREPLICAS);
}

// The counts are set directly and have no real portals or views behind them. They describe the
// original's own links, so a copy that took them over would claim entries it does not have.
TEST_F(ReplicateTest, AReplicatedRoomStartsEmpty) {
  CFWorldNodeRoom* r = bkNew(0x100D) CFWorldNodeRoom(0);
  sector->AttachSiblingNode(r, nullptr);
  r->nameCrc = 7;
  r->portalCount = 1;
  r->roomViewCount = 2;
  r->requiredSectorCount = 1;
  r->requiredSectors[0] = other;
  CFWorldNode* copy = r->ReplicateNode(r, sector, FWORLDNODEATTACH_SIBLING, kSuffix, 0, 0);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->type, FNODETYPE_ROOM);
  auto* room = static_cast<CFWorldNodeRoom*>(copy);
  EXPECT_EQ(room->portalCount, 0);
  EXPECT_EQ(room->roomViewCount, 0);
  EXPECT_EQ(room->requiredSectorCount, 0);
}

// Attachments live in a table of fixed size. When it is full, MakeAttachment() leaves the node's
// attachment null, so the caller has to look at that field to learn whether it worked.
TEST_F(ReplicateTest, AttachmentTable) {
  CFWorldNode* t = make("t", 0);
  std::vector<CFWorldNode*> owners;
  for (int i = 0; i < FWORLD_MAXATTACHMENTS; ++i) {
    CFWorldNode* n = make(("n" + std::to_string(i)).c_str(), 1);
    n->MakeAttachment(t, 0, FATTACH_COPYPOSITION, nullptr);
    ASSERT_NE(n->attachment, nullptr) << i;
    owners.push_back(n);
  }
  CFWorldNode* late = make("late", 2);
  late->MakeAttachment(t, 0, FATTACH_COPYPOSITION, nullptr);
  EXPECT_EQ(late->attachment, nullptr);  // every record taken
  // A record freed below the next-free index is the next one taken.
  TFAttachment* freed = owners[5]->attachment;
  owners[5]->BreakAttachment();
  late->MakeAttachment(t, 0, FATTACH_COPYPOSITION, nullptr);
  EXPECT_EQ(late->attachment, freed);
  // The attached nodes, no more than asked for.
  CFWorldNode* got[2] = {};
  // The count goes in as the room in the array and comes out as the number of nodes found.
  int count = 2;
  EXPECT_EQ(t->GetNodeAttachments(&count, got), got);
  EXPECT_EQ(count, 2);
  count = 0;
  // Without an array the call returns storage of its own, and an incoming count of 0 does not
  // limit it: 6 come back.
  CFWorldNode** fromStatic = t->GetNodeAttachments(&count, nullptr);
  EXPECT_EQ(count, 6);
  EXPECT_NE(fromStatic, nullptr);
  // owners[5] was detached above, so this loop also breaks an attachment that is no longer there.
  for (CFWorldNode* n : owners) n->BreakAttachment();
  late->BreakAttachment();
  count = 2;
  EXPECT_EQ(t->GetNodeAttachments(&count, got), nullptr);
  EXPECT_EQ(count, 0);
}

// The target stands at 10 and each follower starts at 1. Copying the position with an offset of 3
// gives 13 and a velocity of 12; without the offset it gives 10 and 9. With only the rotation
// copied the node stays at 1 and its velocity is 0.
TEST_F(ReplicateTest, UpdateAttachment) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool offset;
    float expected[3];
  } cases[] = {
      {"all three with an offset", FATTACH_COPYPOSITION | FATTACH_COPYROTATION | FATTACH_COPYSCALE, true, {13, 0, 0}},
      {"position only with an offset", FATTACH_COPYPOSITION, true, {13, 0, 0}},
      {"position only", FATTACH_COPYPOSITION, false, {10, 0, 0}},
      {"rotation only", FATTACH_COPYROTATION, false, {1, 0, 0}},
  };
  CFWorldNode* t = make("t", 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNode* n = make("n", 1);
    CFTransform* offset = nullptr;
    if (c.offset) {
      const float by[3] = {3, 0, 0};
      offset = bkNew(0x100D) CFTransform(by, FTRANSFORM_HAS_ROTATION);
    }
    n->MakeAttachment(t, 0, c.flags, offset);
    // Gives up the creator's reference before the update, which then relies on the one the
    // attachment holds.
    if (offset) offset->Release(FREF_STRONG);
    ++bFlipCount;
    n->UpdateAttachment();
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(n->currentTransform->position[k], c.expected[k]);
    // The velocity of the move over one sixtieth.
    const float* v = static_cast<CFMovingTransform*>(n->currentTransform)->motion[0];
    EXPECT_FLOAT_EQ(v[0], (c.flags & FATTACH_COPYPOSITION) ? c.expected[0] - 1.0f : 0.0f);
    n->BreakAttachment();
  }
}

// The node moves 9 units in no time. Its position still has to follow the target, but the velocity
// is 0 because the distance cannot be divided by a frame time of zero.
TEST_F(ReplicateTest, AFrameOfNoTimeGivesNoVelocity) {
  CFWorldNode* t = make("t", 10);
  CFWorldNode* n = make("n", 1);
  n->MakeAttachment(t, 0, FATTACH_COPYPOSITION, nullptr);
  CFSystem::deltaT60ths = 0.0f;
  ++bFlipCount;
  n->UpdateAttachment();
  EXPECT_FLOAT_EQ(n->currentTransform->position[0], 10.0f);
  EXPECT_FLOAT_EQ(static_cast<CFMovingTransform*>(n->currentTransform)->motion[0][0], 0.0f);
}

// Updating the end of a chain first updates the node it follows, so one call brings both to 10.
// EnableNode(1) ignores the frame stamp for its own node only, which is why mid has to be enabled
// before end can reach 20.
TEST_F(ReplicateTest, ChainsAndFrameStamps) {
  CFWorldNode* t = make("t", 10);
  CFWorldNode* mid = make("mid", 0);
  CFWorldNode* end = make("end", 0);
  mid->MakeAttachment(t, 0, FATTACH_COPYPOSITION, nullptr);
  end->MakeAttachment(mid, 0, FATTACH_COPYPOSITION, nullptr);
  ++bFlipCount;
  end->UpdateAttachment();  // the parent of the chain moves first
  EXPECT_FLOAT_EQ(mid->currentTransform->position[0], 10.0f);
  EXPECT_FLOAT_EQ(end->currentTransform->position[0], 10.0f);
  // Once a frame: a second update does nothing, enabling runs it again, each time.
  t->currentTransform->position[0] = 20;
  end->UpdateAttachment();
  EXPECT_FLOAT_EQ(end->currentTransform->position[0], 10.0f);
  end->EnableNode(1);
  EXPECT_FLOAT_EQ(end->currentTransform->position[0], 10.0f);  // mid has not moved again this frame
  mid->EnableNode(1);
  EXPECT_FLOAT_EQ(mid->currentTransform->position[0], 20.0f);
  // The forced update falls in the same frame, so it has to leave the stamp as it was.
  const uint32_t stamp = end->attachment->frameStamp;
  end->EnableNode(1);
  EXPECT_FLOAT_EQ(end->currentTransform->position[0], 20.0f);
  EXPECT_EQ(end->attachment->frameStamp, stamp);
  // The end-of-update walk finds the frame done.
  t->currentTransform->position[0] = 30;
  world->EndUpdate_Main();
  EXPECT_FLOAT_EQ(mid->currentTransform->position[0], 20.0f);
  // Only a new frame lets the walk move the chain, which then goes from 20 to 30.
  ++bFlipCount;
  world->EndUpdate_Main();
  EXPECT_FLOAT_EQ(end->currentTransform->position[0], 30.0f);
}

// No offset is passed, so one is made from the two positions at the time of attaching: 4 minus 10
// gives -6. When the target goes to 20, the node follows to 14 and keeps its distance.
TEST_F(ReplicateTest, OffsetFromPlacement) {
  CFWorldNode* t = make("t", 10);
  CFWorldNode* n = make("n", 4);
  n->MakeAttachment(t, 0, FATTACH_COPYPOSITION | FATTACH_OFFSETFROMPLACEMENT, nullptr);
  ASSERT_NE(n->attachment->offset, nullptr);
  EXPECT_FLOAT_EQ(n->attachment->offset->position[0], -6.0f);
  t->currentTransform->position[0] = 20;
  ++bFlipCount;
  n->UpdateAttachment();
  EXPECT_FLOAT_EQ(n->currentTransform->position[0], 14.0f);
}

// The move has to update every link at once: sector, room, parent, sibling ring and the old
// sector's node count, which falls to 1 because only r1 is left there.
TEST_F(ReplicateTest, TeleportToNode) {
  CFWorldNodeRoom* r1 = bkNew(0x100D) CFWorldNodeRoom(0);
  sector->AttachSiblingNode(r1, nullptr);
  CFWorldNodeRoom* r2 = bkNew(0x100D) CFWorldNodeRoom(0);
  other->AttachSiblingNode(r2, nullptr);
  CFWorldNode* n = make("n", 1, sector, r1);
  CFWorldNode* target = make("target", 50, other, r2);
  target->currentTransform->scale[1] = 2.0f;
  EXPECT_EQ(n->room, r1);
  n->TeleportToNode(target, true, true);
  EXPECT_EQ(n->sector, other);
  EXPECT_EQ(n->room, r2);
  EXPECT_EQ(n->parent, r2);
  EXPECT_EQ(target->nextSibling, n);  // the target's sibling ring
  EXPECT_EQ(r1->firstChild, nullptr);
  EXPECT_FLOAT_EQ(n->currentTransform->position[0], 50.0f);
  EXPECT_TRUE(n->currentTransform->flags & FTRANSFORM_TELEPORTED);
  EXPECT_TRUE(n->nextTransform->flags & FTRANSFORM_HAS_SCALE);
  EXPECT_EQ(sector->nodeCount, 1);
  // The scale flag follows the target both ways. A scale of 2 on a single axis sets it, and a
  // later move to a target with all axes back at 1 has to clear it.
  target->currentTransform->scale[1] = 1.0f;
  n->TeleportToNode(target, false, true);
  EXPECT_FALSE(n->nextTransform->flags & FTRANSFORM_HAS_SCALE);
}

TEST_F(ReplicateTest, ReattachIntoAnotherWorld) {
  CFMode_World* second = bkNew(0x100D) CFMode_World();
  CFWorldSector* far = bkNew(0x100D) CFWorldSector("far", nullptr, second);
  CFWorldSector* table[1] = {far};
  // The table is a local array lent to the world, so it is taken away again before the world is
  // released.
  second->sectorTable = table;
  second->sectorCount = 1;
  CFWorldNode* home = make("home", 0, far);  // entered in this world's tree by make: move it over
  // home is the only node in the tree at this point, so handing over the root moves the whole
  // tree.
  world->treeRoot = nullptr;
  world->fForgetNameTree();
  second->treeRoot = home;
  CFWorldNode* p = make("p", 0);
  make("kid", 1, sector, p);
  world->BalanceBinarySearchTree();
  // Moving p takes its child along: both change sector and leave this world's name tree for the
  // other one. The new sector then counts home, p and kid, which makes 3.
  p->ReattachNode(home, nullptr);
  EXPECT_EQ(p->parent, home);
  EXPECT_EQ(p->sector, far);
  EXPECT_EQ(p->firstChild->sector, far);
  EXPECT_EQ(second->FindNode("kid", nullptr, 1), p->firstChild);
  EXPECT_EQ(second->FindNode("p", nullptr, 1), p);
  EXPECT_EQ(world->FindNode("kid", nullptr, 1), nullptr);
  EXPECT_EQ(sector->nodeCount, 0);
  EXPECT_EQ(far->nodeCount, 3);
  // The fixture's TearDown deletes nodes only from its own sectors, so this world is taken apart
  // here in the same order: tree, nodes, sector, world.
  second->fForgetNameTree();
  while (far->topLevelRing) far->topLevelRing->Delete();
  second->sectorTable = nullptr;
  second->sectorCount = 0;
  far->Release();
  second->Release();
}

// A child's next position, 7, becomes its current one at its sector's end of update. A child that
// moves from a sector still waiting for that step into one already past it would miss it, so the
// move commits 7 at once. If both sectors still have it to run, the child stays at 3 for now. A
// teleported child also stays at 3, as its position was already set directly.
TEST_F(ReplicateTest, ChildrenMovedIntoASectorPastItsEndOfUpdateCommitAtOnce) {
  struct Case {
    const char* name;
    int oldPass, newPass;
    bool teleported;
    float expected;
  } cases[] = {
      {"the new sector has run its end of update, the old one not", 0, 2, false, 7.0f},
      {"both still to run it", 0, 0, false, 3.0f},
      {"a teleported child only loses the mark", 0, 2, true, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNode* p = make("p", 0);
    CFWorldNode* kid = make("kid", 3, sector, p);
    kid->nextTransform->position[0] = 7.0f;
    if (c.teleported) kid->currentTransform->flags |= FTRANSFORM_TELEPORTED;
    CFWorldNode* q = make("q", 0, other);
    sector->lastPass = c.oldPass;
    other->lastPass = c.newPass;
    p->ReattachNode(q, nullptr);
    EXPECT_EQ(kid->sector, other);
    EXPECT_FLOAT_EQ(kid->currentTransform->position[0], c.expected);
    EXPECT_FALSE(kid->currentTransform->flags & FTRANSFORM_TELEPORTED);
    // p and kid now hang under q, so deleting q clears the tree for the next case, which uses the
    // same names.
    q->Delete();
  }
}

TEST_F(ReplicateTest, RequiredSectors) {
  CFWorldNodeRoom* r = bkNew(0x100D) CFWorldNodeRoom(0);
  sector->AttachSiblingNode(r, nullptr);
  CFWorldNode* n = make("n", 0, sector, r);
  CFWorldNode* outside = make("o", 0);
  EXPECT_EQ(n->AreRequiredSectorsLoaded(), 1);
  // The check takes effect with these flags set. The sector the room requires has no package, so
  // the room and the node inside it both answer 0, and so does the node outside any room. Clearing
  // the package flag alone brings the answer back to 1.
  world->worldFlags |= FWORLD_SECTORPACKAGES | FWORLD_ROOMSINUSE;
  r->requiredSectors[0] = other;
  r->requiredSectorCount = 1;
  EXPECT_EQ(n->AreRequiredSectorsLoaded(), 0);  // other has no package
  EXPECT_EQ(r->AreRequiredSectorsLoaded(), 0);
  EXPECT_EQ(outside->AreRequiredSectorsLoaded(), 0);
  world->worldFlags &= ~FWORLD_SECTORPACKAGES;
  EXPECT_EQ(n->AreRequiredSectorsLoaded(), 1);
}

}  // namespace
