/*
 * Drives a sector by hand and checks what each call leaves behind, from the update walk and its
 * polling masks to ray tests and package requests. Small node subclasses log the calls they get,
 * some in their own fields and some in file globals. A test attaches nodes, calls
 * ValidatePollFlags() so that the masks match them, and then runs a pass such as UpdateNodes(),
 * PostUpdateNodes() or EndUpdate(). The ray test swaps the simulation's ray functions for fakes,
 * while the package tests bring up real handlers and take them down again in TearDown().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodeRoom.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/simulation_rays.h"

namespace {

// Ids in the order their nodes were updated. It lives outside the nodes so that the record
// outlasts one that deletes itself.
std::vector<int> gUpdated;

// Counts its updates; may delete itself, or leave for another sector, while updated.
class UpdateNode : public CFWorldNode {
 public:
  UpdateNode(int id, CFWorldSector* moveTo = nullptr, bool deleteSelf = false)
      : CFWorldNode(FNODETYPE_NODE, 0), id(id), moveTo(moveTo), deleteSelf(deleteSelf) {
    nodeFlags |= FNODE_ENABLED;
    pollingFlags |= FPOLL_UPDATE;
  }
  void Update() override {
    // Logged before anything else, since no member may be read once Delete() has run.
    gUpdated.push_back(id);
    if (deleteSelf) {
      Delete();
    } else if (moveTo) {
      // The target is copied and cleared first, so the node moves once and stays put when its new
      // sector updates it.
      CFWorldSector* to = moveTo;
      moveTo = nullptr;
      fDetachFromSector();
      // Joins the two neighbours and then closes the node into a ring of one: with 1, 2, 3 in a
      // row and 2 leaving, 1 points on to 3 and 3 back to 1. The neighbours must be joined first,
      // because the step after overwrites the links they are found by.
      previousSibling->nextSibling = nextSibling;
      nextSibling->previousSibling = previousSibling;
      nextSibling = previousSibling = this;
      to->AttachSiblingNode(this, nullptr);
    }
  }
  int id;
  CFWorldSector* moveTo;
  bool deleteSelf;
};

class TestRoom : public CFWorldNodeRoom {
 public:
  TestRoom() : CFWorldNodeRoom(0) {}
  void PostUpdate() override {}
};

// Asks for PostUpdate and there moves only nextTransform, one unit along the first axis each time.
// currentTransform stays behind until the sector's EndUpdate() commits the move.
class MovingNode : public CFWorldNodeAdvanced {
 public:
  MovingNode() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {
    nodeFlags |= FNODE_ENABLED;
    currentTransform = bkNew(0x100D) CFMovingTransform(0);
    nextTransform = bkNew(0x100D) CFTransform(0);
    SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE);
  }
  void PostUpdate() override {
    ++postUpdates;
    nextTransform->position[0] += 1.0f;
  }
  int postUpdates = 0;
};

struct SectorTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("s");
    gUpdated.clear();
  }
  CFWorldSector* sector = nullptr;
};

// Each case attaches four nodes and walks them once. Whatever leaves the ring on the way, every id
// must turn up exactly once and in order, so a removal may neither skip the next node nor repeat
// one. Both sectors are emptied after a case, so the counts start afresh.
TEST_F(SectorTest, NodesMayDeleteThemselvesOrLeaveDuringTheWalk) {
  CFWorldSector* other = addSector("other");
  struct Case {
    const char* name;
    std::vector<int> deleting;  // ids 0 to 3, 0 the ring's head
    // Id of the node that moves to the other sector, or -1 for none, as 0 is a real id.
    int leaving;
  };
  const Case cases[] = {{"the head deletes itself", {0}, -1},
                        {"two delete themselves", {1, 3}, -1},
                        {"all delete themselves", {0, 1, 2, 3}, -1},
                        {"one leaves for another sector", {}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gUpdated.clear();
    for (int id = 0; id < 4; ++id) {
      bool deleting = std::find(c.deleting.begin(), c.deleting.end(), id) != c.deleting.end();
      // A null second argument puts the node at the end of the ring, which is why the ids are
      // expected in ascending order.
      sector->AttachSiblingNode(bkNew(0x100D) UpdateNode(id, id == c.leaving ? other : nullptr, deleting), nullptr);
    }
    sector->ValidatePollFlags();
    sector->UpdateNodes();
    EXPECT_EQ(gUpdated, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sector->iterationCursor, nullptr);
    EXPECT_EQ(sector->lastPass, 0);
    // With 1 and 3 deleted this is 4 - 2 - 0 = 2; with 2 gone to the other sector it is 4 - 0 - 1
    // = 3.
    EXPECT_EQ(sector->nodeCount, 4 - int(c.deleting.size()) - (c.leaving >= 0 ? 1 : 0));
    while (sector->topLevelRing) sector->topLevelRing->fDeleteNodeList();
    while (other->topLevelRing) other->topLevelRing->fDeleteNodeList();
  }
}

TEST_F(SectorTest, PollingMasks) {
  auto* node = bkNew(0x100D) UpdateNode(0);
  sector->AttachSiblingNode(node, nullptr);
  sector->pollingMasks[FNODETYPE_EFFECT] = 0xFFFFu;  // a dirty type without nodes
  sector->ValidatePollFlags();
  EXPECT_EQ(sector->pollingMasks[FNODETYPE_EFFECT], 0u);
  EXPECT_EQ(sector->pollingMasks[FNODETYPE_NODE], node->pollingFlags);
  // The sector's combined mask is the union over its types, so with a single node it equals that
  // node's own flags.
  EXPECT_EQ(sector->pollingOr, node->pollingFlags);
  EXPECT_EQ(sector->dirtyTypes, 0u);
  // Cleared so that the 1 expected below can only come from the SetPollingFlags() call.
  world->pollingFlagsChanged = 0;
  // The second argument selects the bits to change and the first gives their new values, so this
  // clears Update alone.
  node->SetPollingFlags(0, FPOLL_UPDATE);
  // Types count down from the top bit: type 0 is bit 31, type 1 is bit 30.
  EXPECT_EQ(sector->dirtyTypes, 1u << (31 - FNODETYPE_NODE));
  EXPECT_EQ(world->pollingFlagsChanged, 1);
  sector->ValidatePollFlags();
  EXPECT_FALSE(sector->pollingOr & FPOLL_UPDATE);
  sector->UpdateNodes();
  EXPECT_TRUE(gUpdated.empty());  // the type's mask holds no Update bit
  node->Delete();
  sector->ValidatePollFlags();
  EXPECT_EQ(sector->pollingOr, 0u);
}

// Each case sets up a node that meets every restriction, then breaks just the one its flag asks
// for. The first case needs no flag, since a disabled node is refused regardless.
TEST_F(SectorTest, UpdateRestrictions) {
  auto* room = bkNew(0x100D) TestRoom();
  sector->AttachSiblingNode(room, nullptr);
  struct Case {
    const char* name;
    uint32_t flag;
    std::function<void(CFWorldNode*)> fail;
  };
  const Case cases[] = {
      {"enabled", 0, [](CFWorldNode* n) { n->nodeFlags &= ~FNODE_ENABLED; }},
      {"current sector", FNODE_SKIPUNLESSCURRENTSECTOR, [&](CFWorldNode*) { world->currentSector = nullptr; }},
      {"current room", FNODE_SKIPUNLESSCURRENTROOM, [&](CFWorldNode*) { world->currentRoom = nullptr; }},
      {"sector in view", FNODE_SKIPUNLESSSECTORINVIEW, [&](CFWorldNode*) { sector->sectorFlags &= ~FSECTOR_INVIEW; }},
      {"room seen", FNODE_SKIPUNLESSROOMSEEN, [&](CFWorldNode*) { room->roomFlags = 0; }},
      {"visible and shown", FNODE_SKIPUNLESSVISIBLE, [](CFWorldNode* n) { n->nodeFlags &= ~FNODE_SHOWN; }},
      {"package loaded", FNODE_SKIPUNLESSPACKAGELOADED,
       [&](CFWorldNode*) { world->worldFlags |= FWORLD_SECTORPACKAGES; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = bkNew(0x100D) UpdateNode(0);
    // Linked by hand as the room's only child before attaching, because the attach finds the
    // node's room through its parent.
    node->parent = room;
    room->firstChild = node;
    node->fAttachToSector(sector);
    EXPECT_EQ(node->room, room);
    node->nodeFlags |= c.flag | FNODE_SHOWN;
    // Everything a case may have broken is restored here. With worldFlags at 0 the package
    // restriction passes although the sector has requested no package.
    world->currentSector = sector;
    world->currentRoom = room;
    world->worldFlags = 0;
    room->roomFlags = FROOM_SEENTHISFRAME;
    sector->sectorFlags |= FSECTOR_VISIBLE | FSECTOR_INVIEW;
    EXPECT_TRUE(sector->PassesUpdateRestrictions(node));
    c.fail(node);
    EXPECT_FALSE(sector->PassesUpdateRestrictions(node));
    node->Delete();
    // Deleting the node must also unhook it from its parent, or the room would keep a dangling
    // child.
    EXPECT_EQ(room->firstChild, nullptr);
  }
  world->currentRoom = nullptr;
  world->currentSector = nullptr;
}

TEST_F(SectorTest, PostUpdateAndTheEndOfUpdateCommit) {
  auto* moving = bkNew(0x100D) MovingNode();
  sector->AttachSiblingNode(moving, nullptr);
  sector->ValidatePollFlags();
  sector->PostUpdateNodes();
  EXPECT_EQ(moving->postUpdates, 1);
  EXPECT_EQ(sector->lastPass, 1);
  // Still 0: PostUpdate moved the next transform only.
  EXPECT_EQ(moving->currentTransform->position[0], 0.0f);
  sector->EndUpdate();
  EXPECT_EQ(moving->currentTransform->position[0], 1.0f);
  EXPECT_EQ(sector->lastPass, 2);
  moving->nextTransform->position[0] = 5.0f;
  moving->currentTransform->flags |= FTRANSFORM_TELEPORTED;
  sector->EndUpdate();  // a teleported node only loses the mark
  EXPECT_EQ(moving->currentTransform->position[0], 1.0f);
  EXPECT_FALSE(moving->currentTransform->flags & FTRANSFORM_TELEPORTED);
  // The 5 held back by the teleport was not lost; with the mark gone, this call commits it.
  sector->EndUpdate();
  EXPECT_EQ(moving->currentTransform->position[0], 5.0f);
}

// Attached as 1, 5, 3, the conditions must end up highest first. The type's list is a ring, so the
// loop stops on meeting the head again, and the back links are checked along with the order.
TEST_F(SectorTest, ConditionsRunByPriority) {
  for (int32_t priority : {1, 5, 3}) {
    auto* c = bkNew(0x100D) CFWorldNodeCondition(0);
    c->priority = priority;
    sector->AttachSiblingNode(c, nullptr);
  }
  sector->PrioritiseConditionNodes();
  std::vector<int32_t> order;
  CFWorldNode* head = sector->typeRings[FNODETYPE_CONDITION];
  CFWorldNode* n = head;
  do {
    order.push_back(static_cast<CFWorldNodeCondition*>(n)->priority);
    EXPECT_EQ(n->nextOfType->previousOfType, n);
    n = n->nextOfType;
  } while (n != head);
  EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 1}));
}

// A node attached between two passes gets the one it missed first: the single call for pass 1
// gives b pass 0 and then pass 1, while a gets only pass 1.
TEST_F(SectorTest, FixupPassesCatchEveryNodeUp) {
  struct PassNode : CFWorldNode {
    PassNode() : CFWorldNode(FNODETYPE_NODE, 0) {}
    void PostLoadFixup(CFMode_World* w, int pass) override {
      passes.push_back(pass);
      CFWorldNode::PostLoadFixup(w, pass);
    }
    std::vector<int> passes;
  };
  auto* a = bkNew(0x100D) PassNode();
  sector->AttachSiblingNode(a, nullptr);
  sector->PostLoadFixup(0);
  auto* b = bkNew(0x100D) PassNode();  // made after pass 0
  sector->AttachSiblingNode(b, nullptr);
  sector->PostLoadFixup(1);
  EXPECT_EQ(a->passes, (std::vector<int>{0, 1}));
  EXPECT_EQ(b->passes, (std::vector<int>{0, 1}));
}

// Three simulations, each reporting a hit halfway along the ray it is given.
struct FakeHit {
  // Fraction of the ray at which the hit lies. The fake writes it for the ray it was handed; the
  // sector then rescales it to the caller's whole ray.
  float time;
  float point[3];
};
std::vector<float> gRayLengths, gReportedTimes;
// Starts at -1 so that a final 0 proves the sector called the setter.
int gIgnoreGroup = -1;
int halfwayHit(_TBSimulation*, float* start, float* ray, TFSectorRayTestParams* p, TBSimRayTestCallback, void*) {
  auto* hit = reinterpret_cast<FakeHit*>(p->result);
  // From the second call on, the result still holds the previous hit as the sector rescaled it, so
  // this logs the sector's arithmetic and not the fake's own 0.5.
  if (!gRayLengths.empty()) gReportedTimes.push_back(hit->time);
  gRayLengths.push_back(ray[0]);
  EXPECT_TRUE(p->ignoredGroups & 0x8000);
  hit->time = 0.5f;
  for (int i = 0; i < 3; ++i) hit->point[i] = start[i] + 0.5f * ray[i];
  return 1;
}
// The time accessor returns a writable pointer, which lets the sector rescale the time in place;
// the point is only read.
const TFSimulationRayServices kRays = {
    halfwayHit, [](CFWorldNode*, int value) { gIgnoreGroup = value; },
    [](_TBCollision* r) { return &reinterpret_cast<FakeHit*>(r)->time; },
    [](const _TBCollision* r) { return static_cast<const float*>(reinterpret_cast<const FakeHit*>(r)->point); }};

class TestSimulation : public CFWorldNodeSimulation {
 public:
  TestSimulation() { bcSimulationCreate(this, 0, 0, nullptr, 0, 0, 0, nullptr, 0, 0); }
  void SimulationStep() override {}
};
// Logs Pause() and PostSimulation() and leaves the other overrides empty. Pause() does not set
// FSIMOBJ_PAUSED, so a test has to set that flag itself.
class TestObject : public CFWorldNodeSimulationObject {
 public:
  void PostUpdate() override {}
  void Pause(int pause, EFSimObjectPauseType) override { pauses.push_back(pause); }
  void PostSimulation() override { ++postSimulations; }
  void UpdatePositionInSimulation(int, int, float) override {}
  void ExcludeFromSimulation(int) override {}
  std::vector<int> pauses;
  int postSimulations = 0;
};

TEST_F(SectorTest, RaysFindTheNearestHitAcrossSimulations) {
  frSetSimulationRayServices(&kRays);
  float start[4] = {0, 0, 0, 1}, ray[4] = {8, 0, 0, 1};
  FakeHit hit{};
  TFSectorRayTestParams parameters{FSECTORRAY_NEARESTONLY, 0, reinterpret_cast<_TBCollision*>(&hit)};
  EXPECT_EQ(sector->CheckRayCollisions(start, ray, &parameters, nullptr, nullptr, nullptr), 0);  // no simulation
  for (int i = 0; i < 3; ++i) sector->AttachSiblingNode(bkNew(0x100D) TestSimulation(), nullptr);
  auto* ignored = bkNew(0x100D) TestObject();
  alignas(_TBBody) unsigned char stand[sizeof(_TBBody)] = {};
  ignored->body = reinterpret_cast<_TBBody*>(stand);  // only looked at, never used
  sector->AttachSiblingNode(ignored, nullptr);
  EXPECT_EQ(sector->CheckRayCollisions(start, ray, &parameters, nullptr, nullptr, ignored), 1);
  gReportedTimes.push_back(hit.time);
  // Each hit shortens the ray for the next simulation: 8, then 8 * 0.5 = 4, then 2. The hits
  // therefore lie at 4, 2 and 1 along the first axis, which is 0.5, 0.25 and 0.125 of the full
  // ray.
  EXPECT_EQ(gRayLengths, (std::vector<float>{8.0f, 4.0f, 2.0f}));
  EXPECT_EQ(gReportedTimes, (std::vector<float>{0.5f, 0.25f, 0.125f}));
  // The group bit the fake saw during the test must be gone from the caller's parameters
  // afterwards.
  EXPECT_EQ(parameters.ignoredGroups, 0u);
  EXPECT_EQ(ray[0], 8.0f);  // the caller's ray is left alone
  EXPECT_EQ(gIgnoreGroup, 0);
  // The table is global, so it is taken out again to keep the fakes from answering later tests.
  frSetSimulationRayServices(nullptr);
}

TEST_F(SectorTest, SimulationObjectsPauseOutsideTheRestrictions) {
  auto* object = bkNew(0x100D) TestObject();
  object->pauseType = static_cast<EFSimObjectPauseType>(1);
  sector->AttachSiblingNode(object, nullptr);
  object->nodeFlags |= FNODE_ENABLED;
  sector->EndUpdate();
  EXPECT_EQ(object->postSimulations, 1);
  // A disabled object gets Pause(1) in place of PostSimulation(), whose count stays at 1.
  object->nodeFlags &= ~FNODE_ENABLED;
  sector->EndUpdate();
  EXPECT_EQ(object->pauses, std::vector<int>{1});
  object->simFlags |= FSIMOBJ_PAUSED;  // paused by the world
  object->nodeFlags |= FNODE_ENABLED;
  // One call both resumes the object and runs its PostSimulation() again.
  sector->EndUpdate();
  EXPECT_EQ(object->pauses, (std::vector<int>{1, 0}));
  EXPECT_EQ(object->postSimulations, 2);
}

// Sectors with packages of their own, over a real package handler.
struct SectorPackageTest : SectorTest {
  void SetUp() override {
    SectorTest::SetUp();
    bInitEvents();
    bInitResourceTree();
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
    world->worldFlags |= FWORLD_SECTORPACKAGES;
    std::snprintf(sector->packageName, sizeof sector->packageName, "w_s");
  }
  void TearDown() override {
    // The sectors go while the handlers they hold packages through still exist. The list and the
    // world's table are then emptied, so the base TearDown() finds no released sector.
    for (CFWorldSector* s : sectors) s->Release();
    sectors.clear();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    fePackageHandler->fShutdown();
    delete feResourceHandler;
    feResourceHandler = nullptr;
    delete fePackageHandler;
    fePackageHandler = nullptr;
    bDeleteAllResources(nullptr);
    bShutdownEvents();
    SectorTest::TearDown();
  }
  // True if this world has a request on the package at priority 4, the one the sector tests
  // expect.
  bool requested(CFPackage* p) const {
    for (const TFPackageRequest& r : p->requests)
      if (r.mode == world && r.priority == 4) return true;
    return false;
  }
};

TEST_F(SectorPackageTest, AlwaysLoadedSectorsKeepWhatTheWorldStillNeeds) {
  CFWorldSector* other = addSector("other");
  std::snprintf(other->packageName, sizeof other->packageName, "w_other");
  for (CFWorldSector* s : {sector, other}) {
    s->SetAlwaysLoaded(1);
    ASSERT_NE(s->package, nullptr);
    EXPECT_TRUE(requested(s->package));
    EXPECT_TRUE(s->sectorFlags & FSECTOR_ALWAYSLOADED);
  }
  // The package has been requested but nothing has loaded it yet.
  EXPECT_EQ(sector->IsLoaded(), 0);
  world->currentSector = sector;  // no current room
  CFPackage* kept = sector->package;
  // Being the current sector is reason enough to keep the package and its request; the other
  // sector has no such reason and loses both.
  sector->SetAlwaysLoaded(0);
  EXPECT_EQ(sector->package, kept);
  EXPECT_TRUE(requested(kept));
  CFPackage* dropped = other->package;
  other->SetAlwaysLoaded(0);
  EXPECT_EQ(other->package, nullptr);
  EXPECT_FALSE(requested(dropped));
  EXPECT_FALSE(other->sectorFlags & FSECTOR_PACKAGENEEDED);
  world->currentSector = nullptr;
}

TEST_F(SectorPackageTest, TheReservedGroupIsChosenByFlags) {
  std::snprintf(world->globalGroupName, sizeof world->globalGroupName, "wworld");
  std::snprintf(world->sectorGroupName, sizeof world->sectorGroupName, "w");
  struct Case {
    const char* name;
    uint32_t flags;
    // Used for both the global and the sector group. In these cases 2 yields the CRC of the
    // group's name and 1 yields no group, while the sector's own group applies even with 0.
    int kinds;
    uint32_t group;
  };
  const Case cases[] = {
      {"none asked", 0, 2, 0},
      {"the sector's own", FSECTOR_RESERVEDGROUP | FSECTOR_OWNRESERVEDGROUP, 0, 0x1234},
      {"the world's sector group", FSECTOR_RESERVEDGROUP, 2, bkStringCRC("w", 0)},
      {"the global group", FSECTOR_RESERVEDGROUP | FSECTOR_GLOBAL, 2, bkStringCRC("wworld", 0)},
      {"no group of that kind", FSECTOR_RESERVEDGROUP, 1, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sector and package name for each case, so that no package carries over a group
    // chosen earlier.
    CFWorldSector* s = addSector(("g" + std::to_string(i)).c_str());
    std::snprintf(s->packageName, sizeof s->packageName, "w_g%d", i++);
    // Assigned whole, and before SetPackageNeeded(), which makes the package and picks its group
    // from these flags.
    s->sectorFlags = c.flags;
    s->reservedBlockGroup = 0x1234;
    world->globalGroupKind = world->sectorGroupKind = c.kinds;
    s->SetPackageNeeded(1);
    ASSERT_NE(s->package, nullptr);
    EXPECT_EQ(s->package->reservedGroup, c.group);
    s->SetPackageNeeded(0);
  }
}

TEST(SectorNames, LongNamesAreCut) {
  CFWorldSector sector("a sector name much longer than thirty-one", nullptr, nullptr);
  // 31 characters are kept, the last of them the space after "than".
  EXPECT_EQ(std::string(sector.name), "a sector name much longer than ");
}

}  // namespace
