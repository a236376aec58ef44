/*
 * Turns the player's effort into one speed, passes it to the driven objects and derives the crank
 * and its turn count from it. Operate and OperateEx set the speed and mark the mover as worked;
 * the next UpdateMovement uses up that mark, or else applies the hold, the spring-back or the
 * friction. Update handles effects and the completion list before movement, so a completion found
 * by UpdateMovement is acted on at the next Update. Once completed, the mover no longer moves
 * anything.
 */
#include "game/props/CPropObjectMover.h"

#include <cmath>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropPowerGenerator.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeGroup.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kCrankShare = 0.25f;  // share of the crank step taken each frame
constexpr unsigned kSoundFollowsPosition = 0x08000000u;
constexpr float kPuffMaxSpeed = 1.0f;
}  // namespace

CPropObjectMover::CPropObjectMover() = default;

CPropObjectMover::~CPropObjectMover() {
  // The effect keeps the address of this member, and updateEffects of another mover writes through
  // it when taking the instance over. Clearing it avoids a write into a destroyed mover; the
  // comparison leaves a newer owner's pointer alone.
  if (m_pWorkingEffect && m_pWorkingEffect->ptrToMe == &m_pWorkingEffect) m_pWorkingEffect->ptrToMe = nullptr;
}

void CPropObjectMover::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  m_pMoverClass = fObjectMoverSettings(CFWorldNode::entityClass);
  if (pass != fLastFixupPassNumber || !m_pMoverClass) return;
  const TECObjectMoverParameters* s = m_pMoverClass;
  m_bCompletionEffectStarted = 0;
  // Counted from 0 here, so running the last pass again does not add the slots twice.
  m_nControlObjectCount = 0;
  for (const TFNodeValue* slot : {&s->m_pControlObject1, &s->m_pControlObject2, &s->m_pControlObject3})
    if (slot->node) ++m_nControlObjectCount;
  // Slots are visited from the first up to the count: a gap leaves the last set slot out.
  if (s->m_pControlObject3.node && !s->m_pControlObject2.node)
    bkPrintf("CPropObjectMover: WARNING - node 0x%08X fills control slot 3 over an empty slot 2: slot 3 is not "
             "driven\n",
             unsigned(nameCrc));
  m_uTurnSound = s->m_uTurnSoundCRC;
  m_uReleaseSound = s->m_uReleaseSoundCRC;
  m_fSoundInnerRange = s->m_fSoundInnerRange;
  m_fSoundOuterRange = s->m_fSoundOuterRange;
}

int CPropObjectMover::GetObjectType() { return m_pMoverClass ? m_pMoverClass->m_nObjectType : OBJECTMOVER_NO_TYPE; }

// Both results are set before any early return, so callers can read them even without a class. A
// direct slot counts only if its node is a motion-controlled object; groupHasMembers looks at the
// member count alone, not at the members' kind.
template <class Visit>
void CPropObjectMover::forEachControlled(Visit visit, int* directVisited, bool* groupHasMembers) {
  *directVisited = 0;
  *groupHasMembers = false;
  const TECObjectMoverParameters* s = m_pMoverClass;
  if (!s) return;
  const TFNodeValue* slots[3] = {&s->m_pControlObject1, &s->m_pControlObject2, &s->m_pControlObject3};
  for (int i = 0; i < m_nControlObjectCount && i < 3; ++i)
    if (CPropMotionControlledObject* o = gMotionControlledObjectOf(slots[i]->node)) {
      ++*directVisited;
      visit(o);
    }
  CFWorldNode* g = s->m_pControlGroup.node;
  if (!g || g->type != FNODETYPE_GROUP) return;
  auto* group = static_cast<CFWorldNodeGroup*>(g);
  *groupHasMembers = group->memberCount > 0;
  // Bounded by the capacity as well as the count, so the loop never reads past the member array's
  // stated size.
  for (int i = 0; i < group->memberCount && i < group->memberCapacity; ++i)
    if (CPropMotionControlledObject* o = gMotionControlledObjectOf(group->members[i])) visit(o);
}

