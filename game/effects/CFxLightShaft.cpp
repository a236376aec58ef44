#include "game/effects/CFxLightShaft.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"

CFxLightShaft* CFxLightShaft::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass) return nullptr;
  const CFEntityClass* c = node->entityClass;
  if (c->classId != FENTCLASS_LIGHTSHAFTEFFECT && !c->HasParentClass(FENTCLASS_LIGHTSHAFTEFFECT)) return nullptr;
  return dynamic_cast<CFxLightShaft*>(node);
}

void CFxLightShaft::MoveTo(CFWorldNode* node) {
  if (!node || !node->currentTransform || node == this) return;
  target = node;
  ReattachNode(node, nullptr);
  Reset();
  SwitchOn();
}

CFWorldNode* NodeFactory_CFxLightShaft() { return gNodeFactory<CFxLightShaft>(); }
