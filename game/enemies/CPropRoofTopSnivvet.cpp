/*
 * Runs the rooftop boss's attacks as a state machine that is served once per frame. The Start
 * methods, the laser switch and AttackedByLaser just set the attack; serveAttack then carries it
 * out on the following steps and returns to idle, from where a countdown or the four-step cycle
 * picks the next one. The eye laser is traced from the pupil, and a hit near the middle of the
 * reflector sends a second beam back at the boss until the electrified animation ends. Switching
 * the laser off is the one place that clears the beams, the sound and the struck dish together.
 */
#include "game/enemies/CPropRoofTopSnivvet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxLazer.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CPropRoofTopProjectile.h"
#include "game/enemies/CPropRoofTopSatellite.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kPi = 3.14159265f;
// Share of the remaining turn made per sixtieth.
constexpr float kTurnRate = 0.02f;
constexpr float kAnimBlend = 0.12f;
constexpr float kLaserVolume = 255.0f;
constexpr uint32_t kLaserHitGroupsIgnored = 0u;
// Size of the array in dropHeldCars; cars beyond it are not collected.
constexpr int kMostHeldCars = 8;

uint32_t crc(const char* name) { return bkStringCRC(name, 0); }
// The id is built from the boss's name CRC, so the sound can be stopped without keeping a handle.
uint32_t laserSoundId(const CFWorldNode* boss) { return bkStringLwrCRC("laser", boss->nameCrc); }

bool isKind(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }

CFxLazer* lazerOf(CFWorldNode* n) {
  return n && fFindRegisteredNodeFactory(n->classNameCrc) == NodeFactory_CFxLazer ? static_cast<CFxLazer*>(n)
                                                                                    : nullptr;
}
void switchEffect(CFWorldNode* n, bool on) {
  if (n) UtilSwitchEffectsRecursive(n, on);
}
void setImpact(CFWorldNode* n, int on) {
  if (CFxLazer* l = lazerOf(n)) l->impactShown = on;
}
bool playerDead(const CPropMainCharacter* p) { return p && p->stateSystem.currentState == &p->states.Death; }
/// 1 - (1 - r)^n for a frame of n sixtieths, through the shared tables where they serve.
float easing(float keep, float sixtieths) {
  // The power makes the blend independent of the frame rate. Keeping 0.9 per sixtieth, a frame of
  // two sixtieths gives 1 - 0.81 = 0.19, the same as two single steps. Times outside the tested
  // range go to std::pow.
  const float power = sixtieths >= 0.05f && sixtieths < 2.05f ? PowLookUp(keep, sixtieths) : std::pow(keep, sixtieths);
  return 1.0f - power;
}
}  // namespace

CPropRoofTopSnivvet* gRoofTopSnivvetOf(CFWorldNode* node) {
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropRoofTopSnivvet) return nullptr;
  return static_cast<CPropRoofTopSnivvet*>(node);
}

CPropRoofTopSnivvet::CPropRoofTopSnivvet() = default;
CPropRoofTopSnivvet::~CPropRoofTopSnivvet() = default;

const TECRoofTopSnivvetParameters* CPropRoofTopSnivvet::Settings() const {
  return fRoofTopSnivvetSettings(CFWorldNode::entityClass);
}

const TECRoofTopManagerParameters* CPropRoofTopSnivvet::ManagerSettings() const {
  return roofTopManager ? fRoofTopManagerSettings(roofTopManager->entityClass) : nullptr;
}

void CPropRoofTopSnivvet::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGiantSnivvetBoss::PostLoadFixup(world, pass);
  // The manager has to be found first, as both its settings and the laser effect are reached
  // through it.
  if (pass == fFirstFixupPassNumber) {
    const TECRoofTopSnivvetParameters* s = Settings();
    roofTopManager = s ? s->roofTopManagerNode.node : nullptr;
    CheckManagerValues();
    if (const TECRoofTopManagerParameters* m = ManagerSettings()) {
      laserEffect = m->projectileNode.node;
      // A reference whose node is not filled in is looked up by its CRC.
      if (!laserEffect && m->projectileNode.crc && world) laserEffect = world->FindNodeByCrc(m->projectileNode.crc, nullptr, 0);
      CGameMode_World* game = static_cast<CGameMode_World*>(world);
      // The reflected beam is a clone, so it can be placed and switched apart from the laser while
      // both are shown.
      if (laserEffect && game) reflectedBeam = game->CloneNode(laserEffect, 0, nullptr, 0, nullptr, 0);
    }
  }
  if (pass == fLastFixupPassNumber) {
    const CFActorResource* a = ActorResource();
    _TBActorInstance* instance = a ? a->instance : nullptr;
    // Both bones stay null without an actor instance, and UpdateHeadTrackPlayer tests for that.
    neckNode = instance ? baFindNodeByCRC(instance->nodes, crc("neck")) : nullptr;
    headNode = instance ? baFindNodeByCRC(instance->nodes, crc("head")) : nullptr;
  }
}

