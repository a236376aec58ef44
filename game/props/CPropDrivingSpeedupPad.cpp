/*
 * Gives the player's car a timed boost when the car reports a contact, then refuses contacts until
 * a cooldown has run out. The boost values are copied from the class in the first fixup pass, so
 * Hit() needs no class lookup. Hit() starts the cooldown and Update() counts it down.
 */
#include "game/props/CPropDrivingSpeedupPad.h"

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/player/CPropMainCharacter.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/fNodeFactories.h"

namespace {
// Accepts the pad class and its descendants; any other class gives null, since its parameter block
// has another layout and the cast would misread it.
const TECDrivingSpeedupPadParameters* padSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_DRIVINGSPEEDUPPAD && !c->HasParentClass(FENTCLASS_DRIVINGSPEEDUPPAD)))
    return nullptr;
  return reinterpret_cast<const TECDrivingSpeedupPadParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

/// The source as the player that the player's own factory made, else null.
CPropMainCharacter* playerOf(CPropBase* source) {
  // The class id, the registered factory and the reported prop type must all agree before the
  // downcast, because Hit() reaches into the player's driving state through it.
  const CFEntityClass* c = source ? source->CFWorldNode::entityClass : nullptr;
  if (!c || c->classId != FENTCLASS_MAINCHARACTER) return nullptr;
  if (fFindRegisteredNodeFactory(source->classNameCrc) != NodeFactory_CPropMainCharacter) return nullptr;
  return source->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(source) : nullptr;
}
}  // namespace

CFWorldNode* NodeFactory_CPropDrivingSpeedupPad() { return GAME_NEW CPropDrivingSpeedupPad(); }

void CPropDrivingSpeedupPad::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    if (const TECDrivingSpeedupPadParameters* s = padSettings(CFWorldNode::entityClass)) {
      m_fBoostScaleB = s->boostScaleB;
      m_fBoostScaleA = s->boostScaleA;
      m_fBoostTime = s->boostTime;
    }
    // Leaves before the collision setup, which therefore runs in each later pass; repeating it
    // writes the same groups again.
    return;
  }
  collisionGroups = SPEEDUPPAD_COLLISION_GROUP;
  if (body && body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(SPEEDUPPAD_COLLISION_GROUP),
                                      int(0xFFFF0000u), 0, 1, 1);
}

void CPropDrivingSpeedupPad::Update() {
  CPropGameObject::Update();
  // The timer may end a little below zero, which is why Hit() tests for greater than zero and not
  // for an exact value.
  if (m_fCooldown > 0.0f) m_fCooldown -= CFSystem::deltaTSeconds;
}

int CPropDrivingSpeedupPad::UserFunction1(void* cursor) {
  // The cooldown is not part of the record, so a load leaves the running timer untouched.
  SaveGraphicStatus(cursor);
  return 0;
}

int CPropDrivingSpeedupPad::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  return 0;
}

int CPropDrivingSpeedupPad::Hit(EQMVHitType kind, CPropBase* source, float*, float*, float) {
  // Contact can be reported frame after frame while the car is on the pad. After a boost at second
  // 10 the timer holds 3, and reports are dropped until about second 13.
  if (kind != QMVHIT_CAR || m_fCooldown > 0.0f) return 0;
  CPropMainCharacter* player = playerOf(source);
  if (!player) return 0;
  player->states.Drive.ReceiveSpeedBoost(m_fBoostTime, m_fBoostScaleA, m_fBoostScaleB);
  // Started only once a player has been boosted, so other sources cannot use up the pad.
  m_fCooldown = SPEEDUPPAD_COOLDOWN;
  return 0;
}
