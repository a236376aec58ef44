/*
 * Runs a background character that idles, strolls along a spline, greets the player or plays a
 * paired animation with a prop. Idle and SplinePatrol hand over to each other by random timers,
 * while Greet and Interact are entered from outside and fall back to Idle when their animation
 * ends. Those two read fields such as turning, playerPosition and partner on entry, so whoever
 * starts them must fill these in before changing state. All four reach the character through npc,
 * which Setup takes from the state system's owner.
 */
#include "game/enemies/CNPCExtraStates.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropNPCExtra.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"

namespace {
// A draw of the global generator as a fraction 0 to 1.
float rand01() { return float(bkRandomDraw()) / 32767.0f; }
// One time in five the extra stays where it is a while longer.
bool stayAWhile() { return rand01() / 0.2f < 1.0f; }

constexpr int kOnce = 0;
constexpr int kLooping = 2;
uint32_t animCrc(const char* name) { return bkStringCRC(name, 0); }
}  // namespace

int CNPCExtraStateSystem::ChangeToState(Util_CState* target) {
  if (lock) return 0;
  return Util_CStateSystem::ChangeToState(target);
}

void CNPCExtraState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  npc = static_cast<CPropNPCExtra*>(stateSystem->owner);
}

// Idle.

void CNPCExtraStateIdle::GainFocus() {
  npc->Stop();
  npc->PlayAnim(animCrc("breathe"), kLooping);
  // Between 2 and 6 seconds; a draw of 16384 gives about 4.
  idleTimer = 2.0f + 4.0f * rand01();
}

void CNPCExtraStateIdle::Update() {
  // Extras with another behaviour stay idle until something outside this state moves them on.
  if (npc->behaviour != NPCEXTRA_SPLINE_PATROL) return;
  idleTimer -= CFSystem::deltaTSeconds;
  if (idleTimer > 0.0f) return;
  // A greeted extra keeps idling. Otherwise four times in five it sets off, and one time in five
  // it waits up to 4 seconds more and draws again.
  if (npc->greeted || stayAWhile())
    idleTimer = 4.0f * rand01();
  else
    npc->stateSystem.ChangeToState(&npc->SplinePatrol);
}

// SplinePatrol.

void CNPCExtraStateSplinePatrol::GainFocus() {
  npc->RunSpline(1);
  npc->PlayAnim(animCrc("walk"), kLooping);
  patrolTimer = 4.0f + 4.0f * rand01();
}

void CNPCExtraStateSplinePatrol::Update() {
  CPropNPCExtra* e = npc;
  float* v = e->Velocity();
  if (e->splineManager && e->currentTransform) {
    float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    e->splineManager->GetCurrentSplinePosition(at, nullptr, nullptr);
    const float* p = e->currentTransform->position;
    const float d[4] = {at[0] - p[0], at[1] - p[1], at[2] - p[2], 1.0f};
    const float flat[4] = {d[0], 0.0f, d[2], 0.0f};
    // Right on the point there is no direction to face, so the rotation is left as it is.
    if (flat[0] * flat[0] + flat[2] * flat[2] > 0.0f) {
      float facing[4], turned[4];
      bmVanillaDirectionToQuat(facing, flat, static_cast<const float*>(nullptr));
      bmVanillaQuatSlerpAtFixedSpeed(turned, e->currentTransform->rotation, facing,
                                     NPCEXTRA_TURN_RATE * CFSystem::deltaT60ths);
      // Without a separate next transform the current one is turned in place.
      CFTransform* next = e->nextTransform ? e->nextTransform : e->currentTransform;
      std::memcpy(next->rotation, turned, sizeof turned);
      next->flags |= FTRANSFORM_CHANGED;
    }
    // The extra trails the point its manager moves along the spline.
    if (v) {
      // Two easings in a row: a tenth of the offset is the wanted velocity, and the velocity moves
      // a tenth of the way there per update. With the point 100 units off and the extra at rest,
      // 10 is wanted and 1 is reached in the first frame.
      const float toward[4] = {0.1f * d[0], 0.0f, 0.1f * d[2], 1.0f};
      bmVectorXZLerp(v, v, toward, 0.1f);
    }
  }
  patrolTimer -= CFSystem::deltaTSeconds;
  if (patrolTimer > 0.0f) return;
  // The same one-in-five draw works the other way round here: it ends the walk, and the other four
  // times the extra walks on for 4 to 8 seconds. A greeted extra stops as soon as its timer runs
  // out.
  if (e->greeted || stayAWhile())
    e->stateSystem.ChangeToState(&e->Idle);
  else
    patrolTimer = 4.0f + 4.0f * rand01();
}

