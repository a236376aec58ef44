// The running world's frame: which sectors each phase visits, the current
// room with its entry and exit lists, the camera passing portals, and the
// display settings of the current sector and room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFPackage.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fNodeFactories.h"

namespace {

std::vector<std::string> gLog;

std::string nameOf(const CFWorldNode* node) { return node ? std::to_string(node->counter) : "none"; }

// A node that logs its update and post-update by its counter.
class PhaseNode : public CFWorldNodeAdvanced {
 public:
  explicit PhaseNode(int id) : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {
    counter = id;
    nodeFlags |= FNODE_ENABLED;
  }
  void Update() override { gLog.push_back("update " + nameOf(this)); }
  void PostUpdate() override { gLog.push_back("post " + nameOf(this)); }
};

// An entry of a room list logs the room that runs it.
int faLogRoom(CFFunctionActionParms* parms) {
  const auto* entry = static_cast<CFActionListEntry*>(parms);
  gLog.push_back(std::string(entry->flags & 1 ? "exit " : "entry ") + nameOf(fCurrentActionNode));
  return 1;
}
// An entry of a room list that enters its own room again.
CFWorldNodeRoom* gReenter = nullptr;
int faReenter(CFFunctionActionParms*) {
  gLog.push_back("reenter " + std::to_string(gReenter->World()->SetCurrentRoom(gReenter)));
  return 1;
}
// An entry that moves its condition into another sector, beside the anchor.
CFWorldNode* gAnchor = nullptr;
int faLeaveSector(CFFunctionActionParms*) {
  CFWorldNode* self = fCurrentActionNode;
  gLog.push_back("leave " + nameOf(self));
  self->ReattachNode(nullptr, gAnchor);
  return 1;
}
const TFSimpleVerbRow kLeaveRow = {faLeaveSector, 3, nullptr, "leave sector"};
const TFSimpleVerbRow kLogRow = {faLogRoom, 1, nullptr, "log room"};
const TFSimpleVerbRow kReenterRow = {faReenter, 2, nullptr, "reenter"};

struct FrameTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    gLog.clear();
    one = addSector("one");
    two = addSector("two");
    world->globalSector = one;
    for (CFWorldSector* s : sectors) s->sectorFlags |= FSECTOR_ENABLED | FSECTOR_VISIBLE;
    world->state = FWORLDSTATE_RUNNING;
  }
  void TearDown() override {
    for (CFWorldSector* s : sectors) s->package = nullptr;
    for (CFWorldSector* s : sectors)
      while (s->topLevelRing) s->topLevelRing->Delete();
    fCurrentCamera = nullptr;
    if (camera) camera->Release();
    if (context) context->Release();
    world->displayContext = nullptr;
    WorldTest::TearDown();
  }
  template <class T>
  T* add(T* node, CFWorldSector* s, CFWorldNode* parent = nullptr) {
    if (parent) {
      if (CFWorldNode* first = parent->firstChild) {
        node->nextSibling = first;
        node->previousSibling = first->previousSibling;
        first->previousSibling->nextSibling = node;
        first->previousSibling = node;
      } else {
        parent->firstChild = node;
      }
      node->parent = parent;
      node->fAttachToSector(s);
    } else {
      s->AttachSiblingNode(node, nullptr);
    }
    return node;
  }
  CFWorldNodeRoom* addRoom(int id, CFWorldSector* s) {
    CFWorldNodeRoom* r = add(bkNew(0x100D) CFWorldNodeRoom(0), s);
    r->counter = id;
    r->entryList = listOf(&kLogRow, 0);
    r->exitList = listOf(&kLogRow, 1);
    return r;
  }
  static CFActionListEntry* listOf(const TFSimpleVerbRow* row, uint32_t flags) {
    CFActionListEntry* e = bkNew(0x100D) CFActionListEntry();
    e->verbRow = row;
    e->flags = flags;
    return e;
  }
  /// A portal across z at position z from front to back, passable both ways.
  CFWorldNodePortal* addPortal(float z, CFWorldNodeRoom* front, CFWorldNodeRoom* back) {
    CFWorldNodePortal* p = add(bkNew(0x100D) CFWorldNodePortal(0), one);
    const float at[3] = {0, 0, z};
    p->currentTransform = p->nextTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
    p->currentTransform->AddRef(FREF_STRONG);
    p->axis = 1;
    for (float(&a)[4] : p->areas) a[0] = -1, a[1] = 1, a[2] = -1, a[3] = 1;
    p->fUpdateWorldPlane();
    p->UpdateWorldCorners();
    p->frontRoom = front;
    p->backRoom = back;
    p->portalFlags |= FPORTAL_PASSABLEFRONT | FPORTAL_PASSABLEBACK;
    for (CFWorldNodeRoom* r : {front, back})
      if (r) r->portals[r->portalCount++] = p;
    return p;
  }
  void cameraAt(float z) {
    if (!camera) {
      camera = bkNew(0x100D) CFCamera();
      fCurrentCamera = camera;
    }
    camera->transform->position[2] = z;
  }
  CFWorldSector* one = nullptr;
  CFWorldSector* two = nullptr;
  CFCamera* camera = nullptr;
  CFDisplayContext* context = nullptr;
};

