// The props' node factories, put in their rows at start-up, and the classes a
// level makes for records of no class of their own.
#include "game/core/CGameManagers.h"
#include "game/core/GameNew.h"
#include "game/core/LevelParseClasses.h"
#include "game/core/gNodeFactories.h"
#include "game/props/CNonSimPropBase.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "game/props/CPropCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPropGameObject.h"
#include "game/props/CPropPickup.h"
#include "game/props/CPropSleepySeed.h"
#include "game/props/CPropScenery.h"
#include "game/props/CSectorBase.h"

namespace {
void* createPickups(CGameMode_World* world) { return GAME_NEW CPickupManager(world); }
void destroyPickups(void* manager) { delete static_cast<CPickupManager*>(manager); }
void pickupsParsed(void* manager) { static_cast<CPickupManager*>(manager)->PostScriptParse(); }
void updatePickups(void* manager) { static_cast<CPickupManager*>(manager)->Update(); }
}  // namespace

void gInitProps() {
  gSetNodeFactory("CPropBase", NodeFactory_CPropBase);
  gSetNodeFactory("CPropGameObject", NodeFactory_CPropGameObject);
  gSetNodeFactory("CPropCharacter", NodeFactory_CPropCharacter);
  gSetNodeFactory("CPropMainCharacter", NodeFactory_CPropMainCharacter);
  gSetNodeFactory("CPropScenic", NodeFactory_CPropScenic);
  gSetNodeFactory("CPropLandscape", NodeFactory_CPropLandscape);
  gSetNodeFactory("CPropPickup", NodeFactory_CPropPickup);
  gSetNodeFactory("CPropSleepySeed", NodeFactory_CPropSleepySeed);
  g_pickupManagerHooks = TPickupManagerHooks{createPickups, destroyPickups, pickupsParsed, updatePickups};
  g_levelParseFactories.plainProp = NodeFactory_CNonSimPropBase;
  g_levelParseFactories.sector = gMakeSectorBase;
}
