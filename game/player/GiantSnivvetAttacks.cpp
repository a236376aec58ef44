// The giant form's laser, growl, stomp and shockwave, and the lookups the
// giant form's files share.
#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/animtree.h"
#include "framework/CFActorResource.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/GameNew.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CSFXManager.h"
#include "game/core/CWibbleEffect.h"
#include "game/effects/CFxLazer.h"
#include "game/effects/CFxScorch.h"
#include "game/effects/CFxShockwave.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/player/GiantSnivvetHelpers.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "simulation/collision_geometry.h"
#include "world/fNodeFactories.h"

namespace {
// The two pitch thresholds leave a band between them: a rate from -2.5 to 2.5 neither starts a
// stomp nor lands one, so a remote held fairly still only lets the clips run on.
constexpr float kStompPitchUp = 2.5f;
constexpr float kStompPitchDown = -2.5f;
// After a stomp starts, no landing is looked for during this time, so the swing that began it
// cannot end it at once.
constexpr float kStompSpikeTolerance = 0.075f;  // seconds
constexpr float kStompSideways = 0.8f;
constexpr float kShockwaveLift = 20.0f;
constexpr float kShockwaveHeight = 20.0f;
constexpr float kScorchLift = 50.0f;
constexpr float kThreatLife = 0.5f, kThreatRange = 40000.0f;
constexpr float kBreakThreatLife = 8.0f, kBreakThreatRange = 2250000.0f;
// Counts single script values from 1, not rows: a vector row uses up three of the count and a
// resource row two.
constexpr int32_t kGrowlHeightValue = 13;
constexpr unsigned kMaxHits = 32;
constexpr int32_t kMovingGrowl = 23;

uint32_t crc(const char* name) { return bkStringCRC(name, 0); }

CFxLazer* lazerOf(CFWorldNode* n) {
  return n && fFindRegisteredNodeFactory(n->classNameCrc) == NodeFactory_CFxLazer ? static_cast<CFxLazer*>(n)
                                                                                    : nullptr;
}
CFxShockwave* shockwaveOf(CFWorldNode* n) {
  return n && fFindRegisteredNodeFactory(n->classNameCrc) == NodeFactory_CFxShockwave ? static_cast<CFxShockwave*>(n)
                                                                                        : nullptr;
}
bool running(const CFWorldNodeEffect* e) { return e && !(e->effectFlags & FEFFECT_FINISHED); }

/// How many values a row is in a world script.
int scriptValuesOf(const TFValueDescriptor& v) {
  switch (v.kind) {
    case FVALUE_RESOURCE: return 2;
    case FVALUE_VECTOR3: return 3;
    default: return 1;
  }
}
/// The row that is the script's n-th value (from 1), parents' values first, and that value's place in it.
const TFValueDescriptor* scriptValue(const TFEntityClassDescriptor* d, int& n) {
  // n is a reference, so whatever the parents' rows use up is already gone when this level's loop
  // starts. With n = 13 and parents holding one vector and one float, the loop here starts at 13 -
  // 3 - 1 = 9.
  if (!d) return nullptr;
  if (const TFValueDescriptor* v = scriptValue(d->parent, n)) return v;
  for (int i = 0; i < d->values.count && n > 0; ++i) {
    const int width = scriptValuesOf(d->values.values[i]);
    if (n <= width) return width == 1 ? &d->values.values[i] : nullptr;
    n -= width;
  }
  return nullptr;
}
}  // namespace

bool gIsClassOrDerived(const CFEntityClass* cls, EFEntityClassId id) {
  return cls && (cls->classId == id || cls->HasParentClass(id));
}

CFWorldNodeEffect* gGiantEffectOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

CFxScorch* gGiantScorchOf(CFWorldNode* node) {
  return node && fFindRegisteredNodeFactory(node->classNameCrc) == NodeFactory_CFxScorch ? static_cast<CFxScorch*>(node)
                                                                                         : nullptr;
}