TEST_F(FrameTest, PhasesVisitTheSectorsThatAskForThem) {
  struct Case {
    const char* name;
    bool updates;       // the nodes ask for Update
    bool needsPackage;  // sector two needs its package to update
    bool loaded;        // and has it
    std::vector<std::string> log;
    int lastPassOfTwo;
  } cases[] = {
      {"no node asks for an update", false, false, false, {"post 1", "post 2"}, 2},
      {"every sector takes part", true, false, false, {"update 1", "update 2", "post 1", "post 2"}, 2},
      {"a sector without its package sits out", true, true, false, {"update 1", "post 1"}, 11},
      {"a sector with its package takes part", true, true, true, {"update 1", "update 2", "post 1", "post 2"}, 2},
  };
  CFPackage loaded;
  loaded.state = FPACKAGESTATE_LOADED;
  world->worldFlags |= FWORLD_SECTORPACKAGES;
  PhaseNode* a = add(new (__FILE__, __LINE__, 0x100D) PhaseNode(1), one);
  PhaseNode* b = add(new (__FILE__, __LINE__, 0x100D) PhaseNode(2), two);
  one->package = &loaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    for (PhaseNode* n : {a, b}) n->SetPollingFlags((c.updates ? FPOLL_UPDATE : 0u) | FPOLL_POSTUPDATE,
                                                   FPOLL_UPDATE | FPOLL_POSTUPDATE);
    two->sectorFlags = c.needsPackage ? (two->sectorFlags | FSECTOR_RUNONLYWHENLOADED)
                                      : (two->sectorFlags & ~FSECTOR_RUNONLYWHENLOADED);
    two->package = c.loaded ? &loaded : nullptr;
    one->lastPass = two->lastPass = 11;
    world->Update();
    EXPECT_EQ(gLog, c.log);
    EXPECT_EQ(two->lastPass, c.lastPassOfTwo);
    EXPECT_EQ(world->updatePhase, 11);
  }
}

TEST_F(FrameTest, ConditionPasses) {
  // Sector two needs its package and has none: its pass-1 condition runs, its pass-0 one does not.
  world->worldFlags |= FWORLD_SECTORPACKAGES;
  two->sectorFlags |= FSECTOR_RUNONLYWHENLOADED;
  CFWorldNodeCondition* conditions[2];
  for (int pass = 0; pass < 2; ++pass) {
    conditions[pass] = add(bkNew(0x100D) CFWorldNodeCondition(0), two);
    conditions[pass]->nodeFlags |= FNODE_ENABLED;
    conditions[pass]->evaluationPass = pass;
    conditions[pass]->SetPollingFlags(FPOLL_CONDITION, FPOLL_CONDITION);
    conditions[pass]->repeatCount = 7;  // an evaluation starts a run with the repeat count
  }
  world->Update();
  EXPECT_EQ(conditions[1]->runsLeft, 7);
  EXPECT_EQ(conditions[0]->runsLeft, 0);
  EXPECT_EQ(two->lastPass, 7);
}

TEST_F(FrameTest, AConditionThatTakesItsNodeOutOfTheRingEndsThePass) {
  gAnchor = add(bkNew(0x100D) CFWorldNodeDummy(), two);
  std::vector<CFWorldNodeCondition*> conditions;
  for (int id = 1; id <= 3; ++id) {
    CFWorldNodeCondition* c = add(bkNew(0x100D) CFWorldNodeCondition(0), one);
    c->counter = id;
    c->nodeFlags |= FNODE_ENABLED;
    c->SetPollingFlags(FPOLL_CONDITION, FPOLL_CONDITION);
    c->trueList = listOf(&kLeaveRow, 0);
    c->trueCount = 1;
    c->falseList = listOf(&kLeaveRow, 0);
    c->falseCount = 1;
    conditions.push_back(c);
  }
  two->sectorFlags &= ~FSECTOR_ENABLED;  // the conditions that arrive there are not run again
  world->Update();
  EXPECT_EQ(gLog, (std::vector<std::string>{"leave 1", "leave 2", "leave 3"}));
  EXPECT_EQ(one->typeRings[FNODETYPE_CONDITION], nullptr);
  for (CFWorldNodeCondition* c : conditions) EXPECT_EQ(c->sector, two);
}

