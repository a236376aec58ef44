// The ledge test against walls in the world: no ray while the player still
// rises, a wall sloped back refused, the free drop below the edge, the kind by
// the top's tilt along the edge and the game type. Then the ledge hang: its
// collision groups and gravity, the stick's dead zone, the shimmy along a
// long top and its stop at the top's end, ledges that ignore the stick, no
// shimmy off foot, the climb through its two overlays into Move, and Move's
// hand-over of a ledge drop.
#include <cmath>
#include <string>
#include <vector>

#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
constexpr float kDegrees = 0.017453292f;

struct Ledges : PlayerWorldTest {
  /// The player beside these walls on the floor, in a simulation without gravity; on foot.
  void walls(std::vector<tools::WorldNode> bodies, int32_t gameType = MAINCHARACTER_ON_FOOT) {
    bodies.push_back(ledgeFloor());
    loadWorld(kRemote, gameType, playerPad(), {}, 0, true, bodies);
    start();
    world->state = FWORLDSTATE_RUNNING;
    // The ledge test sees the level's collision meshes only: the boxes stand in for them with a mesh's group.
    for (const tools::WorldNode& b : bodies) {
      auto* node = static_cast<CFWorldNodeSimulationObject*>(world->FindNode(b.name.c_str(), nullptr, 0));
      ASSERT_NE(node, nullptr) << b.name;
      ASSERT_NE(node->body, nullptr) << b.name;
      _TBCollisionNode* c = node->body->collisionNode;
      c->memberGroups = (c->memberGroups & ~(BCGROUP_MESH | BCGROUP_OTHERSHAPE)) | BCGROUP_MESH;
    }
    snivvet->gameType = gameType;
    snivvet->animSystem = snivvet->animSystem ? snivvet->animSystem : GAME_NEW CPropCharacterAnimSystem(snivvet);
  }
  /// A probe 60 in front of the wall's face, 10 below the top `top`, looking along -Z.
  static TLedgeGrabData probeAt(float top, float x = 0.0f) {
    TLedgeGrabData r;
    r.probePosition[0] = x;
    r.probePosition[1] = top - 10.0f;
    r.probePosition[2] = -40.0f;
    return r;
  }
  CMainCharacterStateGrab& grab() { return snivvet->states.Grab; }
  /// Hangs from the ledge found at x on the wall of that top.
  void hang(float top, float x = 0.0f) {
    TLedgeGrabData r = probeAt(top, x);
    ASSERT_EQ(snivvet->CheckForLedgeGrab(&r), 1);
    grab().SetLedge(r.ledgePoint, r.ledgeNormal, r.ledgeKind);
    enter(&grab());
  }
  /// One frame of the hang with the stick at x (and jump pressed).
  void hangFrame(float x, bool jump = false) {
    snivvet->stick[0] = x;
    snivvet->inputWord = jump ? INPUT_JUMP_PRESSED : 0u;
    grab().Update();
  }
};

// The drop below the edge: a top 121 above the floor is grabbable, with the ledge on the top's edge and the
// wall's normal; 119 is not. A wall sloped back to a normal rising 0.03 is not steep enough.
TEST_F(Ledges, TheWallAndTheDropDecide) {
  const float at[] = {0.0f, 1000.0f, -1000.0f};
  walls({ledgeWall("Tall", 121.0f, 400.0f, 0.0f, 0.0f, at[0]), ledgeWall("Short", 119.0f, 400.0f, 0.0f, 0.0f, at[1]),
         ledgeWall("Sloped", 121.0f, 400.0f, 0.0f, std::asin(0.03f) / kDegrees, at[2])});
  struct Case {
    const char* wall;
    float top;
    int found;
  } cases[] = {{"Tall", 121.0f, 1}, {"Short", 119.0f, 0}, {"Sloped", 121.0f, 0}};
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.wall);
    TLedgeGrabData r = probeAt(c.top, at[i]);
    EXPECT_EQ(snivvet->CheckForLedgeGrab(&r), c.found);
    if (i == 2) {
      EXPECT_NEAR(r.ledgeNormal[1], 0.03f, 0.002f);
    }
    if (!c.found) continue;
    // The boxes' surfaces stand a little proud of their size.
    EXPECT_NEAR(r.ledgePoint[1], c.top, 2.0f);
    EXPECT_NEAR(r.ledgePoint[2], -102.5f, 2.0f);
    EXPECT_NEAR(r.ledgeNormal[2], 1.0f, 1e-3f);
    EXPECT_NEAR(r.topNormal[1], 1.0f, 1e-3f);
    EXPECT_EQ(r.ledgeKind, 2);
  }
}