bool gGiantBoneWorld(CPropMainCharacter* player, uint32_t boneCrc, float* position, float* direction) {
  const CFActorResource* a = player ? player->ActorResource() : nullptr;
  _TBActorInstance* instance = a ? a->instance : nullptr;
  const _TBActorNodeInstance* node = instance ? baFindNodeByCRC(instance->nodes, boneCrc) : nullptr;
  if (!node) return false;
  // Row 3 of the bone's object matrix is its position and row 2 its Z axis. The position takes the
  // full world matrix, the axis only the 3x3 part, since a direction must not pick up the actor's
  // translation.
  const float local[4] = {node->objectMatrix[3][0], node->objectMatrix[3][1], node->objectMatrix[3][2], 1.0f};
  const float along[4] = {node->objectMatrix[2][0], node->objectMatrix[2][1], node->objectMatrix[2][2], 1.0f};
  bmVanillaMatMultiplyVector2(position, instance->worldMatrix, local);
  bmVanillaMatMultiply33Vector2(direction, instance->worldMatrix, along);
  position[3] = direction[3] = 1.0f;
  const float l = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  // Takes any scale of the actor out of the axis. An axis of zero length is left at zero rather
  // than divided.
  if (l > 0.0f)
    for (int k = 0; k < 3; ++k) direction[k] /= l;
  return true;
}

void gGiantRumble(CPropMainCharacter* player, float power, float duration, float attack, float delay) {
  auto* c = player ? dynamic_cast<CQLController*>(player->controller) : nullptr;
  CControllerRumble* r = c ? GAME_NEW CControllerRumble() : nullptr;
  if (!r) return;
  r->amplitude = std::fmin(power, 1.0f);
  r->duration = std::fmin(duration, 3.0f);
  // Attack is held to 0..1, so the roar's -1 becomes 0. Power and duration are only capped from
  // above.
  r->attack = std::fmax(0.0f, std::fmin(attack, 1.0f));
  r->delay = std::fmax(delay, 0.0f);
  r->motorMask = 1;
  r->state = r->delay > 0.0f ? 0 : 1;
  c->AddRumble(r);
}

void gLogComboStep(uint32_t step, int32_t anim) {
  bkPrintf("GiantSnivvet: punch %u (overlay %d)\n", unsigned(step), int(anim));
}

// Amounts of 1 or more fill the charge, or replace it when set is given; zero and negative ones
// spend it. The result is 0 only when an addition meets a full charge, which tells the caller that
// nothing was taken.
int CMainCharacterStateGiantSnivvet::AddGrowl(int amount, int set) {
  if (amount >= 1) {
    if (set) {
      growlCharge = std::fmin(float(amount), GIANT_GROWL_MAX);
      return 1;
    }
    // An exact float comparison works because the clamps here store GIANT_GROWL_MAX itself once
    // the cap is reached.
    if (growlCharge == GIANT_GROWL_MAX) return 0;
    growlCharge = std::fmin(growlCharge + float(amount), GIANT_GROWL_MAX);
    return 1;
  }
  if (growlCharge > 0.0f && player) growlCharge = std::fmax(0.0f, growlCharge + float(amount));
  return 1;
}

bool CMainCharacterStateGiantSnivvet::playUpper(uint32_t anim, float blendIn, float blendOut) {
  CPropCharacterAnimSystem* anims = player ? player->animSystem : nullptr;
  if (!anims) return false;
  // Without the clip the slot is only marked on, and is over when something finalises it.
  if (!anims->PlayOverlayClip(GIANT_UPPER_OVERLAY, anim, blendIn, blendOut))
    anims->OverlaySingleAnim(GIANT_UPPER_OVERLAY, blendIn, blendOut, 0);
  // Asks the slot rather than the clip call, so the fallback above counts as playing too if it
  // marked the slot on. The stomp uses this result to give up when nothing plays.
  return anims->IsOverlayAnimActive(GIANT_UPPER_OVERLAY) != 0;
}

