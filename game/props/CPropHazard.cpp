/*
 * Runs a hazard as a small state machine: armed, in contact, being destroyed. Hit() and the
 * trigger or sphere tests set bits in m_uHazardFlags; Update() reads them, starts and finishes the
 * contact or destruction, and then resets the hazard or switches it off. Beside this a hazard may
 * travel along a spline: splineStep() turns the distance into per-frame motion and PostUpdate()
 * gives the body the matching velocity. ResetHazard() is the common way back to the start, used by
 * the fixup, by completed states, by the spline's ends and by MakeHazardous().
 */
#include "game/props/CPropHazard.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "actor/actorinstance.h"
#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/player/CMainCharacterState.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CPropAnimHazard.h"
#include "game/props/CPropEffectHazard.h"
#include "game/props/CPropNetCopterAnimHazard.h"
#include "game/props/CPropPylonEffectHazard.h"
#include "game/props/CPropTripAnimHazard.h"
#include "game/props/PropSplines.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeSpline.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "simulation/body.h"
#include "world/CFSplineTransform.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kHalfTurn = 3.14159265f;

CSFXManager* soundEffects() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

/// 0.1^d, from the game's power table over the range it holds.
float tenthToThe(float d) {
  // The bounds keep the row within 0 to 19: d = 1 gives int(9.5) = 9. Outside them the power is
  // computed, so a very short or long frame cannot index past the table.
  if (d >= 0.05f && d < 2.05f) return g_powLookUpTables[int((d - 0.05f) / 0.1f)][100];
  return std::pow(0.1f, d);
}
}  // namespace

CFWorldNode* NodeFactory_CPropHazard() { return GAME_NEW CPropHazard(); }

uint32_t CPropHazard::m_snNetStruggleCRC = 0;
uint32_t CPropHazard::m_snNetIdleCRC = 0;
uint32_t CPropHazard::m_snNetFreeCRC = 0;

CPropHazard::CPropHazard() {
  // These three are static and shared by all hazards; each construction writes the same values
  // again.
  m_snNetStruggleCRC = bkStringCRC("netstruggle_wii", 0);
  m_snNetIdleCRC = bkStringCRC("netbreath_wii", 0);
  m_snNetFreeCRC = bkStringCRC("netthrow_wii", 0);
}



CPropHazard::~CPropHazard() {
  // Covers a hazard destroyed without PreShutdown(), which nulls the pointer after its own release
  // so that the reference is not given up twice.
  if (m_pSplineTransform) m_pSplineTransform->Release(FREF_STRONG);
}

TECHazardParameters* CPropHazard::HazardSettings() const { return m_pHazardClass; }

// The character as the player, or null. Class, factory and prop type are checked before the
// downcast, because callers use player members that other characters lack.
CPropMainCharacter* CPropHazard::Player() const {
  const CFEntityClass* c = m_pCharacter ? m_pCharacter->entityClass : nullptr;
  if (!c || c->classId != FENTCLASS_MAINCHARACTER) return nullptr;
  if (fFindRegisteredNodeFactory(m_pCharacter->classNameCrc) != NodeFactory_CPropMainCharacter) return nullptr;
  auto* p = static_cast<CPropBase*>(m_pCharacter);
  return p->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(p) : nullptr;
}

CPropBase* CPropHazard::CharacterProp() const {
  // The character is whatever node the world file names: only a node a prop factory made takes hits.
  if (!m_pCharacter || !fFindRegisteredNodeFactory(m_pCharacter->classNameCrc)) return nullptr;
  return fPropBaseSettings(m_pCharacter->entityClass) ? static_cast<CPropBase*>(m_pCharacter) : nullptr;
}

float CPropHazard::splineLength() const { return m_pSpline ? m_pSpline->splineLength : 0.0f; }

