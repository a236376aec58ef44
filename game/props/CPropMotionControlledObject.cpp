/*
 * Moves up to three channels (translation, rotation, animation) by one signed speed, each channel
 * a value from 0 to 1. SetMovement stores the speed's size and sign and arms the channels the
 * class uses. Update then calls UpdateMovement, which steps the armed channels and works out the
 * pose from the start pose taken at the last fixup pass. Apart from an endless rotation, a channel
 * that passes its end is clamped and disarmed until the next SetMovement. When moving by velocity,
 * the step travels through the transform's motion vector, which PostUpdate converts for the body.
 */
#include "game/props/CPropMotionControlledObject.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kAnimBlend = 0.5f;
constexpr int kAnimPriority = -1;
constexpr float kAnimSmoothing = 0.2f;  // share of the animation step taken each frame
constexpr float kSoundVolumeScale = 10.0f;

// A NaN fails both comparisons and comes back unchanged, which is why UserFunction2 tests with
// isfinite before it clamps.
float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
/// One frame of a smoothed channel: the share k of the step.
float smoothed(float value, float step, float k) { return (1.0f - k) * value + k * (value + step); }
}  // namespace

CPropMotionControlledObject::CPropMotionControlledObject() = default;
CPropMotionControlledObject::~CPropMotionControlledObject() = default;

void CPropMotionControlledObject::ParseNode(CFMode_World* w) {
  CPropGameObject::ParseNode(w);
  if (!body) return;
  // The lower 16 bits keep what they held; only the upper half is replaced. 0x00FF0004 becomes
  // 0x00130004.
  ignoredGroups = (ignoredGroups & 0x0000FFFFu) | MOTION_IGNORED_GROUPS;
  if (body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(collisionGroups), int(0xFFFF0000u),
                                      int(ignoredGroups), 1, 1);
}

// Null only when the node has neither transform, so callers test the result before writing a pose.
CFTransform* CPropMotionControlledObject::placement() const { return nextTransform ? nextTransform : currentTransform; }

void CPropMotionControlledObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) m_pMotionClass = fMotionControlledObjectSettings(CFWorldNode::entityClass);
  if (pass != fLastFixupPassNumber) return;
  if (const CFTransform* t = currentTransform) {
    for (int k = 0; k < 4; ++k) {
      m_vStartPosition[k] = t->position[k];
      m_qStartOrientation[k] = t->rotation[k];
      m_qOrientation[k] = t->rotation[k];
    }
  }
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  float offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (s && s->m_bTranslates) {
    for (int k = 0; k < 3; ++k) offset[k] = s->m_vTranslationOffset[k];
    // A local offset is turned with the node: 2 units along z on a node turned 90 degrees about y
    // end up along the world x axis. A world offset is added as it stands.
    if (s->m_bOffsetIsLocal) bmVanillaQuatRotateVector(m_qStartOrientation, offset);
    for (int k = 0; k < 3; ++k) m_vEndPosition[k] = m_vStartPosition[k] + offset[k];
  } else {
    for (int k = 0; k < 3; ++k) m_vEndPosition[k] = 0.0f;
  }
  if (body) {
    bcBodySetPushingGroups(body, 1, 1, 0, 0);
  } else if (!noBodyLogged) {
    // Nothing to push or turn: the node alone is placed.
    bkPrintf("CPropMotionControlledObject: WARNING - node 0x%08X has no body, only its node moves\n",
             unsigned(nameCrc));
    noBodyLogged = 1;
  }
  if (s) m_uMovementSound = s->m_uMovementSoundCRC;
}

// The exact comparisons with 0 work because the update steps clamp a finished channel to exactly
// 0. Without a class this and IsAtEnd both answer 1.
int CPropMotionControlledObject::IsAtStart() const {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (!s) return 1;
  if (s->m_bTranslates && m_fTranslation != 0.0f) return 0;
  if (s->m_bRotates && m_fRotation != 0.0f) return 0;
  if (s->m_bAnimates && (m_nAnimStage != 0 || m_fAnimPosition != 0.0f)) return 0;
  return 1;
}

