/*
 * Keeps the table of world-node class names and, beside it, the factories that built classes hand
 * in. gSetNodeFactory fills the second table by name; gRegisterNodeFactories then walks both in
 * step and gives the engine the built factory where there is one, a logging placeholder otherwise.
 * Lookups by name scan the list, lookups by CRC go through a hash table, and both end in the same
 * row number. A factory set after the registration changes what the lookups return but does not
 * reach the engine unless the registration is run again.
 */
#include "game/core/gNodeFactories.h"

#include <cstring>
#include <utility>

#include "kernel/crc.h"
#include "kernel/debug.h"

namespace node_factory_detail {
// Reached only while the CRC table is built at compile time, where it stops the build.
void repeatedNameCrc();
}  // namespace node_factory_detail

namespace {

// A name's position is its row number, its index into sBuilt and its place in the order of
// registration. GAME_NODE_FACTORIES has to change with the list: a name too many does not compile,
// and one too few would leave a null entry at the end, which strcmp cannot take.
constexpr const char* kNames[GAME_NODE_FACTORIES] = {
    "CPropBase", "CPropGameObject", "CPropObjectMover", "CPropMotionControlledObject",
    "CPropCharacter", "CPropMainCharacter", "CPropAsteroidCharacter", "CPropPlatformEnemy",
    "CPropPatrollingEnemy", "CPropTetheredEnemy", "CPropRammingEnemy", "CPropSpittingEnemy",
    "CPropArmouredEnemy", "CPropEnemyAttachment", "CPropFlyingHoverEnemy", "CPropFlyingSplineEnemy",
    "CCameraBaseNode", "CChaseCameraNode", "CSplineCamera", "CDrivingCameraNode",
    "CPropInteractiveObject", "CPropInteractiveBounceButton", "CPropInteractiveBouncePeg", "CPropInteractiveButton",
    "CPropPlatform", "CPropSplinePlatform", "CPropRotatingPlatform", "CPropLiftPlatform",
    "CPropSlowdownLiftPlatform", "CPropBouncyLiftPlatform", "CTriggerBoxBase", "CTriggerBoxCheckpoint",
    "CTriggerBoxDeathbox", "CTriggerBoxOperator", "CPropScenic", "CRefPointSpawn",
    "CPropProjectile", "CPropBlock", "CPropPickup", "CSplineManager",
    "CRefPointSplineTrigger", "CPropDrivingSpeedupPad", "CFxHalftone", "CPropGiantSnivvetBoss",
    "COverlayVariableSet", "COverlayVariableSlider", "COverlayVariableString", "COverlayVariableDualString",
    "COverlayVariableGauge", "COverlayVariableSwitch", "COverlayVariableTexture", "COverlayTargetPointer",
    "COverlayFloatingText", "COverlayVariableSplineProgress", "CFxTintVolume", "CFxSphereTintVolume",
    "CSpriteManager", "CRefPointSprite", "CRefPointSpritePickup", "CRefPointCutsceneActor",
    "CCutsceneCameraNode", "CPauseOverlayMenu", "CPropFrontEndMenuBubble", "CGroupFrontEndMenu",
    "CFullFrontEndOverlay", "COverlayFrontEndBubbleLabel", "CFullFrontEndBubbleParticle", "CPropCrumblingPlatform",
    "CFxOldFilm", "CPropReactiveObject", "CPropSeeSawPlatform", "CPropTemporaryPlatform",
    "CPropBurstingEnemy", "CFxStarField", "CFxLazer", "CFxProjectileTrail",
    "CRefPointGrappleTarget", "CPropSplineDumrelNPC", "CFxHalo", "CAdvancedGroup",
    "CPropSkyDome", "CPropInteractiveSpawnButton", "CFxHotRodSmoke", "CPropWindmill",
    "CPropSprintBlock", "CPropCannon", "CPropBlowableObject", "CCamera2_5DNode",
    "CFxGooSurface", "CCoverAreaSpriteEffect", "CCoverAreaActorEffect", "CMiniGameBase",
    "CMiniGame_BusinessOwnership", "CMiniGame_WorldMiniGame", "CPropLandscape", "CQLDefaultParticleSystem",
    "CQLDefaultActorParticleSystem", "CPropDestructionObject", "CPropIntersectingObject", "CPropSmartDoor",
    "CPropDrivingOpponent", "CFxExplosion", "CSmartDoorHelper", "CDecalSystemAdvanced",
    "CFxScorch", "CFleeingCrowdManager", "CFleeingCrowdWaypoint", "CPropHazard",
    "CPropAnimHazard", "CPropNetCopterAnimHazard", "CPropTripAnimHazard", "CPropEffectHazard",
    "CPropPylonEffectHazard", "CFxSplineTube", "CPropFoliage", "CMiniGameOverlaySet",
    "CAsteroidsController", "CAsteroidsTurret", "CWakeyShakeyTower", "CFxParticleArea",
    "CFxSpeedStreakArea", "CFxElectric", "CFxJacobsLadder", "CPropPowerGenerator",
    "CFxShockwave", "CFxPlume", "CScrapScrambleController", "CFxDrip",
    "CFxWindCone", "CFxSplineParticleSystem", "CRefPointElectricConductor", "CPropScrapJunkPiece",
    "CPropBobbingObject", "CPropGiantSnivvetHelicopter", "CPropGiantSnivvetVehicleEnemy", "CSneakySneakyController",
    "CDecalSystemVeryAdvanced", "CTextEffect", "CFxGloopStream", "CPropGiantSnivvetCollisionCylinder",
    "CFallingLeaves", "CFxDangerousParticle", "CTransitionCameraNode", "CLANCameraNode",
    "CRailCameraNode", "CFxSkidMarks", "CPropLeafPile", "CSuperNovaEffect",
    "CGlowEffect", "CHeatHazeParticleEffect", "CTriggerBoxCameraHint", "CFxAsteroidsShield",
    "CTeleportEffect", "CFxLightShaft", "CFxTwister", "CFxTargetPoint",
    "CFxTargetPointList", "CEffectPoolManager", "CLightningSkyEffect", "CPropSleepySeed",
    "CPropLevelObjectivePickup", "COverlayVariableHUDString", "COverlayVariableCounter", "CPropSneakyDumrel",
    "CFireEffect", "CPropHitCharger", "CPropRoofTopSnivvet", "CConversation",
    "CPropMotionVectorPlatform", "CPropRoofTopProjectile", "COverlayDrivingStartCountdown", "CRefPointObjectiveSpritePickup",
    "COverlayVariableZPickup", "COverlayDrivingGeneralMessage", "CPropRoofTopShadow", "CPropNPCExtra",
    "CPropRoofTopSatellite", "CTrainStopersTrain", "CTrainStopersController", "CTrainStopersCharacter",
    "CTrainStopersCharacter_DreadedBurlow", "CTrainStopersCharacter_VelderBurlow", "COverlayCharacterEntry", "CScreenBlur",
    "CPropRoofTopShrinkRay", "CPropWaftingFan", "CTextureOverlayAlphaThreshold", "CPropLockedFrontEndMenuBubble",
    "CAnimatedTextureOverlay", "CPulsingStringOverlay", "CPulsingOverlay", "CCloudParticleEffect",
    "CTurretGroup", "CPropTurret", "CGameCreditsOverlay", "CSwipeEffect",
    "CPropMeleeEnemyArmour", "CPropInteractiveSavePoint", "CFlashEffect", "CChainEffect",
    "CCharacterSelectionController", "CPropSelectableCharacter", "CPropRoofTopBreakableWindow", "COverlayInfoText",
    "COverlayVariableInfo", "CRefPointShopConceptViewer", "COverlaySubtitleScrolling", "COverlayColonAlignedTimer",
    "COverlayPauseMenuTextureBox", "CRefPointDPDReticule", "CWakeyShakeyControllerRevolution", "CPropBandCharacter",
    "CBandCamera", "CPropBandInstrumentDrums", "CPropBandInstrumentMaracas", "CPropBandInstrumentSynth",
    "CPropBandInstrumentTrombone", "CPropBandInstrumentHarp", "CPropBandInstrumentHarmonica", "CPropBandInstrumentWhistle",
    "CPropBandInstrumentGuitar", "CBandSelectionOverlaySet", "CBandInstrumentOverlaySetGuitar", "CBandInstrumentOverlaySetHarp",
    "CBandInstrumentOverlaySetTrombone", "CBandInstrumentOverlaySetWhistle", "CBandInstrumentOverlaySetHarmonica", "CBandInstrumentOverlaySetMaracas",
    "CBandInstrumentOverlaySetDrums", "CBandInstrumentOverlaySetSynth", "CBandStringOverlay", "CPropBandMeshOverlay",
    "CBandSynthLEDLightOverlay", "CBandReticuleOverlay", "CRefBandFlower", "CRefPointFlyingReticule",
};

// One instantiation for each row, because a factory takes no arguments and could not otherwise
// tell which class was asked for. The one for row 0 logs "NodeFactory_CPropBase: class not built".
template <int Row>
CFWorldNode* notBuilt() {
  bkPrintf("NodeFactory_%s: class not built\n", kNames[Row]);
  return nullptr;
}

// Expands the sequence 0 to GAME_NODE_FACTORIES - 1 into one name and placeholder pair for each
// row, so the two cannot drift apart when the list changes.
template <int... Rows>
constexpr auto rows(std::integer_sequence<int, Rows...>) {
  return std::array<TGameNodeFactory, GAME_NODE_FACTORIES>{
      TGameNodeFactory{kNames[Rows], notBuilt<Rows>}...};
}

// The factories of the built classes, by row.
TFNodeFactory sBuilt[GAME_NODE_FACTORIES] = {};

// Exact, case-sensitive scan of up to 236 names, too slow for the per-frame queries that go
// through rowOfCrc. className must not be null, since strcmp reads it.
int rowOf(const char* className) {
  for (int row = 0; row < GAME_NODE_FACTORIES; ++row)
    if (std::strcmp(kNames[row], className) == 0) return row;
  return -1;
}

// The rows keyed by bkStringCRC of their names, open addressing: the kind tests of props ask per node per frame.
constexpr uint32_t kCrcSlots = 1024;
// Masking stands in for a modulo only with a power of two. Keeping at least half the slots empty
// (236 rows in 1024 leave 788) makes probe runs short and guarantees the empty slot that ends a
// failed search.
static_assert((kCrcSlots & (kCrcSlots - 1)) == 0 && kCrcSlots >= 2 * GAME_NODE_FACTORIES);

// The whole CRC is stored because the slot index stands for its low 10 bits at most, and for an
// entry pushed on by a collision not even for those.
struct TCrcSlot {
  uint32_t crc;
  int16_t row;  // -1: empty
};

// Puts each row at the slot given by the low bits of its CRC or, if that is taken, at the next
// free one, wrapping from 1023 to 0. Rows are not removed, so a search may stop at the first empty
// slot.
constexpr std::array<TCrcSlot, kCrcSlots> buildCrcSlots() {
  std::array<TCrcSlot, kCrcSlots> slots{};
  // Value-initialised slots would have row 0 and so look taken, and the probe below would never
  // find a free one.
  for (TCrcSlot& slot : slots) slot = {0u, -1};
  for (int row = 0; row < GAME_NODE_FACTORIES; ++row) {
    const uint32_t crc = bkConstStringCRC(kNames[row]);
    uint32_t i = crc & (kCrcSlots - 1);
    // Equal CRCs start at the same slot, so a clash is bound to be met before a free slot is. That
    // is what lets rowOfCrc tell the listed names apart without comparing strings.
    for (; slots[i].row >= 0; i = (i + 1) & (kCrcSlots - 1))
      if (slots[i].crc == crc) node_factory_detail::repeatedNameCrc();
    slots[i] = {crc, static_cast<int16_t>(row)};
  }
  return slots;
}

// Being constexpr, the table is there before any start-up code runs, and the check for repeated
// CRCs cannot slip to run time.
constexpr std::array<TCrcSlot, kCrcSlots> kCrcRows = buildCrcSlots();

int rowOfCrc(uint32_t classNameCrc) {
  // The probe order must match buildCrcSlots: a CRC whose low bits are 0x3FF starts at slot 1023
  // and goes on at slot 0. The loop ends only at a match or an empty slot.
  for (uint32_t i = classNameCrc & (kCrcSlots - 1);; i = (i + 1) & (kCrcSlots - 1)) {
    const TCrcSlot& slot = kCrcRows[i];
    // An empty slot's row is -1, so one return serves hit and miss alike. A query for CRC 0 that
    // meets an empty slot, whose crc is also 0, still gets -1.
    if (slot.row < 0 || slot.crc == classNameCrc) return slot.row;
  }
}

}  // namespace

