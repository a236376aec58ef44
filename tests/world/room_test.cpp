// Rooms: the record and its fix-up, the walk from the camera's room through
// the portals it sees, moves through passable portals, and the fixed
// capacities of the record and the walk.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFCamera.h"
#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "kernel/maths/gcmatrix.h"
#include "tests/support/log_capture.h"
#include "tests/world/room_fixture.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/TFVisibleList.h"

namespace {

using tools::WorldNode;
using tools::WorldPortalRecord;
using tools::WorldRoomRecord;
using tools::WorldSectorBlock;

const float kFacingBack[4] = {0.0f, 1.0f, 0.0f, 0.0f};  // half a turn about y: the normal along +z

WorldRoomRecord roomWith(std::vector<std::string> portals) {
  WorldRoomRecord r;
  r.portals = std::move(portals);
  return r;
}

// A portal in the local x-y plane (normal -z), its front room on the near side.
WorldPortalRecord between(const std::string& front, const std::string& back) {
  WorldPortalRecord r;
  r.axis = 1;
  r.frontRoom = front;
  r.backRoom = back;
  return r;
}

/// A world of rooms and portals, the camera at the origin looking along +z, and the walk from a room.
struct RoomViewTest : RoomWorldTest {
  void start(const std::vector<WorldSectorBlock>& sectors) {
    load(sectors);
    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
    viewFrustum.Setup(static_cast<CFCamera*>(nullptr));
    sectorList = fCreateVisibleList(16);
    ASSERT_NE(sectorList, nullptr);
  }
  void TearDown() override {
    if (sectorList) fFreeVisibleList(sectorList);
    fCurrentCamera = nullptr;
    if (camera) camera->Release();
    RoomWorldTest::TearDown();
  }
  /// What the world does before each visibility pass, then the walk from room.
  void walk(CFWorldNodeRoom* from) {
    for (int i = 0; i < world->sectorCount; ++i) {
      CFWorldSector* s = world->sectorTable[i];
      s->sectorFlags &= ~FSECTOR_INVIEW;
      for (int t : {FNODETYPE_ROOM, FNODETYPE_PORTAL}) {
        CFWorldNode* head = s->typeRings[t];
        if (!head) continue;
        CFWorldNode* n = head;
        do {
          if (t == FNODETYPE_ROOM) {
            auto* r = static_cast<CFWorldNodeRoom*>(n);
            r->roomFlags &= ~FROOM_SEENTHISFRAME;
            r->roomViewCount = 0;
          } else {
            static_cast<CFWorldNodePortal*>(n)->portalFlags &= ~(FPORTAL_TESTEDTHISFRAME | FPORTAL_BEINGCROSSED);
          }
          n = n->nextOfType;
        } while (n != head);
      }
    }
    fEmptyVisibleList(sectorList);
    count = 0;
    fResetRoomView(&views[0]);
    from->TestRoomVisibility(views, &count, sectorList, &viewFrustum);
  }
  CFCamera* camera = nullptr;
  CFFrustum viewFrustum;
  TFVisibleList* sectorList = nullptr;
  TFRoomViewInfo views[FWORLD_MAXROOMVIEWS];
  int count = 0;
};

// The camera at the origin looks along +z. Portals lie across the view (normal -z, so the front room is the
// near side): A sees B and C side by side, both see D, B sees back into A (a cycle), D sees K; A sees E both
// directly and through a passing portal, F through a portal that closes beyond 5, and G through a portal
// turned about (A on its back side) that lets no view go on; G sees H.
struct RoomWalkTest : RoomViewTest {
  void SetUp() override {
    RoomViewTest::SetUp();
    WorldSectorBlock s1, s2;
    s1.name = "one";
    s2.name = "two";
    WorldPortalRecord p5 = between("a", "e");
    p5.passing = true;
    p5.destination = "dest";
    WorldPortalRecord p7 = between("a", "f");
    p7.closeDistance = 5.0f;
    WorldPortalRecord p9 = between("g", "a");
    p9.chainFront = false;
    s1.nodes = {
        roomNode("a", roomWith({"p1", "p2", "p5", "p6", "p7", "p9"})),
        roomNode("b", roomWith({"p1", "p3", "p8"})),
        roomNode("c", roomWith({"p2", "p4"})),
        roomNode("d", roomWith({"p3", "p4", "p11"})),
        roomNode("f", roomWith({"p7"})),
        roomNode("g", roomWith({"p9", "p10"})),
        roomNode("h", roomWith({"p10"})),
        roomNode("k", roomWith({"p11"})),
        roomNode("l", roomWith({})),
        portalNode("p1", -4, 0, 10, between("a", "b")),
        portalNode("p2", 4, 0, 10, between("a", "c")),
        portalNode("p3", -8, 0, 20, between("b", "d")),
        portalNode("p4", 8, 0, 20, between("c", "d")),
        portalNode("p5", 0, 3, 10, p5),
        portalNode("p6", 0, -3, 10, between("a", "e")),
        portalNode("p7", 0, 0, 30, p7),
        portalNode("p8", -6, 0, 15, between("b", "a")),
        portalNode("p9", 0, -8, 40, p9, kFacingBack),
        portalNode("p10", 0, -8, 50, between("g", "h")),
        portalNode("p11", -12, 0, 30, between("d", "k")),
        placedNode("dest", 100, 0, 0),
    };
    s2.nodes = {roomNode("e", roomWith({"p5", "p6"}))};
    start({s1, s2});
  }
};

TEST_F(RoomWalkTest, RecordsResolve) {
  CFWorldNodeRoom* a = room("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->portalCount, 6);
  EXPECT_EQ(a->portals[0], portal("p1"));
  EXPECT_EQ(portal("p1")->frontRoom, a);
  EXPECT_EQ(portal("p1")->backRoom, room("b"));
  EXPECT_EQ(portal("p5")->destination, node("dest"));
  EXPECT_EQ(room("e")->sector, world->sectorTable[1]);
  EXPECT_FALSE(a->pollingFlags & FPOLL_TESTVISIBILITY);
  EXPECT_TRUE(a->pollingFlags & FPOLL_VISIBLE);
}

TEST_F(RoomWalkTest, Walks) {
  struct Expect {
    int views;      // views the room holds
    int pathCount;  // of its first view
  };
  struct Case {
    const char* name;
    const char* from;
    std::vector<std::pair<const char*, uint32_t>> setFlags;
    std::map<std::string, Expect> rooms;  // every other room holds no view
    int sectors;
  } cases[] = {
      {"a room without portals", "l", {}, {{"l", {1, 1}}}, 1},
      {"the whole walk",
       "a",
       {},
       {{"a", {1, 2}}, {"b", {1, 1}}, {"c", {1, 1}}, {"d", {1, 2}}, {"k", {1, 1}}, {"e", {2, 1}}, {"g", {1, 1}}},
       2},
      {"views chain on the front side",
       "a",
       {{"p9", FPORTAL_CHAINFRONT}},
       {{"a", {1, 2}},
        {"b", {1, 1}},
        {"c", {1, 1}},
        {"d", {1, 2}},
        {"k", {1, 1}},
        {"e", {2, 1}},
        {"g", {1, 1}},
        {"h", {1, 1}}},
       2},
      {"a stop after an earlier portal",
       "a",
       {{"p3", FPORTAL_STOPAFTER}, {"p4", FPORTAL_CLOSED}},
       {{"a", {1, 2}}, {"b", {1, 1}}, {"c", {1, 1}}, {"d", {1, 1}}, {"e", {2, 1}}, {"g", {1, 1}}},
       2},
  };
  const char* allRooms[] = {"a", "b", "c", "d", "e", "f", "g", "h", "k", "l"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [name, flag] : c.setFlags) portal(name)->portalFlags |= flag;
    portal("p7")->Update();  // the camera is 30 away: closed
    ASSERT_TRUE(portal("p7")->portalFlags & FPORTAL_CLOSED);
    walk(room(c.from));
    int total = 0;
    for (const char* name : allRooms) {
      CFWorldNodeRoom* r = room(name);
      auto it = c.rooms.find(name);
      const int expected = it == c.rooms.end() ? 0 : it->second.views;
      EXPECT_EQ(r->roomViewCount, expected) << name;
      EXPECT_EQ((r->roomFlags & FROOM_SEENTHISFRAME) != 0, expected > 0) << name;
      total += r->roomViewCount;
      if (expected > 0 && r->roomViewCount > 0) {
        const TFRoomViewInfo& v = views[r->roomViews[0]];
        EXPECT_EQ(v.pathCount, it->second.pathCount) << name;
        EXPECT_EQ(v.room, r) << name;
      }
    }
    EXPECT_EQ(count, total);
    EXPECT_EQ(sectorList->count, c.sectors);
    for (auto& [name, flag] : c.setFlags) portal(name)->portalFlags &= ~flag;
  }
}

TEST_F(RoomWalkTest, ViewsThroughPortals) {
  walk(room("a"));
  CFWorldNodeRoom* e = room("e");
  ASSERT_EQ(e->roomViewCount, 2);
  const TFRoomViewInfo& passing = views[e->roomViews[0]];
  const TFRoomViewInfo& direct = views[e->roomViews[1]];
  EXPECT_EQ(passing.portal, portal("p5"));
  EXPECT_EQ(passing.viewFlags & (FROOMVIEW_TRANSFORMED | FROOMVIEW_LASTPORTALPASSING),
            FROOMVIEW_TRANSFORMED | FROOMVIEW_LASTPORTALPASSING);
  EXPECT_TRUE(passing.viewFlags & FROOMVIEW_LASTPORTALJOINSSECTORS);  // a and e lie in different sectors
  EXPECT_FLOAT_EQ(passing.eyeMatrix[3][0], 100.0f);                    // the eye is taken to the destination
  EXPECT_EQ(direct.portal, portal("p6"));
  EXPECT_FALSE(direct.viewFlags & FROOMVIEW_TRANSFORMED);
  // The rectangle of a merged view covers both paths; the sector list names each sector once.
  const TFRoomViewInfo& d = views[room("d")->roomViews[0]];
  EXPECT_LT(d.screenMin[0], 0.0f);
  EXPECT_GT(d.screenMax[0], 0.0f);
  const TFRoomViewInfo& b = views[room("b")->roomViews[0]];
  EXPECT_LT(b.screenMax[0], 0.0f);
  EXPECT_EQ(sectorList->elements[0].object, world->sectorTable[0]);
  EXPECT_EQ(sectorList->elements[1].object, world->sectorTable[1]);
  // No portal is left marked as being crossed.
  EXPECT_FALSE(portal("p1")->portalFlags & FPORTAL_BEINGCROSSED);
}

// A passes into B through q1, whose destination d1 lies 100 along x; B passes into C through q2, whose
// destination d2 lies at (0, 50, 0) turned half about y. With row vectors the eye goes through q1's pass
// matrix first: the origin to (100, 0, 0), then q2's: less q2 (100, 0, 20), turned, plus d2 gives (0, 50, 20),
// the eye looking along -z. The other order would put it at (200, 50, 20).
struct TwoPassingPortalsTest : RoomViewTest {
  void SetUp() override {
    RoomViewTest::SetUp();
    WorldPortalRecord q1 = between("a", "b"), q2 = between("b", "c");
    q1.passing = q2.passing = true;
    q1.destination = "d1";
    q2.destination = "d2";
    tools::WorldNode d2 = placedNode("d2", 0, 50, 0);
    for (int k = 0; k < 4; ++k) d2.record.placement.rotation[k] = kFacingBack[k];
    WorldSectorBlock s;
    s.name = "one";
    s.nodes = {roomNode("a", roomWith({"q1"})),      roomNode("b", roomWith({"q1", "q2"})),
               roomNode("c", roomWith({"q2"})),      portalNode("q1", 0, 0, 10, q1),
               portalNode("q2", 100, 0, 20, q2),     placedNode("d1", 100, 0, 10),
               d2};
    start({s});
  }
};

TEST_F(TwoPassingPortalsTest, TheEyeGoesThroughThePortalsInTheOrderPassed) {
  walk(room("a"));
  ASSERT_EQ(room("b")->roomViewCount, 1);
  ASSERT_EQ(room("c")->roomViewCount, 1);
  const TFRoomViewInfo& once = views[room("b")->roomViews[0]];
  const TFRoomViewInfo& twice = views[room("c")->roomViews[0]];
  EXPECT_EQ(twice.portal, portal("q2"));
  EXPECT_TRUE(twice.viewFlags & FROOMVIEW_TRANSFORMED);
  const float eye[4] = {0, 0, 0, 1}, ahead[4] = {0, 0, 1, 0};
  float p[4], d[4];
  bmGCMatMultiplyVector2(p, once.eyeMatrix, eye);
  EXPECT_NEAR(p[0], 100, 1e-4f);
  EXPECT_NEAR(p[1], 0, 1e-4f);
  EXPECT_NEAR(p[2], 0, 1e-4f);
  bmGCMatMultiplyVector2(p, twice.eyeMatrix, eye);
  bmGCMatMultiplyVector2(d, twice.eyeMatrix, ahead);
  const float wantP[3] = {0, 50, 20}, wantD[3] = {0, 0, -1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p[k], wantP[k], 1e-4f) << k;
    EXPECT_NEAR(d[k], wantD[k], 1e-5f) << k;
  }
  // The return matrix takes the eye's space back: the two are inverses.
  float product[4][4];
  bmGCMatMultiply44(product, twice.returnMatrix, twice.eyeMatrix);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product[r][c], r == c ? 1.0f : 0.0f, 1e-4f) << r << c;
}