void CPropHazard::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pHazardClass = fHazardSettings(CFWorldNode::entityClass);
    const TECHazardParameters* s = m_pHazardClass;
    // Without hazard settings the pointer stays null, and the other methods treat that as nothing
    // to do.
    if (!s) return;
    m_bHazardous = s->startsHazardous;
    m_nSplineLoopMode = s->splineLoopMode;
    m_fSplineDistance = 0.0f;
    m_pSpline = s->followsSpline ? gSplineNodeOf(s->spline.node) : nullptr;
    if (s->followsSpline && !m_pSpline && s->spline.crc)
      bkPrintf("CPropHazard: ERROR - node 0x%08X: its spline 0x%08X is no spline node; it stands still\n", nameCrc,
               s->spline.crc);
    m_pCharacter = s->character.node;
    return;
  }
  if (pass != fLastFixupPassNumber || !m_pHazardClass) return;
  // Created once and owned here through a strong reference. The spline has to be resolved in the
  // first pass before this one can build on it.
  if (m_pSpline && !m_pSplineTransform) {
    m_pSplineTransform = GAME_NEW CFSplineTransform(FTRANSFORM_HAS_ROTATION, m_pSpline);
    if (m_pSplineTransform)
      m_pSplineTransform->SetEvaluation(gSplineEvaluationMode(m_nSplineLoopMode), QMV_SPLINEPOS_DISTANCE, 1.0f,
                                        m_fSplineDistance);
  }
  // Taken before ResetHazard() can change the flag. ObjectVisibility() then never alters the
  // exclusion of an object that began excluded.
  m_bStartedExcluded = (simFlags & FSIMOBJ_EXCLUDED) ? 1 : 0;
  ResetHazard(m_pHazardClass->startMoving, 1);
  // The mesh that restoreMesh() puts back when the hazard is not destroyed.
  if (actorResource) m_uBaseMesh = actorResource->meshNames[actorResource->currentLevel];
}

void CPropHazard::PreShutdown(int pass) {
  if (m_pSplineTransform) {
    m_pSplineTransform->Release(FREF_STRONG);
    m_pSplineTransform = nullptr;
  }
  CPropGameObject::PreShutdown(pass);
}

void CPropHazard::Update() {
  CPropGameObject::Update();
  const TECHazardParameters* s = m_pHazardClass;
  if (!m_bActive || !s) return;
  // ResetHazard() only requests the loop sound; it starts here, on an active update. It is played
  // under nameCrc as its id, which stopLoopSound() needs to stop it.
  if (m_bSoundStartPending) {
    CSFXManager* sfx = soundEffects();
    if (sfx && !m_bSoundPlaying) {
      m_bSoundPlaying = 1;
      sfx->PlayPositionalRangeSound(s->loopSound, 255, 0, s->loopSoundMinRange, s->loopSoundMaxRange,
                                    currentTransform, nullptr, 1, 0, nameCrc, 0xFFFFFFFFu, 0.0f);
    }
    m_bSoundStartPending = 0;
  }
  switch (m_nHazardState) {
    case HAZARDSTATE_ARMED:
      // Contact wins over destruction when both are flagged in one frame; the destroyed bit stays
      // set and can still be seen during the contact if destroyDuringContact allows it.
      if (IsHazardInContact()) {
        HazardContactInit();
        m_nHazardState = HAZARDSTATE_CONTACT;
      } else if (IsHazardDestroyed()) {
        HazardDestroyInit();
        m_nHazardState = HAZARDSTATE_DESTROYING;
      }
      break;
    case HAZARDSTATE_CONTACT:
      // Comes before the completion test, so the last frame of a contact still does its damage.
      if (s->damageEveryFrame) UpdateDamage();
      if (s->destroyDuringContact && IsHazardDestroyed()) {
        HazardDestroyInit();
        m_nHazardState = HAZARDSTATE_DESTROYING;
        // Leaves at once, so there is no spline step in the frame that begins the destruction.
        return;
      }
      if (UpdateContact()) {
        CompleteContact();
        if (s->resetAfterContact)
          ResetHazard(s->startMoving, 0);
        else
          Activate(0, 0);
      }
      break;
    case HAZARDSTATE_DESTROYING:
      if (UpdateDestroy()) {
        CompleteDestroy();
        FinaliseDestroy();
        if (s->resetAfterDestroy)
          ResetHazard(s->startMoving, 1);
        else
          Activate(0, 1);
      }
      break;
    default:
      break;
  }
  // A contact or destruction that switched the hazard off ends its travel too.
  if (m_pSpline && m_bActive) splineStep();
}

// Called at both ends of the travel. stopsHere marks the end where the trip counts as complete:
// the far end for a non-zero loop mode, the start again for mode 0. At the other end the hazard
// merely pauses.
void CPropHazard::reachEnd(bool stopsHere, float pause) {
  const TECHazardParameters* s = m_pHazardClass;
  m_nSplinePhase = HAZARDSPLINE_PAUSING;
  if (stopsHere && s->stopAtEnd) {
    m_uHazardFlags |= HAZARD_SPLINE_STOPPED;
    m_fPauseTimer = 0.0f;
  } else {
    m_fPauseTimer = pause;
  }
  if (stopsHere && s->rearmAtEnd) {
    m_bHazardous = s->startsHazardous;
    // Runs last, so with rearmAtEnd the reset overrides the phase set above: distance 0, outward
    // phase, and the stop flag decided by startMoving.
    ResetHazard(s->startMoving, 1);
  }
}