void CPropRoofTopSnivvet::CheckManagerValues() {
  const TECRoofTopManagerParameters* m = ManagerSettings();
  if (!m || std::isfinite(m->hurtRecoveryTime)) return;
  bkPrintf("CPropRoofTopSnivvet: the rooftop manager's laser countdown is no number, %g taken\n",
           double(ROOFTOP_SNIVVET_DEFAULT_COUNTDOWN));
  // This writes to the manager's class settings, so each user of that class sees the repaired
  // value. A NaN countdown would fail the test for being above zero and the laser would not follow
  // a hurt.
  const_cast<TECRoofTopManagerParameters*>(m)->hurtRecoveryTime = ROOFTOP_SNIVVET_DEFAULT_COUNTDOWN;
}

bool CPropRoofTopSnivvet::animPlaying(uint32_t anim) const {
  CFAnimatingActorResource* a = AnimatingActor();
  // A CRC of 0 and an actor without animation data both count as not playing, so code that waits
  // for an animation to end moves on at once.
  return anim && a && (a->actorFlags & FACTOR_ANIM_DATA) && a->IsAnimPlaying(anim);
}

void CPropRoofTopSnivvet::playOfType(uint32_t anim, float speed) {
  PlayAnimOfType(anim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, speed, 0.0f);
}

void CPropRoofTopSnivvet::playOnActor(uint32_t anim, int loop) {
  if (CFAnimatingActorResource* a = AnimatingActor())
    a->PlayAnim(anim, loop ? FANIMLOOP_LOOP : FANIMLOOP_ONCE, loop ? 0x80000000u : 0u, kAnimBlend, 1.0f, 0.0f, nullptr);
}

// More than a test: without a manager it also sets the attack back to idle, so callers have
// nothing left to do when it gives false. The message is logged once per boss.
bool CPropRoofTopSnivvet::hasManager() {
  if (roofTopManager) return true;
  if (!managerLogged) bkPrintf("CPropRoofTopSnivvet: no rooftop manager, the laser and throw attacks idle\n");
  managerLogged = 1;
  attack = ROOFTOP_ATTACK_IDLE;
  attackActive = 0;
  return false;
}

// Hits 1, 2 and 3 give 0, 1 and 2; no hits give 0 and later hits stay at 2, so the index fits the
// three-entry tables.
int CPropRoofTopSnivvet::DodgeIndex() const { return std::clamp(laserHits - 1, 0, 2); }

void CPropRoofTopSnivvet::turnTowardPlayer() {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  CFTransform* t = nextTransform ? nextTransform : currentTransform;
  if (!p || !p->currentTransform || !t || !currentTransform) return;
  // The height difference is dropped so that the boss turns about the vertical without tilting.
  float d[4] = {p->currentTransform->position[0] - currentTransform->position[0], 0.0f,
                p->currentTransform->position[2] - currentTransform->position[2], 1.0f};
  const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  // A player at the same spot on the plane gives no direction to turn to.
  if (length <= 0.0f) return;
  d[0] /= length, d[2] /= length;
  float facing[4];
  bmVanillaDirectionToQuat(facing, d, 0.0f);
  bmVanillaQuatLerp(t->rotation, t->rotation, facing, kTurnRate * CFSystem::deltaT60ths);
  t->flags |= FTRANSFORM_CHANGED;
}

// Just asks for the throw; the counters and the side are set when serveAttack reaches this state.
void CPropRoofTopSnivvet::StartThrowAttack() {
  attack = ROOFTOP_ATTACK_THROW_START;
  attackActive = 1;
}