// A node drawn in the midground that records the views it is tested through.
class ViewCountingNode : public CFWorldNodeAdvanced {
 public:
  ViewCountingNode() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {
    nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    pollingFlags |= FPOLL_MIDGROUND | FPOLL_TESTVISIBILITY;
  }
  int TestVisibility(const CFFrustum*, const TFRoomViewInfo* view) override {
    views.push_back(view);
    return 1;
  }
  std::vector<const TFRoomViewInfo*> views;
};

TEST_F(RoomWalkTest, VisibleListsThroughTheRoomViews) {
  CFWorldNodeRoom* e = room("e");
  CFWorldSector* one = world->sectorTable[0];
  CFWorldSector* two = world->sectorTable[1];
  // In e (two views); outside rooms in e's sector; outside rooms in a's sector.
  auto* inE = bkNew(0x100D) ViewCountingNode();
  inE->parent = e;
  e->firstChild = inE;
  inE->fAttachToSector(two);
  auto* outsideTwo = bkNew(0x100D) ViewCountingNode();
  two->AttachSiblingNode(outsideTwo, nullptr);
  auto* outsideOne = bkNew(0x100D) ViewCountingNode();
  one->AttachSiblingNode(outsideOne, nullptr);
  for (CFWorldSector* s : {one, two}) s->ValidatePollFlags();
  walk(room("a"));
  for (int i = 0; i < count; ++i) world->roomViews[i] = views[i];
  world->roomViewCount = count;
  TFVisibleList* list = fCreateVisibleList(256);
  float eye[4] = {0, 0, 0, 1};
  for (CFWorldSector* s : {one, two}) s->AddVisibleNodesToList(list, &viewFrustum, eye);
  // Tested against each view of its room, and listed once for each.
  ASSERT_EQ(inE->views.size(), 2u);
  EXPECT_EQ(inE->views[0], &world->roomViews[e->roomViews[0]]);
  EXPECT_EQ(inE->views[1], &world->roomViews[e->roomViews[1]]);
  int listed = 0;
  for (int i = 0; i < list->count; ++i) listed += list->elements[i].object == inE;
  EXPECT_EQ(listed, 2);
  // Outside rooms: only the views of rooms in the node's own sector; of the untransformed ones only the first.
  ASSERT_EQ(outsideTwo->views.size(), 2u);
  for (const TFRoomViewInfo* v : outsideTwo->views) EXPECT_EQ(v->room, e);
  ASSERT_EQ(outsideOne->views.size(), 1u);
  EXPECT_EQ(outsideOne->views[0], &world->roomViews[0]);
  EXPECT_EQ(outsideOne->views[0]->room, room("a"));
  fFreeVisibleList(list);
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(inE), static_cast<CFWorldNode*>(outsideTwo),
                         static_cast<CFWorldNode*>(outsideOne)})
    n->Delete();
}