TEST_F(FrameTest, DisabledSectorsAreSkippedThirtyTwoAtATime) {
  PhaseNode* a = add(new (__FILE__, __LINE__, 0x100D) PhaseNode(1), two);
  a->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  two->sectorFlags &= ~FSECTOR_ENABLED;
  world->Update();
  EXPECT_TRUE(gLog.empty());
  two->sectorFlags |= FSECTOR_ENABLED;
  world->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"update 1"});
}

TEST_F(FrameTest, CurrentRoom) {
  CFWorldNodeRoom* r1 = addRoom(1, one);
  CFWorldNodeRoom* r2 = addRoom(2, two);
  EXPECT_EQ(world->SetCurrentRoom(r1), 1);
  EXPECT_EQ(gLog, std::vector<std::string>{"entry 1"});
  EXPECT_EQ(world->currentSector, one);
  gLog.clear();
  EXPECT_EQ(world->SetCurrentRoom(r1), 0);  // already current: no list runs
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(world->SetCurrentRoom(r2), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"exit 1", "entry 2"}));
  EXPECT_EQ(world->currentRoom, r2);
  EXPECT_EQ(world->currentSector, two);
  // New required sectors on the current room enter it again: its entry list, not its exit list.
  gLog.clear();
  CFWorldSector* need[1] = {one};
  r2->SetRequiredSectors(need, 1);
  EXPECT_EQ(gLog, std::vector<std::string>{"entry 2"});
  EXPECT_EQ(world->currentRoom, r2);
  // An entry without a verb row, or one kept from running, is passed over.
  gLog.clear();
  CFActionListEntry* kept = listOf(&kLogRow, FACTION_PARAMETERSUNREAD);
  kept->LinkBefore(r1->entryList);
  CFActionListEntry* bare = listOf(nullptr, 0);
  bare->LinkBefore(r1->entryList);
  EXPECT_EQ(world->SetCurrentRoom(r1), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"exit 2", "entry 1"}));
  // Null is allowed and runs nothing.
  gLog.clear();
  EXPECT_EQ(world->SetCurrentRoom(nullptr), 1);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(world->currentRoom, nullptr);
}

TEST_F(FrameTest, AnEntryListThatEntersItsOwnRoomEnds) {
  CFWorldNodeRoom* r1 = addRoom(1, one);
  gReenter = r1;
  listOf(&kReenterRow, 0)->LinkBefore(r1->entryList);
  EXPECT_EQ(world->SetCurrentRoom(r1), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"entry 1", "reenter 0"}));
  EXPECT_EQ(world->currentRoom, r1);
}

TEST_F(FrameTest, RequiredSectorsAreRequested) {
  CFWorldNodeRoom* r1 = addRoom(1, one);
  CFWorldSector* three = addSector("three");
  three->sectorFlags |= FSECTOR_ALWAYSLOADED;
  CFWorldSector* need[1] = {two};
  r1->SetRequiredSectors(need, 1);
  world->SetCurrentRoom(r1);
  EXPECT_FALSE(one->sectorFlags & FSECTOR_PACKAGENEEDED);
  EXPECT_TRUE(two->sectorFlags & FSECTOR_PACKAGENEEDED);
  EXPECT_TRUE(three->sectorFlags & FSECTOR_PACKAGENEEDED);
  // A room naming no sectors changes nothing.
  CFWorldNodeRoom* r2 = addRoom(2, one);
  world->SetCurrentRoom(r2);
  EXPECT_TRUE(two->sectorFlags & FSECTOR_PACKAGENEEDED);
}