void CPropRoofTopSnivvet::StartLaserAttack() {
  const TECRoofTopSnivvetParameters* s = Settings();
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  uint32_t anim;
  if (s && s->laserStyle == ROOFTOP_SNIVVET_LASER_STYLE_AHEAD) {
    aimAhead = 1;
    // The player's place is taken now, and the head stays aimed at it until aimDelay runs out,
    // even if the player moves away.
    if (p && p->currentTransform) std::memcpy(aimPoint, p->currentTransform->position, sizeof aimPoint);
    aimDelay = fLaserAimAdjustDelay;
    anim = crc("rooftop_laserahead");
  } else {
    aimAhead = 0;
    anim = crc("rooftoplaser");
  }
  playOfType(anim, 1.0f);
  // serveAttack does nothing in this state. The beam starts when EnableSnivvetLaser(1) is called.
  attack = ROOFTOP_ATTACK_LASER_AIMED;
  attackActive = 1;
}

void CPropRoofTopSnivvet::StartRoarAttack(float amplitude, float duration) {
  attack = ROOFTOP_ATTACK_ROARING;
  attackActive = 1;
  attackTimer = duration;
  playOnActor(crc("growlstanding"), 0);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CCameraBase* camera =
      w && w->m_pxCameraManager ? CCameraBase::OfNode(w->m_pxCameraManager->GetActiveCamera()) : nullptr;
  // The amplitude is spread over the duration: 6 over 3 seconds shakes at 2. The test also
  // prevents a division by zero.
  if (camera && duration > 0.0f) {
    camera->m_fShakeAmplitude = amplitude / duration;
    camera->m_fShakeTimeLeft = duration;
  }
}

void CPropRoofTopSnivvet::StartShakeAttack(float amplitude, float duration) {
  playOnActor(crc("wakeypunch"), 0);
  attack = ROOFTOP_ATTACK_SHAKING;
  attackActive = 1;
  attackTimer = duration;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->cameraContext) w->cameraContext->Wobble(amplitude, duration, 3, 2.0f);
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p) return;
  // The stumble ends half a second before the attack does.
  p->stumbleTime = duration - 0.5f;
  const bool heldByCamera = w && !(w->m_unActiveMask & MAINCHARACTER_HOLD_BIT);
  // The push below is for a player on the ground; in the air just the stumble time is set.
  if (heldByCamera || !p->OnGround(nullptr, nullptr)) return;
  const float r1 = float(bkRandomDraw()) / 32767.0f;
  // Maps a draw of 0 to 1 onto -90 to +90 degrees, so 0.5 gives 0 and a push straight along +Z.
  const float angle = r1 * kPi - kPi * 0.5f;
  p->stumbleHeading += angle;
  // For the same range of draws the speed lies between 100 and 180, and the step time below
  // between 0.4 and 0.8.
  const float speed = 100.0f + 80.0f * (float(bkRandomDraw()) / 32767.0f);
  p->stumbleStepTime = 0.4f + 0.4f * (float(bkRandomDraw()) / 32767.0f);
  const float v[4] = {std::sin(angle) * speed, 0.0f, std::cos(angle) * speed, 1.0f};
  p->Character_SetExtraVelocity(v, 1, 0.0f);
}

void CPropRoofTopSnivvet::StartAttackSequence() {
  attack = ROOFTOP_ATTACK_NEXT_IN_CYCLE;
  attackActive = 1;
}

void CPropRoofTopSnivvet::StopAttackSequence(uint32_t animCrc) {
  playOfType(animCrc, 1.0f);
  attack = ROOFTOP_ATTACK_IDLE;
  // A step of -1 keeps the idle state from starting the cycle again.
  sequenceStep = -1;
  EnableSnivvetLaser(0);
}

void CPropRoofTopSnivvet::stopLaserSound() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->m_pxSFXManager) w->m_pxSFXManager->StopSoundByID(laserSoundId(this));
}

// Switching on just requests the laser; the effect is shown by serveAttack after the beam has been
// placed. Switching off cleans up whatever was running, so it can also be called when no beam is
// lit.
void CPropRoofTopSnivvet::EnableSnivvetLaser(int on) {
  attackActive = on;
  if (on) {
    pupilTracking = 0;
    attack = ROOFTOP_ATTACK_LASER_ON;
    return;
  }
  pupilTracking = 1;
  switchEffect(laserEffect, false);
  aimAhead = 0;
  switchEffect(reflectedBeam, false);
  reflected = 0;
  // The dish that reflected this laser now breaks. Clearing the pointer afterwards keeps a later
  // switch-off from breaking it a second time.
  if (struckSatellite) struckSatellite->state = SATELLITE_TO_BREAK;
  struckSatellite = nullptr;
  attack = ROOFTOP_ATTACK_IDLE;
  stopLaserSound();
}