TEST_F(RoomWalkTest, NodesSeenThroughOnePortalMustBeInItsOpening) {
  walk(room("a"));
  const TFRoomViewInfo& throughP1 = views[room("b")->roomViews[0]];
  ASSERT_EQ(throughP1.portal, portal("p1"));
  ASSERT_EQ(throughP1.pathCount, 1);
  struct Case {
    float x;
    int expected;
  } cases[] = {{-4.8f, 1}, {2.0f, 0}};
  for (const Case& c : cases) {
    CFWorldNodeAdvanced node(FNODETYPE_PROP, 0);
    const float at[3] = {c.x, 0, 12};
    node.currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
    node.boundingRadius = 0.1f;
    EXPECT_EQ(node.TestVisibility(&viewFrustum, nullptr), 1) << c.x;
    EXPECT_EQ(node.TestVisibility(&viewFrustum, &throughP1), c.expected) << c.x;
    // A portal-ignoring node is held to the view's frustum only.
    node.pollingFlags |= FPOLL_ALWAYSVISIBLE;
    EXPECT_EQ(node.TestVisibility(&viewFrustum, &throughP1), 1) << c.x;
  }
}

TEST_F(RoomWalkTest, HiddenSectorsAreNotEntered) {
  world->sectorTable[1]->sectorFlags &= ~FSECTOR_VISIBLE;
  walk(room("a"));
  EXPECT_EQ(room("e")->roomViewCount, 0);
  EXPECT_EQ(sectorList->count, 1);
}