// While the body rises at 0.001 or more the test answers 0 before any ray: the record is left alone.
TEST_F(Ledges, NoRayWhileRising) {
  walls({ledgeWall("Tall", 121.0f)});
  _TBBody* body = *snivvet->bodyHandle;
  ASSERT_NE(body, nullptr);
  for (float rise : {0.001f, 0.5f}) {
    body->velocity[1] = rise;
    TLedgeGrabData r = probeAt(121.0f);
    r.ledgeNormal[0] = 9.0f;
    EXPECT_EQ(snivvet->CheckForLedgeGrab(&r), 0);
    EXPECT_EQ(r.ledgeNormal[0], 9.0f);
  }
  body->velocity[1] = 0.0009f;
  TLedgeGrabData r = probeAt(121.0f);
  EXPECT_EQ(snivvet->CheckForLedgeGrab(&r), 1);
}

// A top tilted along the edge: 20 degrees is one to shimmy along on foot and a plain ledge otherwise; 40 is a
// plain ledge in any game type.
TEST_F(Ledges, TheTiltAlongTheEdgeGivesTheKind) {
  struct Case {
    float tilt;
    int32_t type, kind;
  } cases[] = {{20.0f, MAINCHARACTER_ON_FOOT, 2}, {20.0f, MAINCHARACTER_SPLINE_TRAVEL, 1},
               {40.0f, MAINCHARACTER_ON_FOOT, 1}, {40.0f, MAINCHARACTER_DRIVING, 1}};
  walls({ledgeWall("Twenty", 160.0f, 200.0f, 20.0f), ledgeWall("Forty", 160.0f, 200.0f, 40.0f, 0.0f, 1000.0f)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tilt + float(c.type));
    snivvet->gameType = c.type;
    // The tilted box's top over x = 0 of the box.
    const float top = 80.0f + 80.0f / std::cos(c.tilt * kDegrees);
    TLedgeGrabData r = probeAt(top, c.tilt == 20.0f ? 0.0f : 1000.0f);
    EXPECT_EQ(snivvet->CheckForLedgeGrab(&r), 1);
    EXPECT_EQ(r.ledgeKind, c.kind);
    EXPECT_NEAR(std::fabs(r.topNormal[0]), std::sin(c.tilt * kDegrees), 1e-3f);
  }
}

// Hanging turns the collision bits 0x130000 and the body's no-gravity flag on, at the ledge facing the wall;
// leaving the state turns both off again.
TEST_F(Ledges, TheHangTakesTheBodyOutOfItsGroups) {
  walls({ledgeWall("Tall", 121.0f)});
  const uint32_t groups = snivvet->collisionGroups;
  hang(121.0f);
  EXPECT_EQ(snivvet->collisionGroups, groups | GRAB_COLLISION_BITS);
  EXPECT_EQ(snivvet->body->collisionNode->ignoredGroups & GRAB_COLLISION_BITS, GRAB_COLLISION_BITS);
  EXPECT_NE((*snivvet->bodyHandle)->flags & BBODYFLAG_NOGRAVITY, 0u);
  EXPECT_NEAR(snivvet->currentTransform->position[1], 121.0f, 0.01f);
  EXPECT_EQ(grab().phase, GRAB_HANGING);
  EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(GRAB_HANG), 1);
  enter(&snivvet->states.Move);
  EXPECT_EQ(snivvet->collisionGroups, groups);
  EXPECT_EQ(snivvet->body->collisionNode->ignoredGroups & GRAB_COLLISION_BITS, 0u);
  EXPECT_EQ((*snivvet->bodyHandle)->flags & BBODYFLAG_NOGRAVITY, 0u);
}