// The spline's rotation combined with a half turn about Y, so the object faces opposite to the
// spline transform's own heading.
void CPropHazard::facingTarget(float* out) const {
  float half[4];
  bmVanillaQuatYRotation(half, kHalfTurn);
  bmVanillaQuatMultiply(out, m_pSplineTransform->rotation, half);
}

// The distance grows in both directions of travel: 0 to L going out, L to 2L coming back. With L =
// 300 the hazard pauses at 300, counts on to 600, and starts again at 0. The transform is still
// evaluated when the travel is stopped or pausing, so the motion below comes out as zero once the
// hazard is in place.
void CPropHazard::splineStep() {
  const TECHazardParameters* s = m_pHazardClass;
  const float L = splineLength();
  const float dt = CFSystem::deltaTSeconds;
  if (!(m_uHazardFlags & HAZARD_SPLINE_STOPPED)) {
    if (m_nSplinePhase == HAZARDSPLINE_OUT || m_nSplinePhase == HAZARDSPLINE_BACK) {
      m_fSplineDistance += s->splineSpeed * dt;
      if (m_nSplinePhase == HAZARDSPLINE_OUT && m_fSplineDistance >= L) {
        // Clamped to the end, so a long frame does not carry the overshoot through the pause.
        m_fSplineDistance = L;
        reachEnd(m_nSplineLoopMode != 0, s->endPause);
      } else if (m_nSplinePhase == HAZARDSPLINE_BACK && m_fSplineDistance >= 2.0f * L) {
        m_fSplineDistance = 0.0f;
        reachEnd(m_nSplineLoopMode == 0, s->startPause);
      }
    } else {
      m_fPauseTimer -= dt;
      if (m_fPauseTimer <= 0.0f) {
        m_fPauseTimer = 0.0f;
        // The exact comparison works because both ends are assigned, not summed: arriving at the
        // start stores 0.0f and arriving at the far end stores L.
        m_nSplinePhase = m_fSplineDistance == 0.0f ? HAZARDSPLINE_OUT : HAZARDSPLINE_BACK;
      }
    }
  }
  if (!m_pSplineTransform || !currentTransform) return;
  m_pSplineTransform->Evaluate(m_fSplineDistance);
  // Motion is stored per sixtieth of a second. A gap of 6 units in a frame of 2 sixtieths gives 3;
  // a frame of no length divides by 1 instead of by zero.
  const float frames = CFSystem::deltaT60ths > 0.0f ? CFSystem::deltaT60ths : 1.0f;
  if (currentTransform->flags & FTRANSFORM_MOVING) {
    float* v = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    for (int k = 0; k < 3; ++k) v[k] = (m_pSplineTransform->position[k] - currentTransform->position[k]) / frames;
  }
  if (s->faceAlongSpline) {
    float target[4];
    facingTarget(target);
    CFTransform* next = nextTransform ? nextTransform : currentTransform;
    // Turns by a share that does not depend on the frame rate: one sixtieth closes 0.9 of the
    // remaining angle, two close 0.99, the same as two steps of one.
    bmVanillaQuatSlerp(next->rotation, currentTransform->rotation, target, 1.0f - tenthToThe(CFSystem::deltaT60ths));
    next->flags |= FTRANSFORM_CHANGED;
  }
}

void CPropHazard::PostUpdate() {
  CPropGameObject::PostUpdate();
  // The moving flag must be tested before the cast, since a plain transform has no motion to read.
  if (!m_bActive || !m_pSpline || !body || !currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING))
    return;
  const float* v = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
  // From units per sixtieth to units per second: a motion of 3 becomes 180. This lets the body
  // move at the speed of the node it belongs to.
  float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
  bcBodySetVelocity(body, perSecond, BBODYAXES_WORLD);
}