bool CMainCharacterStateGiantSnivvet::upperPlaying() const {
  const CPropCharacterAnimSystem* anims = player ? player->animSystem : nullptr;
  return anims && anims->IsOverlayAnimActive(GIANT_UPPER_OVERLAY);
}

// Does one step a frame, the first that applies: start the clip, end the firing, count the
// cooldown down, or send out the beam. The early returns keep these apart, so their order matters.
// EnableLaser sets the live flag that the last step needs.
void CMainCharacterStateGiantSnivvet::UpdateLazer(unsigned int animId) {
  CPropMainCharacter* p = player;
  CPropCharacterAnimSystem* anims = p ? p->animSystem : nullptr;
  if (!laserEffect) {
    flags = (flags | GIANT_LASER_IDLE) & ~GIANT_LASER_FIRING;
    return;
  }
  // The request is used up here, and the overlay chosen from the movement animation is kept in
  // laserAnim, because the charge below reads its progress in later frames.
  if (flags & GIANT_LASER_START) {
    flags &= ~GIANT_LASER_START;
    laserAnim = EQMVOverlayAnimID(animId);
    if (anims) anims->OverlaySingleAnim(laserAnim, 0.2f, 0.2f, 0);
    return;
  }
  const bool playing = anims && (anims->IsOverlayAnimActive(GIANT_LASER_MOVING) ||
                                 anims->IsOverlayAnimActive(GIANT_LASER_STANDING));
  // The firing lasts as long as its overlay: once neither laser overlay is active, the beam goes
  // off and the cooldown begins.
  if ((flags & GIANT_LASER_FIRING) && !playing) {
    flags &= ~(GIANT_LASER_FIRING | GIANT_LASER_LIVE);
    laserCooldown = laserCooldownTime;
    UtilSwitchEffectsRecursive(laserEffect, false);
    return;
  }
  if (laserCooldown > 0.0f) {
    // Clamping to exactly 0 makes the equality test below true on the frame the cooldown runs out,
    // so the ready overlay is triggered once per cooldown.
    laserCooldown = std::fmax(0.0f, laserCooldown - CFSystem::deltaTSeconds);
    if (laserCooldown == 0.0f) {
      flags |= GIANT_LASER_IDLE;
      if (laserReadyOverlay) laserReadyOverlay->AlterAlpha(0, 127, 1.0f, 0.0f, 2, 2);
    }
    // The charge refills as the cooldown falls: with 1 s left of a 4 s cooldown it is 1 - 1/4 =
    // 0.75.
    laserCharge = 1.0f - laserCooldown / laserCooldownTime;
    return;
  }
  // Outside the cooldown the charge is what the overlay has left to play: a progress of 0.25 gives
  // 0.75. Without an animation system it stays at 1.
  laserCharge = 1.0f - (anims ? anims->OverlayProgress(laserAnim) : 0.0f);
  float eye[4], dir[4];
  if ((flags & GIANT_LASER_LIVE) && gGiantBoneWorld(p, crc("pupil"), eye, dir)) FireBeam(eye, dir);
}