// Gives the eye's world position and unit direction. The bone matrix holds its position in row 3
// and its forward axis in row 2; the direction goes through the 3x3 part alone, so the boss's
// position does not get into it. On false the outputs must not be used.
bool CPropRoofTopSnivvet::pupil(float* position, float* direction) const {
  const CFActorResource* a = const_cast<CPropRoofTopSnivvet*>(this)->ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  const _TBActorNodeInstance* node = instance ? baFindNodeByCRC(instance->nodes, crc("pupil")) : nullptr;
  if (!node) return false;
  const float local[4] = {node->objectMatrix[3][0], node->objectMatrix[3][1], node->objectMatrix[3][2], 1.0f};
  const float along[4] = {node->objectMatrix[2][0], node->objectMatrix[2][1], node->objectMatrix[2][2], 1.0f};
  bmVanillaMatMultiplyVector2(position, instance->worldMatrix, local);
  bmVanillaMatMultiply33Vector2(direction, instance->worldMatrix, along);
  position[3] = direction[3] = 1.0f;
  const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (length <= 0.0f) return false;
  for (int k = 0; k < 3; ++k) direction[k] /= length;
  return true;
}

void CPropRoofTopSnivvet::lookBeam(CFWorldNode* beam, const float* from, const float* to) {
  if (!beam) return;
  float start[4] = {from[0], from[1], from[2], 1.0f};
  float end[4] = {to[0], to[1], to[2], 1.0f};
  // A laser effect takes both end points, while another kind of effect is placed at the start and
  // turned toward the end.
  if (CFxLazer* l = lazerOf(beam)) {
    l->SetTarget(start, end, room);
  } else if (beam->currentTransform) {
    std::memcpy(beam->currentTransform->position, start, sizeof start);
    beam->currentTransform->SetLookAt(start, end, 0.0f);
  }
}

void CPropRoofTopSnivvet::logBeam(CFWorldNode* beam, const char* what) const {
  const CFTransform* t = beam ? (beam->nextTransform ? beam->nextTransform : beam->currentTransform) : nullptr;
  if (!t) return;
  const CFxLazer* l = lazerOf(beam);
  bkPrintf("CPropRoofTopSnivvet: 0x%08X %s from (%.1f, %.1f, %.1f), %.1f long\n", nameCrc, what,
           double(t->position[0]), double(t->position[1]), double(t->position[2]),
           double(l ? l->beamLength : 0.0f));
}

