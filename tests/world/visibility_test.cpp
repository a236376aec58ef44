// The sectors' visible-list fill: which nodes are admitted, with which keys,
// layers, passes and room views, in worlds with and without rooms; and the
// list itself (its order and its capacity).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"
#include "world/TFVisibleList.h"

namespace {

// Stands in for a drawable node and records how the fill treats it: each call of TestVisibility is
// counted and its view pointer kept, then the base class gives the answer, so the recording
// doesn't change which nodes are admitted.
class Prop : public CFWorldNodeAdvanced {
 public:
  Prop() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {}
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override {
    ++tests;
    views.push_back(view);
    return CFWorldNodeAdvanced::TestVisibility(frustum, view);
  }
  int tests = 0;
  std::vector<const TFRoomViewInfo*> views;
};

class Room : public CFWorldNodeRoom {
 public:
  Room() : CFWorldNodeRoom(0) {}
};
// Kept at file scope because the case table in WhoTakesPart holds plain function pointers, so its
// lambdas can't capture a local room. That test assigns it before it runs the first case.
Room* gOtherRoom = nullptr;

struct VisibilityTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("s");
    frustum.Setup(nullptr);  // along +z from the origin
    // 64 elements is far more than the fills below produce, so the capacity limit plays no part in
    // them; the capacity test makes a list of its own.
    list = fCreateVisibleList(64);
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    // The list goes first because the base TearDown ends by shutting the engine heap down.
    fFreeVisibleList(list);
    WorldTest::TearDown();
  }
  /// A shown node at (0, 0, z) drawn in the given passes.
  Prop* prop(CFWorldSector* in, float z, uint32_t passes) {
    auto* node = bkNew(0x100D) Prop();
    node->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    node->currentTransform = bkNew(0x100D) CFTransform(0);
    node->currentTransform->position[2] = z;
    node->boundingRadius = 1.0f;
    in->AttachSiblingNode(node, nullptr);
    // The second argument names the bits to write and the first gives their new values, so a pass
    // missing from `passes` is switched off, not left as it was.
    node->SetPollingFlags(passes, FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA);
    // The sector keeps its own digest of its nodes' flags in pollingMasks and pollingOr. Tests
    // that alter polling flags after this point call ValidatePollFlags again before they fill the
    // list.
    in->ValidatePollFlags();
    return node;
  }
  /// A room of the sector seen through the given views of the world's.
  Room* room(CFWorldSector* in, std::vector<int> views) {
    auto* r = bkNew(0x100D) Room();
    in->AttachSiblingNode(r, nullptr);
    for (int v : views) {
      // The link runs both ways: the room lists the indices of its views, and each of the world's
      // views points back to the room.
      r->roomViews[r->roomViewCount++] = v;
      world->roomViews[v].room = r;
      world->roomViews[v].pathCount = 1;
      // The world's count must reach past the highest index in use, so views {2} alone make it at
      // least 3, and entries 0 and 1 then count too.
      if (world->roomViewCount <= v) world->roomViewCount = v + 1;
    }
    // A room given no views stays without the seen flag, which is how the tests make an unseen
    // room.
    if (!views.empty()) r->roomFlags |= FROOM_SEENTHISFRAME;
    return r;
  }
  CFWorldSector* sector = nullptr;
  CFFrustum frustum;
  TFVisibleList* list = nullptr;
  // With the eye at the origin, the squared distance of a prop at (0, 0, z) is z * z, hence 100
  // for the usual z of 10.
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// One node drawn in two passes gives two elements. The sort is ascending, so the signs set the
// drawing order within a layer: midground keys 100 and 400 put the nearer node first, foreground
// keys -400 and -100 put the farther one first.
TEST_F(VisibilityTest, MidgroundAndForegroundGiveKeysPlusAndMinusTheDistance) {
  Prop* node = prop(sector, 10.0f, FPOLL_MIDGROUND | FPOLL_FOREGROUND);
  // Index 1 is the midground's layer. The foreground's is left alone, and its element is expected
  // in layer 64.
  node->drawLayers[1] = 3;
  // Set beforehand so that the check below can show the fill clearing it.
  node->SetPollingFlags(FPOLL_PRERENDERED, FPOLL_PRERENDERED);
  sector->ValidatePollFlags();
  sector->TestVisibility(list, &frustum, eye);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->elements[0].key, 100.0f);
  EXPECT_EQ(list->elements[0].layer, 3);
  EXPECT_EQ(list->elements[0].pass, FRENDERPASS_MIDGROUND);
  EXPECT_EQ(list->elements[1].key, -100.0f);
  EXPECT_EQ(list->elements[1].layer, 64);
  EXPECT_EQ(list->elements[1].pass, FRENDERPASS_FOREGROUND);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list->elements[i].object, node);
    EXPECT_EQ(list->elements[i].roomView, -1);
  }
  EXPECT_FALSE(node->pollingFlags & FPOLL_PRERENDERED);
  EXPECT_EQ(node->cameraDistanceSquared, 100.0f);
  // Visibility found during the fill is also written back to the sector's digest, without another
  // ValidatePollFlags.
  EXPECT_TRUE(sector->pollingMasks[FNODETYPE_PROP] & FPOLL_VISIBLE);
  EXPECT_TRUE(sector->pollingOr & FPOLL_VISIBLE);
  EXPECT_EQ(sector->lastPass, 8);
}