void CMainCharacterStateGiantSnivvet::FireBeam(const float* eye, const float* dir) {
  CPropMainCharacter* p = player;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!p || !p->currentTransform || !laserEffect) return;
  for (int k = 0; k < 3; ++k) beamStart[k] = eye[k] + dir[k] * beamStartOffset;
  beamStart[3] = 1.0f;
  // The far end is measured from the giant's own place, not from the eye. The direction is not
  // normalised again after its y is dropped, so a tilted gaze reaches less far: with (0, -0.6,
  // 0.8) and a length of 1000 the end lies 800 along z.
  const float* at = p->currentTransform->position;
  // Level at the eye's height, however the head tilts.
  beamEnd[0] = at[0] + dir[0] * beamLength;
  beamEnd[1] = beamStart[1];
  beamEnd[2] = at[2] + dir[2] * beamLength;
  beamEnd[3] = 1.0f;
  // The whole way from start to end, not a unit direction. The trace takes its reach from it, and
  // a prop that is hit gets it as well.
  float ray[4] = {beamEnd[0] - beamStart[0], beamEnd[1] - beamStart[1], beamEnd[2] - beamStart[2], 1.0f};
  CSweptVolumeCollisioninfo hit{};
  const unsigned found = w ? w->TraceRayIntoWorld(beamStart, ray, &hit, 1, *p->bodyHandle, 0, 0,
                                                  MAINCHARACTER_COLLISION_GROUP)
                           : 0u;
  CFleeingCrowdManager* crowd = gFleeingCrowdManager();
  CFxLazer* beam = lazerOf(laserEffect);
  float end[4] = {beamEnd[0], beamEnd[1], beamEnd[2], 1.0f};
  // A hit shortens the drawn beam to the contact point. Only three floats are copied, so w keeps
  // its 1.
  if (found) std::memcpy(end, hit.m_xCollision.point, 3 * sizeof(float));
  if (beam) {
    beam->SetTarget(beamStart, end, p->room);
    beam->impactShown = found ? 1 : 0;
    beam->targetHit = 0;
  } else if (laserEffect->currentTransform) {
    // An effect of another class takes no target, so its node is placed at the beam's start and
    // turned towards the end.
    std::memcpy(laserEffect->currentTransform->position, beamStart, 3 * sizeof(float));
    laserEffect->currentTransform->SetLookAt(beamStart, end, 0.0f);
  }
  if (!found) {
    if (crowd) crowd->AddThreat(beamEnd, kThreatLife, kThreatRange);
    // Clearing this on a miss makes the next burn begin a new trail instead of joining up with the
    // old one across the gap.
    scorchStarted = 0;
    return;
  }
  CPropBase* prop = PropOfBody(hit.m_pxBody);
  // The strength grows with the frame's length, 3 for one 60th of a second and 6 for two, so a
  // prop takes the same over time at any frame rate. A body without a prop, or the giant itself,
  // counts as not taken and is burnt.
  const int taken = prop && prop != p ? prop->Hit(QMVHIT_BOUNCE, p, ray, end, 3.0f * CFSystem::deltaT60ths) : 0;
  if (!taken) {
    // What the beam cannot break it burns: one trail for each firing that keeps meeting such things.
    if (scorchEffect) scorchEffect->AddScorchPoint(end, hit.m_xCollision.normal, beamStart, kScorchLift, !scorchStarted);
    scorchStarted = 1;
    if (crowd) crowd->AddThreat(end, kThreatLife, kThreatRange);
  } else {
    if (crowd) crowd->AddThreat(end, kBreakThreatLife, kBreakThreatRange);
    scorchStarted = 0;
  }
}

void CMainCharacterStateGiantSnivvet::EnableLaser(int enable) {
  // The state's own player may not be set yet, in which case the state system's is used.
  CPropMainCharacter* p = player ? player : States()->player;
  flags = enable ? flags | GIANT_LASER_LIVE : flags & ~GIANT_LASER_LIVE;
  bkPrintf("GiantSnivvet: laser beam %s\n", enable ? "on" : "off");
  if (enable) {
    float eye[4], dir[4];
    const bool hasEye = gGiantBoneWorld(p, crc("pupil"), eye, dir);
    if (p) p->PlayLaserSFX(1, hasEye ? eye : (p->currentTransform ? p->currentTransform->position : nullptr));
    if (laserEffect) UtilSwitchEffectsRecursive(laserEffect, true);
    // A cooldown still running would keep UpdateLazer in its countdown step, and the beam would
    // never be sent out.
    laserCooldown = 0.0f;
  } else {
    if (p) p->PlayLaserSFX(0, nullptr);
    if (laserEffect) UtilSwitchEffectsRecursive(laserEffect, false);
  }
}