void CPropObjectMover::CheckObjectsStatus() {
  int direct = 0;
  bool members = false;
  forEachControlled(
      [&](CPropMotionControlledObject* o) {
        // Locked objects have no say: if all driven objects are locked, both flags keep the 1 the
        // caller gave them.
        if (o->IsLocked()) return;
        if (!o->IsAtStart()) m_bAllAtStart = 0;
        if (!o->IsAtEnd()) m_bAllAtEnd = 0;
      },
      &direct, &members);
  if (direct == 0 && !members) m_bAllAtEnd = 0;  // driving nothing, it never arrives
}

int CPropObjectMover::AreAllControlObjectsLocked() {
  if (!m_pMoverClass) return 0;
  int direct = 0;
  bool members = false;
  bool all = true;
  const bool springs = m_pMoverClass->m_bSpringBack != 0;
  forEachControlled(
      [&](CPropMotionControlledObject* o) {
        if (o->IsLocked()) return;
        // With spring-back, an unlocked object at its end does not count, because the mover will
        // pull it back once released.
        if (!o->IsAtEnd() || springs) all = false;
      },
      &direct, &members);
  if (!all) return 0;
  return direct > 0 || m_pMoverClass->m_pControlGroup.node ? 1 : 0;
}

void CPropObjectMover::MoveObjects() {
  int direct = 0;
  bool members = false;
  // A speed of 0 is handed on too, which is how the objects learn that the mover has stopped.
  forEachControlled([&](CPropMotionControlledObject* o) { o->SetMovement(m_fMovementSpeed); }, &direct, &members);
  CFWorldNode* follower = m_pMoverClass ? m_pMoverClass->m_pFollowerNode.node : nullptr;
  if (follower && follower->currentTransform && currentTransform)
    for (int k = 0; k < 4; ++k) follower->currentTransform->position[k] = currentTransform->position[k];
}

float CPropObjectMover::FrictionPower(float friction, float dt) {
  // The tables hold bases 0 to 1 only: any other friction is worked out.
  if (!(friction >= 0.0f && friction <= 1.0f)) return std::pow(friction, dt);
  return PowLookUp(friction, dt);
}

void CPropObjectMover::PlayMoverSound(uint32_t sound) {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  // A sound of 0 means none. A mover without a transform has no place, so its sound is played
  // without position or ranges.
  if (!sound || !level || !level->soundContext) return;
  if (currentTransform)
    level->soundContext->PlaySoundPositional(sound, 255, currentTransform->position, m_fSoundInnerRange,
                                             m_fSoundOuterRange, kSoundFollowsPosition);
  else
    level->soundContext->PlaySound(sound, 255, 0);
}