// Puts state, flags, visibility and, if asked, the spline back to the class's starting values.
// m_bHazardous is not changed but read, so callers that want another value must set it first.
void CPropHazard::ResetHazard(int startMoving, int restartSpline) {
  const TECHazardParameters* s = m_pHazardClass;
  if (!s) return;
  m_nHazardState = m_bHazardous ? HAZARDSTATE_ARMED : HAZARDSTATE_IDLE;
  // Clears contact, destroyed and stopped together; a destruction left flagged would start again
  // on the next armed update.
  m_uHazardFlags = 0;
  const int active = s->startsActive;
  // An active hazard is shown in any case; an inactive one only if the class says so.
  const int shown = active ? active : s->shownWhenInactive;
  if (active != m_bActive) Activate(active, 0);
  // After Activate(), which may have hidden the node, so that the visibility worked out here is
  // the one that holds.
  ObjectVisibility(shown, shown == 0);
  EnableHazard(shown);
  if (s->loopSound && shown && !m_bSoundPlaying) m_bSoundStartPending = 1;
  // Without a spline restart the method ends here: distance and phase stay, and startMoving is not
  // used.
  if (!m_pSpline || !restartSpline) return;
  m_fSplineDistance = 0.0f;
  m_nSplinePhase = HAZARDSPLINE_OUT;
  if (m_pSplineTransform && currentTransform) {
    m_pSplineTransform->Evaluate(m_fSplineDistance);
    CFTransform* next = nextTransform ? nextTransform : currentTransform;
    if (s->faceAlongSpline) facingTarget(next->rotation);
    // Only x, y and z are copied; the fourth component keeps its value.
    std::memcpy(next->position, m_pSplineTransform->position, 3 * sizeof(float));
    next->flags |= FTRANSFORM_CHANGED;
    Teleport();
    if (*bodyHandle) UpdatePositionInSimulation(1, 1, -1.0f);
    // Ends the motion left from the old place, which would otherwise carry the hazard off its
    // starting point.
    settleBodies();
  }
  // Set at the very end because the flags were cleared above; a hazard that does not start moving
  // waits at distance 0.
  m_uHazardFlags = startMoving ? m_uHazardFlags & ~HAZARD_SPLINE_STOPPED : m_uHazardFlags | HAZARD_SPLINE_STOPPED;
}

void CPropHazard::MakeHazardous(int hazardous, int startMoving) {
  // Asking for the present value changes nothing, so repeated calls do not send the hazard back to
  // the start of its spline.
  if (m_bHazardous == hazardous) return;
  m_bHazardous = hazardous;
  ResetHazard(startMoving, 1);
}

// Switching on only sets the flag; showing and enabling the node is left to ResetHazard().
// Switching off hides it if the class asks for that, and settles the bodies of a spline traveller.
void CPropHazard::Activate(int active, int) {
  if (active == m_bActive) return;
  if (active) {
    m_bActive = active;
    return;
  }
  if (m_pHazardClass && m_pHazardClass->hideWhenDeactivated) {
    ObjectVisibility(0, m_pHazardClass->excludeWhenHidden);
    EnableHazard(0);
  }
  m_bActive = 0;
  // Its travel ends with it: the last frame's motion would carry it on.
  if (m_pSpline) settleBodies();
  if (currentTransform)
    bkPrintf("CPropHazard: 0x%08X switched off at (%.1f, %.1f, %.1f)\n", nameCrc, double(currentTransform->position[0]),
             double(currentTransform->position[1]), double(currentTransform->position[2]));
}

void CPropHazard::ObjectVisibility(int show, int exclude) {
  // Both sides are reduced to true or false, so the calls are made only on a real change.
  if (((nodeFlags & FNODE_SHOWN) != 0) != (show != 0)) ShowNode(show);
  if (m_bStartedExcluded) return;
  if (((simFlags & FSIMOBJ_EXCLUDED) != 0) != (exclude != 0)) ExcludeFromSimulation(exclude);
}

void CPropHazard::EnableHazard(int enable) { EnableNode(enable); }

// Records a hit for Update() to act on and returns 1 if it was taken. No damage is done here and
// no state changes.
int CPropHazard::Hit(EQMVHitType kind, CPropBase*, float*, float* contactPoint, float) {
  const TECHazardParameters* s = m_pHazardClass;
  // The unsigned comparison also refuses negative kinds; a shift by a value outside 0 to 31 would
  // be undefined.
  if (!s || !m_bActive || !m_bHazardous || unsigned(kind) > 31u) return 0;
  // Masks count from the top bit: kind 0 is 0x80000000, kind 2 is 0x20000000, kind 5 is
  // 0x04000000.
  const uint32_t bit = 1u << (31 - int(kind));
  // While a contact is already flagged the hit falls through to the destroy test, so one kind may
  // be in both masks: the first hit makes contact and a later one destroys.
  if ((s->contactHitMask & bit) && !(m_uHazardFlags & HAZARD_IN_CONTACT) && !s->triggerBoxContact) {
    m_uHazardFlags |= HAZARD_IN_CONTACT;
    if (contactPoint) std::memcpy(m_vContactPoint, contactPoint, sizeof m_vContactPoint);
    return 1;
  }
  if ((s->destroyHitMask & bit) && !(m_uHazardFlags & HAZARD_DESTROYED) && s->destructible) {
    m_uHazardFlags |= HAZARD_DESTROYED;
    return 1;
  }
  return 0;
}