int CPropMotionControlledObject::IsAtEnd() const {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (!s) return 1;
  if (s->m_bTranslates && m_fTranslation != 1.0f) return 0;
  if (s->m_bRotates && (s->m_bEndlessRotation || m_fRotation != 1.0f)) return 0;
  if (s->m_bAnimates && (m_nAnimStage != int32_t(s->m_nAnimStageCount) - 1 || m_fAnimPosition != 1.0f)) return 0;
  return 1;
}

// Callers make sure that a class and a motion animation exist. The order matters: the animation is
// played first, then put at its frame, then held at speed 0, and only then flagged ready for
// UpdateMovement to drive.
void CPropMotionControlledObject::setUpMotionAnim(float f) {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (CFAnimatingActorResource* actor = AnimatingActor()) actor->SetDefaultAnim(0, 0, 1);
  PlayAnimOfType(s->m_uMotionAnimCRC, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, kAnimPriority, kAnimBlend, 1.0f, 0.0f);
  SetAnimFrame(s->m_uMotionAnimCRC, clamp01(f));
  SetAnimSpeed(0, 0.0f, 0.0f, 0x1u);  // held: only the speed handed over moves it
  m_uMotionFlags |= MOTION_ANIM_READY;
}

int CPropMotionControlledObject::Load(_TBPackageIndex* index) {
  if (!CPropGameObject::Load(index)) return 0;
  // The class is looked up here as well, so that Load does not depend on the first fixup pass
  // having run before it.
  if (!m_pMotionClass) m_pMotionClass = fMotionControlledObjectSettings(CFWorldNode::entityClass);
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (!s || !s->m_bAnimates) return 1;
  if (s->m_uIdleAnimCRC)
    playIdleAnim();
  else if (s->m_uMotionAnimCRC)
    setUpMotionAnim(m_fAnimPosition);
  return 1;
}

void CPropMotionControlledObject::playIdleAnim() {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (CFAnimatingActorResource* actor = AnimatingActor()) actor->SetDefaultAnim(0, 0, 1);
  PlayAnimOfType(s->m_uIdleAnimCRC, FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_SAME_TYPE, 0, kAnimPriority, kAnimBlend, 1.0f,
                 0.0f);
  SetAnimFrame(s->m_uIdleAnimCRC, 0.0f);
  // With the flag cleared, UpdateMovement skips the animation channel until SetMovement sets the
  // motion animation up again.
  m_uMotionFlags &= ~MOTION_ANIM_READY;
}

void CPropMotionControlledObject::SetMovement(float speed) {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (!s || (m_uMotionFlags & MOTION_LOCKED)) return;
  // Size and direction are kept apart: -0.02 is stored as 0.02 with MOTION_BACKWARDS set, and
  // UpdateMovement puts the sign back.
  m_fMovementSpeed = std::fabs(speed);
  // Every call re-arms the channels the class uses: one stopped at an end moves again when the speed turns.
  m_uMotionFlags &= ~(MOTION_BACKWARDS | MOTION_TRANSLATING | MOTION_ROTATING | MOTION_ANIMATING);
  if (speed < 0.0f) m_uMotionFlags |= MOTION_BACKWARDS;
  if (s->m_bTranslates) m_uMotionFlags |= MOTION_TRANSLATING;
  if (s->m_bRotates) m_uMotionFlags |= MOTION_ROTATING;
  if (s->m_bAnimates) m_uMotionFlags |= MOTION_ANIMATING;
  // A speed of 0 must not replace the idle animation, and away from the start a restart at 0 would
  // make the animation jump.
  if (s->m_bAnimates && speed != 0.0f && IsAtStart() && s->m_uMotionAnimCRC) setUpMotionAnim(0.0f);
  // The handle test keeps a second sound from starting while one plays, since this can run every
  // frame. The volume starts at 0 and Update raises it.
  if (m_uMovementSound && speed != 0.0f && !m_pMovementSound) {
    CGameMode_World* level = g_globalData.m_pxCurrentWorld;
    if (level && level->m_pxSFXManager && currentTransform) {
      m_pMovementSound = level->m_pxSFXManager->PlayAdvancedSound(m_uMovementSound, 0, 1, currentTransform,
                                                                  currentTransform->position, 1, 0, 0, 0xFFFFFFFFu,
                                                                  0.0f);
      m_fSoundVolume = 0.0f;
    }
  }
}