TEST_F(VisibilityTest, WhoTakesPart) {
  struct Case {
    const char* name;
    void (*change)(Prop*, CFMode_World*);
    int elements;
  };
  // Each row departs from an admitted prop at z = 10. In the viewport row, mask 0x1 covers
  // viewport 0 only, so nothing is drawn while the world's index is 1.
  const Case cases[] = {
      {"shown, in the viewport, one pass", [](Prop*, CFMode_World*) {}, 1},
      {"hidden", [](Prop* n, CFMode_World*) { n->nodeFlags &= ~FNODE_SHOWN; }, 0},
      {"outside the viewport's mask", [](Prop* n, CFMode_World* w) { n->viewportMask = 0x1u, w->viewportIndex = 1; },
       0},
      {"drawn in no pass", [](Prop* n, CFMode_World*) { n->SetPollingFlags(0, FPOLL_BACKGROUND); }, 0},
      {"only in the current room, which is another", [](Prop* n, CFMode_World* w) {
         n->nodeFlags |= FNODE_ONLYINCURRENTROOM;
         w->currentRoom = gOtherRoom;
       }, 0},
      {"a limit of 10 draws at 10", [](Prop* n, CFMode_World*) { n->maxDistanceSquared = 100.0f; }, 1},
      {"but not at 10.01", [](Prop* n, CFMode_World*) {
         // The limit is compared squared and includes its end: 10 * 10 = 100 passes, while 10.01 *
         // 10.01 is about 100.2 and fails.
         n->maxDistanceSquared = 100.0f;
         n->currentTransform->position[2] = 10.01f;
       }, 0},
  };
  // Made without views, so it doesn't raise the world's view count, and the cases still run as in
  // a world without rooms.
  gOtherRoom = room(sector, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new prop for each case, deleted at the end of the loop, keeps one row's changes and
    // elements out of the next.
    Prop* node = prop(sector, 10.0f, FPOLL_BACKGROUND);
    c.change(node, world);
    sector->ValidatePollFlags();
    fEmptyVisibleList(list);
    sector->TestVisibility(list, &frustum, eye);
    EXPECT_EQ(list->count, c.elements);
    // These two belong to the world and would outlive the prop: a viewport index left at 1 or a
    // current room left set would carry over into later rows.
    world->viewportIndex = 0;
    world->currentRoom = nullptr;
    node->Delete();
  }
}

TEST_F(VisibilityTest, UntestedNodesKeepTheirVisibleBitAndCountAsCrossing) {
  Prop* node = prop(sector, -50.0f, FPOLL_BACKGROUND);  // behind the eye
  // Turns the visible bit on and the per-frame test off in one call. The fill must then take the
  // bit as it stands, even for a node behind the eye.
  node->SetPollingFlags(FPOLL_VISIBLE, FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
  sector->ValidatePollFlags();
  // The second round shows that the first fill left the bit in place.
  for (int frame = 0; frame < 2; ++frame) {
    fEmptyVisibleList(list);
    sector->TestVisibility(list, &frustum, eye);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->elements[0].roomView, -1);
    EXPECT_TRUE(node->pollingFlags & FPOLL_VISIBLE);
    EXPECT_EQ(node->frustumResult, 2);
    EXPECT_EQ(node->tests, 0);
  }
  // Tested each frame, it is out of view.
  node->SetPollingFlags(FPOLL_TESTVISIBILITY, FPOLL_TESTVISIBILITY);
  // With testing on, the same node goes through the frustum test and fails, and both its own bit
  // and the sector's digest lose FPOLL_VISIBLE.
  sector->ValidatePollFlags();
  fEmptyVisibleList(list);
  sector->TestVisibility(list, &frustum, eye);
  EXPECT_EQ(list->count, 0);
  EXPECT_FALSE(node->pollingFlags & FPOLL_VISIBLE);
  EXPECT_FALSE(sector->pollingMasks[FNODETYPE_PROP] & FPOLL_VISIBLE);
}

