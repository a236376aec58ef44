// Which room a point near a node lies in: the node's own room, or the room
// beyond the first portal open from its side that the line to the point
// passes.
#include <gtest/gtest.h>

#include <string>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "tests/world/room_fixture.h"

namespace {
using tools::WorldPortalRecord;
using tools::WorldRoomRecord;
using tools::WorldSectorBlock;

WorldPortalRecord between(const std::string& front, const std::string& back, bool passable = true) {
  WorldPortalRecord r;
  r.axis = 1;
  r.frontRoom = front;
  r.backRoom = back;
  r.passableFront = passable;
  return r;
}
WorldRoomRecord roomWith(std::vector<std::string> portals) {
  WorldRoomRecord r;
  r.portals = std::move(portals);
  return r;
}

// Room m (nodes n at z = 5 and far at z = 35) with portals q1 (z = 10, to r1) and q2 (z = 20, to r2), listed q2
// first; q3 (z = 30, to r3) is closed from m's side; r1 (node back at z = 11) leads on to r4 through q4
// (z = 12). Room e has no portals.
struct RoomQuery : RoomWorldTest {
  void SetUp() override {
    RoomWorldTest::SetUp();
    WorldSectorBlock s, t;
    s.name = "s";
    t.name = "t";
    s.nodes = {roomNode("m", roomWith({"q2", "q1", "q3"}),
                        {placedNode("n", 0, 0, 5), placedNode("far", 0, 0, 35)}),
               roomNode("r1", roomWith({"q1", "q4"}), {placedNode("back", 0, 0, 11)}),
               roomNode("r2", roomWith({"q2"})),
               roomNode("r3", roomWith({"q3"})),
               roomNode("r4", roomWith({"q4"})),
               portalNode("q1", 0, 0, 10, between("m", "r1")),
               portalNode("q2", 0, 0, 20, between("m", "r2")),
               portalNode("q3", 0, 0, 30, between("m", "r3", false)),
               portalNode("q4", 0, 0, 12, between("r1", "r4"))};
    t.nodes = {roomNode("e", roomWith({}), {placedNode("alone", 0, 0, 5)})};
    load({s, t});
  }
  // The room found from the node along the offset; the sector is always the node's.
  CFWorldNodeRoom* from(const char* name, float dz) {
    CFWorldNode* n = node(name);
    EXPECT_NE(n, nullptr);
    const float offset[3] = {0.0f, 0.0f, dz};
    CFWorldNodeRoom* room = nullptr;
    CFWorldSector* sector = nullptr;
    g_globalData.FindRoomAndSectorFromNodeAndOffset(n, offset, &room, &sector);
    EXPECT_EQ(sector, n->sector);
    return room;
  }
};
}  // namespace

TEST_F(RoomQuery, OnePortalOpenFromThisSideAtMost) {
  ASSERT_EQ(node("n")->room, room("m"));
  ASSERT_TRUE(world->worldFlags & FWORLD_ROOMSINUSE);
  struct Case {
    const char* node;
    float dz;
    const char* room;
  } cases[] = {
      {"n", 2, "m"},     // short of every portal
      {"n", 8, "r1"},    // through q1, and not on through q4 beyond it
      {"n", 20, "r2"},   // crosses q2 and q1: q2 comes first in the room's list
      {"far", -10, "m"},  // q3 the wrong way
      {"n", 26, "r2"},   // q3 is closed from m's side
      {"alone", 100, "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + std::to_string(c.dz));
    EXPECT_EQ(from(c.node, c.dz), room(c.room));
  }
  // Opened from m's side, q3 is crossed.
  portal("q3")->portalFlags |= FPORTAL_PASSABLEFRONT;
  EXPECT_EQ(from("n", 26), room("r2"));  // still q2 first
  portal("q2")->portalFlags &= ~FPORTAL_PASSABLEFRONT;
  EXPECT_EQ(from("n", 26), room("r1"));
  portal("q1")->portalFlags &= ~FPORTAL_PASSABLEFRONT;
  EXPECT_EQ(from("n", 26), room("r3"));
  // From q1's back room its other flag counts.
  EXPECT_EQ(from("back", -6), room("m"));
  portal("q1")->portalFlags &= ~FPORTAL_PASSABLEBACK;
  EXPECT_EQ(from("back", -6), room("r1"));
}

TEST_F(RoomQuery, WithoutRoomsInUseOrANodeNothingIsCrossed) {
  world->worldFlags &= ~FWORLD_ROOMSINUSE;
  EXPECT_EQ(from("n", 8), room("m"));
  // No room wanted: the sector alone.
  const float offset[3] = {0, 0, 8};
  CFWorldSector* sector = nullptr;
  g_globalData.FindRoomAndSectorFromNodeAndOffset(node("n"), offset, nullptr, &sector);
  EXPECT_EQ(sector, node("n")->sector);
  // A null node writes nothing.
  CFWorldNodeRoom* kept = room("r4");
  sector = nullptr;
  g_globalData.FindRoomAndSectorFromNodeAndOffset(nullptr, offset, &kept, &sector);
  EXPECT_EQ(kept, room("r4"));
  EXPECT_EQ(sector, nullptr);
}
