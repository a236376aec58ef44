/*
 * Drops a net prop on the player when the hazard makes contact and keeps it there until its
 * animation is over. The first fixup pass finds the class and the net; without a net the steps
 * that move or show it are skipped. HazardContactInit shows the net and sends the hit,
 * UpdateContact holds the contact open and then hides the net, and ChangeToNetState plays the
 * struggle on it. ResetHazard puts the net away again.
 */
#include "game/props/CPropNetCopterAnimHazard.h"

#include <cstring>

#include "framework/CFCameraContext.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "world/fNodeFactories.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"

namespace {
constexpr uint32_t kHighHalf = 0xFFFF0000u;
constexpr uint32_t kCopterGroup = 0x00020000u;
// The high half without 0x00080000: the one group bit there that the copter does not ignore.
constexpr uint32_t kIgnoredGroups = 0xFFF70000u;

// Does nothing without a current world or a camera context.
void wobble(float strength, float time) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->cameraContext) w->cameraContext->Wobble(strength, time, 3, 2.0f);
}
}  // namespace

CFWorldNode* NodeFactory_CPropNetCopterAnimHazard() { return GAME_NEW CPropNetCopterAnimHazard(); }

CPropNetCopterAnimHazard* gNetCopterOf(CFWorldNode* node) {
  // The factory is compared first because the casts below check nothing at run time. A node made
  // by a different factory gives null, even if its class derives from this one.
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropNetCopterAnimHazard) return nullptr;
  return static_cast<CPropNetCopterAnimHazard*>(static_cast<CPropBase*>(node));
}

void CPropNetCopterAnimHazard::ParseNode(CFMode_World* world) {
  CPropAnimHazard::ParseNode(world);
  _TBBody* b = *bodyHandle;
  collisionGroups = b ? kCopterGroup : 0u;
  if (b && b->collisionNode)
    bcCollisionNodeSetCollisionGroups(b->collisionNode, int(kHighHalf), int(kCopterGroup), int(kHighHalf),
                                      int(kIgnoredGroups), 1, 1);
  if (actorResource) actorResource->meshNames[0] = actorResource->nameCRC;
  // An always-visible copter keeps no link to another node.
  if (pollingFlags & FPOLL_ALWAYSVISIBLE) secondRoomCrc = 0;
}

void CPropNetCopterAnimHazard::PostLoadFixup(CFMode_World* w, int pass) {
  CPropAnimHazard::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pNetClass = fNetCoptersAnimHazardSettings(CFWorldNode::entityClass);
    m_pNet = m_pNetClass ? m_pNetClass->net.node : nullptr;
  } else if (pass == fLastFixupPassNumber && *bodyHandle) {
    // A copter without a body skips this.
    bcBodySetPushingGroups(*bodyHandle, 1, 1, 0, 0);
  }
}

void CPropNetCopterAnimHazard::ResetHazard(int startMoving, int restartSpline) {
  CPropAnimHazard::ResetHazard(startMoving, restartSpline);
  m_nAnimReserved = 0;
  m_bNetted = 0;
  // The flags above are cleared first, so a copter without a net is reset too.
  if (!m_pNet) return;
  m_pNet->ShowNode(0);
  m_pNet->EnableNode(0);
}

void CPropNetCopterAnimHazard::netOnPlayer() {
  const CFTransform* at = m_pCharacter ? m_pCharacter->currentTransform : nullptr;
  // Writes the next transform when the net has one, else the current one. Callers must have
  // checked m_pNet.
  CFTransform* next = m_pNet->nextTransform ? m_pNet->nextTransform : m_pNet->currentTransform;
  if (!at || !next) return;
  std::memcpy(next->rotation, at->rotation, sizeof next->rotation);
  std::memcpy(next->position, at->position, sizeof next->position);
  next->flags |= FTRANSFORM_CHANGED;
}

void CPropNetCopterAnimHazard::HazardContactInit() {
  ObjectVisibility(1, 1);
  const TECHazardParameters* s = HazardSettings();
  // Without a character in the settings the net stays hidden, and UpdateContact then follows the
  // base rule alone.
  if (s && s->character.node && m_pNet) {
    m_pNet->ShowNode(1);
    m_pNet->EnableNode(1);
    netOnPlayer();
  }
  // Sent whether or not a net was shown.
  if (CPropBase* character = CharacterProp()) character->Hit(QMVHIT_NET, this, nullptr, nullptr, 1.0f);
  CPropHazard::HazardContactInit();
  if (m_pAnimClass) playAnim(m_pAnimClass->contactAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0);
}

int CPropNetCopterAnimHazard::netAnimDone() const {
  CPropBase* net = gPropBaseOf(m_pNet);
  CFAnimatingActorResource* actor = net ? net->AnimatingActor() : nullptr;
  // Counts as done, so a net that cannot animate never holds the contact open.
  if (!actor || !(actor->actorFlags & FACTOR_ANIM_DATA)) return 1;
  const uint32_t anim = m_pNetClass ? m_pNetClass->netAnim : 0;
  return (anim ? actor->IsAnimPlaying(anim) : actor->IsAnimPlaying()) ? 0 : 1;
}

int CPropNetCopterAnimHazard::UpdateContact() {
  const int overAndDone = CPropAnimHazard::UpdateContact();
  if (!m_pNet || !(m_pNet->nodeFlags & FNODE_SHOWN)) return overAndDone;
  netOnPlayer();
  // Both must hold in the same call. If the base reports 1 while the net still animates, this
  // returns 0 and asks both again at the next call.
  if (!netAnimDone() || !overAndDone) return 0;
  m_pNet->ShowNode(0);
  m_pNet->EnableNode(0);
  return 1;
}

void CPropNetCopterAnimHazard::HazardDestroyInit() {
  if (m_pAnimClass) playAnim(m_pAnimClass->destroyAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0);
  ObjectVisibility(1, 1);
}

void CPropNetCopterAnimHazard::ChangeToNetState(eNetStruggleState state) {
  CPropBase* net = gPropBaseOf(m_pNet);
  CPropMainCharacter* player = Player();
  const auto play = [&](uint32_t segment, EFAnimLoopStyle loop) {
    // A net that is no prop, or a segment of 0, plays nothing; the shake and the flags still
    // apply.
    if (net && segment) net->PlayAnimOfType(segment, loop, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
  };
  switch (state) {
    case NETSTATE_STRUGGLE_START:
      wobble(50.0f, 1.25f);
      play(m_snNetStruggleCRC, FANIMLOOP_ONCE);
      break;
    case NETSTATE_BREATHING:
      play(m_snNetIdleCRC, FANIMLOOP_LOOP);
      break;
    case NETSTATE_STRUGGLING:
      wobble(100.0f, 1.25f);
      play(m_snNetStruggleCRC, FANIMLOOP_LOOP);
      break;
    case NETSTATE_THROWN_FREE:
      wobble(150.0f, 0.5f);
      play(m_snNetFreeCRC, FANIMLOOP_ONCE);
      if (player) player->states.GiantSnivvet.postNetTimer = NETCOPTER_POST_NET_TIME;
      break;
  }
  // A state outside this range leaves both netted flags as they are, but still reaches the base.
  // Inside it the player's flag copies the copter's, so the two agree.
  if (state >= NETSTATE_STRUGGLE_START && state <= NETSTATE_THROWN_FREE) {
    m_bNetted = state == NETSTATE_THROWN_FREE ? 0 : 1;
    if (player) player->states.GiantSnivvet.netted = m_bNetted;
  }
  CPropHazard::ChangeToNetState(state);
}