void CPropMotionControlledObject::updateTranslation(float dt, float sign, bool byVelocity) {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  // The smoothing formula comes down to value + k * step: with k 0.2 and a step of 0.05 the
  // channel moves by 0.01.
  float t = smoothed(m_fTranslation, m_fMovementSpeed * s->m_fTranslationSpeedScale * dt * sign,
                     s->m_fTranslationSmoothing);
  // The value is clamped to exactly 0 or 1, which IsAtStart and IsAtEnd rely on. The channel is
  // disarmed, but this last step is still applied below.
  if (t < 0.0f || t > 1.0f) {
    t = clamp01(t);
    m_uMotionFlags &= ~MOTION_TRANSLATING;
  }
  m_fTranslation = t;
  float target[4];
  bmVanillaVectorLerp(target, m_vStartPosition, m_vEndPosition, t);
  target[3] = 1.0f;
  CFTransform* at = placement();
  if (!at) return;
  const bool moving = currentTransform && (currentTransform->flags & FTRANSFORM_MOVING);
  // Between the ends only a velocity is written, in units per 60th: 0.5 units still to go with dt
  // 2 give 0.25. At an end the velocity is zeroed and the position set outright, so that the
  // object stops exactly on its target.
  if (byVelocity && moving) {
    float* velocity = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    if (t > 0.0f && t < 1.0f && dt > 0.0f) {
      // The simulation carries the body there; PostUpdate hands it the velocity.
      for (int k = 0; k < 3; ++k) velocity[k] = (target[k] - currentTransform->position[k]) / dt;
      return;
    }
    for (int k = 0; k < 3; ++k) velocity[k] = 0.0f;
  }
  for (int k = 0; k < 3; ++k) at->position[k] = target[k];
  at->flags |= FTRANSFORM_CHANGED;
}

void CPropMotionControlledObject::updateRotation(float dt, float sign, bool byVelocity) {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  float r = smoothed(m_fRotation, m_fMovementSpeed * s->m_fRotationSpeedScale * dt * sign, s->m_fRotationSmoothing);
  if (s->m_bEndlessRotation) {
    // An endless rotation wraps and stays armed: 1.03 carries on at 0.03, and -0.02 at 0.98. One
    // wrap is enough only while a step is shorter than a full run.
    if (r > 1.0f) r -= 1.0f;
    if (r < 0.0f) r += 1.0f;
  } else if (r < 0.0f || r > 1.0f) {
    r = clamp01(r);
    m_uMotionFlags &= ~MOTION_ROTATING;
  }
  m_fRotation = r;
  float q[4];
  bmVanillaEulerToQuatXYZ(q, s->m_vRotationAngles[0] * r * kDegreesToRadians,
                          s->m_vRotationAngles[1] * r * kDegreesToRadians,
                          s->m_vRotationAngles[2] * r * kDegreesToRadians);
  // The orientation is built from the start orientation each time, not from the last frame's, so
  // rounding errors do not add up. At 0.5 a 90 degree angle gives a turn of 45 degrees.
  bmVanillaQuatMultiply(m_qOrientation, q, m_qStartOrientation);
  if (!body) {
    if (CFTransform* at = placement()) {
      for (int k = 0; k < 4; ++k) at->rotation[k] = m_qOrientation[k];
      at->flags |= FTRANSFORM_CHANGED;
    }
    return;
  }
  if (byVelocity) {
    float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (r > 0.0f && r < 1.0f && dt > 0.0f) {
      const float inverse[4] = {-m_qStartOrientation[0], -m_qStartOrientation[1], -m_qStartOrientation[2],
                                m_qStartOrientation[3]};
      float turn[4];
      bmVanillaQuatMultiply(turn, m_qOrientation, inverse);
      bmVanillaQuatToEulerXYZ(turn, &spin[0], &spin[1], &spin[2]);
      for (int k = 0; k < 3; ++k) spin[k] = spin[k] / dt * 60.0f;
      bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
      return;
    }
    bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
  }
  bcBodySetOrientation(body, m_qOrientation, BBODYPOS_CENTREOFMASS);
}

