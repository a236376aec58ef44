// The craft's arms in flight: its salvos, its headlight and the time and
// sound of the laser the script starts.
#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/effects/CFxLazer.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "kernel/maths/geometry.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/fNodeFactories.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/CFWorldNodeRoom.h"

namespace {
// Turns the craft's flight state into beams, shots, light and sound, working from the flying
// position rather than from the node's own transform. updatePlayerLaser advances flight.laser by
// one frame's time, starts and stops the sound through PlayLaserSFX, and reports a beam that
// passes close to the player through Hit. FlightShootingUpdate fires a whole salvo in one call and
// then restarts the interval. SwitchHeadlight keeps its wishes in flight, so a later call can
// build on what an earlier one asked for.
constexpr float kPi = 3.1415927f;
constexpr float kDegrees = 0.017453292f;
constexpr EQMVProjectileType kAlternativeShot = 16;

// Null when there is no current world or it has no sound manager, so callers test the result
// before use.
CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

// Takes three floats and widens them to four with w = 1; the callers hand in four-float outputs.
void rotated(float* out, const float* q, const float* v) {
  float in[4] = {v[0], v[1], v[2], 1.0f};
  bmVanillaQuatRotateVector2(out, q, in);
}
}  // namespace

// Expects one call a frame while active. The run starts when runningTime is exactly 0 and ends
// when it reaches duration; a duration of 0 therefore ends on its first frame.
void CPropMainCharacter::updatePlayerLaser() {
  TPlayerLaser& l = flight.laser;
  if (!l.active) return;
  // The beam is the laser effect the level's giant boss names; without one only its time runs.
  const CPropGiantSnivvetBoss* boss = gCurrentGiantSnivvetBoss();
  const TECGiantSnivvetBossParameters* bossValues = boss ? boss->Settings() : nullptr;
  CFWorldNode* effect = bossValues ? bossValues->laserEffectNode.node : nullptr;
  // The exact 0 marks the first frame, because the time is advanced only below; moving that
  // addition above this test would lose the start.
  if (effect && l.runningTime == 0.0f) {
    PlayLaserSFX(1, nullptr);
    if (effect->type == FNODETYPE_EFFECT) static_cast<CFWorldNodeEffect*>(effect)->SwitchOn();
  }
  l.runningTime += CFSystem::deltaTSeconds;
  if (l.runningTime >= l.duration) {
    l.active = 0;
    if (effect) {
      PlayLaserSFX(0, nullptr);
      if (effect->type == FNODETYPE_EFFECT) static_cast<CFWorldNodeEffect*>(effect)->SwitchOff();
    }
    // The -1 does not match the start test, so another run needs both active set and the time put
    // back to 0.
    l.runningTime = -1.0f;
    return;
  }
  if (!effect || !(l.duration > 0.0f)) return;
  // The beam starts at the source node if there is one, else 1000 units from the flying position,
  // in the direction the laser's angle gives.
  float from[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (l.source && l.source->currentTransform) {
    for (int k = 0; k < 3; ++k) from[k] = l.source->currentTransform->position[k];
  } else {
    float orientation[4], offset[4];
    GetFlyingPosition(from, orientation, 0.0f, 1);
    const float a = l.angle * kDegrees;
    // Angle 0 gives (0, 1000, 0) and angle 90 gives (-1000, 0, 0), before the flying orientation
    // turns it. PlayLaserSFX uses the same offset, so sound and beam start together.
    const float local[3] = {-1000.0f * std::sin(a), 1000.0f * std::cos(a), 0.0f};
    rotated(offset, orientation, local);
    for (int k = 0; k < 3; ++k) from[k] += offset[k];
  }
  from[3] = 1.0f;
  if (l.soundTransform)
    for (int k = 0; k < 3; ++k) l.soundTransform->position[k] = from[k];
  // Without a first target there is nothing to aim at: the beam waits where it is.
  const CFTransform* first = l.firstTarget ? l.firstTarget->currentTransform : nullptr;
  if (!first) return;
  const CFTransform* second = l.secondTarget ? l.secondTarget->currentTransform : nullptr;
  // Lies between 0 and 1, since the end of the run and a duration of 0 have both returned above.
  // With a duration of 4 and a time of 1 it is 0.25, so targets at x 0 and 200 put the beam's end
  // at x 50.
  const float f = l.runningTime / l.duration;
  float to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) to[k] = first->position[k] + (second ? (second->position[k] - first->position[k]) * f : 0.0f);
  if (currentTransform) {
    _TBCollisionLine line{};
    for (int k = 0; k < 4; ++k) line.start[k] = from[k], line.end[k] = to[k];
    float closest[4];
    // This can be true on many frames running; Hit itself turns down repeats while the player is
    // in Stall or Death.
    if (bmGeomDistanceFromLine(&line, currentTransform->position, closest) < 170.0f)
      Hit(EQMVHitType(12), nullptr, nullptr, nullptr, 1.0f);
  }
  // The factory registered for the node's class is compared before the cast, as an effect node
  // need not be a CFxLazer. Other effects are placed at the start and turned towards the end
  // instead.
  if (CFxLazer* lazer = fFindRegisteredNodeFactory(effect->classNameCrc) == NodeFactory_CFxLazer
                            ? static_cast<CFxLazer*>(effect)
                            : nullptr) {
    lazer->SetTarget(from, to, nullptr);
  } else if (effect->currentTransform) {
    for (int k = 0; k < 3; ++k) effect->currentTransform->position[k] = from[k];
    effect->currentTransform->SetLookAt(from, to, 0.0f);
  }
  if (parent) effect->ReattachNode(parent, nullptr);
}