// Uses one of three sources in order: trigger box, sphere, recorded hit. The first two are tested
// afresh on each call and rewrite the flag; a recorded hit holds until ResetHazard() clears it.
int CPropHazard::IsHazardInContact() {
  const TECHazardParameters* s = m_pHazardClass;
  if (!s) return 0;
  if (s->triggerBoxContact) {
    const bool in = m_pCharacter && m_pCharacter->currentTransform && s->contactTriggerBox.node &&
                    fTriggerContainsPoint(s->contactTriggerBox.node, m_pCharacter->currentTransform->position);
    m_uHazardFlags = in ? m_uHazardFlags | HAZARD_IN_CONTACT : m_uHazardFlags & ~HAZARD_IN_CONTACT;
    return in ? 1 : 0;
  }
  if (s->sphereContact) return sphereInContact();
  return (m_uHazardFlags & HAZARD_IN_CONTACT) ? 1 : 0;
}

int CPropHazard::sphereInContact() {
  const TECHazardParameters* s = m_pHazardClass;
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  // Looked up on each call, so the pointer follows the actor instance in use now. No instance or
  // no such node means no contact.
  m_pContactActorNode = instance && instance->nodes ? baFindNodeByCRC(instance->nodes, s->contactActorNode) : nullptr;
  if (!m_pContactActorNode) return 0;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!m_pCharacter || !w) return 0;
  // Cleared before PreparePosition(), so that the node matrix read below comes from a pose
  // prepared now.
  instance->flags &= uint16_t(~(BACTORINST_NOPOSEOUTSIDE | BACTORINST_SNAPTIME));
  actorResource->PreparePosition();
  float inActor[4], at[4];
  // Two steps: the offset goes from the node into actor space, then from actor space into the
  // world.
  bmVanillaMatMultiplyVector2(inActor, m_pContactActorNode->objectMatrix, s->contactOffset);
  bmVanillaMatMultiplyVector2(at, instance->worldMatrix, inActor);
  _TBCollisionSphere sphere = {{at[0], at[1], at[2], 1.0f}, s->contactRadius};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  // No movement along x, y or z, so the sweep is a test of overlap in place.
  const float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CSweptVolumeCollisioninfo hit;
  constexpr unsigned kPerQuery = 8;
  const bool in = w->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, still, &hit, 1, kPerQuery, *bodyHandle, 0,
                                          0xFFFF0000u, 0xFFF70000u) > 0;
  // Kept for UpdateDamage(), which passes it on as the point of the hit.
  if (in) std::memcpy(m_vContactPoint, hit.m_xCollision.point, sizeof m_vContactPoint);
  m_uHazardFlags = in ? m_uHazardFlags | HAZARD_IN_CONTACT : m_uHazardFlags & ~HAZARD_IN_CONTACT;
  return in ? 1 : 0;
}

// Starts the character's overlay, freezes the player and deals the opening damage. For a repeating
// contact UpdateContact() calls it every frame, so it must bear repetition.
void CPropHazard::HazardContactInit() {
  const TECHazardParameters* s = m_pHazardClass;
  if (!s) return;
  CPropMainCharacter* player = s->playCharacterAnim ? Player() : nullptr;
  if (player) {
    const int32_t id = PlayerAcceptsOverlay(player) && player->animSystem ? overlayId() : -1;
    // An overlay that still plays is not started over; otherwise a repeating contact would hold it
    // at its first frame.
    if (id >= 0 && !player->animSystem->IsOverlayAnimActive(id)) {
      if (id == HAZARD_NET_STRUGGLE_ANIM)
        ChangeToNetState(NETSTATE_STRUGGLE_START);
      else
        player->animSystem->OverlaySingleAnim(id, 0.25f, 0.25f, 0);
    }
    // Lifted again by CompleteContact().
    if (s->freezeCharacter) player->EnableMovement(0);
  }
  // One portion at the start of a contact, or one per frame when the contact repeats. With
  // damageEveryFrame, Update() deals it instead, so it is not counted twice.
  if (!s->damageEveryFrame) UpdateDamage();
}

int CPropHazard::PlayerAcceptsOverlay(CPropMainCharacter* player) {
  auto* state = player ? static_cast<CMainCharacterState*>(player->stateSystem.currentState) : nullptr;
  return state && state->SafeToPlayOverlayAnim() ? 1 : 0;
}

// Returns an id that the animation system can index, or -1 for no overlay; the message is given
// once per hazard.
int32_t CPropHazard::overlayId() {
  const TECHazardParameters* s = m_pHazardClass;
  const int32_t id = s ? s->characterAnimId : -1;
  if (id >= 0 && id < HAZARD_OVERLAY_ANIM_COUNT) return id;
  // An id the animation system does not hold plays nothing.
  if (!m_bOverlayIdLogged)
    bkPrintf("CPropHazard: ERROR - node 0x%08X: overlay animation %d is not played\n", nameCrc, int(id));
  m_bOverlayIdLogged = 1;
  return -1;
}

