/*
 * Copies the camera's instructions out of the entity class at the first fix-up pass and keeps a
 * box quiet while its suppression flag is set. The flag is cleared by the test itself, so a
 * suppressed box must go on being asked for the suppression to end.
 */
#include "game/props/CTriggerBoxCameraHint.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"

void CTriggerBoxCameraHint::PostLoadFixup(CFMode_World* world, int pass) {
  CTriggerBoxBase::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECTriggerBoxCameraHintParameters* s = fTriggerBoxCameraHintSettings(entityClass);
  if (!s) return;
  // Only the lowest bit counts, here and for setDistance: 1 and 3 switch the option on, 2 leaves
  // it off.
  m_xHint.faceNode = s->faceNode & 1;
  m_xHint.hintNode = s->hintNode.node;
  m_xHint.turnSpeed = s->turnSpeed;
  m_xHint.setDistance = s->setDistance & 1;
  m_xHint.distance = s->distance;
  m_xHint.steering = s->steering;
}

ETriggerState CTriggerBoxCameraHint::IsNodeInTriggerBox(CFWorldNode* node, float* timer) {
  if (CTriggerBoxBase::IsNodeInTriggerBox(node, timer) == TRIGGERSTATE_OUTSIDE) {
    m_bSuppressed = 0;
    return TRIGGERSTATE_OUTSIDE;
  }
  return m_bSuppressed ? TRIGGERSTATE_OUTSIDE : TRIGGERSTATE_INSIDE;
}

CTriggerBoxCameraHint* gCameraHintBoxOf(CFWorldNode* node) {
  if (!node || !fTriggerBoxCameraHintSettings(node->entityClass)) return nullptr;
  if (fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CTriggerBoxCameraHint) return nullptr;
  return static_cast<CTriggerBoxCameraHint*>(static_cast<CFWorldNodeTriggerBox*>(node));
}

CFWorldNode* NodeFactory_CTriggerBoxCameraHint() { return gNodeFactory<CTriggerBoxCameraHint>(); }
