// The player's travel along a spline in the side-on sections: motion along
// the spline drives its time, a wall ahead holds the time at the last free
// point, a skid with blend 1 moves at its own speed (within its bounds of the
// input), and a jump pad takes 1.25 s to land on its end point with the top of
// its arc half its height above the line.
#include <algorithm>
#include <cmath>

#include "game/player/CPlayerSplineTravel.h"
#include "kernel/maths/quaternion.h"
#include "tests/cameras/spline_fixture.h"

namespace {
using namespace splines;

struct SplineTravel : SplineWorldTest {
  void SetUp() override {
    SplineWorldTest::SetUp();
    loadSplines({managerNode("Track", straight({0.0f, 1000.0f, 2000.0f}))});
    track = manager("Track");
    travel.Start(track);
  }
  /// A frame of travel with the player at x moving by dx a 60th, then the manager's own frame.
  void frame(float& x, float dx, bool wallAhead = false) {
    if (wallAhead) {
      const float normal[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
      travel.ContactWall(normal);
    } else {
      x += dx;
    }
    TSplineTravelFrame f;
    f.motion[0] = wallAhead ? 0.0f : dx;
    f.position[0] = x;
    float pull[4];
    travel.Update(f, f.position, pull);
    track->Update();
  }
  CSplineManager* track = nullptr;
  CPlayerSplineTravel travel;
};

TEST_F(SplineTravel, AWallAheadHoldsTheTimeAtTheLastFreePoint) {
  float x = 0.0f;
  for (int i = 0; i < 10; ++i) frame(x, 5.0f);
  EXPECT_NEAR(track->time, 50.0f, 0.5f);  // 300 units a second
  const float lastFree = travel.freeTime;
  for (int i = 0; i < 20; ++i) {
    frame(x, 5.0f, true);
    EXPECT_FLOAT_EQ(track->time, lastFree) << i;
    EXPECT_EQ(track->speed, 0.0f);
  }
  // A wall that is not one (a floor) holds nothing.
  const float floor[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  travel.ContactWall(floor);
  EXPECT_EQ(travel.wall, 0);
}

TEST_F(SplineTravel, ASkidOfBlendOneMovesAtItsSpeed) {
  struct Case {
    float dx;  // the input's motion a 60th
    float speed;
  } cases[] = {{0.0f, 300.0f}, {-10.0f, 150.0f}, {10.0f, 450.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    travel.Start(track);
    travel.skidSpeed = 300.0f;
    travel.skidBlend = travel.skidTargetBlend = 1.0f;
    travel.skidCurrent = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < 60; ++i) frame(x, c.dx);
    EXPECT_FLOAT_EQ(track->speed, c.speed);
  }
}

TEST_F(SplineTravel, AJumpPadTakesOnePointTwoFiveSecondsAlongItsArc) {
  TSplineJumpPad& j = travel.jump;
  j.active = 1;
  j.progress = 0.0f;
  j.end[0] = 300.0f;
  j.height = 200.0f;
  j.landingTime = 300.0f;
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float highest = 0.0f, rise = 0.0f;
  int frames = 0, result = 1;
  while (result == 1 && frames < 200) {
    result = travel.ProcessJumpPad(position);
    ++frames;
    // The height above the straight line from start to end.
    rise = position[1];
    if (rise > highest) highest = rise;
  }
  EXPECT_EQ(result, 2);
  EXPECT_EQ(frames, 76);  // 75 frames of flight, 1.25 s; the landing frame after
  EXPECT_NEAR(highest, 100.0f, 0.05f);
  EXPECT_EQ(position[0], 300.0f);
  EXPECT_EQ(position[1], 0.0f);
  EXPECT_FLOAT_EQ(track->time, 300.0f);
  EXPECT_EQ(travel.ProcessJumpPad(position), 0);
}

// A launch 10 units ahead, level: the manager moves to the landing and stops, the arc rises at most 5 above
// the line and lands after 1.25 s on the landing point, the flight turned along the way it goes. Only a pad
// that records its landing makes the landing the recorded spline time.
TEST_F(SplineTravel, ALaunchTenAheadRisesFiveAndLandsWhereTheTriggerLies) {
  for (int record : {0, 1}) {
    SCOPED_TRACE(record);
    travel.Start(track);
    travel.freeTime = travel.previousFreeTime = 3.0f;
    track->SetSpeed(300.0f);
    const float start[4] = {0.0f, 0.0f, 0.0f, 1.0f}, facing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    travel.Launch(start, facing, 10.0f, 1, record);
    EXPECT_EQ(travel.jump.active, 1);
    EXPECT_FLOAT_EQ(track->time, 10.0f);
    EXPECT_EQ(track->speed, 0.0f);
    EXPECT_EQ(track->targetSpeed, 0.0f);
    EXPECT_NEAR(travel.jump.end[0], 10.0f, 1e-4f);
    EXPECT_NEAR(travel.jump.height, 10.0f, 1e-4f);
    float along[4];
    bmVanillaQuatToDirection(along, travel.jump.orientation, nullptr);
    EXPECT_NEAR(along[0], 1.0f, 1e-4f);
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float highest = 0.0f;
    int frames = 0, result = 1;
    while (result == 1 && frames < 200) {
      result = travel.ProcessJumpPad(position);
      highest = std::max(highest, position[1]);
      ++frames;
    }
    EXPECT_EQ(frames, 76);
    EXPECT_LE(highest, 5.0f + 1e-4f);
    EXPECT_GT(highest, 4.99f);
    EXPECT_NEAR(position[0], 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(track->time, 10.0f);
    EXPECT_FLOAT_EQ(travel.freeTime, record ? 10.0f : 3.0f);
    EXPECT_FLOAT_EQ(travel.previousFreeTime, record ? 10.0f : 3.0f);
  }
  // Without a spline there is nothing to land on.
  CPlayerSplineTravel none;
  const float start[4] = {0.0f, 0.0f, 0.0f, 1.0f}, facing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  none.Launch(start, facing, 10.0f, 1, 1);
  EXPECT_EQ(none.jump.active, 0);
}

// Past either end the transform holds the end's place: the way along the spline is the end's, not lost.
TEST_F(SplineTravel, PastTheEndsTheWayIsTheEnds) {
  for (float t : {-300.0f, 0.0f, 2000.0f, 2600.0f}) {
    SCOPED_TRACE(t);
    track->time = t;
    float forward[4];
    travel.SplineForward(forward);
    EXPECT_NEAR(forward[0], 1.0f, 1e-5f);
    EXPECT_NEAR(forward[2], 0.0f, 1e-5f);
  }
}

}  // namespace
