/*
 * Runs a character along a spline ahead of its chaser and gives scripts the calls to switch it on,
 * hold it, make it jump and ask whether it can be caught. Load fixup reads the class's values in
 * the first pass and places the runner on its spline in the last. Each frame Update makes the
 * catch test and runs the current state, which writes a velocity into the moving transform;
 * PostUpdate then applies a pending state and hands that velocity to the physics body. Both stop
 * short after their base-class call while the runner is disabled or the world's mask bit is clear.
 */
#include "game/enemies/CPropSplineDumrelNPC.h"

#include <cstring>

#include "actor/animqueue.h"
#include "framework/CFTransform.h"
#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropPlatformEnemy.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "world/CFMode_World.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

CFWorldNode* NodeFactory_CPropSplineDumrelNPC() { return gNodeFactory<CPropSplineDumrelNPC>(); }

CPropSplineDumrelNPC* fAsSplineDumrelNPC(CFWorldNode* node) {
  // The cast below is unchecked, so the factory registered for the node's class has to match
  // first.
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropSplineDumrelNPC) return nullptr;
  return static_cast<CPropSplineDumrelNPC*>(node);
}

int fSplinePointTime(CFWorldNode* point, float* time) {
  const CRefPointSplineTrigger* trigger = gSplineTriggerOf(point);
  // On 0 the caller's time stays as it was, so a caller needs a start value of its own or must
  // test the result.
  if (!trigger) return 0;
  *time = trigger->triggerTime;
  return 1;
}

CPropSplineDumrelNPC::CPropSplineDumrelNPC() {
  Move.Setup("Move", &stateSystem);
  Jump.Setup("Jump", &stateSystem);
}

CPropSplineDumrelNPC::~CPropSplineDumrelNPC() = default;

TECDumrelSplineNPCParameters* CPropSplineDumrelNPC::Settings() const {
  return fDumrelSplineNPCSettings(CFWorldNode::entityClass);
}

float* CPropSplineDumrelNPC::Velocity() const {
  CFTransform* t = currentTransform;
  // The cast holds only for a moving transform, hence the flag test. The pointer leads into the
  // live transform: the states write their velocity through it and PostUpdate reads it back.
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

bool CPropSplineDumrelNPC::CharactersUpdate() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // A set bit lets the characters run; without a world they run too.
  return !w || (w->m_unActiveMask & ENEMY_HOLD_BIT);
}

int CPropSplineDumrelNPC::IsCatchable() {
  const TECDumrelSplineNPCParameters* s = Settings();
  return s && s->catchable && catchable ? 1 : 0;
}

void CPropSplineDumrelNPC::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    settings = Settings();
    if (!settings) return;
    enabled = settings->startsRunning ? 1 : 0;
    // A world without a scale of its own keeps the class's distances as they are.
    const float scale = w && w->storedValue > 0.0f ? w->storedValue : 1.0f;
    nearDistance = settings->nearDistance * scale;
    farDistance = settings->farDistance * scale;
    farSpeed = settings->slowSpeed * scale;
    nearSpeed = settings->fastSpeed * scale;
    const float range = settings->catchRange * scale;
    // The range is scaled before it is squared: 100 at scale 2 gives 200, then 40000.
    catchRangeSquared = range * range;
    m_pxPursuer = settings->chaserNode.node;
    m_pxSplineManager = gSplineManagerOf(settings->runSpline.node);
    // This is only a request. Move copies the distances and speeds when PostUpdate applies it, so
    // they must be set by then.
    if (m_pxSplineManager) stateSystem.ChangeToState(&Move);
    return;
  }
  if (pass != fLastFixupPassNumber || !m_pxSplineManager) return;
  placeAtSplineTime(-1.0f);
  RunSpline(1);
}

void CPropSplineDumrelNPC::placeAtSplineTime(float t) {
  CSplineManager* m = m_pxSplineManager;
  m->ResetSplineTime(t);
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float facing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  m->GetCurrentSplinePosition(at, facing, nullptr);
  float halfTurn[4], turned[4];
  // The character stands half a turn from the spline's facing. Move turns it the same way, and the
  // two must agree or it would swing round on its first updates.
  bmVanillaQuatYRotation(halfTurn, kPi);
  bmVanillaQuatMultiply(turned, facing, halfTurn);
  TeleportToPoint(at, turned, nullptr);
}

void CPropSplineDumrelNPC::RunSpline(int on) {
  if (!m_pxSplineManager) return;
  m_pxSplineManager->SetPollingFlags(on ? FPOLL_UPDATE : 0u, FPOLL_UPDATE);
  m_pxSplineManager->EnableNode(on);
}

