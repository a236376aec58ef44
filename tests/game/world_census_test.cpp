// The disc's census: every node factory, entity class and script verb (action
// or condition) of the game's tables that no world script of the demo disc
// uses. A script uses a node class by naming it on a node record or through
// the entity class it names (or a keyword that makes it), an entity class by
// naming it, and a verb by its key, on an action-list entry, a condition or
// as a value (a node created by class). The scripts are read value by value
// with the game's own reader. An unused entry fails unless it is one of the
// few that no world can use, or one still waiting for its world; an entry of
// either list that a world uses now fails too, so the lists only shrink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/core/gNodeFactories.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/support/node_subsystems.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldFileParser.h"
#include "world/fNodeFactories.h"

namespace {

namespace fs = std::filesystem;

// Used by no world by design.
const std::set<std::string> kExceptions = {
    "CFWorldNodeWaterPlane",  // the sector's water is made from its settings; no script places the node
};

// Not yet placed in a world: entries that no world of the disc places or calls yet, by table. Each one a
// world comes to use takes its name off this list.
const std::set<std::string> kNotYetPlaced = {
    // node factories (48)
    "CPropCharacter", "CPropAsteroidCharacter", "CPropPlatformEnemy", "CPropEnemyAttachment",
    "CPropInteractiveObject", "CPropInteractiveBounceButton", "CPropInteractiveBouncePeg", "CPropPlatform",
    "CPropSlowdownLiftPlatform", "CPropBouncyLiftPlatform", "CPropBlock", "COverlayVariableDualString",
    "COverlayVariableGauge", "COverlayVariableSwitch", "COverlayVariableTexture", "COverlayVariableSplineProgress",
    "CFullFrontEndOverlay", "CFullFrontEndBubbleParticle", "CPropWindmill", "CPropSprintBlock",
    "CPropBlowableObject", "CPropIntersectingObject", "CPropAnimHazard", "CPropNetCopterAnimHazard",
    "CPropTripAnimHazard", "CPropEffectHazard", "CPropPylonEffectHazard", "CWakeyShakeyTower",
    "CPropPowerGenerator", "CPropScrapJunkPiece", "CPropGiantSnivvetCollisionCylinder", "CPropLeafPile",
    "CFxAsteroidsShield", "COverlayVariableHUDString", "CPropSneakyDumrel", "COverlayDrivingStartCountdown",
    "COverlayVariableZPickup", "COverlayDrivingGeneralMessage", "CTrainStopersCharacter", "CPropWaftingFan",
    "CAnimatedTextureOverlay", "CPulsingStringOverlay", "CPropRoofTopBreakableWindow", "COverlayInfoText",
    "COverlayVariableInfo", "COverlaySubtitleScrolling", "COverlayColonAlignedTimer", "CRefPointFlyingReticule",
    // engine node factories (6)
    "CFWorldNodeAdvanced", "CFWorldNodeSpriteBatches", "CFWorldNodeCellArray", "CFWorldNodeAudioStreamEmitter",
    "CFWorldNodePlayer1stPerson", "CFWorldNodePlayer3rdPerson",
    // entity classes (102)
    "CustomRenderStateBlock", "SimBody", "SimItem", "PropRenderStateBlock", "SimSystemBuoyancyCone",
    "SimSystemBuoyancyMesh", "SimSystemBuoyancyCylinder", "SimSystemBuoyancySphere", "SimSystemBuoyancy",
    "SimSystemBuoyancyCapsule", "DefaultOrlixPlayer3rdPerson", "SimBodyCylinder", "SimBodyCone", "SimBodyAnimMesh",
    "SimSystemBuoyancyPlane", "BaseRenderStateBlock", "SkyboxRenderStateBlock", "SimBodyCapsule",
    "OverlayRenderStateBlock", "SpriteBatchRenderStateBlock", "DefaultOrlixPlayer1stPerson",
    "Prop Pickup Velder Costume", "Character", "Wakey Shakey Tower", "Variable DualString Overlay", "Sprint Block",
    "Variable Texture Overlay", "Blowable Object", "Sneaky Dumrel Character", "Speech Manager Header",
    "Particle Emitter Overlay", "Driving Countdown Overlay", "Reactive Objects Manager", "Normal Sector",
    "Overlay Paging Text", "Space Satellite Lazer Effect", "Variable Z Pickup HUD Overlay",
    "Net Copters Anim Hazard", "Controller Help Overlay Ref", "Trip Anim Hazard", "RoofTop Breakable Window",
    "Flying Enemy", "Interactive Bounce Button", "Dynamic Collision Node", "Variable Switch Overlay",
    "Root Collision Node", "Asteroid Character", "Revolution Control Help Overlay Set",
    "Asteroids Turret Lazer Effect", "Speech Manager", "Interactive Bounce Peg", "Bouncy Lift Platform",
    "Interactive Object", "Limited Collision Node", "Pylon Hazard", "Static Collision Node",
    "Shadow Decal System RSB", "Info Text Overlay", "Animated Texture Overlay", "Platform Enemy", "Effect Hazard",
    "Halftone Effect Level 2", "Halftone Effect Level 1", "Reactive Object Boss Flasher",
    "Standard Conversation Speakers Header", "Enemy Attachment", "Variable Colon Aligned Timer",
    "FullFrontEndOverlay", "Prop Regen Fuel Pickup", "Wafting Fan", "Giant Snivvet Enemy",
    "Asteroids Shield Effect", "Variable Info Overlay", "Revolution Shader Texture Bump Map Header",
    "Ref Point Flying Reticule", "Driving General Message Overlay Set", "Player Projectile Halo Effect",
    "Leaf Pile", "Prop Giant Health Pickup", "Windmill", "Anim Hazard", "Slowdown Lift Platform",
    "Variable Giant Progress", "Platform", "Platform Manager", "Block Object", "Train Stopers Character",
    "Giant Snivvet Collision Cylinder", "Prop Fuel Pickup", "FennBand Instrument", "HotOrCold Manager",
    "BubbleParticleSystem", "Intersecting Prop", "Alpha Threshold Texture Overlay", "Reactive Object Header",
    "Variable String HUD Overlay", "Tall Enemy", "Pulsing String Overlay", "Variable Gauge Overlay",
    "Scrap Junk Piece", "Prop Giant Health Pickup Spawnable", "Power Generator",
    // actions (111)
    "SetRoomSectors", "Env Map Shimmer", "SetFlightBorders", "BreakRoofTopWindow", "FireProjectileAtTarget",
    "EnableBounceButton", "DrivingSetOpponentSpline", "HitComboCheck", "PushOneShotCamera",
    "StopRoofTopBoosAttackSequence", "LockMotionControlledObject", "SetBossVerticalAlignment",
    "SetSplineTubeEffectAlpha", "faSetAudioStreamEmitterVolume", "SpawnPSDSetPickups", "ShowFlightMessage",
    "DrivingSetOpponentSpeed", "Show Platform", "Env Map Colour Fade", "StartRoofTopBossShakeAttack",
    "AnimEvent_StartPooledEffect", "faLoadWorld", "ReverseSplinePlatformDirection",
    "CreateAndActorAttachCurrentProjectile", "faPlayAnim", "StartRoofTopBossRoarAttack", "SetHotColdNodeToTrack",
    "Set2_5DCameraOffsets", "TeleportSplinePlatformToSpline", "LockObjectMover", "Sky Dome Set Ambient Colour",
    "Unfreeze Anim Tremble", "SetFlightDirection", "EnableCatchup", "ClearAllFlightMessages", "DumrelJumpEnd",
    "DropOilSlick", "faSetGearboxTorque", "SetSplinePlatformSplineSpeed", "EnableShooting", "faSetMaterialFriction",
    "ReactivateInteractiveObject", "Make Hazardous", "ChangeCameraAccuracy", "EnableHitComboDamage",
    "Screen Blur Set Scale", "LaunchActorAttachedProjectile", "FreezeSplineTravel", "SetupEnemyWave",
    "NPC Interaction", "EnableEnemyAttack", "TeleportSplinePlatformToKnot", "SetSplineTubeEffectTexture",
    "SpeedupPlayer", "faEnableJoint", "SetTargetFlightSpeed", "SetCameraTrackingState", "ShowGameInfoText",
    "ActivateBounceButton", "ArmouredShieldSlam", "Lightning Sky Set Intervals", "Env Map Colour Flash",
    "TeleportPlayerToSpline", "SetRailCameraOrientationSpeed", "Move Light Shaft",
    "AnimEvent_SwitchOnEffectRecursive", "Set Prop Texture Animation", "CreateAndActorAttachProjectile",
    "Start Simple Conversation", "HoldDumrel", "DrivingEndRace", "CanEarlyOutCombo", "faCloseWorld", "FootDown",
    "SwitchHeadlight", "DestroyActorAttachedProjectile", "AnimEvent_SwitchOffStunnedEffect", "SetEnemyNavmesh",
    "AnimEvent_EmitParticles", "SetSplinePlatformSplineTime", "ExplodeTetheredEnemy", "ReSpawnGroup",
    "SetCatchupToPlayer", "faSetViewportArea", "Set2_5DSkid", "FireProjectileAtPlayer", "ZeroCarVelocity",
    "StartPlayerLaser", "Fire Projectile", "SetNextSpline", "EnableDumrel", "StartRoofTopBossLaserAttack",
    "StartRoofTopBossThrowAttack", "StartHotColdTracking", "HoldCharacter", "faSetSystemControllerPower",
    "Screen Blur Set Alpha", "SetGiantSnivvetAnimationScale", "ResetPlatform", "Set2_5DCameraDistance",
    "ActivateTurret", "SetRailCameraSplineSpeed", "ContinueVectorPlatformMovement", "faSetDefaultAnim",
    "StartBoingEffect", "InflateBurstingEnemy", "FireProjectileForwards", "faCreateNode", "DropSmokeScreen",
    "EnableShockwave", "HitPlayer",
};

struct WorldTokens {
  std::set<uint32_t> crcs;     // bkStringCRC of every bare token and string
  std::set<uint32_t> lwrCrcs;  // bkStringLwrCRC of the same
  std::set<uint32_t> words;    // every "0x…" value
  std::set<std::pair<int32_t, int32_t>> keywordCells;  // type and subtype of every node keyword
  int scripts = 0;
};

void readScript(const std::string& bytes, WorldTokens& into) {
  CFWorldFileParser parser;
  parser.fBeginScript(bytes.data(), bytes.size());
  char token[256];
  while (!parser.fAtEnd()) {
    parser.fGetNextToken(token, sizeof token);
    into.crcs.insert(bkStringCRC(token, 0));
    into.lwrCrcs.insert(bkStringLwrCRC(token, 0));
    if (const TFNodeTypeInfo* info = fFindNodeType(bkStringLwrCRC(token, 0)))
      into.keywordCells.insert({info->type, info->subType});
    if (token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
      into.words.insert(static_cast<uint32_t>(std::strtoul(token, nullptr, 16)));
  }
  ++into.scripts;
}

WorldTokens readDiscWorlds() {
  WorldTokens tokens;
  for (const auto& e : fs::directory_iterator(fs::path(TESS_SOURCE_DIR) / "data/demo/packages/world")) {
    if (e.path().extension() != ".txt") continue;
    std::ifstream in(e.path(), std::ios::binary);
    readScript({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, tokens);
  }
  return tokens;
}

struct Entry {
  std::string table;
  std::string name;
};

}  // namespace

TEST(WorldCensus, EveryClassAndVerbIsUsedByAWorldOfTheDisc) {
  bkInitCRCTable();
  fInitNodeTypeInfo();
  StartNodeSubsystems();
  const WorldTokens used = readDiscWorlds();
  ASSERT_GT(used.scripts, 80);

  // Node classes: named, made by a named entity class, or created by a verb's class value.
  std::set<uint32_t> nodeClassesUsed(used.crcs.begin(), used.crcs.end());
  nodeClassesUsed.insert(used.words.begin(), used.words.end());
  const TFEntityClassTable& classes = fGameEntityClassTable();
  for (int id = 1; id < classes.count; ++id) {
    const TFEntityClassDescriptor* d = classes.factories[id];
    if (d->nodeClassCrc && (used.lwrCrcs.count(d->nameCrc) || used.words.count(d->nameCrc)))
      nodeClassesUsed.insert(d->nodeClassCrc);
  }

  std::vector<Entry> unused;
  for (const TGameNodeFactory& row : gNodeFactories)
    if (!nodeClassesUsed.count(bkStringCRC(row.className, 0))) unused.push_back({"node factory", row.className});
  for (int i = 0; i < fNoofEngineNodeFactories(); ++i) {
    const TFEngineNodeFactory& row = fEngineNodeFactory(i);
    const bool byKeyword = row.slot && used.keywordCells.count({row.type, row.subType});
    if (!byKeyword && !nodeClassesUsed.count(bkStringCRC(row.className, 0)))
      unused.push_back({"engine node factory", row.className});
  }
  // A reserved class has no name a script could write.
  for (int id = 1; id < classes.count; ++id) {
    const TFEntityClassDescriptor* d = classes.factories[id];
    if (d->id != id || d->nameCrc == 0) continue;
    if (!used.lwrCrcs.count(d->nameCrc) && !used.words.count(d->nameCrc)) unused.push_back({"entity class", d->name});
  }
  const struct {
    const char* table;
    const TFSimpleVerbTable& verbs;
  } verbTables[] = {{"condition", fGameFunctionTable()}, {"action", fGameActionTable()}};
  for (const auto& t : verbTables)
    for (uint32_t r = 1; r < t.verbs.count; ++r)
      if (!used.words.count(t.verbs.rows[r].key)) unused.push_back({t.table, t.verbs.rows[r].name});

  std::string report, failures;
  std::set<std::string> unusedNames;
  for (const Entry& e : unused) {
    unusedNames.insert(e.name);
    report += "  " + e.table + " " + e.name + "\n";
    if (!kExceptions.count(e.name) && !kNotYetPlaced.count(e.name)) failures += " " + e.name;
  }
  std::printf("Entries no world of the disc uses: %zu (%zu by design, %zu not yet placed)\n%s", unused.size(),
              kExceptions.size(), kNotYetPlaced.size(), report.c_str());
  EXPECT_TRUE(failures.empty()) << "used by no world:" << failures;
  std::string stale;
  for (const std::set<std::string>* list : {&kExceptions, &kNotYetPlaced})
    for (const std::string& name : *list)
      if (!unusedNames.count(name)) stale += " " + name;
  EXPECT_TRUE(stale.empty()) << "used by a world now, or no entry of the tables; take off the list:" << stale;
}
