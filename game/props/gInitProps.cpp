// The props' node factories, put in their rows at start-up, and the classes a
// level makes for records of no class of their own.
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/GameNew.h"
#include "game/core/LevelParseClasses.h"
#include "game/core/gNodeFactories.h"
#include "game/presentation/CConversation.h"
#include "game/presentation/CRefPointCutsceneActor.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/CNonSimPropBase.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "game/props/CAdvancedGroup.h"
#include "game/props/CPropBobbingObject.h"
#include "game/props/CPropDrivingSpeedupPad.h"
#include "game/props/CPropBlock.h"
#include "game/props/CPropCannon.h"
#include "game/props/CPropDestructionObject.h"
#include "game/props/CMessageManager.h"
#include "game/props/CPropCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPlatformManager.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropGameObject.h"
#include "game/props/CPropAnimHazard.h"
#include "game/props/CPropEffectHazard.h"
#include "game/props/CPropHazard.h"
#include "game/props/CPropNetCopterAnimHazard.h"
#include "game/props/CPropLeafPile.h"
#include "game/props/CPropPylonEffectHazard.h"
#include "game/props/CPropTripAnimHazard.h"
#include "game/props/CPropIntersectingObject.h"
#include "game/props/CPropInteractiveSavePoint.h"
#include "game/props/CPropInteractiveSpawnButton.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CPropPowerGenerator.h"
#include "game/props/CPropWindmill.h"
#include "game/props/CPropHitCharger.h"
#include "game/props/CPropInteractiveBounceButton.h"
#include "game/props/CPropInteractiveBouncePeg.h"
#include "game/props/CPropBlowableObject.h"
#include "game/props/CPropPickup.h"
#include "game/props/CRefPointSpritePickup.h"
#include "game/props/CPropBouncyLiftPlatform.h"
#include "game/props/CPropCrumblingPlatform.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropRotatingPlatform.h"
#include "game/props/CPropSeeSawPlatform.h"
#include "game/props/CPropSlowdownLiftPlatform.h"
#include "game/props/CPropSprintBlock.h"
#include "game/props/CPropSplinePlatform.h"
#include "game/props/CPropTemporaryPlatform.h"
#include "game/props/CPropSleepySeed.h"
#include "game/props/CPropLevelObjectivePickup.h"
#include "game/props/CRefPointObjectiveSpritePickup.h"
#include "game/props/CPropScenery.h"
#include "game/props/CPropSmartDoor.h"
#include "game/props/CRefPointGrappleTarget.h"
#include "game/props/CSmartDoorHelper.h"
#include "game/props/CSectorBase.h"
#include "game/props/CTriggerBoxCameraHint.h"
#include "game/props/CTriggerBoxCheckpoint.h"