// A node in a seen room gets one element for each view of that room, and TestVisibility is handed
// the matching view each time.
TEST_F(VisibilityTest, ANodeIsTestedThroughEveryViewOfItsRoom) {
  Room* r = room(sector, {0, 1});
  Prop* node = prop(sector, 10.0f, FPOLL_BACKGROUND);
  node->room = r;
  sector->AddVisibleNodesToList(list, &frustum, eye);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->elements[0].roomView, 0);
  EXPECT_EQ(list->elements[1].roomView, 1);
  ASSERT_EQ(node->views.size(), 2u);
  EXPECT_EQ(node->views[0], &world->roomViews[0]);
  EXPECT_EQ(node->views[1], &world->roomViews[1]);
  EXPECT_EQ(sector->lastPass, 8);

  // Its own room unseen: the second room's views; neither seen: not drawn.
  Room* other = room(sector, {2});
  // Clears only the seen flag; views 0 and 1 still point at this room. The flag therefore decides
  // whether its views are used, and the node falls back to its second room.
  r->roomFlags = 0;
  node->secondRoom = other;
  fEmptyVisibleList(list);
  sector->AddVisibleNodesToList(list, &frustum, eye);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->elements[0].roomView, 2);
  other->roomFlags = 0;
  fEmptyVisibleList(list);
  sector->AddVisibleNodesToList(list, &frustum, eye);
  EXPECT_EQ(list->count, 0);
}

TEST_F(VisibilityTest, NodesOutsideRoomsAreSeenThroughViewsOfTheirSector) {
  CFWorldSector* far = addSector("far");
  room(far, {0});  // the only view: a room of the other sector
  Prop* node = prop(sector, 10.0f, FPOLL_BACKGROUND);
  sector->AddVisibleNodesToList(list, &frustum, eye);
  EXPECT_EQ(list->count, 0);
  // Seen from rooms of any sector.
  sector->sectorFlags |= FSECTOR_OUTSIDESEENFROMANYROOM;
  // The refused fill above left the list empty, so it needs no emptying here.
  sector->AddVisibleNodesToList(list, &frustum, eye);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->elements[0].roomView, 0);
  // Among the untransformed views only the first counts; a transformed one only through a passing last portal.
  room(sector, {1, 2, 3});
  world->roomViews[2].viewFlags = FROOMVIEW_TRANSFORMED;
  world->roomViews[3].viewFlags = FROOMVIEW_TRANSFORMED | FROOMVIEW_LASTPORTALPASSING;
  fEmptyVisibleList(list);
  // The world now has four views. View 0 is the first untransformed one and counts, view 1 is a
  // second untransformed one and is passed over, view 2 is transformed without the portal flag and
  // is dropped, and view 3 has both flags and counts.
  sector->AddVisibleNodesToList(list, &frustum, eye);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->elements[0].roomView, 0);
  EXPECT_EQ(list->elements[1].roomView, 3);
  EXPECT_NE(node, nullptr);
}

TEST_F(VisibilityTest, PortalIgnoringAndSecondRoomNodesComeWithoutRoomView) {
  Room* seen = room(sector, {0});
  Room* unseen = room(sector, {});
  Prop* ignoring = prop(sector, 10.0f, FPOLL_EXTRA);
  ignoring->SetPollingFlags(FPOLL_ALWAYSVISIBLE, FPOLL_ALWAYSVISIBLE);
  ignoring->room = unseen;
  // Also always visible, but its room is seen. Listing it here as well would draw it twice.
  Prop* inSeenRoom = prop(sector, 10.0f, FPOLL_EXTRA);
  inSeenRoom->SetPollingFlags(FPOLL_ALWAYSVISIBLE, FPOLL_ALWAYSVISIBLE);
  inSeenRoom->room = seen;  // its room handles it
  Prop* secondHere = prop(sector, 10.0f, FPOLL_EXTRA);
  secondHere->SetPollingFlags(FPOLL_SECONDROOMELSEWHERE, FPOLL_SECONDROOMELSEWHERE);
  secondHere->room = unseen;
  secondHere->secondRoom = seen;
  sector->ValidatePollFlags();
  sector->AddPortalIgnoringVisibleNodesToList(list, &frustum, eye);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->elements[0].object, ignoring);
  EXPECT_EQ(list->elements[0].roomView, 0);
  // Appends after the earlier element, so index 1 holds what this call added. The node was skipped
  // by the first call, although its own room is unseen.
  sector->AddSecondRoomVisibleNodesToList(list, &frustum, eye);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->elements[1].object, secondHere);
  EXPECT_EQ(list->elements[1].roomView, 0);
  // Exactly one test with a null view: the node is tested without a room's view, though its
  // element carries index 0 and not the -1 of a world without rooms.
  EXPECT_EQ(secondHere->views, (std::vector<const TFRoomViewInfo*>{nullptr}));
}

