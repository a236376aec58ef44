// The flying profiles as stored: the words the player reads, profile by
// profile, every word no use names 0, and the fifth profile one word short.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/player/PlayerFlight.h"

namespace {

TEST(FlyingProfiles, TheWordsReadAreTheTablesAndTheOthersZero) {
  struct Row {
    int word;
    float p[4];
  } rows[] = {{0, {0, 1, 0, 0}},          {1, {28, 28, 28, 28}},       {2, {2.1f, 2.1f, 2.1f, 2.1f}},
              {3, {500, 500, 470, 500}},  {5, {2.1f, 2.1f, 2.1f, 2.1f}}, {6, {400, 400, 350, 400}},
              {7, {1000, 1000, 2000, 4000}}, {8, {1000, 1100, 1000, 1000}}, {9, {-10, 27, -10, -10}},
              {10, {0.89f, 0.89f, 0.7f, 0.7f}}, {11, {0.2f, 0.2f, 0.2f, 0.2f}}, {13, {0.6f, 0.6f, 0.6f, 0.6f}},
              {14, {11, 11, 11, 11}},     {15, {2, 2, 2, 2}},          {16, {2.6f, 2.6f, 2.6f, 2.6f}},
              {17, {10, 10, 10, 10}},     {22, {0.9f, 0.9f, 0.9f, 0.9f}}, {24, {1, 1, 1, 1}},
              {25, {1000, 3000, 1000, 1000}}, {26, {0, 0, 0, 0}},      {27, {6, 6, 6, 6}},
              {28, {1, 1, 1, 1}},         {29, {35, 35, 25, 25}},      {30, {120, 70, 100, 100}},
              {31, {90, 85, 90, 90}}};
  std::set<int> named;
  for (const Row& r : rows) {
    named.insert(r.word);
    for (int p = 0; p < FLYING_PLAYER_PROFILES; ++p)
      EXPECT_FLOAT_EQ(defFlyingProfiles[p][r.word], r.p[p]) << "profile " << p << " word " << r.word;
  }
  for (int p = 0; p < FLYING_PLAYER_PROFILES; ++p)
    for (int w = 0; w < FLYING_PROFILE_WORDS; ++w)
      if (!named.count(w)) {
        EXPECT_EQ(defFlyingProfiles[p][w], 0.0f) << "profile " << p << " word " << w;
      }
}

// The fifth profile keeps from word 10 on what the others keep a word later; the player never uses it.
TEST(FlyingProfiles, TheFifthIsOneWordShortAndAnIndexOutsideTheFourGivesProfileZero) {
  for (int w = 0; w < 10; ++w) EXPECT_EQ(defFlyingProfiles[4][w], defFlyingProfiles[0][w]) << w;
  for (int w = 10; w < FLYING_PROFILE_WORDS - 1; ++w)
    EXPECT_EQ(defFlyingProfiles[4][w], defFlyingProfiles[2][w + 1]) << w;
  for (int index : {-1, 4, 5, 1000}) EXPECT_EQ(gFlyingProfile(index), defFlyingProfiles[0]) << index;
  for (int index = 0; index < 4; ++index) EXPECT_EQ(gFlyingProfile(index), defFlyingProfiles[index]);
}

// The window: inside the softening band nothing changes, beyond it the outward speed falls linearly to nothing
// at the edge, inward speed is kept, and a place beyond the edge is held on it.
TEST(FlightWindow, OutwardSpeedFadesToNothingAtTheEdge) {
  struct Case {
    float position, velocity, expectPosition, expectVelocity;
  } cases[] = {{0.0f, 2.0f, 0.0f, 2.0f},      {400.0f, 2.0f, 400.0f, 2.0f},    {445.0f, 2.0f, 445.0f, 2.0f},
               {472.5f, 2.0f, 472.5f, 1.0f},  {500.0f, 2.0f, 500.0f, 0.0f},    {520.0f, 2.0f, 500.0f, 0.0f},
               {500.0f, -2.0f, 500.0f, -2.0f}, {-472.5f, -2.0f, -472.5f, -1.0f}, {-600.0f, -1.0f, -500.0f, 0.0f}};
  for (const Case& c : cases) {
    float position = c.position, velocity = c.velocity;
    gFlightWindow(position, velocity, 500.0f, 0.89f);
    EXPECT_FLOAT_EQ(position, c.expectPosition) << c.position << " " << c.velocity;
    EXPECT_NEAR(velocity, c.expectVelocity, 1e-4f) << c.position << " " << c.velocity;
  }
}

// Tilt: the roll over word 30 and the pitch (offset by word 29) over word 31, clamped, each grown by its size;
// the stick's x steers, its z is minus the pitch demand.
TEST(FlightTilt, TheRemotesMeanAccelerationMapsByTheProfilesTiltRanges) {
  const float* p0 = defFlyingProfiles[0];
  const float rad = 0.017453292f;
  struct Case {
    float a[3];
    float d, p;
  } cases[] = {{{0.0f, 0.0f, -1.0f}, 0.0f, 35.0f / 90.0f},
               {{std::sin(60.0f * rad), 0.0f, -std::cos(60.0f * rad)}, 0.5f, 35.0f / 90.0f},
               {{1.0f, 0.0f, 0.001f}, 90.0573f / 120.0f, 1.0f},
               {{0.0f, -std::sin(35.0f * rad), -std::cos(35.0f * rad)}, 0.0f, 0.0f},
               {{0.0f, -1.0f, -1e-4f}, 0.0f, -55.0f / 90.0f}};
  for (const Case& c : cases) {
    float stick[4] = {};
    gFlightTiltDemand(c.a, p0, stick);
    const float d = c.d, p = c.p;
    EXPECT_NEAR(stick[0], d * (1.0f + std::fabs(d)), 2e-3f) << c.a[0] << " " << c.a[1] << " " << c.a[2];
    EXPECT_EQ(stick[1], 0.0f);
    EXPECT_NEAR(stick[2], -p * (1.0f + std::fabs(p)), 2e-3f) << c.a[0] << " " << c.a[1] << " " << c.a[2];
  }
}

}  // namespace