void CPropSplineDumrelNPC::Update() {
  CPropCharacter::Update();
  if (!enabled || !CharactersUpdate()) return;
  const TECDumrelSplineNPCParameters* s = Settings();
  if (m_pxPursuer && m_pxPursuer->currentTransform && currentTransform && s && s->catchable) {
    const float* a = currentTransform->position;
    const float* b = m_pxPursuer->currentTransform->position;
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    // Height is ignored and the edge of the range still counts. Without a chaser or a transform
    // the flag keeps its last value.
    const int32_t now = dx * dx + dz * dz <= catchRangeSquared ? 1 : 0;
    if (now != catchable) bkPrintf("CPropSplineDumrelNPC: 0x%08X %s\n", nameCrc, now ? "can be caught" : "got away");
    catchable = now;
  }
  stateSystem.Update();
}

void CPropSplineDumrelNPC::PostUpdate() {
  CPropCharacter::PostUpdate();
  if (!enabled || !CharactersUpdate()) return;
  // Applied before the velocity is read, so a state that clears it on entry, as Jump does, stops
  // the body in the same frame.
  if (stateSystem.pendingState) {
    Util_CState* from = stateSystem.currentState;
    stateSystem.ApplyPendingState();
    bkPrintf("CPropSplineDumrelNPC: 0x%08X %s -> %s\n", nameCrc, from && from->name ? from->name : "none",
             stateSystem.currentState->name ? stateSystem.currentState->name : "?");
  }
  if (!m_pxSplineManager) return;
  const float* v = Velocity();
  if (!v || !*bodyHandle) return;
  // The transform holds velocity per 60th and the body takes it per second: 5 becomes 300.
  float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
  if (character)
    Character_SetVelocity(perSecond, 0, 0);
  else if (body)
    bcBodySetVelocity(body, perSecond, BBODYAXES_WORLD);
}

void CPropSplineDumrelNPC::Enable(int enable, CFWorldNode* pointNode) {
  if (CSplineManager* m = m_pxSplineManager) {
    float t = 0.0f;
    if (pointNode && fSplinePointTime(pointNode, &t)) {
      m->ResetSplineTime(t);
      float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      m->GetCurrentSplinePosition(at, nullptr, nullptr);
      // The pending transform is preferred when there is one. Only the position is written, so the
      // runner keeps its facing.
      CFTransform* next = nextTransform ? nextTransform : currentTransform;
      if (next) {
        std::memcpy(next->position, at, sizeof at);
        next->flags |= FTRANSFORM_CHANGED;
      }
    }
    RunSpline(enable ? 1 : 0);
  }
  ExcludeFromSimulation(enable ? 0 : 1);
  ShowNode(enable ? 1 : 0);
  if (float* v = Velocity()) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
  enabled = enable ? 1 : 0;
}

// Unlike Enable, this neither hides the runner nor takes it out of the simulation, and the spline
// time stays where it is.
void CPropSplineDumrelNPC::Hold(int hold) {
  RunSpline(hold ? 0 : 1);
  settleBodies();
  enabled = hold ? 0 : 1;
}

void CPropSplineDumrelNPC::JumpStart(CFWorldNode* startNode, CFWorldNode* endPoint, float flightTime) {
  // Jump reads its end point on entry, which happens in PostUpdate, so the fields filled in after
  // this request are there in time.
  stateSystem.ChangeToState(&Jump);
  if (m_pxSplineManager) m_pxSplineManager->SetSpeed(0.0f);
  Jump.startNode = startNode;
  Jump.endPoint = endPoint;
  Jump.flightTime = flightTime;
}

void CPropSplineDumrelNPC::PlayAnim(uint32_t animCrc, int loop) {
  PlayAnimOfType(animCrc, EFAnimLoopStyle(loop), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

void CPropSplineDumrelNPC::SetAnimRate(float rate) {
  CFAnimatingActorResource* actor = AnimatingActor();
  // The rate loses its fraction: 497.9 plays as 497. Jump passes 0 to hold a pose.
  if (actor && actor->instance) baSetAnimSpeed(actor->instance, int(rate), 0.0f, 0.0f, 0x1);
}

int CPropSplineDumrelNPC::AnimPlaying(uint32_t animCrc) {
  CFAnimatingActorResource* actor = AnimatingActor();
  return actor && actor->IsAnimPlaying(animCrc);
}