void CPropMotionControlledObject::updateAnimation(float dt, float sign) {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  const int32_t lastStage = int32_t(s->m_nAnimStageCount) - 1;
  float a = smoothed(m_fAnimPosition, m_fMovementSpeed * s->m_fAnimSpeedScale * dt * sign, kAnimSmoothing);
  if (a > 1.0f) {
    // Passing 1 carries the rest into the next stage: stage 0 at 1.02 becomes stage 1 at 0.02.
    // Only the last stage stops at 1.
    if (m_nAnimStage >= lastStage) {
      a = 1.0f;
      m_uMotionFlags &= ~MOTION_ANIMATING;
    } else {
      a -= 1.0f;
      ++m_nAnimStage;
    }
  } else if (a < 0.0f) {
    // Backwards the stages unwind the same way: stage 1 at -0.02 becomes stage 0 at 0.98, while
    // stage 0 is held at 0 and the channel stops.
    if (--m_nAnimStage < 0) {
      m_nAnimStage = 0;
      a = 0.0f;
      m_uMotionFlags &= ~MOTION_ANIMATING;
    } else {
      a += 1.0f;
    }
  }
  m_fAnimPosition = a;
  if (s->m_uMotionAnimCRC) SetAnimFrame(s->m_uMotionAnimCRC, clamp01(a));
  // IsAtStart looks at every channel, so the idle animation returns only once translation and
  // rotation are back at 0 too.
  if (!(m_uMotionFlags & MOTION_LOCKED) && IsAtStart() && s->m_uIdleAnimCRC) playIdleAnim();
}

void CPropMotionControlledObject::UpdateMovement() {
  const TECMotionControlledObjectParameters* s = m_pMotionClass;
  if (!s || (m_uMotionFlags & MOTION_LOCKED)) return;
  const float dt = CFSystem::deltaT60ths;
  const float sign = (m_uMotionFlags & MOTION_BACKWARDS) ? -1.0f : 1.0f;
  // A static node is placed directly even if its class moves by velocity, since PostUpdate hands
  // no velocity to static nodes.
  const bool byVelocity = s->m_bMoveByVelocity && !(nodeFlags & FNODE_STATIC);
  if (m_uMotionFlags & MOTION_TRANSLATING) updateTranslation(dt, sign, byVelocity);
  if (m_uMotionFlags & MOTION_ROTATING) updateRotation(dt, sign, byVelocity);
  if ((m_uMotionFlags & MOTION_ANIMATING) && (m_uMotionFlags & MOTION_ANIM_READY)) updateAnimation(dt, sign);
  // The test follows the channel updates, so the lock falls in the frame that reaches the end.
  // From then on SetMovement and UpdateMovement return early. A class that uses no channel counts
  // as at its end and locks on the first call.
  if (s->m_bLockAtEnd && IsAtEnd()) {
    // The list is reset before Update runs it, and Update gets to it later in the same frame.
    frResetActionList(s->m_pLockedActions);
    m_uMotionFlags |= MOTION_LOCKED;
    bkPrintf("CPropMotionControlledObject: 0x%08X locked at its end\n", unsigned(nameCrc));
    m_bLockedActionsPending = s->m_pLockedActions ? 1 : 0;
    if (CFAnimatingActorResource* actor = AnimatingActor()) actor->FlushAnims();
  }
}

void CPropMotionControlledObject::stopMovementSound() {
  if (!m_pMovementSound) return;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (level && level->m_pxSFXManager) level->m_pxSFXManager->StopSound(m_pMovementSound);
  // The handle is cleared even when there is no sound manager, so that SetMovement can start a new
  // sound later.
  m_pMovementSound = 0;
}