int CPropObjectMover::Load(_TBPackageIndex* index) {
  if (!CPropGameObject::Load(index)) return 0;
  // Looked up here if no fixup pass has set it yet.
  if (!m_pMoverClass) m_pMoverClass = fObjectMoverSettings(CFWorldNode::entityClass);
  const uint32_t crank = m_pMoverClass ? m_pMoverClass->m_uCrankAnimCRC : 0;
  if (!crank) return 1;
  if (CFAnimatingActorResource* actor = AnimatingActor()) actor->SetDefaultAnim(0, 0, 1);
  PlayAnimOfType(crank, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
  SetAnimFrame(crank, 0.0f);
  SetAnimSpeed(0, 0.0f, 0.0f, 0x1u);
  return 1;
}

void CPropObjectMover::showCrank() {
  const uint32_t crank = m_pMoverClass->m_uCrankAnimCRC;
  // Clamped because the position can pass the ends: after a fast frame 2.3 wraps once to 1.3 and
  // is shown as 1.
  if (crank) SetAnimFrame(crank, m_fCrankPosition < 0.0f ? 0.0f : m_fCrankPosition > 1.0f ? 1.0f : m_fCrankPosition);
}

// Judges the objects, settles the speed, passes it on, judges them again and only then turns the
// crank. The first check decides whether the old speed is dropped, the second whether the mover
// has arrived.
void CPropObjectMover::UpdateMovement() {
  const TECObjectMoverParameters* s = m_pMoverClass;
  if (!s) return;
  const float dt = CFSystem::deltaT60ths;
  const bool counted = !s->m_bFreeSpinning;
  // CheckObjectsStatus can only clear these flags, so they must be set before each call.
  m_bAllAtStart = m_bAllAtEnd = 1;
  CheckObjectsStatus();
  // No run-down while worked, unless an unlock forces it whatever operation came before the lock.
  const bool worked = m_bOperated && !m_bRecompute;
  // Both marks last for one step: the mover must be operated again before the next one to count as
  // worked.
  m_bOperated = m_bRecompute = 0;
  if (!worked) {
    // The timer may pass 0 here: 0.5 less a dt of 1 gives -0.5, so the spring-back below starts in
    // the same step, and the next step sets it to 0.
    if (m_fHoldTimer > 0.0f) {
      m_fHoldTimer -= dt;
    } else {
      if (m_bAllAtEnd) m_fMovementSpeed = 0.0f;
      m_fHoldTimer = 0.0f;
    }
    if (s->m_bSpringBack && m_fHoldTimer <= 0.0f && s->m_fReturnAcceleration != 0.0f && counted) {
      const float b = m_fActiveReleaseBoost;
      // A positive boost raises both the acceleration and the limit: with a boost of 2, an
      // acceleration of 0.5 and a limit of 1 become 2.5 and 3.
      const float acceleration = s->m_fReturnAcceleration + (b > 0.0f ? b : 0.0f);
      const float limit = s->m_fReturnMaxSpeed + (b > 0.0f ? b : 0.0f);
      // The speed falls through 0 and on into reverse, held at -limit. With dt 1, acceleration 0.5
      // and limit 1, a speed of 0.75 goes to 0.25, -0.25, -0.75 and then -1.
      m_fMovementSpeed = std::fmax(m_fMovementSpeed - dt * acceleration, -limit);
    } else if (m_fMovementSpeed != 0.0f && s->m_fFriction != 0.0f) {
      m_fMovementSpeed *= FrictionPower(s->m_fFriction, dt);
      // Repeated multiplying only creeps towards 0, so a small remainder is cut off.
      if (std::fabs(m_fMovementSpeed) < OBJECTMOVER_STOP_SPEED) m_fMovementSpeed = 0.0f;
    }
  }
  MoveObjects();
  m_bAllAtStart = m_bAllAtEnd = 1;
  CheckObjectsStatus();
  if (m_bAllAtEnd) {
    // Without this setting the mover is not completed: it can still be operated or spring back
    // from its end.
    if (s->m_bLockWhenComplete) {
      bkPrintf("CPropObjectMover: 0x%08X complete after %d turns\n", unsigned(nameCrc), int(m_nTurnCount));
      m_bCompleted = 1;
      m_fActiveReleaseBoost = 0.0f;
    }
    return;  // the crank stays where it is
  }
  float& p = m_fCrankPosition;
  // With speed 1, scale 1 and dt 1 the crank moves 0.25, a quarter of a turn.
  p += kCrankShare * m_fMovementSpeed * s->m_fMovementScale * dt;
  // At most one wrap a frame.
  if (counted) {
    if (p > 1.0f) {
      PlayMoverSound(m_uTurnSound);
      // 1.1 becomes 0.1 with one more turn counted.
      p -= 1.0f;
      ++m_nTurnCount;
    } else if (p < 0.0f) {
      // Going back past 0 gives up a turn. With 2 turns counted, -0.1 becomes 0.9 and the count 1;
      // with none left, the count and the crank are both held at 0.
      if (--m_nTurnCount < 0) {
        // Run back to its very start.
        m_nTurnCount = 0;
        p = 0.0f;
        m_fActiveReleaseBoost = 0.0f;
      } else {
        p += 1.0f;
        PlayMoverSound(m_uTurnSound);
      }
    }
  } else if (p > 1.0f) {
    // A free-spinning mover wraps in both directions without counting turns, so it has no start to
    // stop at.
    PlayMoverSound(m_uTurnSound);
    p -= 1.0f;
  } else if (p < 0.0f) {
    PlayMoverSound(m_uTurnSound);
    p += 1.0f;
  }
  showCrank();
}

void CPropObjectMover::Operate(float input, float maxSpeed) {
  if (m_bCompleted || m_bLocked || !m_pMoverClass) return;
  m_bOperated = 1;
  // Working the mover cancels any boost left from an earlier release.
  m_fActiveReleaseBoost = 0.0f;
  // Reloaded at each call, so the hold is measured from the last time the mover was worked.
  m_fHoldTimer = m_pMoverClass->m_fHoldTime;
  const float step = input * CFSystem::deltaT60ths;
  float& speed = m_fMovementSpeed;
  if (!m_pMoverClass->m_bFreeSpinning) {
    if (m_bAllAtStart) speed = 0.0f;  // an unwound mover starts from rest
    // From 0.9 a step of 0.2 with a maximum of 1 gives 1, not 1.1; a speed of 1.5 is left as it
    // is.
    if (speed < maxSpeed) speed = std::fmin(speed + step, maxSpeed);
  } else if (step > 0.0f && speed < maxSpeed) {
    // A free-spinning mover takes input in either direction, and the sign of the step picks which
    // limit applies. A step of 0 changes nothing.
    speed = std::fmin(speed + step, maxSpeed);
  } else if (step < 0.0f && speed > -maxSpeed) {
    speed = std::fmax(speed + step, -maxSpeed);
  }
}

void CPropObjectMover::OperateEx(float speed) {
  if (m_bCompleted || m_bLocked || !m_pMoverClass) return;
  m_bOperated = 1;
  m_fActiveReleaseBoost = 0.0f;
  m_fHoldTimer = m_pMoverClass->m_fHoldTime;
  // Taken as given, with no frame time, no maximum and no start from rest.
  m_fMovementSpeed = speed;
}

int CPropObjectMover::Hit(EQMVHitType kind, CPropBase*, float* direction, float*, float) {
  // The strength is the length of the direction: (3, 0, 4) gives 5, multiplied by the frame time
  // in Operate and capped at kPuffMaxSpeed. A length is never negative, so a puff cannot drive the
  // mover backwards.
  if (m_pMoverClass && m_pMoverClass->m_nOperationMethod == OBJECTMOVER_METHOD_PUFF && kind == QMVHIT_BLOW &&
      direction)
    Operate(std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]),
            kPuffMaxSpeed);
  return 0;
}