// The pointer pulls from 32 above the craft on screen: 1.5 times the distance, less 64, over the display's width,
// along the unit vector from the reticule to that point; nothing within the dead distance or on a display of no
// width.
TEST(FlightPointer, TheDemandGrowsWithTheReticulesDistanceBeyondTheDeadDistance) {
  struct Case {
    float craft[2], reticule[2], width, x, z;
  } cases[] = {{{0.0f, 0.0f}, {0.0f, 32.0f}, 640.0f, 0.0f, 0.0f},             // on the point itself
               {{0.0f, 0.0f}, {-100.0f, 32.0f}, 640.0f, 86.0f / 640.0f, 0.0f},  // 150 - 64 along +x
               {{0.0f, 0.0f}, {0.0f, 72.0f}, 640.0f, 0.0f, 0.0f},             // 60: inside the dead distance
               {{10.0f, -20.0f}, {10.0f, -188.0f}, 640.0f, 0.0f, 236.0f / 640.0f},
               {{0.0f, 0.0f}, {120.0f, 192.0f}, 800.0f, -0.6f * 236.0f / 800.0f, -0.8f * 236.0f / 800.0f},
               {{0.0f, 0.0f}, {-100.0f, 32.0f}, 0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    float demand[2] = {-9.0f, -9.0f};
    gFlightPointerDemand(c.craft, c.reticule, c.width, demand);
    EXPECT_NEAR(demand[0], c.x, 1e-5f) << c.reticule[0] << " " << c.reticule[1];
    EXPECT_NEAR(demand[1], c.z, 1e-5f) << c.reticule[0] << " " << c.reticule[1];
  }
}