// Holds the placeholders for all rows, even those of built classes, whose factories are in sBuilt
// alone.
const std::array<TGameNodeFactory, GAME_NODE_FACTORIES> gNodeFactories =
    rows(std::make_integer_sequence<int, GAME_NODE_FACTORIES>());

// A later call for the same name replaces the earlier factory, and a null factory brings the row
// back to its placeholder.
int gSetNodeFactory(const char* className, TFNodeFactory factory) {
  const int row = rowOf(className);
  if (row < 0) return 0;
  sBuilt[row] = factory;
  return 1;
}

// Null has two meanings that the caller cannot tell apart here: the name is in no row, or its
// class is not built.
TFNodeFactory gBuiltNodeFactory(const char* className) {
  const int row = rowOf(className);
  return row < 0 ? nullptr : sBuilt[row];
}

TFNodeFactory gBuiltNodeFactoryByCrc(uint32_t classNameCrc) {
  const int row = rowOfCrc(classNameCrc);
  return row < 0 ? nullptr : sBuilt[row];
}

void gRegisterNodeFactories() {
  for (size_t i = 0; i < gNodeFactories.size(); ++i) {
    const TGameNodeFactory& row = gNodeFactories[i];
    // An entry of sBuilt that was not set is null, so the choice here keeps null factories out of
    // the engine's registry.
    frRegisterNodeFactory(row.className, sBuilt[i] ? sBuilt[i] : row.factory);
  }
}