void CPropMainCharacter::FlightShootingUpdate() {
  const float now = CFSystem::timeRunningSeconds;
  // Strictly more than the interval must have passed. Holding the button repeats the salvo, as the
  // held bit is tested and not a new press.
  if (!flight.shootingEnabled || !(now - flight.lastShotTime > ProfileWord(FLY_SHOT_INTERVAL)) ||
      !(inputWord & INPUT_JUMP_HELD))
    return;
  const int n = int(ProfileWord(FLY_SALVO));
  float place[4], camera[4], turn[4], aim[4], bank[4];
  GetFlyingPosition(place, nullptr, 0.0f, 0);
  FlyingCameraOrientation(camera);
  // A flag of 0 leaves the camera's direction as it is, and 1 turns the aim half a circle about y.
  bmVanillaQuatYRotation(turn, -kPi * ProfileWord(FLY_ORIENTATION_FLAG));
  bmVanillaQuatMultiply(aim, camera, turn);
  bmVanillaQuatZRotation(bank, -flight.bank);
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  // Passes 0 to n - 1 each fire a shot; the extra pass n fires none and plays the salvo's one
  // sound.
  for (int i = 0; i <= n; ++i) {
    // Spreads the shots evenly over 160 units: n = 3 gives -80, 0 and 80. A single shot stays at
    // 0, which also keeps n - 1 from being a zero divisor.
    const float x = n > 1 ? -80.0f + 160.0f * float(i) / float(n - 1) : 0.0f;
    const float local[3] = {x, 0.0f, 100.0f};
    float banked[4], offset[4], at[4];
    // The bank goes first, while the row still lies in the craft's own axes; the aim then turns
    // the tilted row into the world.
    rotated(banked, bank, local);
    rotated(offset, aim, banked);
    for (int k = 0; k < 3; ++k) at[k] = place[k] + offset[k];
    at[3] = 1.0f;
    if (i < n) {
      ++flight.shotsFired;
      float orientation[4] = {aim[0], aim[1], aim[2], aim[3]};
      // The alternative shot when the progress asks for it and the level has its template, else the plain one.
      // Level kind 5 keeps a flag of its own for it, which the progress does not hold: plain shots there.
      const CGameProgress* progress = g_globalData.m_pxGameProgress;
      const bool alternative = progress && progress->m_bAlternativeFlag && LevelKind() != 5;
      if (projectiles &&
          !(alternative &&
            projectiles->Create(kAlternativeShot, room, at, orientation, 0, 1, PROJECTILE_TARGET_NONE, this)))
        projectiles->Create(0, room, at, orientation, 0, 1, PROJECTILE_TARGET_NONE, this);
      continue;
    }
    const unsigned int shot = soundSet[0];
    if (CSFXManager* s = sounds(); s && shot)
      s->PlayPositionalRangeSound(shot, 255, 0, 300.0f, 3000.0f, nullptr, at, 0, 0, 0, 0, 0.0f);
  }
  flight.lastShotTime = now;
}

