// The props' node factories, put in their rows at start-up.
#include "game/core/gNodeFactories.h"
#include "game/props/CPropBase.h"
#include "game/props/CPropGameObject.h"

void gInitProps() {
  gSetNodeFactory("CPropBase", NodeFactory_CPropBase);
  gSetNodeFactory("CPropGameObject", NodeFactory_CPropGameObject);
}