TEST_F(RoomWalkTest, FullTablesStopThePathWithOneLineAFrame) {
  LogCapture log;
  // A room that holds its four views takes no fifth that cannot merge.
  CFWorldNodeRoom* k = room("k");
  k->roomViewCount = FROOM_MAXROOMVIEWS;
  fResetRoomView(&views[5]);
  for (int i = 0; i < FROOM_MAXROOMVIEWS; ++i) {
    views[i] = views[5];
    views[i].viewFlags = FROOMVIEW_TRANSFORMED;
    k->roomViews[i] = i;
  }
  count = 4;
  views[4] = views[5];
  views[4].viewFlags = FROOMVIEW_TRANSFORMED;
  k->TestRoomVisibility(views, &count, sectorList, &viewFrustum);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(k->roomViewCount, FROOM_MAXROOMVIEWS);
  // All 32 views of the frame taken: nothing more, and the same frame logs no second line.
  count = FWORLD_MAXROOMVIEWS;
  room("l")->TestRoomVisibility(views, &count, sectorList, &viewFrustum);
  EXPECT_EQ(room("l")->roomViewCount, 0);
  std::string text = log.Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  ++bFlipCount;
  room("l")->TestRoomVisibility(views, &count, sectorList, &viewFrustum);
  text = log.Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  // A full list of sectors in view keeps a room of a sector not yet in view out.
  TFVisibleList* one = fCreateVisibleList(1);
  fAppendVisibleListElement(one, 0.0f, 0, nullptr, 0, 0);
  world->sectorTable[1]->sectorFlags &= ~FSECTOR_INVIEW;
  count = 0;
  fResetRoomView(&views[0]);
  room("e")->roomViewCount = 0;
  room("e")->TestRoomVisibility(views, &count, one, &viewFrustum);
  EXPECT_EQ(room("e")->roomViewCount, 0);
  EXPECT_EQ(count, 0);
  fFreeVisibleList(one);
}