// Returns 1 when the contact is over. A repeating contact lasts as long as the contact test holds;
// others last as long as the net struggle or the overlay, and end at once when there is neither.
int CPropHazard::UpdateContact() {
  const TECHazardParameters* s = m_pHazardClass;
  if (!s) return 1;
  if (s->contactRepeats) {
    HazardContactInit();
    return IsHazardInContact() ? 0 : 1;
  }
  CPropMainCharacter* player = s->playCharacterAnim ? Player() : nullptr;
  const int32_t id = player && player->animSystem ? overlayId() : -1;
  if (id == HAZARD_NET_STRUGGLE_ANIM) return UpdateNetState();
  if (id >= 0) return player->animSystem->IsOverlayAnimActive(id) ? 0 : 1;
  return 1;
}

CFAnimTreeActorResource* CPropHazard::playerAnimTree() const {
  CPropMainCharacter* player = Player();
  CFActorResource* a = player ? player->actorResource : nullptr;
  return a && (a->actorFlags & FACTOR_ANIM_TREE) ? static_cast<CFAnimTreeActorResource*>(a) : nullptr;
}

float CPropHazard::playerShake() const {
  CPropMainCharacter* player = Player();
  const CFController* c = player ? player->controller : nullptr;
  // A missing controller or a pad number outside the array counts as no shaking.
  if (!c || c->pad < 0 || c->pad >= int(std::size(CRevolutionController::ms_Controllers))) return 0.0f;
  return float(CRevolutionController::ms_Controllers[c->pad].shakeDuration[CONTROLLERPART_NUNCHUK]);
}

// Swaps the net animation for the one of the new state. Breathing and struggling loop until
// UpdateNetState() moves on; the opening struggle and the throw play once.
void CPropHazard::ChangeToNetState(eNetStruggleState state) {
  CPropMainCharacter* player = Player();
  CPropCharacterAnimSystem* anims = player ? player->animSystem : nullptr;
  CFAnimTreeActorResource* tree = playerAnimTree();
  _TBActorInstance* instance = tree ? tree->instance : nullptr;
  uint32_t segment = 0;
  int loops = 1;
  switch (state) {
    case NETSTATE_STRUGGLE_START:
      m_bStrongShake = 0;
      segment = m_snNetStruggleCRC;
      break;
    case NETSTATE_BREATHING:
      segment = m_snNetIdleCRC;
      loops = -1;
      break;
    case NETSTATE_STRUGGLING:
      segment = m_snNetStruggleCRC;
      loops = -1;
      break;
    case NETSTATE_THROWN_FREE:
      segment = m_snNetFreeCRC;
      break;
  }
  // The old node goes before its successor is attached. At the start of a struggle it is left
  // alone, because the pointer may still be that of an earlier struggle: nothing clears it when
  // one ends.
  if (state != NETSTATE_STRUGGLE_START && m_pNetAnimNode && instance && segment)
    baAnimTreeRemoveNode(instance, m_pNetAnimNode);
  if (anims) {
    _TBAnimTreeNode** slot = anims->OverlayNodeSlot(HAZARD_NET_OVERLAY);
    if (segment && tree) {
      constexpr unsigned short kOverlayPriority = 0x80;
      *slot = tree->AttachAnimationNode(anims->firstNode, segment, 1.0f, 0.0f, kOverlayPriority, loops);
      if (*slot) {
        if (instance) baAnimTreeSetActorNodeBlend(*slot, instance->nodes, 1.0f, 0x1000);
        const float blend = state == NETSTATE_THROWN_FREE ? 0.15f : 0.25f;
        anims->OverlaySingleAnimFinalise(HAZARD_NET_OVERLAY, blend, blend);
      }
    }
    // If the attachment failed this is null, which UpdateNetState() takes as the end of the
    // contact, so the player is not held by an animation that does not exist.
    m_pNetAnimNode = *slot;
  }
  m_eNetState = state;
}

