/*
 * Turns the settings of a node's entity class into a live trigger box and answers whether a node's
 * position lies in it. The first fix-up pass copies the settings and puts a box that starts active
 * on the list of its world's manager, which then asks it through IsNodeInTriggerBox. The death and
 * operator boxes run the base's fix-up first and add their own settings after it. Removal goes by
 * the list a box is linked in, not by its world.
 */
#include "game/props/CTriggerBoxBase.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CTriggerBoxCameraHint.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"

// RemoveBox also moves on a manager's walk that was about to visit this box, so a callback may
// delete boxes.
CTriggerBoxBase::~CTriggerBoxBase() {
  if (list) static_cast<CTriggerBoxList*>(list)->manager->RemoveBox(this);
}

CTriggerBoxManager* CTriggerBoxBase::Manager() const { return gTriggerBoxManagerOf(World()); }

void CTriggerBoxBase::SetActive(int on) {
  m_bActive = on;
  if (on) {
    if (CTriggerBoxManager* manager = Manager()) manager->AddBox(this);
  } else if (list) {
    // Going through the list works even when the world is neither the current nor the previous
    // one, where Manager() gives null.
    static_cast<CTriggerBoxList*>(list)->manager->RemoveBox(this);
  }
}

void CTriggerBoxBase::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeTriggerBox::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECTriggerBoxParameters* settings = fTriggerBoxSettings(entityClass);
  if (!settings) return;
  m_eTriggerType = settings->triggerType;
  m_bActive = settings->active;
  if (m_bActive) {
    m_bActive = 1;
    if (CTriggerBoxManager* manager = gTriggerBoxManagerOf(world)) manager->AddBox(this);
  }
}

ETriggerState CTriggerBoxBase::IsNodeInTriggerBox(CFWorldNode* node, float*) {
  // A node that has no transform counts as outside, so callers need not check for one.
  if (!m_bActive || !node || !node->currentTransform) return TRIGGERSTATE_OUTSIDE;
  const float* p = node->currentTransform->position;
  float point[4] = {p[0], p[1], p[2], 1.0f};
  return ContainsPoint(point) ? TRIGGERSTATE_INSIDE : TRIGGERSTATE_OUTSIDE;
}

void CTriggerBoxDeathbox::PostLoadFixup(CFMode_World* world, int pass) {
  CTriggerBoxBase::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  if (const TECTriggerBoxDeathboxParameters* settings = fTriggerBoxDeathboxSettings(entityClass))
    m_fDeathDelay = m_fDeathDelayCopy = m_fTimerStart = settings->deathDelay;
}

// With a delay of 0.05 s and frames of 0.02 s, three calls answer waiting while the timer goes to
// 0.03, 0.01 and -0.01; the fourth sets it to 0 and answers inside, as do later calls while the
// node stays in. A caller that passes no timer gets no wait.
ETriggerState CTriggerBoxDeathbox::IsNodeInTriggerBox(CFWorldNode* node, float* timer) {
  if (CTriggerBoxBase::IsNodeInTriggerBox(node, timer) == TRIGGERSTATE_OUTSIDE) return TRIGGERSTATE_OUTSIDE;
  if (!timer) return TRIGGERSTATE_INSIDE;
  if (*timer > 0.0f) {
    *timer -= CFSystem::deltaTSeconds;
    return TRIGGERSTATE_WAITING;
  }
  *timer = 0.0f;
  return TRIGGERSTATE_INSIDE;
}

void CTriggerBoxOperator::PostLoadFixup(CFMode_World* world, int pass) {
  CTriggerBoxBase::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  if (const TECTriggerBoxOperatorParameters* settings = fTriggerBoxOperatorSettings(entityClass)) {
    m_pOperatedObject = settings->operatedObject.node;
    m_pStandNode = settings->standNode.node;
  }
  // A mover worked from a fixed place needs that place: without one the box hands nothing over.
  const TECObjectMoverParameters* mover =
      m_pOperatedObject && gObjectMoverOf(m_pOperatedObject) ? fObjectMoverSettings(m_pOperatedObject->entityClass)
                                                             : nullptr;
  // A mover that works from any side needs no stand node, and an operated object that is no mover
  // is not checked.
  if (mover && !mover->m_bOperateFromAnySide && !m_pStandNode) {
    bkPrintf("CTriggerBoxOperator: ERROR - node 0x%08X: mover 0x%08X needs a stand node; refused\n", nameCrc,
             m_pOperatedObject->nameCrc);
    m_pOperatedObject = nullptr;
  }
}

CTriggerBoxBase* gTriggerBoxOf(CFWorldNode* node) {
  if (!node || !fTriggerBoxSettings(node->entityClass)) return nullptr;
  // The class alone does not make the node: only the box factories do (a class whose node class is not built
  // gets the script keyword's plain node).
  const TFNodeFactory made = fFindRegisteredNodeFactory(node->classNameCrc);
  // The registered factory proves the C++ type, which the cast relies on. A box class with a
  // factory of its own must be added to this list, or its nodes give null here.
  for (TFNodeFactory box : {NodeFactory_CTriggerBoxBase, NodeFactory_CTriggerBoxCheckpoint,
                            NodeFactory_CTriggerBoxDeathbox, NodeFactory_CTriggerBoxOperator,
                            NodeFactory_CTriggerBoxCameraHint})
    if (made == box) return static_cast<CTriggerBoxBase*>(static_cast<CFWorldNodeTriggerBox*>(node));
  return nullptr;
}

CFWorldNode* NodeFactory_CTriggerBoxBase() { return gNodeFactory<CTriggerBoxBase>(); }
CFWorldNode* NodeFactory_CTriggerBoxDeathbox() { return gNodeFactory<CTriggerBoxDeathbox>(); }
CFWorldNode* NodeFactory_CTriggerBoxOperator() { return gNodeFactory<CTriggerBoxOperator>(); }