// A room reached a second time merges the incoming view into its own; each of its portals is still looked
// through from that incoming view, not from the next view built in its place. x reached y through q1 first
// (left) and again through q2 and z (right), where y's portals q4 and q5 lie side by side.
struct RoomMergeTest : RoomWorldTest {};

TEST_F(RoomMergeTest, EveryPortalIsSeenFromTheIncomingView) {
  {
    CFWorldSector* sector = bkNew(0x100D) CFWorldSector("s", nullptr, world);
    sector->sectorFlags |= FSECTOR_VISIBLE;
    CFWorldSector* table[1] = {sector};
    world->sectorTable = table;
    world->sectorCount = 1;
    std::map<std::string, CFWorldNodeRoom*> rooms;
    for (const char* name : {"x", "y", "z", "u", "w"}) {
      rooms[name] = bkNew(0x100D) CFWorldNodeRoom(0);
      sector->AttachSiblingNode(rooms[name], nullptr);
    }
    auto link = [&](const char* front, const char* back, float z, float x0, float x1) {
      auto* p = bkNew(0x100D) CFWorldNodePortal(0);
      const float at[3] = {0, 0, z};
      p->currentTransform = p->nextTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      p->currentTransform->AddRef(FREF_STRONG);
      p->axis = 1;
      for (float(&a)[4] : p->areas) a[0] = x0, a[1] = x1, a[2] = -1, a[3] = 1;
      p->fUpdateWorldPlane();
      p->UpdateWorldCorners();
      p->frontRoom = rooms[front];
      p->backRoom = rooms[back];
      p->portalFlags |= FPORTAL_TRANSPARENTFRONT | FPORTAL_TRANSPARENTBACK | FPORTAL_CHAINFRONT | FPORTAL_CHAINBACK;
      for (CFWorldNodeRoom* r : {p->frontRoom, p->backRoom}) r->portals[r->portalCount++] = p;
      sector->AttachSiblingNode(p, nullptr);
    };
    link("x", "y", 10, -3, -1);  // q1
    link("x", "z", 10, 1, 5);    // q2
    link("z", "y", 20, 2, 10);   // q3
    link("y", "u", 30, 3, 6);    // q4
    link("y", "w", 30, 9, 15);   // q5
    CFFrustum frustum;
    frustum.Setup(static_cast<CFCamera*>(nullptr));
    TFVisibleList* list = fCreateVisibleList(16);
    TFRoomViewInfo views[FWORLD_MAXROOMVIEWS];
    int count = 0;
    fResetRoomView(&views[0]);
    rooms["x"]->TestRoomVisibility(views, &count, list, &frustum);
    EXPECT_EQ(rooms["y"]->roomViewCount, 1);
    EXPECT_EQ(views[rooms["y"]->roomViews[0]].pathCount, 2);
    EXPECT_EQ(rooms["u"]->roomViewCount, 1);
    EXPECT_EQ(rooms["w"]->roomViewCount, 1);
    fFreeVisibleList(list);
    world->fForgetNameTree();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    sector->Release();
  }
}