// Returns 1 once the player is free. m_bStrongShake remembers a strong shake until the animation
// reaches a point where it can count: a burst of 160 early in the opening struggle still frees the
// player at 0.95, even if the shaking has stopped by then.
int CPropHazard::UpdateNetState() {
  const float shake = playerShake();
  if (!m_pNetAnimNode) return 1;
  const float progress = m_pNetAnimNode->position;
  switch (m_eNetState) {
    case NETSTATE_STRUGGLE_START:
      if (shake > 150.0f) m_bStrongShake = 1;
      // Without a remembered burst, shaking above 50 at this moment is enough; anything less leads
      // to breathing.
      if (progress > 0.95f)
        ChangeToNetState(shake > 50.0f || m_bStrongShake ? NETSTATE_THROWN_FREE : NETSTATE_BREATHING);
      return 0;
    case NETSTATE_BREATHING:
      if (shake > 250.0f) m_bStrongShake = 1;
      // A burst above 250 breaks the rest at once, while light shaking above 5 has to wait for the
      // first quarter of the animation.
      if (m_bStrongShake || (progress > 0.25f && shake > 5.0f)) {
        m_bStrongShake = 0;
        ChangeToNetState(NETSTATE_STRUGGLING);
      }
      return 0;
    case NETSTATE_STRUGGLING:
      if (shake > 200.0f) m_bStrongShake = 1;
      if (progress > 0.95f) {
        ChangeToNetState(shake > 100.0f || m_bStrongShake ? NETSTATE_THROWN_FREE : NETSTATE_BREATHING);
        // Cleared after the choice above has used it, so the next round needs a new effort.
        m_bStrongShake = 0;
      }
      return 0;
    case NETSTATE_THROWN_FREE:
      if (progress > 0.95f) {
        m_bStrongShake = 0;
        return 1;
      }
      return 0;
  }
  return 0;
}

void CPropHazard::UpdateDamage() {
  const TECHazardParameters* s = m_pHazardClass;
  // Written as a negation so that zero, negative and not-a-number damage are all refused.
  if (!s || !(s->damage > 0.0f) || !m_pCharacter) return;
  if (s->damageByHit) {
    // Through Hit() the target decides what the damage does; the direct way below changes the
    // player's health itself.
    if (CPropBase* target = CharacterProp()) target->Hit(QMVHIT_DAMAGE, this, nullptr, m_vContactPoint, s->damage);
    return;
  }
  if (CPropMainCharacter* player = Player()) {
    const float before = player->health;
    // Kept between 0 and HAZARD_MAX_HEALTH: health 30 with damage 45 gives 0, not -15.
    player->health = std::fmin(std::fmax(before - s->damage, 0.0f), HAZARD_MAX_HEALTH);
    bkPrintf("CPropHazard: 0x%08X damages the player by %.1f: health %.1f -> %.1f\n", nameCrc, double(s->damage),
             double(before), double(player->health));
  }
}

void CPropHazard::stopLoopSound() {
  CSFXManager* sfx = soundEffects();
  // The playing flag is kept when there is no sound manager, so it is lowered only together with a
  // real stop.
  if (!m_bSoundPlaying || !sfx) return;
  m_bSoundPlaying = 0;
  sfx->StopSoundByID(nameCrc);
}

void CPropHazard::CompleteContact() {
  const TECHazardParameters* s = m_pHazardClass;
  if (s && s->freezeCharacter)
    if (CPropMainCharacter* player = Player()) player->EnableMovement(1);
  stopLoopSound();
}

// Sound, effects and the destroyed mesh. Visibility comes afterwards in FinaliseDestroy(), and
// Update() then decides between reset and switching off.
void CPropHazard::CompleteDestroy() {
  const TECHazardParameters* s = m_pHazardClass;
  stopLoopSound();
  if (!s) return;
  bkPrintf("CPropHazard: 0x%08X destroyed\n", nameCrc);
  CSFXManager* sfx = soundEffects();
  if (s->destroySound && sfx)
    sfx->PlayPositionalRangeSound(s->destroySound, 255, 0, s->destroySoundMinRange, s->destroySoundMaxRange,
                                  currentTransform, nullptr, 1, 0, 0, 0xFFFFFFFFu, 0.0f);
  const CFWorldNode* effects[2] = {s->destroyEffect1.node, s->destroyEffect2.node};
  for (int e = 0; e < 2; ++e) {
    if (!effects[e] || !currentTransform) continue;
    gStartPooledEffect(effects[e]->nameCrc, currentTransform->position, currentTransform->rotation, this, 1, 1, e, 0);
  }
  // Only a loaded actor can take the mesh now; for one loaded later, Load() calls restoreMesh(),
  // which picks it from the destroyed flag.
  if (actorResource && actorResource->IsLoaded() && s->destroyedMesh[0])
    actorResource->SetMesh(s->destroyedMesh[0], 0, 0);
}

void CPropHazard::FinaliseDestroy() {
  const TECHazardParameters* s = m_pHazardClass;
  if (!s) return;
  // A destroyed mesh is shown even with hideWhenDestroyed set, and that setting then only takes
  // the object out of the simulation: wreckage that can be seen but not touched.
  const int show = s->destroyedMesh[0] ? 1 : (s->hideWhenDestroyed ? 0 : 1);
  ObjectVisibility(show, s->hideWhenDestroyed);
}