void CPropObjectMover::PerformActivationActions(int start) {
  const TECObjectMoverParameters* s = m_pMoverClass;
  if (!s) return;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (s->m_bSwitchCamera && level && level->m_pxCameraManager) {
    CFWorldNode* camera = start ? s->m_pStartCamera.node : s->m_pStopCamera.node;
    // The type is checked because the cast below does not do so itself.
    if (camera && camera->type == FNODETYPE_CAMERA)
      level->m_pxCameraManager->SwitchToCamera(static_cast<CFWorldNodeCamera*>(camera), s->m_nCameraSwitchType,
                                               s->m_nCameraBlendMethod, s->m_fCameraBlendTime, 0, 0, 0, 0, 0);
  }
  CFActionListEntry* list = start ? s->m_pStartActions : s->m_pStopActions;
  if (list) {
    // Reset before running, since the same list is used each time the player takes up or lets go
    // of the mover.
    frResetActionList(list);
    frExecCompleteActionList(list);
  }
}

void CPropObjectMover::switchOffWorkingEffect() {
  // updateEffects calls this at every update once the mover is done, so having no effect is the
  // usual case.
  if (!m_pWorkingEffect) return;
  UtilSwitchEffectsRecursive(m_pWorkingEffect, false);
  // Cleared only while it still points here; a newer owner keeps its claim.
  if (m_pWorkingEffect->ptrToMe == &m_pWorkingEffect) m_pWorkingEffect->ptrToMe = nullptr;
  m_pWorkingEffect = nullptr;
}

namespace {
/// The first listed pool manager that starts the template's effect: its instance, or null.
CFWorldNode* startPooledEffect(uint32_t templateCrc, const float* position, CFWorldNode* attachTo, int relative,
                               int reuse, int onlyIfNearer) {
  // Empty manager entries are skipped, and the search ends at the first instance, so at most one
  // effect is started.
  for (CEffectPoolManager* m : g_globalData.m_apxEffectPoolManagers)
    if (m)
      if (CFWorldNode* e = m->StartEffectByCRC(templateCrc, position, nullptr, attachTo, relative, 0, reuse,
                                               onlyIfNearer))
        return e;
  return nullptr;
}
}  // namespace