// Moves from room m through portals q1 (z = 10) and q2 (z = 20), listed q2 first; q3 (z = 30) is passable
// only when leaving its back room.
struct RoomMoveTest : RoomWorldTest {
  void SetUp() override {
    RoomWorldTest::SetUp();
    WorldSectorBlock s;
    s.name = "s";
    WorldPortalRecord q3 = between("m", "r3");
    q3.passableFront = false;
    s.nodes = {roomNode("m", roomWith({"q2", "q1", "q3"})), roomNode("r1", roomWith({"q1"})),
               roomNode("r2", roomWith({"q2"})),            roomNode("r3", roomWith({"q3"})),
               portalNode("q1", 0, 0, 10, between("m", "r1")), portalNode("q2", 0, 0, 20, between("m", "r2")),
               portalNode("q3", 0, 0, 30, q3)};
    load({s});
  }
};

TEST_F(RoomMoveTest, TestPortals) {
  struct Case {
    const char* room;
    float from[3], to[3];
    const char* into;  // null: no room
    const char* through;
  } cases[] = {
      {"m", {0, 0, 5}, {0, 0, 25}, "r2", "q2"},  // crosses both: the first in the room's order wins
      {"m", {0, 0, 5}, {0, 0, 15}, "r1", "q1"},
      {"m", {0, 0, 25}, {0, 0, 35}, nullptr, nullptr},  // q3 passes only from its back room
      {"r3", {0, 0, 35}, {0, 0, 25}, "m", "q3"},
      {"r1", {0, 0, 15}, {0, 0, 5}, "m", "q1"},
      {"m", {0, 0, 15}, {0, 0, 5}, nullptr, nullptr},  // the wrong way through q1
      {"m", {5, 0, 5}, {5, 0, 15}, nullptr, nullptr},  // beside the opening
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + " to " + (c.into ? c.into : "none"));
    float from[3] = {c.from[0], c.from[1], c.from[2]}, to[3] = {c.to[0], c.to[1], c.to[2]};
    CFWorldNodePortal* through = nullptr;
    CFWorldNodeRoom* into = room(c.room)->TestPortals(from, to, &through);
    EXPECT_EQ(into, c.into ? room(c.into) : nullptr);
    EXPECT_EQ(through, c.through ? portal(c.through) : nullptr);
    EXPECT_EQ(room(c.room)->TestPortals(from, to, nullptr), into);
  }
}

// A movable node with portal checking under parent in room m, its next position ahead of its current one.
CFWorldNodeAdvanced* mover(CFWorldNode* parent, CFWorldSector* s, float from, float to) {
  auto* n = bkNew(0x100D) ViewCountingNode();
  n->nodeFlags |= FNODE_PORTALCHECKING | FNODE_MOVABLE;
  const float a[3] = {0, 0, from}, b[3] = {0, 0, to};
  n->currentTransform = bkNew(0x100D) CFMovingTransform(FTRANSFORM_HAS_ROTATION);
  std::memcpy(n->currentTransform->position, a, sizeof a);
  n->nextTransform = bkNew(0x100D) CFTransform(b, FTRANSFORM_HAS_ROTATION);
  if (CFWorldNode* first = parent->firstChild) {
    n->nextSibling = first;
    n->previousSibling = first->previousSibling;
    first->previousSibling->nextSibling = n;
    first->previousSibling = n;
  } else {
    parent->firstChild = n;
  }
  n->parent = parent;
  n->fAttachToSector(s);
  return n;
}