void CPropRoofTopSnivvet::UpdateLaser() {
  float direction[4];
  // Without its eye the boss has nothing to fire from: the beam stays where it was.
  if (!pupil(laserOrigin, direction)) return;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  // The switch-off changes the attack, and callers must check it after this call.
  if (playerDead(player)) {
    EnableSnivvetLaser(0);
    return;
  }
  // Once reflected, the beam is no longer traced: its end stays on the dish while its start
  // follows the eye.
  if (!reflected) {
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    const float sweep[4] = {direction[0] * ROOFTOP_SNIVVET_LASER_RANGE, direction[1] * ROOFTOP_SNIVVET_LASER_RANGE,
                            direction[2] * ROOFTOP_SNIVVET_LASER_RANGE, 1.0f};
    CSweptVolumeCollisioninfo hit{};
    // The boss's own body is passed to the trace, as the ray starts inside its head.
    const unsigned found = w ? w->TraceRayIntoWorld(laserOrigin, sweep, &hit, 1, body, 0, 0xFFFFFFFFu,
                                                    kLaserHitGroupsIgnored)
                             : 0u;
    if (found) {
      const float* at = hit.m_xCollision.point;
      CFWorldNode* node = hit.m_pxBody ? static_cast<CFWorldNode*>(hit.m_pxBody->owner) : nullptr;
      CPropBase* prop = gPropBaseOf(node);
      if (reflector && node == reflector && reflector->currentTransform && !playerDead(player)) {
        const float dx = at[0] - reflector->currentTransform->position[0];
        const float dz = at[2] - reflector->currentTransform->position[2];
        // Distance is measured on the XZ plane. A hit farther out on the dish stops the beam there
        // but does not reflect it.
        if (dx * dx + dz * dz < ROOFTOP_SNIVVET_REFLECT_RADIUS * ROOFTOP_SNIVVET_REFLECT_RADIUS) {
          // Set before anything below can switch the laser off, since the switch-off breaks the
          // dish through this pointer.
          struckSatellite = reflector;
          reflector->struck = 1;
          if (!reflected) {
            reflected = 1;
            bkPrintf("CPropRoofTopSnivvet: 0x%08X laser reflected by 0x%08X at (%.1f, %.1f, %.1f)\n", nameCrc,
                     reflector->nameCrc, double(at[0]), double(at[1]), double(at[2]));
            playOnActor(crc("rooftopelectrified"), 0);
            switchEffect(reflectedBeam, true);
            setImpact(reflectedBeam, 1);
            setImpact(laserEffect, 1);
            const float lowered[4] = {laserOrigin[0], laserOrigin[1] - ROOFTOP_SNIVVET_REFLECT_DROP, laserOrigin[2],
                                      1.0f};
            // From where the beam strikes: the last frame's end is none on the laser's first frame.
            lookBeam(reflectedBeam, at, lowered);
            logBeam(reflectedBeam, "reflected beam");
            // The reflection lasts as long as this animation. If it did not start, there is
            // nothing to wait for and the laser ends at once, which also breaks the dish.
            if (!animPlaying(crc("rooftopelectrified"))) {
              EnableSnivvetLaser(0);
              return;
            }
          }
        }
      } else if (prop && prop == player) {
        // The hit carries no push, just the point where the beam struck.
        float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float point[4] = {at[0], at[1], at[2], 1.0f};
        player->Hit(QMVHIT_DAMAGE, nullptr, zero, point, 1.0f);
      } else if (prop && isKind(node->entityClass, FENTCLASS_REACTIVEOBJECT)) {
        // The vector passed on is the whole sweep, direction times range, and not the point of
        // impact.
        float beam[4] = {sweep[0], sweep[1], sweep[2], 1.0f};
        prop->Hit(EQMVHitType(18), nullptr, beam, beam, 1000.0f);
      }
      std::memcpy(laserEnd, at, 3 * sizeof(float));
      laserEnd[3] = 1.0f;
      setImpact(laserEffect, 1);
    } else {
      // With nothing in the way the beam ends at full range, and the impact is hidden because it
      // touches nothing.
      for (int k = 0; k < 3; ++k) laserEnd[k] = laserOrigin[k] + sweep[k];
      laserEnd[3] = 1.0f;
      setImpact(laserEffect, 0);
    }
  }
  lookBeam(laserEffect, laserOrigin, laserEnd);
}

void CPropRoofTopSnivvet::UpdateHeadTrackPlayer() {
  if (!aimAhead || !headNode) return;
  const CFActorResource* a = ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  float eye[4], forward[4];
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!instance || !pupil(eye, forward) || !p || !p->currentTransform) return;
  const float local[4] = {headNode->objectMatrix[3][0], headNode->objectMatrix[3][1], headNode->objectMatrix[3][2],
                          1.0f};
  float head[4];
  bmVanillaMatMultiplyVector2(head, instance->worldMatrix, local);
  // The head is what gets turned, but the eye must line up, so the distance from head to eye is
  // taken off the aim point. With the eye 10 above the head and no adjustment, a point at height 0
  // gives a head target at -10.
  float offset[4] = {eye[0] - head[0], eye[1] - head[1] + fLaserEyeAimAdjustment, eye[2] - head[2], 1.0f};
  float target[4];
  if (aimDelay > 0.0f) {
    aimDelay -= CFSystem::deltaTSeconds;
    for (int k = 0; k < 3; ++k) target[k] = aimPoint[k] - offset[k];
    // The height from the delay is kept for the chase that follows, so the beam sweeps after the
    // player without following a jump.
    headTargetHeight = target[1];
  } else {
    // Closes twice the frame time of the gap: at a sixtieth of a second about 3.3 percent, so the
    // target trails a running player.
    const float t = 2.0f * CFSystem::deltaTSeconds;
    for (int k = 0; k < 3; ++k) target[k] = headTarget[k] + (p->currentTransform->position[k] - headTarget[k]) * t;
    target[1] = headTargetHeight;
  }
  target[3] = 1.0f;
  float axis[4] = {0.0f, 0.0f, -1.0f, 1.0f};
  baNodeLookAtUnconstrained(instance, headNode, target, axis, 1.0f, 0.75f, 1);
  // The next frame's chase starts from this point.
  std::memcpy(headTarget, target, sizeof headTarget);
}

