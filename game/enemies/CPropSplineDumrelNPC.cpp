#include "game/enemies/CPropSplineDumrelNPC.h"

#include "game/core/gNodeFactories.h"
#include "world/fNodeFactories.h"

CFWorldNode* NodeFactory_CPropSplineDumrelNPC() { return gNodeFactory<CPropSplineDumrelNPC>(); }

CPropSplineDumrelNPC* fAsSplineDumrelNPC(CFWorldNode* node) {
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropSplineDumrelNPC) return nullptr;
  return static_cast<CPropSplineDumrelNPC*>(node);
}