TEST_F(RoomMoveTest, MovesThroughPortals) {
  CFWorldNodeRoom* m = room("m");
  ASSERT_TRUE(world->worldFlags & FWORLD_PORTALCHECKS);
  // A node that crosses q1 is taken under r1 by its end-of-frame commit.
  CFWorldNodeAdvanced* alone = mover(m, m->sector, 5, 15);
  alone->fDoEndUpdate();
  EXPECT_EQ(alone->parent, room("r1"));
  EXPECT_EQ(alone->room, room("r1"));
  EXPECT_FLOAT_EQ(alone->currentTransform->position[2], 15.0f);
  // A child attached to its parent, both checking portals, leaves the portals to its parent.
  CFWorldNodeAdvanced* parent = mover(m, m->sector, 5, 5);
  CFWorldNodeAdvanced* child = mover(parent, m->sector, 5, 15);
  child->MakeAttachment(parent, 0, FATTACH_COPYPOSITION, nullptr);
  ASSERT_NE(child->attachment, nullptr);
  child->fDoEndUpdate();
  EXPECT_EQ(child->parent, parent);
  EXPECT_EQ(child->room, m);
  child->CheckPortals(1);
  EXPECT_EQ(child->room, m);
  // The parent's move carries the child into the next room.
  parent->nextTransform->position[2] = 15.0f;
  parent->fDoEndUpdate();
  EXPECT_EQ(parent->room, room("r1"));
  EXPECT_EQ(child->room, room("r1"));
  EXPECT_EQ(child->sector, room("r1")->sector);
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(alone), static_cast<CFWorldNode*>(parent)}) n->Delete();
}

TEST_F(RoomMoveTest, LineTestsFromEitherRoom) {
  float from[3] = {0, 0, 5}, to[3] = {0, 0, 15};
  EXPECT_EQ(portal("q1")->TestLine(from, to, room("m")), room("r1"));
  EXPECT_EQ(portal("q1")->TestLine(to, from, room("r1")), room("m"));
  EXPECT_EQ(portal("q1")->TestLine(to, from, room("m")), nullptr);
}

int faRoomMark(CFFunctionActionParms*) { return 1; }
CFFunctionActionParms* PbfRoomMark() { return bkNew(0x100D) CFActionListEntry(); }
constexpr TFSimpleVerbRow kRoomRows[] = {fVerbRow("Room Mark", faRoomMark, PbfRoomMark)};
constinit const TFSimpleVerbTable kRoomActions = fBuildVerbTable(kRoomRows);

struct RoomRecordTest : RoomWorldTest {
  void SetUp() override {
    RoomWorldTest::SetUp();
    savedFunctions = fSimpleFunctionRegistry;
    savedActions = fSimpleActionRegistry;
    frSetVerbRegistries(savedFunctions, &kRoomActions);
  }
  void TearDown() override {
    RoomWorldTest::TearDown();
    frSetVerbRegistries(savedFunctions, savedActions);
  }
  const TFSimpleVerbTable* savedFunctions = nullptr;
  const TFSimpleVerbTable* savedActions = nullptr;
};

TEST_F(RoomRecordTest, ListsAndNames) {
  WorldSectorBlock s;
  s.name = "s";
  WorldSectorBlock t;
  t.name = "t";
  WorldRoomRecord withEntry = roomWith({"gone", "p"});
  withEntry.entryCount = 1;
  tools::WorldActionEntry entry;
  entry.key = fVerbKey("Room Mark");
  withEntry.entries.actionEntry(entry);
  withEntry.requiredSectors = {"t", "nowhere"};
  withEntry.simulationParent = "n";
  withEntry.ambient[0] = 9;
  withEntry.ambientSet = true;
  withEntry.fogOn = true;
  withEntry.ownDisplay = true;
  withEntry.flip[1] = 77;
  WorldRoomRecord plain = roomWith({});
  s.nodes = {roomNode("r", withEntry), roomNode("q", plain), portalNode("p", 0, 0, 10, between("r", "q")),
             placedNode("n", 0, 0, 0), placedNode("notaportal", 0, 0, 0)};
  LogCapture log;
  load({s, t});
  CFWorldNodeRoom* r = room("r");
  // The name that finds no portal is dropped, with a line naming it.
  ASSERT_EQ(r->portalCount, 1);
  EXPECT_EQ(r->portals[0], portal("p"));
  EXPECT_EQ(r->portals[1], nullptr);
  char line[96];
  std::snprintf(line, sizeof line, "no portal 0x%08x", bkStringLwrCRC("gone", 0));
  EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
  EXPECT_EQ(r->simulationParent, node("n"));
  ASSERT_EQ(r->requiredSectorCount, 2);
  EXPECT_EQ(r->requiredSectors[0], world->sectorTable[1]);
  EXPECT_EQ(r->requiredSectors[1], nullptr);
  EXPECT_NE(r->entryList, nullptr);
  EXPECT_EQ(r->exitList, nullptr);
  EXPECT_EQ(r->actionList, nullptr);
  EXPECT_TRUE(r->pollingFlags & FPOLL_UPDATE);
  EXPECT_EQ(r->roomFlags, FROOM_AMBIENTSET | FROOM_FOGON | FROOM_OWNDISPLAYSETTINGS);
  EXPECT_EQ(r->ambientColour[0], 9);
  EXPECT_EQ(r->flipColour[1], 77);
  CFWorldNodeRoom* q = room("q");
  EXPECT_EQ(q->entryList, nullptr);
  EXPECT_EQ(q->exitList, nullptr);
  EXPECT_FALSE(q->pollingFlags & FPOLL_UPDATE);
}

