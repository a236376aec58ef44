// The props' node factories, put in their rows at start-up, and the classes a
// level makes for records of no class of their own.
#include "game/core/LevelParseClasses.h"
#include "game/core/gNodeFactories.h"
#include "game/props/CNonSimPropBase.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "game/props/CPropCharacter.h"
#include "game/props/CPropGameObject.h"
#include "game/props/CPropScenery.h"
#include "game/props/CSectorBase.h"

void gInitProps() {
  gSetNodeFactory("CPropBase", NodeFactory_CPropBase);
  gSetNodeFactory("CPropGameObject", NodeFactory_CPropGameObject);
  gSetNodeFactory("CPropCharacter", NodeFactory_CPropCharacter);
  gInitPlayer();
  gSetNodeFactory("CPropScenic", NodeFactory_CPropScenic);
  gSetNodeFactory("CPropLandscape", NodeFactory_CPropLandscape);
  g_levelParseFactories.plainProp = NodeFactory_CNonSimPropBase;
  g_levelParseFactories.sector = gMakeSectorBase;
}