float CMainCharacterStateGiantSnivvet::GrowlHeightFactor(CFEntityClass* cls) {
  const auto* described = dynamic_cast<CECDescribedEntityClass*>(cls);
  // A copy, because scriptValue counts its argument down while it searches.
  int n = kGrowlHeightValue;
  const TFValueDescriptor* v = described ? scriptValue(described->descriptor, n) : nullptr;
  if (v && v->kind == FVALUE_FLOAT) {
    float f;
    // The parameters are raw bytes addressed by offset, so the float is copied out rather than
    // read through a cast pointer. A value that is not finite falls through to 1.0.
    std::memcpy(&f, described->Parameters() + v->offset, sizeof f);
    if (std::isfinite(f)) return f;
  }
  if (!heightFactorLogged) {
    heightFactorLogged = 1;
    bkPrintf("GiantSnivvet: the growl effect's class has no float as its value %d, its height taken as 1.0\n",
             int(kGrowlHeightValue));
  }
  return 1.0f;
}

// Hits what the cylinder overlaps in this frame, with no memory of earlier ones. Callers run it
// every frame of an effect and therefore scale the strength by the frame's length.
void CMainCharacterStateGiantSnivvet::cylinderHits(const float* at, const float* orientation, float radius,
                                                   float height, EQMVHitType kind, float strength, bool chargers) {
  CPropMainCharacter* p = player;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!p || !w || !std::isfinite(radius) || !std::isfinite(height)) return;
  _TBCollisionCylinder cylinder = {{at[0], at[1], at[2], 1.0f},
                                   {orientation[0], orientation[1], orientation[2], orientation[3]},
                                   radius,
                                   height};
  _UBGeometryType shape;
  shape.cylinder = &cylinder;
  CSweptVolumeCollisioninfo hits[kMaxHits];
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_CYLINDER, shape, nullptr, hits, kMaxHits, kMaxHits,
                                             *p->bodyHandle, 0, 0, MAINCHARACTER_COLLISION_GROUP);
  // Results are not merged by prop: one that the trace reports twice is hit twice. At most
  // kMaxHits results are handled in a call.
  for (unsigned i = 0; i < n; ++i) {
    CPropBase* prop = PropOfBody(hits[i].m_pxBody);
    if (!prop || prop == p) continue;
    float* point = hits[i].m_xCollision.point;
    // The push runs from the cylinder's centre to the contact point, so props are struck outwards.
    float offset[4] = {point[0] - at[0], point[1] - at[1], point[2] - at[2], 1.0f};
    EQMVHitType k = kind;
    // Only the growl asks for this: props of the charger class get their own hit type in place of
    // the general one.
    if (chargers && gIsClassOrDerived(prop->CFWorldNode::entityClass, FENTCLASS_HITCHARGER)) k = EQMVHitType(10);
    prop->Hit(k, p, offset, point, strength);
  }
}