void CPropRoofTopSnivvet::Hurt() {
  hurtHits += 1;
  bkPrintf("CPropRoofTopSnivvet: 0x%08X hurt, hit %d\n", nameCrc, int(hurtHits));
  float side = 0.0f;
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (p && p->currentTransform && currentTransform) {
    float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bmVanillaQuatToForwardVector(forward, currentTransform->rotation);
    float to[3] = {p->currentTransform->position[0] - currentTransform->position[0], 0.0f,
                   p->currentTransform->position[2] - currentTransform->position[2]};
    forward[1] = 0.0f;
    const float fl = std::sqrt(forward[0] * forward[0] + forward[2] * forward[2]);
    const float tl = std::sqrt(to[0] * to[0] + to[2] * to[2]);
    if (fl > 0.0f && tl > 0.0f) {
      const float dot = (forward[0] * to[0] + forward[2] * to[2]) / (fl * tl);
      // Rounding can push the cosine of two unit directions just past 1 or -1, where acos gives no
      // number.
      side = dot > 1.0f ? 0.0f : dot < -1.0f ? kPi : std::acos(dot);
      // (to x Y) . forward: to x (0, 1, 0) = (-to.z, 0, to.x)
      if (-to[2] * forward[0] + to[0] * forward[2] > 0.0f) side = -side;
    }
  }
  // The first hit leaves the boss holding on in a looping pose. The second plays the charge,
  // resets the count and starts the countdown that ends in a laser attack.
  if (hurtHits != 2) {
    playOnActor(crc(side > 0.0f ? "roofholdboth2right" : "roofholdboth2left"), 0);
    playOnActor(crc(side > 0.0f ? "roofholdright" : "roofholdleft"), 1);
    return;
  }
  playOnActor(crc(side > 0.0f ? "roofholdleft2charge" : "roofholdright2charge"), 0);
  playOnActor(crc("roofholdcharge"), 1);
  hurtHits = 0;
  attack = ROOFTOP_ATTACK_IDLE;
  const TECRoofTopManagerParameters* m = ManagerSettings();
  // Counted down in the idle state, which is why the attack was set to idle above.
  laserCountdown = m && std::isfinite(m->hurtRecoveryTime) ? m->hurtRecoveryTime : ROOFTOP_SNIVVET_DEFAULT_COUNTDOWN;
}

void CPropRoofTopSnivvet::dropHeldCars() {
  // A car hangs at the hand by an attachment to the boss: collected first, as letting go changes the ring.
  CPropRoofTopProjectile* held[kMostHeldCars];
  int count = 0;
  TFAttachment* first = incomingAttachments;
  // The attachments form a ring, so the walk ends when the next one is the first again; an empty
  // ring is skipped.
  for (TFAttachment* a = first; a && count < kMostHeldCars; a = a->next == first ? nullptr : a->next)
    if (a->owner && isKind(a->owner->entityClass, FENTCLASS_ROOFTOPPROJECTILE))
      if (CPropRoofTopProjectile* car = gRoofTopProjectileOf(a->owner)) held[count++] = car;
  for (int i = 0; i < count; ++i) {
    // The state is set before letting go, so the car is already marked when its attachment breaks.
    held[i]->dropState = ROOFTOPDROP_LANDED;
    held[i]->BreakAttachment();
  }
}

void CPropRoofTopSnivvet::AttackedByLaser() {
  // A dodge under way is not restarted, and hits during it are not counted.
  if (attack == ROOFTOP_ATTACK_DODGE_START || attack == ROOFTOP_ATTACK_DODGING) return;
  // Cuts off whatever attack is running. Its beam and its held cars are dealt with when the dodge
  // start is served.
  attack = ROOFTOP_ATTACK_DODGE_START;
  laserHits += 1;
}