// Chooses the mesh from the destroyed flag, so it must run after that flag is final: after a load
// of the actor and after the saved flags are read.
void CPropHazard::restoreMesh() {
  const TECHazardParameters* s = m_pHazardClass;
  if (!actorResource || !actorResource->IsLoaded()) return;
  if ((m_uHazardFlags & HAZARD_DESTROYED) && s && s->destroyedMesh[0])
    actorResource->SetMesh(s->destroyedMesh[0], 0, 0);
  else if (m_uBaseMesh)
    actorResource->SetMesh(m_uBaseMesh, 0, 0);
}

int CPropHazard::Load(_TBPackageIndex* index) {
  if (!CPropGameObject::Load(index)) return 0;
  restoreMesh();
  return 1;
}

int CPropHazard::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // Entries 1 and 2 only hold places: the loop writes the two floats there. UserFunction2() reads
  // the same nine slots, so a change of order or count has to be made in both.
  const uint32_t words[9] = {m_uHazardFlags,
                             0,
                             0,
                             uint32_t(m_nHazardState),
                             uint32_t(m_nSplinePhase),
                             uint32_t(m_bActive),
                             uint32_t(m_bSoundPlaying),
                             uint32_t(m_bHazardous),
                             uint32_t(m_nReserved)};
  for (int i = 0; i < 9; ++i) {
    out->Align();
    if (i == 1)
      out->PutFloat(m_fSplineDistance);
    else if (i == 2)
      out->PutFloat(m_fPauseTimer);
    else
      out->PutInt(words[i]);
  }
  return 0;
}

int CPropHazard::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  uint32_t w[9];
  float f[2];
  for (int i = 0; i < 9; ++i) {
    in->Align();
    if (i == 1 || i == 2)
      f[i - 1] = in->GetFloat();
    else
      w[i] = in->GetInt();
  }
  // Nothing has been stored in the hazard yet, so a short stream changes none of the fields below.
  if (!in->ok()) return 0;
  // The largest valid distance, out and back: 600 for a spline of length 300. Without a spline it
  // is 0, and only a saved distance of 0 is accepted.
  const float twice = 2.0f * splineLength();
  // Words out of range leave the hazard as its reset left it.
  const int32_t state = int32_t(w[3]), phase = int32_t(w[4]);
  // Relies on idle being the lowest state and destroying the highest, and likewise on pausing and
  // back for the phases; a value added outside those ends would be refused.
  if (state < HAZARDSTATE_IDLE || state > HAZARDSTATE_DESTROYING || phase < HAZARDSPLINE_PAUSING ||
      phase > HAZARDSPLINE_BACK || !std::isfinite(f[0]) || !std::isfinite(f[1]) || f[0] < 0.0f || f[0] > twice) {
    bkPrintf("CPropHazard: ERROR - node 0x%08X: a saved state %d, phase %d or distance %g is out of range; "
             "it is not restored\n",
             nameCrc, state, phase, double(f[0]));
    return 0;
  }
  // Keeps only the three known bits, whatever else the saved word holds.
  m_uHazardFlags = w[0] & (HAZARD_IN_CONTACT | HAZARD_DESTROYED | HAZARD_SPLINE_STOPPED);
  m_fSplineDistance = f[0];
  m_fPauseTimer = f[1];
  m_nHazardState = state;
  m_nSplinePhase = phase;
  m_bActive = w[5] ? 1 : 0;
  m_bSoundPlaying = w[6] ? 1 : 0;
  m_bHazardous = w[7] ? 1 : 0;
  m_nReserved = int32_t(w[8]);
  if (m_bSoundPlaying) m_bSoundStartPending = 0;
  // The destroyed bit may differ from the one the mesh was chosen by.
  restoreMesh();
  return 0;
}

// The node as a hazard, or null. The class alone does not prove the C++ type, so the factory must
// be one of those listed; a new kind of hazard with its own factory has to be added here or it is
// not recognised.
CPropHazard* gHazardOf(CFWorldNode* node) {
  if (!node || !fHazardSettings(node->entityClass)) return nullptr;
  const TFNodeFactory made = fFindRegisteredNodeFactory(node->classNameCrc);
  for (TFNodeFactory hazard :
       {NodeFactory_CPropHazard, NodeFactory_CPropAnimHazard, NodeFactory_CPropNetCopterAnimHazard,
        NodeFactory_CPropTripAnimHazard, NodeFactory_CPropEffectHazard, NodeFactory_CPropPylonEffectHazard})
    if (made == hazard) return static_cast<CPropHazard*>(node);
  return nullptr;
}