void CPropObjectMover::updateEffects() {
  const TECObjectMoverParameters* s = m_pMoverClass;
  CFWorldNode* working = s->m_pWorkingEffectTemplate.node;
  CFWorldNode* completion = s->m_pCompletionEffectTemplate.node;
  // The class is not checked here: Update calls this only once it has one.
  if (!working && !completion) return;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (currentTransform)
    for (int k = 0; k < 3; ++k) at[k] = currentTransform->position[k];
  if (m_bCompleted || AreAllControlObjectsLocked()) {
    if (!m_bCompletionEffectStarted && completion) {
      at[1] += s->m_fCompletionEffectHeight;
      startPooledEffect(completion->nameCrc, at, nullptr, 0, 0, 0);
      m_bCompletionEffectStarted = 1;  // once, whether a pool had one or not
    }
    switchOffWorkingEffect();
    return;
  }
  // While an instance is held there is nothing to do. If another mover takes it over, that mover
  // nulls this pointer and the next update asks for a new one.
  if (!working || m_pWorkingEffect) return;
  at[1] += s->m_fWorkingEffectHeight;
  CFWorldNode* e = startPooledEffect(working->nameCrc, at, this, 1, 1, 1);
  // No instance this time; the request is repeated at the next update.
  if (!e) return;
  // The instance has one owner pointer: a previous owner forgets it.
  if (e->ptrToMe && e->ptrToMe != &m_pWorkingEffect) *e->ptrToMe = nullptr;
  // Registers the member's address, which the destructor and switchOffWorkingEffect later compare
  // to see whether the effect is still this mover's.
  e->SetPtrToMe(&m_pWorkingEffect);
}

void CPropObjectMover::Update() {
  CPropGameObject::Update();
  if (!m_pMoverClass) return;
  updateEffects();
  // The list is called again at each update until it returns nonzero; the done flag then keeps it
  // from running again.
  if ((m_bCompleted || AreAllControlObjectsLocked()) && m_pMoverClass->m_pCompletionActions &&
      !m_bCompletionActionsDone)
    m_bCompletionActionsDone = frExecActionList(&m_pMoverClass->m_pCompletionActions) != 0 ? 1 : 0;
  if (!m_bCompleted) UpdateMovement();
}

void CPropObjectMover::EnableNode(int enable) {
  CPropGameObject::EnableNode(enable);
  // Enabling starts no effect here; updateEffects does that at the next update if one is due.
  if (!enable) switchOffWorkingEffect();
  if (m_pMoverClass) {
    frResetActionList(m_pMoverClass->m_pStartActions);
    frResetActionList(m_pMoverClass->m_pStopActions);
  }
}

int CPropObjectMover::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  // The order of these five words and the alignment before each must match UserFunction2.
  if (CFSaveCursor* out = g_ppSaveDataPos)
    for (int32_t v : {m_bAllAtStart, m_bAllAtEnd, m_bCompleted, m_bCompletionEffectStarted, m_nControlObjectCount}) {
      out->Align();
      out->PutInt(static_cast<uint32_t>(v));
    }
  return 0;
}

int CPropObjectMover::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  // Read into a local array first, so a failed read leaves the mover's own fields as they were.
  int32_t v[5];
  for (int32_t& w : v) {
    in->Align();
    w = static_cast<int32_t>(in->GetInt());
  }
  if (!in->ok()) return 0;
  m_bAllAtStart = v[0] ? 1 : 0;
  m_bAllAtEnd = v[1] ? 1 : 0;
  m_bCompleted = v[2] ? 1 : 0;
  m_bCompletionEffectStarted = v[3] ? 1 : 0;
  // The slots visited are only ever the class's three.
  m_nControlObjectCount = v[4] >= 0 && v[4] <= 3 ? v[4] : m_nControlObjectCount;
  // These are not in the record, so they are cleared to keep motion from before the load out of
  // the restored state.
  m_bOperated = 0;
  m_fMovementSpeed = 0.0f;
  m_fCrankPosition = 0.0f;
  m_nTurnCount = 0;
  m_fHoldTimer = 0.0f;
  return 0;
}

CPropObjectMover* gObjectMoverOf(CFWorldNode* node) {
  if (!node || !fObjectMoverSettings(node->entityClass)) return nullptr;
  // The class alone does not prove the C++ type, so the factory decides the cast. Other nodes go
  // to the power generator's own test, which gives the result for them.
  if (fFindRegisteredNodeFactory(node->classNameCrc) == NodeFactory_CPropObjectMover)
    return static_cast<CPropObjectMover*>(node);
  return gPowerGeneratorOf(node);
}

CFWorldNode* NodeFactory_CPropObjectMover() { return gNodeFactory<CPropObjectMover>(); }