void CPropMotionControlledObject::Update() {
  CPropGameObject::Update();
  if (m_pMovementSound) {
    const float sign = (m_uMotionFlags & MOTION_BACKWARDS) ? -1.0f : 1.0f;
    // Backwards the target is 0: the sound fades out.
    float target = kSoundVolumeScale * m_fMovementSpeed * sign;
    if (target < 0.0f) target = 0.0f;
    // Each frame goes half way to the target: at a forward speed of 0.05 the volume runs 0.25,
    // 0.375, 0.4375 towards 0.5.
    m_fSoundVolume = clamp01(0.5f * target + 0.5f * m_fSoundVolume);
    CGameMode_World* level = g_globalData.m_pxCurrentWorld;
    if (level && level->m_pxSFXManager)
      level->m_pxSFXManager->SetSoundVolume(m_pMovementSound, int(255.0f * m_fSoundVolume));
    // Running backwards fades the sound but keeps its handle, so it can swell again when the
    // direction turns. It is stopped once the speed is 0 and the volume gone, or when the object
    // is locked.
    if ((m_fMovementSpeed == 0.0f && m_fSoundVolume <= 0.0f) || (m_uMotionFlags & MOTION_LOCKED))
      stopMovementSound();
  }
  UpdateMovement();
  // The list is called again each frame until it returns non-zero, which clears the pending flag.
  if (m_bLockedActionsPending && m_pMotionClass)
    m_bLockedActionsPending = frExecActionList(&m_pMotionClass->m_pLockedActions) == 0 ? 1 : 0;
}

void CPropMotionControlledObject::PostUpdate() {
  CPropGameObject::PostUpdate();
  if ((nodeFlags & FNODE_STATIC) || !body || !currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING))
    return;
  float* velocity = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
  // An object placed directly must not also be carried by the simulation, so any motion left in
  // the transform is cleared before it reaches the body.
  if (!m_pMotionClass || !m_pMotionClass->m_bMoveByVelocity)
    for (int k = 0; k < 3; ++k) velocity[k] = 0.0f;
  // The motion vector is per 60th of a second and the body takes units per second: 0.25 becomes
  // 15.
  float perSecond[4] = {velocity[0] * 60.0f, velocity[1] * 60.0f, velocity[2] * 60.0f, 1.0f};
  bcBodySetVelocity(body, perSecond, BBODYAXES_WORLD);
}

void CPropMotionControlledObject::PreShutdown(int pass) {
  // The sound was started with this node's transform, so it is stopped before the base class shuts
  // down.
  stopMovementSound();
  CPropGameObject::PreShutdown(pass);
}

int CPropMotionControlledObject::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  if (CFSaveCursor* out = g_ppSaveDataPos) {
    // UserFunction2 must read the same order with the same Align before each value; a change here
    // needs the same change there.
    out->Align();
    out->PutInt(m_uMotionFlags);
    for (float v : {m_fTranslation, m_fRotation, m_fAnimPosition}) {
      out->Align();
      out->PutFloat(v);
    }
  }
  return 0;
}

int CPropMotionControlledObject::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t flags = in->GetInt();
  float v[3];
  for (float& x : v) {
    in->Align();
    x = in->GetFloat();
  }
  // Everything is read into locals first, so a record that fails leaves the flags and channels as
  // they were.
  if (!in->ok()) return 0;
  m_uMotionFlags = flags;
  // A damaged value is held to the channel's range.
  m_fTranslation = std::isfinite(v[0]) ? clamp01(v[0]) : 0.0f;
  m_fRotation = std::isfinite(v[1]) ? clamp01(v[1]) : 0.0f;
  m_fAnimPosition = std::isfinite(v[2]) ? clamp01(v[2]) : 0.0f;
  // Nothing moves after loading until SetMovement hands over a new speed.
  m_fMovementSpeed = 0.0f;
  m_nAnimStage = 0;
  return 0;
}

CPropMotionControlledObject* gMotionControlledObjectOf(CFWorldNode* node) {
  if (!node || !fMotionControlledObjectSettings(node->entityClass)) return nullptr;
  // The factory test is what makes the cast below valid: having class settings does not by itself
  // prove the node's C++ type. A node made by any other factory gives null.
  if (fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropMotionControlledObject) return nullptr;
  return static_cast<CPropMotionControlledObject*>(node);
}

CFWorldNode* NodeFactory_CPropMotionControlledObject() { return gNodeFactory<CPropMotionControlledObject>(); }
