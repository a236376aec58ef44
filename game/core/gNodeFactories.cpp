#include "game/core/gNodeFactories.h"

#include <cstring>
#include <utility>

#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {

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

// Row 43's scripts name it by the CRC of the class's former name.
constexpr int kHalftoneRow = 42;
constexpr uint32_t kHalftoneScriptCrc = 0xE9FACFCDu;

template <int Row>
CFWorldNode* notBuilt() {
  bkPrintf("NodeFactory_%s: class not built\n", kNames[Row]);
  return nullptr;
}

template <int... Rows>
constexpr auto rows(std::integer_sequence<int, Rows...>) {
  return std::array<TGameNodeFactory, GAME_NODE_FACTORIES>{
      TGameNodeFactory{kNames[Rows], Rows == kHalftoneRow ? kHalftoneScriptCrc : 0u, notBuilt<Rows>}...};
}

}  // namespace

const std::array<TGameNodeFactory, GAME_NODE_FACTORIES> gNodeFactories =
    rows(std::make_integer_sequence<int, GAME_NODE_FACTORIES>());

namespace {
TFNodeFactory s_apfnBuilt[GAME_NODE_FACTORIES] = {};
}  // namespace

int gBuildNodeFactory(const char* className, TFNodeFactory factory) {
  for (int row = 0; row < GAME_NODE_FACTORIES; ++row) {
    if (std::strcmp(gNodeFactories[size_t(row)].className, className) != 0) continue;
    s_apfnBuilt[row] = factory;
    return 1;
  }
  bkPrintf("gBuildNodeFactory: ERROR - no row for class %s\n", className);
  return 0;
}

TFNodeFactory gRowNodeFactory(int row) {
  if (row < 0 || row >= GAME_NODE_FACTORIES) return nullptr;
  return s_apfnBuilt[row] ? s_apfnBuilt[row] : gNodeFactories[size_t(row)].factory;
}

void gRegisterNodeFactories() {
  for (int i = 0; i < GAME_NODE_FACTORIES; ++i) {
    const TGameNodeFactory& row = gNodeFactories[size_t(i)];
    if (row.classNameCrc)
      frRegisterNodeFactoryCrc(row.classNameCrc, gRowNodeFactory(i));
    else
      frRegisterNodeFactory(row.className, gRowNodeFactory(i));
  }
}