TEST_F(FrameTest, CameraThroughPortals) {
  CFWorldNodeRoom* a = addRoom(1, one);
  CFWorldNodeRoom* b = addRoom(2, one);
  CFWorldNodeRoom* c = addRoom(3, one);
  CFWorldNodePortal* ab = addPortal(10, a, b);
  addPortal(20, b, c);
  CFWorldNodePortal* nowhere = addPortal(5, a, nullptr);
  world->worldFlags |= FWORLD_PORTALCHECKS;
  struct Case {
    const char* name;
    uint32_t clearOnAb;
    float from, to;
    CFWorldNodeRoom* room;
    std::vector<std::string> log;
  } cases[] = {
      {"one line through two portals changes the room twice",
       0,
       0,
       25,
       c,
       {"exit 1", "entry 2", "exit 2", "entry 3"}},
      {"a portal not passable from this side changes nothing", FPORTAL_PASSABLEFRONT, 0, 15, a, {}},
      {"no portal crossed", 0, 0, 4, a, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    world->currentRoom = a;
    ab->portalFlags &= ~k.clearOnAb;
    cameraAt(k.from);
    world->cameraPosition[2] = k.from;
    gLog.clear();
    cameraAt(k.to);
    world->TestCameraAgainstPortals();
    EXPECT_EQ(world->currentRoom, k.room);
    EXPECT_EQ(gLog, k.log);
    EXPECT_FLOAT_EQ(world->cameraPosition[2], k.to);
    ab->portalFlags |= k.clearOnAb;
  }
  EXPECT_EQ(nowhere->backRoom, nullptr);
  // Without portal checks nothing is tested and the position is kept.
  world->worldFlags &= ~FWORLD_PORTALCHECKS;
  world->currentRoom = a;
  cameraAt(30);
  world->TestCameraAgainstPortals();
  EXPECT_EQ(world->currentRoom, a);
}

TEST_F(FrameTest, APassingPortalMovesTheCamera) {
  CFWorldNodeRoom* a = addRoom(1, one);
  CFWorldNodeRoom* b = addRoom(2, one);
  CFWorldNodePortal* ab = addPortal(10, a, b);
  ab->portalFlags |= FPORTAL_PASSING;
  world->worldFlags |= FWORLD_PORTALCHECKS;
  world->currentRoom = a;
  cameraAt(0);
  world->cameraPosition[2] = 0;
  cameraAt(12);
  world->TestCameraAgainstPortals();
  EXPECT_EQ(world->currentRoom, b);
  EXPECT_FLOAT_EQ(camera->transform->position[2], 22.0f);  // the portal's matrix, then the camera's
}

TEST_F(FrameTest, DisplaySettingsOfSectorsAndRooms) {
  context = bkNew(0x100D) CFDisplayContext("ctx");
  world->displayContext = context;
  one->sectorFlags |= FSECTOR_FOGON;
  one->fogColour[0] = 11;
  one->flipColour[2] = 22;
  one->fogChangeTime = 0.5f;
  two->fogColour[0] = 99;  // not its own settings: the global sector's are taken
  EXPECT_EQ(world->SetCurrentSector(two), 1);
  EXPECT_EQ(context->fogColourChange.target[0], 11);
  EXPECT_EQ(context->flipColourChange.target[2], 22);
  EXPECT_FLOAT_EQ(context->flipColourChange.duration, 30.0f);
  EXPECT_TRUE(context->flags & FDISPLAY_FOG);
  EXPECT_EQ(world->SetCurrentSector(two), 0);
  two->sectorFlags |= FSECTOR_OWNFOGANDFLIP;
  EXPECT_EQ(world->SetCurrentSector(one), 1);
  EXPECT_EQ(world->SetCurrentSector(two), 1);
  EXPECT_EQ(context->fogColour[0], 99);  // no change time: at once
  EXPECT_FALSE(context->flags & FDISPLAY_FOG);
  // A room's own settings override its sector's.
  CFWorldNodeRoom* r = addRoom(1, one);
  r->roomFlags |= FROOM_OWNDISPLAYSETTINGS | FROOM_FOGON;
  r->flipColour[0] = 55;
  r->flipColour[3] = 127;
  r->changeTime = 1.0f;
  world->SetCurrentRoom(r);
  EXPECT_EQ(context->flipColourChange.target[0], 55);
  context->fUpdate(60.0f);
  EXPECT_EQ(context->flipColour[0], 55);
  EXPECT_TRUE(context->flags & FDISPLAY_FOG);
}

struct ViewportTest : FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    cameras = bkNew(0x100D) CFCameraContext("CFCameraContext");
    world->SetCameraContext(cameras);
  }
  void TearDown() override {
    world->SetCameraContext(nullptr);
    FrameTest::TearDown();  // the camera nodes go with their sectors
    cameras->Release();
  }
  CFWorldNodeCamera* addCamera(CFWorldSector* s, CFWorldNodeRoom* room = nullptr) {
    CFWorldNodeCamera* node = add(bkNew(0x100D) CFWorldNodeCamera(), s);
    node->InitialiseFromStructure(nullptr);
    node->room = room;
    return node;
  }
  CFCameraContext* cameras = nullptr;
};