namespace {
// The hook tables below are filled with plain functions. A constructor, a member call or a delete
// expression cannot be stored in a function pointer, so each is wrapped in a small function here.
CTriggerBoxManager* createTriggerBoxManager() { return GAME_NEW CTriggerBoxManager(); }
void updateTriggerBoxManager(CTriggerBoxManager* manager) { manager->Update(); }
void deleteTriggerBoxManager(CTriggerBoxManager* manager) { delete manager; }
// Grapple targets get a create and a delete function but no update, so g_levelManagerHooks gives
// their manager no per-frame call.
CGrappleTargetManager* createGrappleTargetManager() { return GAME_NEW CGrappleTargetManager(); }
void deleteGrappleTargetManager(CGrappleTargetManager* manager) { delete manager; }
// The pickup manager is handed out as void*, so holders of the hooks need not know its class. The
// other pickup functions cast the pointer back unchecked, and must be given exactly what this one
// returned.
void* createPickups(CGameMode_World* world) { return GAME_NEW CPickupManager(world); }
// The cast is needed: deleting through a void* is undefined behaviour and would not run the
// manager's destructor.
void destroyPickups(void* manager) { delete static_cast<CPickupManager*>(manager); }
void pickupsParsed(void* manager) { static_cast<CPickupManager*>(manager)->PostScriptParse(); }
void updatePickups(void* manager) { static_cast<CPickupManager*>(manager)->Update(); }
// The tracker is the manager's own seed locator seen as a CHotOrColdManager. It lives inside the
// pickup manager, so the pointer ends with destroyPickups and the receiver must not delete it.
CHotOrColdManager* pickupsTracker(void* manager) { return &static_cast<CPickupManager*>(manager)->m_xSeedLocator; }
// Starts the same locator that pickupsTracker returns, here handed back under its derived type.
// The manager keeps ownership.
CSleepySeedLocator* startSeedLocator(void* manager, CFWorldNode* overlaySet, int trackerOn) {
  CSleepySeedLocator& locator = static_cast<CPickupManager*>(manager)->m_xSeedLocator;
  // Set before the two calls below, so that the new overlay set is in place while the tracker is
  // switched and the target chosen.
  locator.m_pxOverlaySet = overlaySet;
  locator.ActivateTracker(trackerOn);
  // Runs whatever trackerOn is, so a start with 0 still moves on to a target seed.
  locator.NextTargetSeed();
  return &locator;
}
// Projectile, block and message managers travel under their own types, so their wrappers need no
// casts.
CProjectileManager* createProjectiles(CGameMode_World* world) { return GAME_NEW CProjectileManager(world); }
void destroyProjectiles(CProjectileManager* manager) { delete manager; }
void projectilesParsed(CProjectileManager* manager) { manager->PostScriptParse(); }
void updateProjectiles(CProjectileManager* manager) { manager->Update(); }
// Ends the projectiles in flight but keeps the manager, which can go on being used;
// destroyProjectiles ends the manager itself.
void returnProjectiles(CProjectileManager* manager) { manager->DestroyAllActive(); }
// Blocks have a parsed step but no update function, unlike pickups and projectiles.
CBlockManager* createBlocks(CGameMode_World* world) { return GAME_NEW CBlockManager(world); }
void destroyBlocks(CBlockManager* manager) { delete manager; }
void blocksParsed(CBlockManager* manager) { manager->PostScriptParse(); }
// This manager is created without a world, where pickups, projectiles and blocks take theirs in
// the constructor. It is handed the world later, through messagesFixedUp.
CMessageManager* createMessages() { return GAME_NEW CMessageManager(); }
void destroyMessages(CMessageManager* manager) { delete manager; }
void messagesFixedUp(CMessageManager* manager, CGameMode_World* world) { manager->WorldFixedUp(world); }
// The platform manager takes no world and passes as void*, under the same casting rule as the
// pickup manager. Its hooks cover creation and destruction, with no parsed or update step.
void* createPlatforms() { return GAME_NEW CPlatformManager(); }
void destroyPlatforms(void* manager) { delete static_cast<CPlatformManager*>(manager); }
}  // namespace

