/*
 * Gives two leaf check spheres their fixed values and puts them on and off the leaf manager's
 * list. A negative listIndex marks a sphere as unlisted: Attach and Burst add one only then, and
 * Release sets both back to it. The spheres keep the caller's pointers, not copies, so position
 * and velocity must stay valid while a sphere is listed.
 */
#include "game/player/PlayerLeaves.h"

TPlayerLeaves::TPlayerLeaves() {
  walking.radius = PLAYER_LEAVES_RADIUS;
  walking.pushFactor = PLAYER_LEAVES_VEL_XZ_BLOW_FACTOR;
  walking.liftFactor = PLAYER_LEAVES_VEL_Y_BLOW_FACTOR;
  walking.kickScale = PLAYER_LEAVES_VEL_XZ_KICKUP_FACTOR;
  walking.kickUpSpeedBase = PLAYER_LEAVES_VEL_Y_KICKUP_BASE;
  walking.kickUpSpeedRandom = PLAYER_LEAVES_VEL_Y_KICKUP_RAND;
  walking.kickSideSpeedRandom = PLAYER_LEAVES_VEL_XZ_KICKUP_RAND;
  walking.kickSpeedThreshold = PLAYER_LEAVES_KICKUP_SPEED_THRESHOLD;
  walking.kickChanceScale = PLAYER_LEAVES_KICKUP_RAND_THRESHOLD;
  walking.power = LEAFBLOWINGPOWER_WEAK;

  // At 40 per sixtieth, a landing's 5 sixtieths grow the radius from 0 to about 200, a butt
  // bounce's 18 to about 720.
  burst.speed = PLAYER_LEAVES_BUTTBOUNCE_SPEED;
  burst.pushFactor = PLAYER_LEAVES_BUTTBOUNCE_VEL_XZ_BLOW_FACTOR;
  burst.liftFactor = PLAYER_LEAVES_BUTTBOUNCE_VEL_Y_BLOW_FACTOR;
  burst.kickScale = PLAYER_LEAVES_BUTTBOUNCE_VEL_XZ_KICKUP_FACTOR;
  burst.kickUpSpeedBase = PLAYER_LEAVES_BUTTBOUNCE_VEL_Y_KICKUP_BASE;
  burst.kickUpSpeedRandom = PLAYER_LEAVES_BUTTBOUNCE_VEL_Y_KICKUP_RAND;
  burst.kickSideSpeedRandom = PLAYER_LEAVES_BUTTBOUNCE_VEL_XZ_KICKUP_RAND;
  burst.kickSpeedThreshold = PLAYER_LEAVES_BUTTBOUNCE_KICKUP_SPEED_THRESHOLD;
  burst.kickChanceScale = PLAYER_LEAVES_BUTTBOUNCE_KICKUP_RAND_THRESHOLD;
  burst.power = LEAFBLOWINGPOWER_WEAK;
}

void TPlayerLeaves::Attach(const float* position, const float* velocity) {
  // Goes first, so that the walking sphere has its centre and speed before it is listed.
  Follow(position, velocity);
  CLeafManager* manager = gLeafManager();
  // Without a centre the spheres would be read through null.
  if (manager && position && walking.listIndex < 0) manager->AddSphere(&walking);
}

void TPlayerLeaves::Burst(const float* position, const float* velocity, float lifetime,
                          EQMVLeafBlowingPower power) {
  // A burst still listed runs on unchanged and the new request is dropped.
  if (burst.listIndex >= 0) return;
  burst.position = position;
  burst.velocity = velocity;
  burst.radius = 0.0f;
  burst.lifetime = lifetime;
  burst.power = power;
  CLeafManager* manager = gLeafManager();
  if (manager && position) manager->AddSphere(&burst);
}

void TPlayerLeaves::Release() {
  if (CLeafManager* manager = gLeafManager()) {
    if (walking.listIndex >= 0) manager->RemoveSphere(&walking);
    if (burst.listIndex >= 0) manager->RemoveSphere(&burst);
  }
  walking.listIndex = burst.listIndex = -1;
}