TEST_F(RoomRecordTest, CountsBeyondTheRecordsRoomAreRefused) {
  struct Case {
    const char* name;
    int portals, sectors;
    int portalCount, sectorCount;
  } cases[] = {
      {"16 portals and 8 sectors fit", 16, 8, 16, 8},
      {"17 portals", 17, 1, 0, 1},
      {"9 sectors", 1, 9, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomWorldTest::TearDown();
    RoomWorldTest::SetUp();
    WorldSectorBlock s;
    s.name = "s";
    WorldRoomRecord r;
    for (int i = 0; i < c.portals; ++i) {
      r.portals.push_back("p" + std::to_string(i));
      s.nodes.push_back(portalNode("p" + std::to_string(i), 0, 0, 10.0f + i, between("r", "")));
    }
    for (int i = 0; i < c.sectors; ++i) r.requiredSectors.push_back("s");
    r.flip[0] = 33;  // read after the lists: the record stays in step
    s.nodes.insert(s.nodes.begin(), roomNode("r", r));
    LogCapture log;
    load({s});
    CFWorldNodeRoom* room = this->room("r");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->portalCount, c.portalCount);
    EXPECT_EQ(room->requiredSectorCount, c.sectorCount);
    EXPECT_EQ(room->flipColour[0], 33);
    const bool refused = c.portalCount != c.portals || c.sectorCount != c.sectors;
    EXPECT_EQ(world->errors, refused ? 1 : 0);
    EXPECT_EQ(log.Text().find("room for") != std::string::npos, refused) << log.Text();
  }
}

// A binary record naming more portals than a room holds, followed by a value of another kind: the names
// cannot be read past, so the record is cut at once rather than read 2^31 times.
using RoomCutTest = WorldTest;
TEST_F(RoomCutTest, AnOversizedNameCountOverAnotherKindOfValueCutsTheRecord) {
  tools::WorldScriptWriter w;
  w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
  for (int i = 0; i < 3; ++i) w.integer(0);
  w.integer(0).integer(0);
  for (int i = 0; i < 3; ++i) w.integer(0);
  w.real(10.0f).real(1000.0f).real(0.0f).integer(0);
  for (int i = 0; i < 4; ++i) w.integer(0);
  w.integer(0).integer(0x7FFFFFFF).real(1.0f);
  script(w.binary());
  auto* room = bkNew(0x100D) CFWorldNodeRoom(0);
  LogCapture log;
  room->ParseNode(world);
  EXPECT_TRUE(world->fFailed());
  EXPECT_EQ(room->portalCount, 0);
  room->Delete();
}

TEST_F(RoomRecordTest, SetRequiredSectors) {
  WorldSectorBlock s, t;
  s.name = "s";
  t.name = "t";
  s.nodes = {roomNode("r", roomWith({}))};
  load({s, t});
  CFWorldNodeRoom* r = room("r");
  CFWorldSector* nine[9] = {};
  for (CFWorldSector*& x : nine) x = world->sectorTable[1];
  LogCapture log;
  r->SetRequiredSectors(nine, 9);
  EXPECT_EQ(r->requiredSectorCount, 0);
  EXPECT_NE(log.Text().find("refused 9 required sectors"), std::string::npos);
  r->SetRequiredSectors(nine, 2);
  EXPECT_EQ(r->requiredSectorCount, 2);
  EXPECT_TRUE(r->RequiresSector(world->sectorTable[1]));
  r->SetRequiredSectors(nullptr, 0);
  EXPECT_EQ(r->requiredSectorCount, 0);
  EXPECT_FALSE(r->RequiresSector(world->sectorTable[1]));
}

}  // namespace