// Pairs class names with factories and fills the manager hooks, so it has to run before a level is
// made from them. The compiler does not check that a string belongs to the factory beside it: a
// misspelt name still builds. A new prop class needs its header included above and a row here.
void gInitProps() {
  gSetNodeFactory("CPropBase", NodeFactory_CPropBase);
  gSetNodeFactory("CRefPointCutsceneActor", NodeFactory_CRefPointCutsceneActor);
  gSetNodeFactory("CConversation", NodeFactory_CConversation);
  gSetNodeFactory("CPropGameObject", NodeFactory_CPropGameObject);
  gSetNodeFactory("CPropCharacter", NodeFactory_CPropCharacter);
  // The player's set-up is this call; no row for CPropMainCharacter is set in this function.
  gInitPlayer();
  gSetNodeFactory("CPropScenic", NodeFactory_CPropScenic);
  gSetNodeFactory("CPropLandscape", NodeFactory_CPropLandscape);
  // These rows make the boxes themselves. The manager that looks after them comes from
  // g_levelManagerHooks further down, so both have to be set; the same split holds for grapple
  // targets, pickups, projectiles, blocks and platforms.
  gSetNodeFactory("CTriggerBoxBase", NodeFactory_CTriggerBoxBase);
  gSetNodeFactory("CTriggerBoxCheckpoint", NodeFactory_CTriggerBoxCheckpoint);
  gSetNodeFactory("CTriggerBoxDeathbox", NodeFactory_CTriggerBoxDeathbox);
  gSetNodeFactory("CTriggerBoxOperator", NodeFactory_CTriggerBoxOperator);
  gSetNodeFactory("CTriggerBoxCameraHint", NodeFactory_CTriggerBoxCameraHint);
  gSetNodeFactory("CRefPointSpawn", NodeFactory_CRefPointSpawn);
  gSetNodeFactory("CPropSmartDoor", NodeFactory_CPropSmartDoor);
  gSetNodeFactory("CPropIntersectingObject", NodeFactory_CPropIntersectingObject);
  gSetNodeFactory("CRefPointGrappleTarget", NodeFactory_CRefPointGrappleTarget);
  gSetNodeFactory("CSmartDoorHelper", NodeFactory_CSmartDoorHelper);
  gSetNodeFactory("CPropMotionControlledObject", NodeFactory_CPropMotionControlledObject);
  gSetNodeFactory("CPropObjectMover", NodeFactory_CPropObjectMover);
  gSetNodeFactory("CPropPowerGenerator", NodeFactory_CPropPowerGenerator);
  gSetNodeFactory("CPropWindmill", NodeFactory_CPropWindmill);
  gSetNodeFactory("CPropHitCharger", NodeFactory_CPropHitCharger);
  gSetNodeFactory("CPropInteractiveObject", NodeFactory_CPropInteractiveObject);
  gSetNodeFactory("CPropInteractiveButton", NodeFactory_CPropInteractiveButton);
  gSetNodeFactory("CPropInteractiveSavePoint", NodeFactory_CPropInteractiveSavePoint);
  gSetNodeFactory("CPropInteractiveSpawnButton", NodeFactory_CPropInteractiveSpawnButton);
  gSetNodeFactory("CPropInteractiveBounceButton", NodeFactory_CPropInteractiveBounceButton);
  gSetNodeFactory("CPropInteractiveBouncePeg", NodeFactory_CPropInteractiveBouncePeg);
  gSetNodeFactory("CPropBlowableObject", NodeFactory_CPropBlowableObject);
  gSetNodeFactory("CPropHazard", NodeFactory_CPropHazard);
  gSetNodeFactory("CPropAnimHazard", NodeFactory_CPropAnimHazard);
  gSetNodeFactory("CPropNetCopterAnimHazard", NodeFactory_CPropNetCopterAnimHazard);
  gSetNodeFactory("CPropTripAnimHazard", NodeFactory_CPropTripAnimHazard);
  gSetNodeFactory("CPropEffectHazard", NodeFactory_CPropEffectHazard);
  gSetNodeFactory("CPropPylonEffectHazard", NodeFactory_CPropPylonEffectHazard);
  // The entries are matched to fields by position: create, update, delete for trigger boxes, then
  // create, delete for grapple targets. updateTriggerBoxManager and deleteTriggerBoxManager have
  // the same signature, so exchanging them would compile and delete the manager at its first
  // update.
  g_levelManagerHooks = {createTriggerBoxManager, updateTriggerBoxManager, deleteTriggerBoxManager,
                         createGrappleTargetManager, deleteGrappleTargetManager};
  gSetNodeFactory("CPropPickup", NodeFactory_CPropPickup);
  gSetNodeFactory("CPropSleepySeed", NodeFactory_CPropSleepySeed);
  gSetNodeFactory("CPropLevelObjectivePickup", NodeFactory_CPropLevelObjectivePickup);
  gSetNodeFactory("CRefPointSprite", NodeFactory_CRefPointSprite);
  gSetNodeFactory("CRefPointSpritePickup", NodeFactory_CRefPointSpritePickup);
  gSetNodeFactory("CRefPointObjectiveSpritePickup", NodeFactory_CRefPointObjectiveSpritePickup);
  // Here destroy comes second and update fourth, not the order of g_levelManagerHooks. Destroy,
  // parsed and update all take a void* and return nothing, so the compiler would not notice two of
  // them exchanged.
  g_pickupManagerHooks =
      TPickupManagerHooks{createPickups, destroyPickups, pickupsParsed, updatePickups, pickupsTracker, startSeedLocator};
  gSetNodeFactory("CPropProjectile", NodeFactory_CPropProjectile);
  gSetNodeFactory("CPropCannon", NodeFactory_CPropCannon);
  // The four entries after createProjectiles share one signature, so their order rests on care
  // alone: destroy, parsed, update, return.
  g_projectileManagerHooks =
      TProjectileManagerHooks{createProjectiles, destroyProjectiles, projectilesParsed, updateProjectiles,
                              returnProjectiles};
  gSetNodeFactory("CPropReactiveObject", NodeFactory_CPropReactiveObject);
  gSetNodeFactory("CPropDestructionObject", NodeFactory_CPropDestructionObject);
  // All three signatures differ here, so an entry in the wrong place fails to compile.
  g_messageManagerHooks = TMessageManagerHooks{createMessages, destroyMessages, messagesFixedUp};
  gSetNodeFactory("CPropBlock", NodeFactory_CPropBlock);
  // destroyBlocks and blocksParsed are interchangeable to the compiler; swapped, the manager would
  // be deleted when parsing ends and then used.
  g_blockManagerHooks = TBlockManagerHooks{createBlocks, destroyBlocks, blocksParsed};
  gSetNodeFactory("CPropPlatform", NodeFactory_CPropPlatform);
  gSetNodeFactory("CPropSplinePlatform", NodeFactory_CPropSplinePlatform);
  gSetNodeFactory("CPropLiftPlatform", NodeFactory_CPropLiftPlatform);
  gSetNodeFactory("CPropSlowdownLiftPlatform", NodeFactory_CPropSlowdownLiftPlatform);
  gSetNodeFactory("CPropBouncyLiftPlatform", NodeFactory_CPropBouncyLiftPlatform);
  gSetNodeFactory("CPropCrumblingPlatform", NodeFactory_CPropCrumblingPlatform);
  gSetNodeFactory("CPropTemporaryPlatform", NodeFactory_CPropTemporaryPlatform);
  gSetNodeFactory("CPropRotatingPlatform", NodeFactory_CPropRotatingPlatform);
  gSetNodeFactory("CPropSeeSawPlatform", NodeFactory_CPropSeeSawPlatform);
  gSetNodeFactory("CPropMotionVectorPlatform", NodeFactory_CPropMotionVectorPlatform);
  gSetNodeFactory("CPropSprintBlock", NodeFactory_CPropSprintBlock);
  gSetNodeFactory("CPropBobbingObject", NodeFactory_CPropBobbingObject);
  gSetNodeFactory("CAdvancedGroup", NodeFactory_CAdvancedGroup);
  gSetNodeFactory("CPropLeafPile", NodeFactory_CPropLeafPile);
  gSetNodeFactory("CPropWaftingFan", NodeFactory_CPropWaftingFan);
  gSetNodeFactory("CPropDrivingSpeedupPad", NodeFactory_CPropDrivingSpeedupPad);
  // Only a create and a destroy function; the void* passed to the second must come from the first.
  g_platformManagerHooks = TPlatformManagerHooks{createPlatforms, destroyPlatforms};
  // These three are fields rather than named rows: records with no class of their own have no name
  // to look up, so the maker is chosen by the kind of record.
  g_levelParseFactories.plainProp = NodeFactory_CNonSimPropBase;
  g_levelParseFactories.navMesh = NodeFactory_CNavMeshBase;
  // The sector maker is set directly as well, though it is not one of the NodeFactory_ functions.
  g_levelParseFactories.sector = gMakeSectorBase;
}