TEST_F(ViewportTest, ViewportCameras) {
  CFWorldNodeRoom* r2 = addRoom(2, two);
  CFWorldNodeCamera* a = addCamera(one);
  CFWorldNodeCamera* b = addCamera(two, r2);
  // Viewports outside 0-3 come from script bytes and change nothing.
  for (int viewport : {4, 255, -1}) {
    SCOPED_TRACE(viewport);
    world->SetViewportCamera(a, viewport);
    EXPECT_EQ(cameras->activeCamera, nullptr);
    EXPECT_EQ(a->camera->activeCount, 0);
    EXPECT_EQ(world->currentSector, nullptr);
  }
  // Without split viewports the node's camera becomes the active one; viewport 0 makes its sector current.
  world->SetViewportCamera(a, 0);
  EXPECT_EQ(world->viewports[0].cameraNode, a);
  EXPECT_EQ(cameras->activeCamera, a->camera);
  EXPECT_EQ(a->camera->activeCount, 2);  // by the context and by the viewport
  EXPECT_EQ(world->currentSector, one);
  // The next node's room becomes current (its entry list runs); the old camera is let go twice.
  world->SetViewportCamera(b, 0);
  EXPECT_EQ(a->camera->activeCount, 0);
  EXPECT_EQ(b->camera->activeCount, 2);
  EXPECT_EQ(world->currentRoom, r2);
  EXPECT_EQ(world->currentSector, two);
  EXPECT_EQ(gLog, std::vector<std::string>{"entry 2"});
  // With split viewports the active camera stays, and only viewport 0 changes the room.
  world->viewportMask = 0x3;
  world->SetViewportCamera(a, 1);
  EXPECT_EQ(cameras->activeCamera, b->camera);
  EXPECT_EQ(a->camera->activeCount, 1);
  EXPECT_EQ(world->currentRoom, r2);
  EXPECT_EQ(world->viewports[1].cameraNode, a);
  // None: the viewport's camera is let go.
  world->viewportMask = 0;
  world->SetViewportCamera(nullptr, 0);
  EXPECT_EQ(world->viewports[0].cameraNode, nullptr);
  EXPECT_EQ(cameras->activeCamera, nullptr);
  EXPECT_EQ(b->camera->activeCount, 0);
  // A camera node that shuts down leaves the viewports that held it.
  a->Delete();
  EXPECT_EQ(world->viewports[1].cameraNode, nullptr);
  world->SetViewportCamera(nullptr, 1);
}

TEST_F(ViewportTest, ACameraNodeThatGoesTakesItsActiveCameraWithIt) {
  // Made without being read, so the context does not hold its camera; a game camera's may not be either.
  CFWorldNodeCamera* a = addCamera(one);
  CFWorldNodeCamera* b = addCamera(one);
  world->SetViewportCamera(a, 0);
  ASSERT_EQ(cameras->activeCamera, a->camera);
  b->Delete();
  EXPECT_EQ(cameras->activeCamera, a->camera) << "another node's going changes nothing";
  a->Delete();
  EXPECT_EQ(cameras->activeCamera, nullptr);
  EXPECT_EQ(world->viewports[0].cameraNode, nullptr);
}

TEST_F(ViewportTest, EnabledViewportsAdvanceTheirDisplayContextsWithTheUpdate) {
  CFDisplayContext* contexts[2] = {bkNew(0x100D) CFDisplayContext("v0"), bkNew(0x100D) CFDisplayContext("v1")};
  const int before = contexts[0]->flipColour[0];
  for (int v = 0; v < 2; ++v) {
    world->viewports[v].displayContext = contexts[v];
    contexts[v]->AddRef();
    contexts[v]->SetFlipColour(before + 120, 0, 0, 127, FCHANGE_LINEAR, 2.0f);
  }
  world->viewportMask = 0x1;  // viewport 1 is not enabled
  PhaseNode* n = add(new (__FILE__, __LINE__, 0x100D) PhaseNode(1), one);
  CFSystem::deltaT60ths = 1.0f;
  world->Update();  // no node asks for an update: no context moves
  EXPECT_EQ(contexts[0]->flipColour[0], before);
  n->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  world->Update();
  EXPECT_EQ(contexts[0]->flipColour[0], before + 60);
  EXPECT_EQ(contexts[1]->flipColour[0], before);
  // A world that goes gives its viewports' contexts back.
  CFMode_World* other = bkNew(0x100D) CFMode_World();
  for (int v = 0; v < 2; ++v) other->viewports[v] = world->viewports[v];
  other->viewportMask = world->viewportMask;
  for (TFWorldViewport& v : world->viewports) v = {};
  other->Release();
  for (CFDisplayContext* c : contexts) {
    EXPECT_EQ(c->refCount, 1);
    c->Release();
  }
}

}  // namespace