// For on, -1 flips the present state; for suppressed, -1 keeps it. Without a headlight effect
// nothing changes, not even the stored flags.
void CPropMainCharacter::SwitchHeadlight(int on, int suppressed) {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  CFWorldNode* effect = m ? m->headlightEffect.node : nullptr;
  if (!effect) return;
  flight.headlightOn = on == -1 ? !flight.headlightOn : on;
  if (suppressed != -1) flight.headlightSuppressed = suppressed;
  CFWorldNode* light = m->headlightProp.node;
  if (!flight.headlightOn) {
    UtilSwitchEffectsRecursive(effect, false);
    if (light) light->EnableNode(0);
    return;
  }
  // The wish for light stays stored in headlightOn while suppressed; a later call with on = 1 and
  // suppressed = 0 lights it.
  if (flight.headlightSuppressed) return;
  UtilSwitchEffectsRecursive(effect, true);
  if (room) effect->ReattachNode(room, nullptr);
  if (!light) return;
  light->EnableNode(1);
  if (room) light->ReattachNode(room, nullptr);
  // An attachment from an earlier switch-on is broken first, so the light can be hung on the
  // present camera.
  if (light->attachment) light->BreakAttachment();
  if (flight.camera) {
    CFTransform* offset = GAME_NEW CFTransform(0u);
    if (!offset) return;
    offset->position[2] = 1500.0f;
    light->MakeAttachment(flight.camera, 0, 0xD0000000u, offset);
    // Drops this function's own reference once the attachment has been made.
    offset->Release(FREF_STRONG);
  }
}

void CPropMainCharacter::PlayLaserSFX(int on, const float* position) {
  TPlayerLaser& l = flight.laser;
  CSFXManager* s = sounds();
  const unsigned int laser = bkStringLwrCRC("laser", 0);
  if (!on) {
    if (s && l.soundId) s->StopSoundByID(unsigned(l.soundId));
    return;
  }
  // Made once and then reused; the sound plays on this transform, so updatePlayerLaser moves the
  // sound by writing its position.
  if (!l.soundTransform) l.soundTransform = GAME_NEW CFTransform(0u);
  if (!l.soundTransform) return;
  float at[4];
  if (position) {
    for (int k = 0; k < 3; ++k) at[k] = position[k];
  } else {
    float orientation[4], offset[4];
    GetFlyingPosition(at, orientation, 0.0f, 1);
    const float a = l.angle * kDegrees;
    const float local[3] = {-1000.0f * std::sin(a), 1000.0f * std::cos(a), 0.0f};
    rotated(offset, orientation, local);
    for (int k = 0; k < 3; ++k) at[k] += offset[k];
  }
  for (int k = 0; k < 3; ++k) l.soundTransform->position[k] = at[k];
  // A sound already playing is not started a second time; only its transform has been moved. The
  // name's CRC serves as the sound's ID as well, which is what the stop above uses.
  if (s && !s->IsSoundPlaying(laser)) {
    l.soundId = int32_t(laser);
    s->PlayAdvancedSound(laser, 255, 1, l.soundTransform, nullptr, 0, 0, laser, 0, 0.0f);
  }
}