void CMainCharacterStateGiantSnivvet::UpdateGrowl(unsigned int animId) {
  CPropMainCharacter* p = player;
  if (!shockwaveEffect || !growlEffect || !p) return;
  // Read before the roar can switch the effect on. In the frame of the roar it still tells of the
  // time before, so the hits at the end begin with the next frame if the effect was off.
  const bool finished = !(growlEffect->nodeFlags & FNODE_ENABLED);
  const bool moving = animId == unsigned(kMovingGrowl);
  if ((flags & GIANT_GROWL_REQUEST) && !growlCharging) {
    // First stage: a request starts the wind-up clip, in its running or standing form, and is
    // cleared. The roar needs the request flag clear, so a new request during the wind-up holds it
    // back.
    growlAnim = crc(moving ? "rungrowl_start_rev" : "growlstanding_start_rev");
    playUpper(growlAnim, 0.2f, 0.2f);
    growlCharging = 1;
    flags &= ~GIANT_GROWL_REQUEST;
  } else if (fullyCharged && !(flags & GIANT_GROWL_REQUEST) && growlCharging && !upperPlaying()) {
    // Second stage, reached once the wind-up clip has left the overlay with the growl fully
    // charged. The clip is chosen afresh, so a giant that has begun to run meanwhile roars
    // running.
    growlAnim = crc(moving ? "rungrowl_rev" : "growlstanding_rev");
    playUpper(growlAnim, 0.2f, 0.2f);
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    if (w && w->cameraContext) w->cameraContext->Wobble(50.0f, 3.0f, 3, 8.0f);
    const float* at = p->currentTransform ? p->currentTransform->position : nullptr;
    UtilSwitchOnEffectRecursive(growlEffect, at, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    gGiantRumble(p, 1.0f, 2.0f, -1.0f, 0.0f);
    if (w && w->m_pxSFXManager)
      w->m_pxSFXManager->PlayAdvancedSound(crc("s_snivvet_roarsequence.wav"), 255, 0, nullptr, nullptr, 0, 0, 0,
                                           unsigned(-1), 0.0f);
    // A roar costs one unit of charge; a charge below 1 drops to 0, not under it.
    AddGrowl(-1, 0);
    growlCharging = 0;
    bkPrintf("GiantSnivvet: roar, growl charge %.2f\n", double(growlCharge));
  } else if (!upperPlaying() && finished) {
    // Also the way out of a wind-up that ended without a full charge: the growl returns to idle
    // with no roar and nothing spent.
    flags |= GIANT_GROWL_IDLE;
    growlCharging = 0;
  }
  if (!GrowlIdle() && !finished && p->currentTransform) {
    const float upright[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float* scale = growlEffect->currentTransform ? growlEffect->currentTransform->scale : nullptr;
    // The hit volume follows the visible effect as it scales. A scale of 200 in x and 50 in y with
    // a height factor of 2 gives a radius of 200 and a height of 100.
    const float radius = scale ? scale[0] : 1.0f;
    const float height = (scale ? scale[1] : 1.0f) * GrowlHeightFactor(growlEffect->entityClass);
    cylinderHits(p->currentTransform->position, upright, radius, height, QMVHIT_BOUNCE,
                 0.25f * CFSystem::deltaT60ths, true);
  }
}

// Reads a stomp from the remote's pitch: armed, an upward swing starts it; stomping, a downward
// swing lands it; then ending and cooldown lead back to armed. Each call handles one phase, so a
// change of phase takes effect in the next frame.
void CMainCharacterStateGiantSnivvet::UpdateStompDetect() {
  CPropMainCharacter* p = player;
  if (!p || !p->controller) return;
  // Cleared on each call that has a controller, so the flag stands only from the frame a stomp
  // begins until the next such call.
  flags &= ~GIANT_STOMP_DETECTED;
  const int port = p->controller->pad;
  if (port < 0 || port >= 4) return;
  CRevolutionController& remote = CRevolutionController::ms_Controllers[port];
  float mean[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  remote.GetAccPosition(mean, CONTROLLERPART_REMOTE, ACCSAMPLING_AVERAGE, 4);
  const float pitchRate = remote.orientation[CRevolutionController::Slot(remote.head, 0)][CONTROLLERPART_REMOTE].angleChange;
  const float dts = CFSystem::deltaTSeconds;
  switch (stompPhase) {
    case GIANT_STOMP_COOLDOWN:
      stompTimer -= dts;
      if (stompTimer <= 0.0f) {
        stompPhase = GIANT_STOMP_ARMED;
        stompAnim = 0;
        flags |= GIANT_STOMP_IDLE;
        stompLanded = 0;
        // Reset only on arming, not on landing: EnableShockwave and UpdateStomp still read the
        // charged value after the foot is down.
        shockwaveMultiplier = 1.0f;
      }
      break;
    case GIANT_STOMP_ARMED:
      if (pitchRate > kStompPitchUp && !(flags & GIANT_STOMP_DETECTED) && StompIdle() &&
          std::fabs(mean[0]) < kStompSideways) {
        flags = (flags & ~GIANT_STOMP_IDLE) | GIANT_STOMP_DETECTED;
        speed = 0.0f;
        stompTimer = kStompSpikeTolerance;
        stompPhase = GIANT_STOMP_STOMPING;
        stompAnim = crc("stompstart_wii");
        // With no clip playing there would be nothing to wait for, so the stomp goes straight to
        // its end, not landed.
        if (!playUpper(stompAnim, 0.2f, 0.2f)) stompPhase = GIANT_STOMP_ENDING;
      }
      break;
    case GIANT_STOMP_STOMPING:
      speed = 0.0f;
      // With frames of 1/60 s the 0.075 s are used up on the fifth frame after the start. The
      // timer then stays at or below zero, so later frames of the stomp all pass.
      stompTimer -= dts;
      if (stompTimer > 0.0f) break;
      if (!p->animSystem) {
        stompPhase = GIANT_STOMP_ENDING;
      } else if (upperPlaying()) {
        if (stompAnim == crc("stompstart_wii") || stompAnim == crc("stompwobble_wii")) {
          // Holding the foot up charges the wave by 2 a second once the tolerance is over: half a
          // second adds 1.0, as far as the cap allows. The fail clip adds nothing, though a
          // downward swing during it still lands.
          if (shockwaveMultiplier <= GIANT_SHOCKWAVE_MAX_MULTIPLIER) shockwaveMultiplier += 2.0f * dts;
          if (shockwaveMultiplier > GIANT_SHOCKWAVE_MAX_MULTIPLIER) shockwaveMultiplier = GIANT_SHOCKWAVE_MAX_MULTIPLIER;
        }
        if (pitchRate < kStompPitchDown) {
          stompPhase = GIANT_STOMP_ENDING;
          // The held start fades out quickly and hurries on meanwhile.
          CPropCharacterAnimSystem* anims = p->animSystem;
          // The speed is set before playUpper puts the end clip on the same overlay; afterwards
          // the slot would no longer stand for the held clip.
          if (_TBAnimTreeNode* held = *anims->OverlayNodeSlot(GIANT_UPPER_OVERLAY)) baAnimTreeSetNodeAnimSpeed(held, 1.5f);
          anims->EndOverlay(GIANT_UPPER_OVERLAY, 0.1f);
          stompAnim = crc("stompend_wii");
          playUpper(stompAnim, 0.2f, 0.2f);
          stompLanded = 1;
          bkPrintf("GiantSnivvet: stomp landed, shockwave multiplier %.2f\n", double(shockwaveMultiplier));
        }
      } else if (stompAnim == crc("stompstart_wii")) {
        // No downward swing came while the clip ran. The start passes into the wobble, the wobble
        // into the fail clip, and once that is over too the stomp ends without landing.
        stompAnim = crc("stompwobble_wii");
        playUpper(stompAnim, 0.0f, 0.1f);
      } else if (stompAnim == crc("stompwobble_wii")) {
        stompAnim = crc("stompfail_wii");
        playUpper(stompAnim, 0.0f, 0.1f);
      } else {
        stompPhase = GIANT_STOMP_ENDING;
      }
      break;
    case GIANT_STOMP_ENDING:
      flags &= ~GIANT_STOMP_DETECTED;
      stompPhase = GIANT_STOMP_COOLDOWN;
      // A landed stomp waits a second before the next. A failed one waits 0 s, so the first
      // cooldown frame arms it again.
      stompTimer = stompLanded ? 1.0f : 0.0f;
      break;
    default:
      break;
  }
}

bool CMainCharacterStateGiantSnivvet::footPosition(float* at) const {
  CPropMainCharacter* p = player;
  float dir[4];
  if (gGiantBoneWorld(p, crc("rfoot"), at, dir)) return true;
  // Without the bone the giant's own place stands for its foot.
  if (!p || !p->currentTransform) return false;
  std::memcpy(at, p->currentTransform->position, 3 * sizeof(float));
  at[3] = 1.0f;
  return true;
}

void CMainCharacterStateGiantSnivvet::UpdateStomp() {
  if (!(flags & GIANT_SHOCKWAVE_LIVE) || !shockwaveEffect) return;
  float foot[4];
  if (footPosition(foot)) {
    const CFxShockwave* wave = shockwaveOf(shockwaveEffect);
    // Without a shockwave node the effect's x scale stands in for the size, and without a
    // transform the size is 0.
    const float size = wave ? wave->scale
                            : (shockwaveEffect->currentTransform ? shockwaveEffect->currentTransform->scale[0] : 0.0f);
    // Sine and cosine of 45 degrees with w last: a quarter turn about the Y axis.
    const float quarter[4] = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
    // The charge strengthens the hits as well as widening the wave: at a multiplier of 2, a frame
    // of one 60th hits with 0.25 * 2 = 0.5.
    cylinderHits(foot, quarter, size * SHOCKWAVE_EFFECT_BASE_RADIUS, kShockwaveHeight, EQMVHitType(8),
                 0.25f * CFSystem::deltaT60ths * shockwaveMultiplier, false);
  }
  // Tested after the hits, so the frame in which the effect finishes still strikes.
  if (!running(shockwaveEffect)) flags &= ~GIANT_SHOCKWAVE_LIVE;
}

void CMainCharacterStateGiantSnivvet::EnableShockwave() {
  CPropMainCharacter* p = player;
  float at[4];
  if (!p || !p->currentTransform || !footPosition(at)) return;
  // The wave is centred under the foot, but its height comes from the giant's own place, so the
  // pose of the foot bone does not raise or sink it.
  at[1] = p->currentTransform->position[1] + kShockwaveLift;
  flags |= GIANT_SHOCKWAVE_LIVE;
  if (shockwaveEffect) {
    // These values are reached through the effect's class, not its node, and are written before
    // the reset and switch-on below so that this wave starts with them.
    if (TECShockwaveEffectParameters* v = fShockwaveEffectParameters(shockwaveEffect->entityClass)) {
      v->lifetime = GIANT_SHOCKWAVE_LIFETIME;
      v->finalRadius = GIANT_SHOCKWAVE_FINAL_RADIUS * shockwaveMultiplier;
    }
    const float upright[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CFTransform* t = shockwaveEffect->nextTransform ? shockwaveEffect->nextTransform : shockwaveEffect->currentTransform;
    if (t) {
      std::memcpy(t->position, at, 3 * sizeof(float));
      std::memcpy(t->rotation, upright, sizeof upright);
      t->flags |= FTRANSFORM_CHANGED;
    }
    shockwaveEffect->Teleport();
    shockwaveEffect->Reset();
    UtilSwitchOnEffectRecursive(shockwaveEffect, at, upright, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
    gGiantRumble(p, 1.0f, 1.0f, 0.0f, 0.0f);
  }
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  // The wibble does not depend on the shockwave effect: it starts even when the giant has none,
  // while the rumble above does not.
  if (CWibbleEffect* wibble = resident ? resident->m_pxWibbleEffect : nullptr)
    wibble->StartWibble(20.0f, 0.0f, 20.0f, stompWibble, 0x10000000u);
  bkPrintf("GiantSnivvet: shockwave, final radius %.0f\n", double(GIANT_SHOCKWAVE_FINAL_RADIUS * shockwaveMultiplier));
}