// A null list turns the call into a plain question: 1 or 0 comes back and nothing is stored.
TEST_F(VisibilityTest, AddNodeWithoutAListOnlyAnswers) {
  Prop* node = prop(sector, 10.0f, FPOLL_BACKGROUND);
  EXPECT_EQ(AddNodeToVisibleList_WithTest(nullptr, node, eye, &frustum, nullptr, 0), 1);
  node->currentTransform->position[2] = -10.0f;
  EXPECT_EQ(AddNodeToVisibleList_WithTest(nullptr, node, eye, &frustum, nullptr, 0), 0);
  EXPECT_FALSE(node->pollingFlags & FPOLL_VISIBLE);
}

TEST_F(VisibilityTest, TheDistanceToTheBoundsCentre) {
  Prop* node = prop(sector, 10.0f, FPOLL_BACKGROUND);
  node->nodeFlags |= FNODE_DISTANCETOBOUNDS;
  node->boundsMin[0] = 2.0f, node->boundsMax[0] = 4.0f;  // centre (3, 0, 0) in the node's frame
  // The centre is offset by the node's position: (3, 0, 0) plus (0, 0, 10) gives 9 + 100 = 109,
  // where the position alone would give 100.
  EXPECT_FLOAT_EQ(fCameraDistanceSquared(node, eye), 9.0f + 100.0f);
  CFTransform* t = node->currentTransform;
  // A node without a transform has distance 0. The pointer is put back afterwards so that the node
  // is whole again at teardown.
  node->currentTransform = nullptr;
  EXPECT_EQ(fCameraDistanceSquared(node, eye), 0.0f);
  node->currentTransform = t;
}

TEST_F(VisibilityTest, TheListSortsByLayerThenKeyStablyAndRefusesBeyondItsCapacity) {
  TFVisibleList* small = fCreateVisibleList(4);
  ASSERT_NE(small, nullptr);
  // Only the addresses matter, as identities to find in the sorted list; the values are never
  // read.
  int a, b, c, d;
  fAppendVisibleListElement(small, 5.0f, 1, &a, 0, 0);
  fAppendVisibleListElement(small, -1.0f, 1, &b, 0, 0);
  fAppendVisibleListElement(small, 5.0f, 1, &c, 0, 0);
  fAppendVisibleListElement(small, 9.0f, -2, &d, 0, 0);
  fSortVisibleList(small);
  // Layer comes before key, so d leads with layer -2 despite the largest key. In layer 1, b's -1
  // precedes the two 5s, and a stays ahead of c because it was appended first.
  const void* order[] = {&d, &b, &a, &c};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(small->elements[i].object, order[i]) << i;
  LogCapture log;
  EXPECT_EQ(fAppendVisibleListElement(small, 0.0f, 0, &a, 0, 0), 0);
  EXPECT_EQ(fAppendVisibleListElement(small, 0.0f, 0, &a, 0, 0), 0);
  EXPECT_EQ(small->count, 4);
  const std::string once = log.Text();
  EXPECT_NE(once.find("visible list full at 4 elements"), std::string::npos) << once;
  // Searching again from just past the first hit must find nothing: two refused appends log a
  // single line per filling.
  EXPECT_EQ(once.find("visible list full", once.find("visible list full") + 1), std::string::npos) << once;
  fEmptyVisibleList(small);  // the next filling logs again
  // Four fit and the fifth is refused. The search below starts at the old log's length, so only a
  // new line can satisfy it.
  for (int i = 0; i < 5; ++i) fAppendVisibleListElement(small, 0.0f, 0, &a, 0, 0);
  EXPECT_NE(log.Text().find("visible list full", once.size()), std::string::npos);
  fFreeVisibleList(small);
  EXPECT_EQ(fCreateVisibleList(0), nullptr);
}

}  // namespace