// Serves the current attack for one frame. A change of state made here is mostly acted on in the
// next frame, so each state can rely on the one before having finished its step.
void CPropRoofTopSnivvet::serveAttack() {
  const TECRoofTopSnivvetParameters* s = Settings();
  switch (attack) {
    case ROOFTOP_ATTACK_IDLE:
      if (s && s->turnToPlayer) turnTowardPlayer();
      if (animPlaying(crc("idle5"))) break;
      // The countdown goes before the cycle: a cycle in progress waits until it has run out and
      // its laser is over.
      if (laserCountdown > 0.0f) {
        laserCountdown -= CFSystem::deltaTSeconds;
        if (laserCountdown <= 0.0f && hasManager()) StartLaserAttack();
      } else if (sequenceStep >= 0) {
        attack = ROOFTOP_ATTACK_NEXT_IN_CYCLE;
      }
      break;
    case ROOFTOP_ATTACK_THROW_START:
      if (!hasManager()) break;
      throwCount = 0;
      // Of the remainders 0 to 99, the 49 from 51 up choose side 1.
      throwSide = bkRandomDraw() % 100 > 50 ? 1 : 0;
      projectilesInFlight = 0;
      attack = ROOFTOP_ATTACK_THROWING;
      attackActive = 1;
      break;
    case ROOFTOP_ATTACK_THROWING:
      if (animPlaying(crc("rooftopcarthrow"))) break;
      // Tested after the last throw's animation has ended. Each finished attack doubles the next
      // one: 2 throws, then 4, then 8.
      if (throwCount >= throwsPerAttack) {
        throwsPerAttack *= 2;
        attack = ROOFTOP_ATTACK_IDLE;
        attackActive = 0;
      } else if (projectilesInFlight < 2) {
        throwCount += 1;
        playOfType(crc("rooftopcarthrow"), 1.0f);
      }
      break;
    case ROOFTOP_ATTACK_LASER_AIMED:
      break;
    case ROOFTOP_ATTACK_LASER_ON: {
      if (!laserEffect) {
        attack = ROOFTOP_ATTACK_IDLE;
        break;
      }
      attackActive = 1;
      // Runs while the effect is still hidden, so the beam is in its right place when it is
      // switched on below.
      UpdateLaser();
      if (attack != ROOFTOP_ATTACK_LASER_ON) break;  // switched off at once (the player is dead)
      switchEffect(laserEffect, true);
      setImpact(laserEffect, 0);
      attack = ROOFTOP_ATTACK_LASER_FIRING;
      CGameMode_World* w = g_globalData.m_pxCurrentWorld;
      if (w && w->m_pxSFXManager)
        w->m_pxSFXManager->PlayAdvancedSound(crc("s_snivvet_eyebeam_loop.wav"), int(kLaserVolume), 1,
                                             laserEffect->currentTransform, nullptr, 0, 0, laserSoundId(this), 0, 0.0f);
      break;
    }
    case ROOFTOP_ATTACK_LASER_FIRING:
      UpdateLaser();
      // UpdateLaser may have switched the laser off in this same call, so the attack is checked
      // again.
      if (reflected && attack == ROOFTOP_ATTACK_LASER_FIRING) {
        const float lowered[4] = {laserOrigin[0], laserOrigin[1] - ROOFTOP_SNIVVET_REFLECT_DROP, laserOrigin[2], 1.0f};
        // Aimed again on each frame, as the eye moves with the animation while the dish end stays
        // fixed.
        lookBeam(reflectedBeam, laserEnd, lowered);
        if (!animPlaying(crc("rooftopelectrified"))) EnableSnivvetLaser(0);
      }
      break;
    case ROOFTOP_ATTACK_SHAKING:
    case ROOFTOP_ATTACK_ROARING:
      if (attack == ROOFTOP_ATTACK_ROARING && s && s->turnToPlayer) turnTowardPlayer();
      attackTimer -= CFSystem::deltaTSeconds;
      // Roar and shake share this timer, which the Start methods set to the duration.
      if (attackTimer <= 0.0f) attack = ROOFTOP_ATTACK_IDLE;
      break;
    case ROOFTOP_ATTACK_NEXT_IN_CYCLE:
      // Steps run 0, 1, 2, 3 and back to 0; from -1 the first is 0. They are laser, roar, throw
      // and shake. Without a manager the laser and the throw fall back to idle, which moves the
      // cycle on to the next step.
      sequenceStep = sequenceStep + 1 >= 4 ? 0 : sequenceStep + 1;
      if (sequenceStep == 0) {
        if (hasManager()) StartLaserAttack();
      } else if (sequenceStep == 1) {
        StartRoarAttack(ROOFTOP_SNIVVET_CYCLE_AMPLITUDE, ROOFTOP_SNIVVET_CYCLE_DURATION);
      } else if (sequenceStep == 2) {
        StartThrowAttack();
      } else {
        StartShakeAttack(ROOFTOP_SNIVVET_CYCLE_AMPLITUDE, ROOFTOP_SNIVVET_CYCLE_DURATION);
      }
      break;
    case ROOFTOP_ATTACK_DODGE_START: {
      static const char* const kDodges[3] = {"dodge_right", "duck", "dodge_left"};
      dodgeAnim = crc(kDodges[DodgeIndex()]);
      bkPrintf("CPropRoofTopSnivvet: 0x%08X dodges (\"%s\"), shrink-ray hit %d\n", nameCrc, kDodges[DodgeIndex()],
               int(laserHits));
      attackActive = 0;
      if (laserEffect) EnableSnivvetLaser(0);
      // Must follow EnableSnivvetLaser(0), which sets the attack to idle and would otherwise
      // cancel the dodge.
      attack = ROOFTOP_ATTACK_DODGING;
      dropHeldCars();
      playOfType(dodgeAnim, ROOFTOP_SNIVVET_DODGE_ANIM_SPEED);
      // Trembling is off during the dodge and is turned on again when its animation ends.
      trembleEnabled = 0;
      break;
    }
    case ROOFTOP_ATTACK_DODGING:
      if (animPlaying(dodgeAnim)) {
        CFTransform* t = nextTransform ? nextTransform : currentTransform;
        if (t) {
          float turn[4];
          // A quaternion takes half the angle: a turn of 90 degrees about Y gives (0, 0.707, 0,
          // 0.707). The table holds headings to turn to, not amounts to add, so slerping toward
          // one on each frame settles there.
          const float half = 0.5f * SNIVVET_ROOFTOP_DODGE_Y_ROT[DodgeIndex()];
          turn[0] = 0.0f, turn[1] = std::sin(half), turn[2] = 0.0f, turn[3] = std::cos(half);
          bmVanillaQuatSlerp(t->rotation, t->rotation, turn, easing(1.0f - SNIVVET_ROOFTOP_DODGE_SLERP,
                                                                    CFSystem::deltaT60ths));
          t->flags |= FTRANSFORM_CHANGED;
        }
      } else {
        attack = ROOFTOP_ATTACK_IDLE;
        trembleEnabled = 1;
      }
      break;
    default:
      break;
  }
}

