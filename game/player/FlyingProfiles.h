// The craft's flying profiles: steering, window, speed, shooting, fuel and
// tilt tuning of the flight levels, one profile per flight level kind.
#pragma once
#include <cstdint>

constexpr int FLYING_PROFILES = 5;
constexpr int FLYING_PROFILE_WORDS = 32;
/// The profiles the player picks from; the fifth is not used by the player.
constexpr int FLYING_PLAYER_PROFILES = 4;

// Words of a profile.
enum : int {
  FLY_ORIENTATION_FLAG = 0,  // 1 turns shots and the view by pi
  FLY_STEER_SCALE = 1,
  FLY_STEER_LIMIT = 2,  // per frame
  FLY_WINDOW_WIDTH = 3,
  FLY_STEER_LIMIT_VERTICAL = 5,
  FLY_WINDOW_HEIGHT = 6,
  FLY_SPLINE_SPEED = 7,
  FLY_FORWARD_OFFSET = 8,
  FLY_BASE_PITCH = 9,  // degrees
  FLY_EDGE_SOFTENING = 10,
  FLY_SHOT_INTERVAL = 11,  // seconds
  FLY_LASER_COOLING = 13,
  FLY_OVERHEAT_RELEASE = 14,
  FLY_SALVO = 15,  // shots per salvo minus one
  FLY_FUEL_BURN = 16,  // per second while moving
  FLY_FUEL_STEP = 17,
  FLY_TILT_RESPONSE = 22,
  FLY_FORWARD_FACTOR = 24,
  FLY_CAMERA_STEER = 26,
  FLY_DEATH_DISTANCE = 25,
  FLY_STALL_COUNTDOWN = 27,  // seconds
  FLY_HIT_FLASH = 28,        // seconds
  FLY_TILT_PITCH_OFFSET = 29,  // degrees
  FLY_TILT_ROLL_RANGE = 30,
  FLY_TILT_PITCH_RANGE = 31,
};

/// All five profiles, stored as the game has them: the fifth is one word short from word 10 on.
extern const float defFlyingProfiles[FLYING_PROFILES][FLYING_PROFILE_WORDS];
