// The player's two leaf check spheres: one that walks with it through fallen
// leaves, listed for the whole level, and one that a landing or a butt
// bounce lists for a few sixtieths while it grows into a burst.
#pragma once
#include <cmath>

#include "game/effects/CLeafManager.h"

constexpr float PLAYER_LEAVES_RADIUS = 120.0f;
constexpr float PLAYER_LEAVES_VEL_XZ_BLOW_FACTOR = 0.07f;
constexpr float PLAYER_LEAVES_VEL_Y_BLOW_FACTOR = 0.2f;
constexpr float PLAYER_LEAVES_VEL_XZ_KICKUP_FACTOR = 1.5f;
constexpr float PLAYER_LEAVES_VEL_Y_KICKUP_BASE = 1.0f;
constexpr float PLAYER_LEAVES_VEL_Y_KICKUP_RAND = 0.5f;
constexpr float PLAYER_LEAVES_VEL_XZ_KICKUP_RAND = 0.1f;
constexpr float PLAYER_LEAVES_KICKUP_SPEED_THRESHOLD = 2.0f;
constexpr float PLAYER_LEAVES_KICKUP_RAND_THRESHOLD = 40.0f;

constexpr float PLAYER_LEAVES_BUTTBOUNCE_SPEED = 40.0f;  // the burst's growth per 60th
constexpr float PLAYER_LEAVES_BUTTBOUNCE_VEL_XZ_BLOW_FACTOR = 0.5f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_VEL_Y_BLOW_FACTOR = 0.6f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_VEL_XZ_KICKUP_FACTOR = 5.0f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_VEL_Y_KICKUP_BASE = 3.0f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_VEL_Y_KICKUP_RAND = 1.5f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_VEL_XZ_KICKUP_RAND = 0.1f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_KICKUP_SPEED_THRESHOLD = 0.0f;
constexpr float PLAYER_LEAVES_BUTTBOUNCE_KICKUP_RAND_THRESHOLD = 40.0f;

constexpr float PLAYER_LEAVES_LAND_LIFETIME = 5.0f;         // 60ths
constexpr float PLAYER_LEAVES_BUTTBOUNCE_LIFETIME = 18.0f;  // 60ths

struct TPlayerLeaves {
  /// Both spheres' values, unlisted.
  TPlayerLeaves();
  /// Points both at the body's centre and the transform's velocity (either may be null), and lists the walking
  /// sphere unless it is listed or the manager is full.
  void Attach(const float* position, const float* velocity);
  /// Each frame: both spheres follow the body's centre and the transform's velocity (which a change of game type
  /// may replace), and the walking sphere takes the velocity's length as its speed. Without a centre both leave
  /// the list, which would otherwise read through null.
  /// Inline: the player calls it every frame.
  void Follow(const float* position, const float* velocity) {
    // Without a body, only a listed sphere has anything to withdraw.
    if (!position && (walking.listIndex >= 0 || burst.listIndex >= 0)) Release();
    walking.position = burst.position = position;
    walking.velocity = burst.velocity = velocity;
    walking.speed =
        velocity ? std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]) : 0.0f;
  }
  /// A landing's burst, unless one is still listed: listed when the manager has room, a radius of 0 growing
  /// for lifetime 60ths, with the landing's power.
  void Burst(const float* position, const float* velocity, float lifetime, EQMVLeafBlowingPower power);
  /// Takes both spheres off the manager's list, so that it keeps no pointer into a player that is going.
  void Release();

  CLeafCheckSphere walking;
  CLeafCheckSphere burst;
};
