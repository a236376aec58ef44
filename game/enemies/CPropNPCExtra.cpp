/*
 * Runs a background character through four states kept in one state machine. PostLoadFixup reads
 * the class settings in the first pass and uses them in the last to place the character, set up
 * the states and choose the first one. In each frame Update runs the character, the states and
 * then the greeting check, and PostUpdate applies a pending state before it passes the node's
 * velocity to the controller. The spline manager is optional, and without it the character stands.
 */
#include "game/enemies/CPropNPCExtra.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "world/CFMode_World.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

CFWorldNode* NodeFactory_CPropNPCExtra() { return gNodeFactory<CPropNPCExtra>(); }

CPropNPCExtra* gNPCExtraOf(CFWorldNode* node) {
  // The registered factory serves as the type check that the cast below depends on.
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropNPCExtra) return nullptr;
  return static_cast<CPropNPCExtra*>(node);
}

CPropNPCExtra::CPropNPCExtra() = default;

// The machine, declared after the states, goes first and unlinks them.
CPropNPCExtra::~CPropNPCExtra() = default;

TECNPCExtraParameters* CPropNPCExtra::Settings() const { return fNPCExtraSettings(CFWorldNode::entityClass); }

float* CPropNPCExtra::Velocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

void CPropNPCExtra::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  const TECNPCExtraParameters* s = Settings();
  // Manager and behaviour are settled in the first pass because the last pass needs both. Without
  // settings the defaults remain, so the extra stands.
  if (pass == fFirstFixupPassNumber) {
    if (!s) return;
    patrolSpeed = s->patrolSpeed;
    // Only 1 patrols, and only with a manager to patrol on; 0, 2 and anything else stand.
    splineManager = s->behaviour == NPCEXTRA_SPLINE_PATROL ? gSplineManagerOf(s->patrolSpline.node) : nullptr;
    behaviour = splineManager ? NPCEXTRA_SPLINE_PATROL : NPCEXTRA_STAND;
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  if (splineManager) placeOnSpline();
  // Each state is set up before the first ChangeToState asks for one of them.
  Idle.Setup("Idle", &stateSystem);
  Greet.Setup("Greet", &stateSystem);
  Interact.Setup("Interact", &stateSystem);
  SplinePatrol.Setup("SplinePatrol", &stateSystem);
  stateSystem.ChangeToState(behaviour == NPCEXTRA_SPLINE_PATROL ? static_cast<Util_CState*>(&SplinePatrol)
                                                                : static_cast<Util_CState*>(&Idle));
  if (body) bcBodySetPushingGroups(body, 1, 1, 0, 0);
  if (*bodyHandle) SetCharacter(1, 1, 1, 1);
  if (character) {
    const float rest[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(character->inputVelocity, rest, sizeof rest);
    std::memcpy(character->rawInputVelocity, rest, sizeof rest);
  }
}

void CPropNPCExtra::placeOnSpline() {
  // The spline is reset before its position is read, so the extra is put where the reset leaves
  // the spline.
  splineManager->ResetSplineTime(-1.0f);
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float facing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  splineManager->GetCurrentSplinePosition(at, facing, nullptr);
  float halfTurn[4];
  bmVanillaQuatYRotation(halfTurn, kPi);
  float turned[4];
  // Adds half a turn about the vertical axis to the facing the spline reports, so the extra looks
  // the opposite way along it.
  bmVanillaQuatMultiply(turned, facing, halfTurn);
  TeleportToPoint(at, turned, nullptr);
  RunSpline(0);
  // patrolSpeed is scaled by 60, as the velocity is in PostUpdate: a setting of 2 gives the
  // manager 120.
  splineManager->SetSpeed(60.0f * patrolSpeed);
}

void CPropNPCExtra::RunSpline(int on) {
  // Does nothing for an extra without a manager, so callers need not test for one.
  if (!splineManager) return;
  splineManager->SetPollingFlags(on ? FPOLL_UPDATE : 0u, FPOLL_UPDATE);
  splineManager->EnableNode(on);
}

void CPropNPCExtra::Stop() { settleBodies(); }

void CPropNPCExtra::PlayAnim(uint32_t animCrc, int loopStyle) {
  PlayAnimOfType(animCrc, EFAnimLoopStyle(loopStyle), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

int CPropNPCExtra::AnimFinished(uint32_t animCrc) {
  CFAnimatingActorResource* actor = AnimatingActor();
  return !actor || !actor->IsAnimPlaying(animCrc);
}

int CPropNPCExtra::TurnTowards(const float* point) {
  if (!currentTransform || !point) return 1;
  // The height difference is left out, which keeps the turn about the vertical axis however high
  // the point lies.
  const float d[4] = {point[0] - currentTransform->position[0], 0.0f, point[2] - currentTransform->position[2], 0.0f};
  const float length2 = d[0] * d[0] + d[2] * d[2];
  // Straight above or below: no way to face, so the turn is over.
  if (!(length2 > 0.0f)) return 1;
  float facing[4];
  bmVanillaDirectionToQuat(facing, d, static_cast<const float*>(nullptr));
  float turned[4];
  // With deltaT60ths at 1 and the pending rotation taken over between calls, a turn of 0.25
  // radians is seen as 0.25, 0.15, 0.05 and then 0, so the fourth call reports the end.
  const float left =
      bmVanillaQuatSlerpAtFixedSpeed(turned, currentTransform->rotation, facing, NPCEXTRA_TURN_RATE * CFSystem::deltaT60ths);
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  bmVanillaQuatNorm(next->rotation, turned);
  next->flags |= FTRANSFORM_CHANGED;
  return left <= NPCEXTRA_TURN_DONE;
}

void CPropNPCExtra::RequestInteraction(uint32_t ownAnimCrc, CFWorldNode* partnerNode, uint32_t partnerAnimCrc) {
  // The state's data is filled in before the change is asked for, so Interact has it when it
  // starts.
  Interact.ownAnim = ownAnimCrc;
  Interact.partner = gPropBaseOf(partnerNode);
  Interact.partnerAnim = partnerAnimCrc;
  stateSystem.ChangeToState(&Interact);
}

void CPropNPCExtra::Update() {
  CPropCharacter::Update();
  stateSystem.Update();
  greetingTrigger();
}

void CPropNPCExtra::greetingTrigger() {
  const Util_CState* now = stateSystem.currentState;
  // While greeting or interacting, neither the distance nor greeted is touched, so a player who
  // leaves meanwhile is noticed only after the state has ended.
  if (now == &Greet || now == &Interact) return;
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  const float* p = player && player->currentTransform ? player->currentTransform->position : nullptr;
  if (p && currentTransform) {
    const float* a = currentTransform->position;
    const float d[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]};
    playerDistanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  }
  // greeted is a latch: a distance of exactly 250 (62500 squared) greets, staying inside does
  // nothing more, and going beyond it arms the greeting again. Without a player position the last
  // distance stands and the greeting is asked for without a turn.
  if (!greeted && playerDistanceSquared <= NPCEXTRA_GREET_RANGE_SQUARED) {
    greeted = 1;
    Greet.turning = p ? 1 : 0;
    if (p) std::memcpy(Greet.playerPosition, p, sizeof Greet.playerPosition);
    stateSystem.ChangeToState(&Greet);
  } else if (greeted && playerDistanceSquared > NPCEXTRA_GREET_RANGE_SQUARED) {
    greeted = 0;
  }
}

void CPropNPCExtra::PostUpdate() {
  CPropCharacter::PostUpdate();
  if (stateSystem.pendingState) {
    // Read before the pending state is applied, because that replaces currentState and the message
    // needs the old name.
    Util_CState* from = stateSystem.currentState;
    stateSystem.ApplyPendingState();
    bkPrintf("CPropNPCExtra: 0x%08X %s -> %s\n", nameCrc, from && from->name ? from->name : "none",
             stateSystem.currentState->name ? stateSystem.currentState->name : "?");
  }
  if (nodeFlags & FNODE_STATIC) return;  // the node keeps its own velocity
  if (character)
    if (const float* v = Velocity()) {
      // The node's velocity is per 60th and the controller gets it per second: 2 becomes 120. The
      // fourth value is 1, as in the rest velocity set at load.
      const float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
      Character_SetInputVelocity(perSecond, 0);
    }
}