// Within the dead zone of 0.25 the hang stays; beyond it the ledge moves 3 a 60th along a long top with the
// shimmy's overlay on, and at the end of the top the shimmy stops and the hang holds with the stick held.
TEST_F(Ledges, ShimmyAlongTheTopUntilItsEnd) {
  walls({ledgeWall("Long", 121.0f, 200.0f)});
  hang(121.0f);
  for (float x : {0.25f, -0.25f, 0.1f}) {
    hangFrame(x);
    EXPECT_EQ(grab().shimmyDirection, GRAB_STILL);
    EXPECT_NEAR(grab().ledgePoint[0], 0.0f, 1e-4f);
  }
  for (int f = 1; f <= 10; ++f) hangFrame(0.5f);
  EXPECT_EQ(grab().shimmyDirection, GRAB_RIGHT);
  EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(GRAB_SHIMMY_RIGHT), 1);
  EXPECT_NEAR(grab().ledgePoint[0], 30.0f, 0.01f);
  EXPECT_NE(grab().flags & GRAB_LEDGE_FOUND, 0u);
  // The top ends at x = 100: the probe 30 along finds no ledge from 70 on.
  for (int f = 0; f < 40; ++f) hangFrame(1.0f);
  EXPECT_EQ(grab().shimmyDirection, GRAB_STILL);
  EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(GRAB_SHIMMY_RIGHT), 0);
  EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(GRAB_HANG), 1);
  const float held = grab().ledgePoint[0];
  EXPECT_LE(held, 73.0f);
  hangFrame(1.0f);
  EXPECT_EQ(grab().ledgePoint[0], held);
  for (int f = 0; f < 5; ++f) hangFrame(-1.0f);
  EXPECT_EQ(grab().shimmyDirection, GRAB_LEFT);
  EXPECT_NEAR(grab().ledgePoint[0], held - 15.0f, 0.01f);
}

// A plain ledge or none ignores the stick; off foot the shimmy's probe finds nothing.
TEST_F(Ledges, SomeLedgesIgnoreTheStick) {
  walls({ledgeWall("Long", 121.0f, 2000.0f)});
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    hang(121.0f);
    grab().ledgeKind = kind;
    for (int f = 0; f < 5; ++f) hangFrame(1.0f);
    EXPECT_EQ(grab().shimmyDirection, GRAB_STILL);
    EXPECT_NEAR(grab().ledgePoint[0], 0.0f, 1e-4f);
    enter(&snivvet->states.Move);
  }
  hang(121.0f);
  snivvet->gameType = MAINCHARACTER_SPLINE_TRAVEL;
  for (int f = 0; f < 5; ++f) hangFrame(1.0f);
  EXPECT_EQ(grab().shimmyDirection, GRAB_STILL);
  EXPECT_NEAR(grab().ledgePoint[0], 0.0f, 1e-4f);
}

// Jump climbs at once: the climb-start overlay, then the climb overlay as it ends, then Move as that ends.
TEST_F(Ledges, JumpClimbsThroughTheTwoOverlays) {
  walls({ledgeWall("Tall", 121.0f)});
  hang(121.0f);
  CPropCharacterAnimSystem* a = snivvet->animSystem;
  hangFrame(0.0f, true);
  EXPECT_EQ(grab().phase, GRAB_CLIMB_STARTING);
  EXPECT_EQ(a->IsOverlayAnimActive(GRAB_HANG), 0);
  EXPECT_EQ(a->IsOverlayAnimActive(GRAB_CLIMB_START), 1);
  for (int f = 0; f < 3; ++f) hangFrame(1.0f, true);
  EXPECT_EQ(grab().phase, GRAB_CLIMB_STARTING);
  a->active[GRAB_CLIMB_START] = 0;
  hangFrame(0.0f);
  EXPECT_EQ(grab().phase, GRAB_CLIMBING);
  EXPECT_EQ(a->IsOverlayAnimActive(GRAB_CLIMB), 1);
  hangFrame(0.0f);
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
  a->active[GRAB_CLIMB] = 0;
  hangFrame(0.0f);
  EXPECT_EQ(grab().phase, GRAB_INACTIVE);
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Move);
}

// Move hands a requested ledge drop to Grab once the overlay named with it is off: the ledge copied, the
// ledge-found flag set, the request cleared and steering on.
TEST_F(Ledges, MoveHandsALedgeDropToGrab) {
  walls({ledgeWall("Tall", 121.0f)});
  CMainCharacterStateMove& move = snivvet->states.Move;
  TLedgeGrabData r = probeAt(121.0f);
  ASSERT_EQ(snivvet->CheckForLedgeGrab(&r), 1);
  move.ledgeDrop = r;
  move.ledgeDropRequest = 1;
  move.ledgeDropAnim = 60;
  snivvet->animSystem->active[60] = 1;
  snivvet->movementFlags &= ~MOVEFLAG_ENABLED;
  move.Update();
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
  snivvet->animSystem->active[60] = 0;
  move.Update();
  EXPECT_EQ(snivvet->stateSystem.pendingState, &grab());
  EXPECT_EQ(move.ledgeDropRequest, 0);
  EXPECT_NE(grab().flags & GRAB_LEDGE_FOUND, 0u);
  EXPECT_EQ(grab().ledgeKind, 2);
  EXPECT_EQ(grab().ledgePoint[1], r.ledgePoint[1]);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_ENABLED, 0u);
}
}  // namespace
}  // namespace player_world