void CPropRoofTopSnivvet::logAttack() {
  if (attack == loggedAttack) return;
  bkPrintf("CPropRoofTopSnivvet: 0x%08X attack %d -> %d\n", nameCrc, int(loggedAttack), int(attack));
  loggedAttack = attack;
}

void CPropRoofTopSnivvet::Update() {
  // The script's verbs and the shrink ray change the attack between frames: said before and after it is served.
  logAttack();
  // From the last dodge's count on, no attack is served any more, not even the dodge for that hit;
  // the base step and the head go on.
  if (laserHits < ROOFTOP_SNIVVET_LAST_DODGE) serveAttack();
  logAttack();
  CPropGiantSnivvetBoss::Update();
  UpdateHeadTrackPlayer();
}

int CPropRoofTopSnivvet::UserFunction1(void* context) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  CPropGiantSnivvetBoss::UserFunction1(context);
  SaveGraphicStatus(context);
  out->Align();
  // The order is the record's format: UserFunction2 reads six integers, the countdown, the cycle
  // step and the hurt count in the same order and after the same alignment.
  for (int32_t v : {aimAhead, throwCount, attack, projectilesInFlight, attackActive, throwsPerAttack})
    out->PutInt(uint32_t(v));
  out->PutFloat(laserCountdown);
  out->PutInt(uint32_t(sequenceStep));
  out->PutInt(uint32_t(hurtHits));
  return 0;
}

int CPropRoofTopSnivvet::UserFunction2(void* context) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  CPropGiantSnivvetBoss::UserFunction2(context);
  LoadGraphicStatus(context);
  in->Align();
  int32_t v[6];
  for (int32_t& x : v) x = int32_t(in->GetInt());
  const float countdown = in->GetFloat();
  const int32_t step = int32_t(in->GetInt());
  const int32_t hurts = int32_t(in->GetInt());
  // The attack and the step are checked because serveAttack branches on them. A bad record leaves
  // this class's fields as they were, though the base's part and the graphic status have been read
  // by then.
  if (!in->ok() || v[2] < ROOFTOP_ATTACK_IDLE || v[2] > ROOFTOP_ATTACK_DODGING || step < -1 || step > 3) {
    bkPrintf("CPropRoofTopSnivvet: bad record, boss kept as it was\n");
    return 0;
  }
  aimAhead = v[0], throwCount = v[1], attack = v[2], projectilesInFlight = v[3], attackActive = v[4];
  throwsPerAttack = v[5];
  // A countdown that is no number does not reject the record; 0 means that none is running.
  laserCountdown = std::isfinite(countdown) ? countdown : 0.0f;
  sequenceStep = step;
  hurtHits = hurts;
  return 0;
}

CFWorldNode* NodeFactory_CPropRoofTopSnivvet() { return gNodeFactory<CPropRoofTopSnivvet>(); }