// Undoes the RunSpline of GainFocus whichever state follows, so the point doesn't run ahead while
// the extra stands still.
void CNPCExtraStateSplinePatrol::LoseFocus() { npc->RunSpline(0); }

// Greet.

void CNPCExtraStateGreet::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  CNPCExtraState::Setup(stateName, stateSystem);
  turning = 0;
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(playerPosition, origin, sizeof origin);
}

void CNPCExtraStateGreet::GainFocus() {
  npc->Stop();
  // Without a turn only the gesture plays: the spoken line is started in Update at the end of a
  // turn.
  if (turning)
    npc->PlayAnim(animCrc("turn"), kLooping);
  else
    npc->PlayAnim(animCrc("greet"), kOnce);
}

void CNPCExtraStateGreet::Update() {
  CPropNPCExtra* e = npc;
  if (!turning) {
    if (e->AnimFinished(animCrc("greet"))) e->stateSystem.ChangeToState(&e->Idle);
    return;
  }
  if (!e->TurnTowards(playerPosition)) return;
  // Cleared before the line is attempted, so it is tried once per greeting, even when settings or
  // the conversation manager are lacking. From the next Update on, the state just waits for the
  // gesture to end.
  turning = 0;
  e->PlayAnim(animCrc("greet"), kOnce);
  TECNPCExtraParameters* s = e->Settings();
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CConversationManager* conversations = resident ? resident->m_pxConversationManager : nullptr;
  if (!s || !conversations) return;
  TFColour colour = {s->subtitleColour[0], s->subtitleColour[1], s->subtitleColour[2], s->subtitleColour[3]};
  const uint32_t handle = conversations->StartSimpleConversation(
      s->greetConversation, e, NPCEXTRA_GREET_CHANCE, s->speakerType, s->speakerType == 0 ? &colour : nullptr, 0,
      NPCEXTRA_GREET_SPEECH_GROUP, 0, 0);
  bkPrintf("CPropNPCExtra: 0x%08X greets with 0x%08X%s\n", e->nameCrc, s->greetConversation,
           handle ? "" : " (not started)");
}

// Interact.

void CNPCExtraStateInteract::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  CNPCExtraState::Setup(stateName, stateSystem);
  turning = 0;
  ownAnim = partnerAnim = 0;
  partner = nullptr;
}

// Starts both animations in the same call so that they run together. A partner without an
// animating actor is passed over, and the extra plays its half alone.
void CNPCExtraStateInteract::playBoth() {
  npc->PlayAnim(ownAnim, kOnce);
  CFAnimatingActorResource* other = partner ? partner->AnimatingActor() : nullptr;
  if (other)
    other->PlayAnimOfType(partnerAnim, EFAnimLoopStyle(kOnce), EFAnimIgnore(0), 0, -1, 0.12f, 1.0f, 0.0f, nullptr);
}

void CNPCExtraStateInteract::GainFocus() {
  // Overwrites whatever was set before: having a partner is what decides whether to turn first.
  turning = partner ? 1 : 0;
  npc->Stop();
  if (turning)
    npc->PlayAnim(animCrc("turn"), kLooping);
  else
    playBoth();
}

void CNPCExtraStateInteract::Update() {
  CPropNPCExtra* e = npc;
  if (!turning) {
    // Only the extra's own animation is waited for; the partner's may still be running when Idle
    // takes over.
    if (e->AnimFinished(ownAnim)) e->stateSystem.ChangeToState(&e->Idle);
    return;
  }
  // Looked up anew each frame, so a moving partner is followed. A partner with no transform ends
  // the turn at once, and the animations start.
  const float* at = partner && partner->currentTransform ? partner->currentTransform->position : nullptr;
  if (at && !e->TurnTowards(at)) return;
  turning = 0;
  playBoth();
}
