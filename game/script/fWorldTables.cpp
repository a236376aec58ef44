/*
 * Builds the game's entity class table and its condition and action tables at compile time, then
 * hands them to the engine runtime. Class descriptors from the headers are placed by id over a
 * full set of placeholders, and the result is turned into factories and a name hash. The verb
 * tables are joined from the row lists of the script headers, once for the game alone and once
 * with the demo's rows added. fInitGameWorldRuntime picks one pair of verb tables and registers
 * everything; the class table is the same in both cases.
 */
#include "game/script/fWorldTables.h"

#include "demo/DemoWorldClasses.h"
#include "game/core/CStringTableManager.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/entityclasses/effects/CECExplosionEffect.h"
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "game/entityclasses/effects/CECGlowEffect.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/effects/CECLazerEffectClasses.h"
#include "game/entityclasses/effects/CECSuperNovaEffect.h"
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "game/entityclasses/effects/CECParticleAreaEffect.h"
#include "game/entityclasses/effects/CECRevolutionGraphicalEffectClasses.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "game/entityclasses/effects/CECWindConeEffect.h"
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "game/entityclasses/engine/CECCollisionNodeClasses.h"
#include "game/entityclasses/engine/CECRoomBase.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/entityclasses/frontend/CECShopCreditsClasses.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/managers/CECAsteroidsClasses.h"
#include "game/entityclasses/managers/CECConversationClasses.h"
#include "game/entityclasses/managers/CECEffectPoolClasses.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/managers/CECReactiveObjectClasses.h"
#include "game/entityclasses/managers/CECScrapScrambleClasses.h"
#include "game/entityclasses/managers/CECSneakySneakyManager.h"
#include "game/entityclasses/managers/CECWakeyShakeyClasses.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "game/entityclasses/overlays/CECReticuleClasses.h"
#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/entityclasses/props/CECBobbingObjectClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "game/entityclasses/props/CECEnemyAttachment.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/entityclasses/props/CECMinigamePropClasses.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/entityclasses/props/CECTurretClasses.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/entityclasses/renderstates/CECRenderStateBlocks.h"
#include "game/entityclasses/sectors/CECNormalSector.h"
#include "game/entityclasses/sectors/CECPauseMenuSector.h"
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/actions/fAnimationActionVerbs.h"
#include "game/script/actions/fAudioActionVerbs.h"
#include "game/script/actions/fPropActionVerbs.h"
#include "game/script/actions/fBossActionVerbs.h"
#include "game/script/actions/fCutsceneActionVerbs.h"
#include "game/script/actions/fGiantBossActionVerbs.h"
#include "game/script/actions/fGiantFormActionVerbs.h"
#include "game/script/actions/fNodeAnimationActionVerbs.h"
#include "game/script/actions/fNPCActionVerbs.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "game/script/actions/fEnemyActionVerbs.h"
#include "game/script/actions/fEnemyAttackVerbs.h"
#include "game/script/actions/fPlayerActionVerbs.h"
#include "game/script/fDoorVerbs.h"
#include "game/script/fEffectVerbs.h"
#include "game/script/fPickupVerbs.h"
#include "game/script/fDrivingVerbs.h"
#include "game/script/fPlayerVerbs.h"
#include "game/script/fFootstepVerbs.h"
#include "game/script/actions/fFlightActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "kernel/debug.h"
#include "nodes/CECDefaultEmitterClasses.h"
#include "nodes/CECDefaultOrlixCameraClasses.h"
#include "nodes/CECDefaultOrlixSecurityCamera.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CECParticleSystemClasses.h"
#include "nodes/CECPieChartOverlay.h"
#include "nodes/CECSHLightSourceClasses.h"
#include "nodes/CECSimpleEffectClasses.h"
#include "nodes/CECStringOverlayClasses.h"
#include "nodes/CECWorldNodeTextHolderRefPoint.h"
#include "nodes/fStandardNodeVerbs.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/CECSimBody.h"
#include "simulation/nodes/CECSimSystem.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fEngineVerbs.h"

namespace {
// Ids are places in the table: the ids of classes not built yet hold reserved classes without values, each
// named "Reserved class N" and kept out of the name hash.
constexpr const TFEntityClassDescriptor* kBuilt[] = {
    &fEntityClassNULLDescriptor, &fSimBodyBoxDescriptor, &fSimBodyDescriptor, &fSimItemDescriptor,
    &fSimSystemBuoyancyBoxDescriptor, &fSimSystemRagDollDescriptor, &fSimSystemBuoyancyConeDescriptor,
    &fSimSystemBuoyancyMeshDescriptor, &fSimSystemDescriptor, &fSimSystemBuoyancyCylinderDescriptor,
    &fSimSystemBuoyancySphereDescriptor, &fSimSystemBuoyancyDescriptor, &fSimSystemBuoyancyCapsuleDescriptor,
    &fDefaultOrlixPlayer3rdPersonDescriptor, &fSimBodyCylinderDescriptor, &fSimBodyPlaneDescriptor,
    &fSimBodyConeDescriptor, &fSimBodyAnimMeshDescriptor, &fSimBodyMeshDescriptor, &fSimBodySphereDescriptor,
    &fSimSystemBuoyancyPlaneDescriptor, &fVuzuRollerBallDescriptor, &fSimBodyCapsuleDescriptor,
    &fDefaultOrlixPlayer1stPersonDescriptor, &fNormalSectorDescriptor, &fWorldSectorDescriptor,
    &fWorldNodeTextHolderRefPointDescriptor, &fDefaultSingleTrailEffectDescriptor,
    &fDefaultSingleElectricityEffectDescriptor, &fDefaultSparkEffectDescriptor, &fDefaultParticleSystemDescriptor,
    &fBaseRenderStateBlockDescriptor, &fPropRenderStateBlockDescriptor, &fSkyboxRenderStateBlockDescriptor,
    &fEffectRenderStateBlockDescriptor, &fSpriteBatchRenderStateBlockDescriptor,
    &fOverlayRenderStateBlockDescriptor, &fShadowDecalSystemRSBDescriptor, &fCustomRenderStateBlockDescriptor,
    &fDefaultOrlixSecurityCameraDescriptor, &fDefaultOrlixFollowCameraDescriptor,
    &fDefaultOrlixTrackingCameraDescriptor,
    &fDefaultSoundEmitterDescriptor, &fDefaultAudioStreamEmitterDescriptor, &fSoundSectorDescriptor,
    &fDefaultSHLightSourceIrradianceMapDescriptor, &fDefaultSHLightSourceIrradianceVolumeDescriptor,
    &fDefaultSHLightSourceSphericalFunctionDescriptor, &fDefaultSHLightSourceSkyModelDescriptor,
    &fDefaultSHLightSourceEnvironmentMapDescriptor,
    &fDefaultTrailParticleSystemDescriptor, &fDefaultActorParticleSystemDescriptor,
    &fPieChartOverlayDescriptor,
    &fCircularStringOverlayDescriptor, &fScrollingStringOverlayDescriptor,
    &fPropBaseDescriptor, &fGameObjectDescriptor,
    &fScenicDescriptor, &fLandscapeDescriptor, &fFoliageDescriptor, &fSkyDomeDescriptor,
    &fDynamicCollisionNodeDescriptor, &fRootCollisionNodeDescriptor, &fLimitedCollisionNodeDescriptor,
    &fStaticCollisionNodeDescriptor, &fRoomBaseDescriptor,
    &fVariableOverlaySetDescriptor, &fVariableGaugeOverlayDescriptor, &fVariableSliderOverlayDescriptor,
    &fVariableSwitchOverlayDescriptor, &fVariableTextureOverlayDescriptor, &fVariableCounterOverlayDescriptor,
    &fVariableGiantProgressDescriptor, &fVariableStringOverlayDescriptor, &fVariableDualStringOverlayDescriptor,
    &fVariableStringHUDOverlayDescriptor, &fVariableZPickupHUDOverlayDescriptor, &fVariableInfoOverlayDescriptor,
    &fVariableColonAlignedTimerDescriptor,
    &fTargetPointerOverlayDescriptor, &fFloatingTextOverlayDescriptor, &fDrivingCountdownOverlayDescriptor,
    &fDrivingGeneralMessageOverlaySetDescriptor, &fAlphaThresholdTextureOverlayDescriptor,
    &fAnimatedTextureOverlayDescriptor, &fParticleEmitterOverlayDescriptor, &fHotOrColdManagerDescriptor,
    &fPulsingOverlayDescriptor, &fPulsingStringOverlayDescriptor, &fInfoTextOverlayDescriptor,
    &fOverlayPagingTextDescriptor, &fRevolutionControlHelpOverlaySetDescriptor,
    &fRefPointDPDReticuleDescriptor, &fRefPointFlyingReticuleDescriptor, &fBandReticuleOverlayDescriptor,
    &fCameraBaseDescriptor, &fChaseCameraDescriptor, &fDrivingCameraDescriptor, &fSplineCameraDescriptor,
    &fCutsceneCameraDescriptor, &fCamera2_5DDescriptor, &fTransitionCameraDescriptor, &fLANCameraDescriptor,
    &fRailCameraDescriptor, &fBandCameraDescriptor,
    &fPauseMenuTextureBoxDescriptor, &fPauseMenuScreenSectorDescriptor, &fCharacterEntryOverlaySetDescriptor,
    &fPauseMenuGroupDescriptor, &f321GoOverlayDescriptor, &fControllerHelpOverlayRefDescriptor,
    &fAsteroidsControllerDescriptor, &fAsteroidsControllerHeaderDescriptor, &fAsteroidItemDataDescriptor,
    &fWakeyShakeyManagerRevolutionDescriptor, &fWakeyShakeyControllerHeaderRevolutionDescriptor,
    &fWakeyShakeyManagerDescriptor, &fWakeyShakeyControllerHeaderDescriptor, &fScrapScrambleManagerDescriptor,
    &fScrapScrambleJunkHeaderDescriptor, &fSneakySneakyManagerDescriptor,
    &fCharacterDescriptor, &fMainCharacterDescriptor,
    &fRoofTopManagerDescriptor, &fFootStepSoundHeaderDescriptor, &fBumpMapHeaderDescriptor,
    &fTransitionSectorDescriptor, &fShowcaseTransitionSectorDescriptor, &fCreditsWorldSectorDescriptor,
    &fL7TransitionSectorDescriptor, &fL4TransitionSectorDescriptor, &fL3TransitionSectorDescriptor,
    &fL8TransitionSectorDescriptor,
    &fConversationDescriptor, &fConversationSpeakersHeaderDescriptor,
    &fStandardConversationSpeakersHeaderDescriptor, &fConversationOverrideDescriptor,
    &fConversationOverrideHeaderDescriptor, &fSpeechManagerDescriptor, &fSpeechManagerHeaderDescriptor,
    &fEffectPoolManagerDescriptor, &fEffectPoolManagerHeaderDescriptor, &fReactiveObjectHeaderDescriptor,
    &fReactiveObjectsManagerDescriptor, &fPlatformManagerDescriptor,
    &fPauseMenuSectorDescriptor,
    &fTriggerBoxDescriptor, &fTriggerBoxCheckpointDescriptor, &fTriggerBoxDeathboxDescriptor,
    &fTriggerBoxOperatorDescriptor, &fTriggerBoxCameraHintDescriptor, &fSpawnPointDescriptor,
    &fRefPointGrappleTargetDescriptor, &fSmartDoorDescriptor,
    &fIntersectingPropDescriptor, &fEnemyAttachmentDescriptor, &fPlatformEnemyDescriptor,
    &fPatrollingEnemyDescriptor, &fProjectileDescriptor, &fDumrelSplineNPCDescriptor, &fNPCExtraDescriptor,
    &fTetheredEnemyDescriptor, &fArmouredEnemyDescriptor, &fTallEnemyDescriptor, &fBurstingEnemyDescriptor,
    &fRammingEnemyDescriptor, &fSpittingEnemyDescriptor, &fMeleeEnemyArmourDescriptor,
    &fDrivingOpponentDescriptor, &fAsteroidCharacterDescriptor, &fSneakyDumrelCharacterDescriptor,
    &fTrainStopersCharacterDescriptor, &fDreadedBurlowCharacterDescriptor, &fVelderBurlowCharacterDescriptor,
    &fFlyingEnemyDescriptor, &fFlyingHoverEnemyDescriptor, &fFlyingSplineEnemyDescriptor,
    &fGiantSnivvetBossDescriptor, &fRoofTopSnivvetDescriptor, &fGiantSnivvetEnemyDescriptor,
    &fGiantSnivvetHelicopterDescriptor, &fGiantSnivvetVehicleDescriptor, &fRoofTopSatelliteDescriptor,
    &fRoofTopShrinkRayDescriptor, &fRoofTopBreakableWindowDescriptor, &fGiantSnivvetCollisionCylinderDescriptor,
    &fRooftopProjectileDescriptor,
    &fLeafPileDescriptor, &fExplosionEffectDescriptor, &fParticleAreaEffectDescriptor, &fGlowEffectDescriptor,
    &fTextEffectDescriptor,
    &fFlashEffectDescriptor, &fSwipeEffectDescriptor, &fScreenBlurEffectDescriptor, &fTeleportEffectDescriptor,
    &fTwisterEffectDescriptor, &fLightningSkyEffectDescriptor, &fFireEffectDescriptor,
    &fRevolutionGraphicalEffectDescriptor, &fRevolutionRefractionEffectDescriptor,
    &fRevolutionBumpEffectDescriptor, &fRevolutionBumpEffectNBTDescriptor,
    &fDecalSystemAdvancedDescriptor, &fDecalSystemVeryAdvancedDescriptor, &fScorchEffectDescriptor,
    &fQLDefaultParticleSystemDescriptor, &fQLDefaultActorParticleSystemDescriptor, &fBubbleParticleSystemDescriptor,
    &fCoverAreaSpriteEffectDescriptor, &fCoverAreaActorEffectDescriptor, &fDangerousParticleSystemDescriptor,
    &fCloudParticleEffectDescriptor, &fSplineParticleEffectDescriptor, &fAsteroidsShieldEffectDescriptor,
    &fHalftoneEffectDescriptor, &fHalftoneEffectLevel1Descriptor, &fHalftoneEffectLevel2Descriptor,
    &fOldFilmEffectDescriptor, &fStarFieldEffectDescriptor, &fHeatHazeParticleEffectDescriptor,
    &fHaloEffectDescriptor, &fPlayerProjectileHaloEffectDescriptor, &fShockwaveEffectDescriptor,
    &fLazerEffectDescriptor, &fGiantSnivvetLazerEffectDescriptor, &fSpaceSatelliteLazerEffectDescriptor,
    &fAsteroidsTurretLazerEffectDescriptor,
    &fElectricEffectDescriptor, &fJacobsLadderEffectDescriptor, &fChainEffectDescriptor,
    &fLightShaftEffectDescriptor, &fTargetPointEffectDescriptor, &fTargetPointListEffectDescriptor,
    &fSuperNovaEffectDescriptor,
    &fTintVolumeEffectDescriptor, &fSphereLightEffectDescriptor, &fSpeedStreakAreaEffectDescriptor,
    &fWindConeEffectDescriptor, &fFallingLeavesEffectDescriptor,
    &fProjectileTrailEffectDescriptor, &fHotRodSmokeEffectDescriptor, &fSplineTubeEffectDescriptor,
    &fSkidmarkEffectDescriptor,
    &fDripEffectDescriptor, &fPlumeEffectDescriptor, &fGloopStreamEffectDescriptor, &fGooSurfaceEffectDescriptor,
    &fMotionControlledObjectDescriptor, &fObjectMoverDescriptor, &fPowerGeneratorDescriptor, &fWindmillDescriptor,
    &fHitChargerDescriptor, &fCannonDescriptor,
    &fPropPickupDescriptor, &fPropPickupVelderCostumeDescriptor, &fPropSleepySeedDescriptor,
    &fPropLevelObjectivePickupDescriptor, &fPropFuelPickupDescriptor, &fPropRegenFuelPickupDescriptor,
    &fPropGiantHealthPickupDescriptor, &fPropGiantHealthPickupSpawnableDescriptor, &fDrivingSpeedupPadDescriptor,
    &fRefPointSpriteDescriptor, &fSpritePickupDescriptor, &fSpritePickupSnoozeZDescriptor,
    &fSpritePickupSnoozeZSpawnableDescriptor,
    &fSplineManagerDescriptor, &fRefPointSplineTriggerDescriptor, &fRefPointCutsceneActorDescriptor,
    &fRefPointCutsceneCameraDescriptor, &fRefPointSpriteTestDescriptor, &fRefPointSpriteAsteroidDescriptor,
    &fRefPointSpriteManagerDescriptor, &fObjectiveSpritePickupDescriptor,
    &fSpritePickupSnoozeZGiantSpawnableDescriptor, &fSpritePickupSnoozeZGiantDescriptor,
    &fSpritePickupSnoozeZLargeDescriptor, &fSpritePickupSnoozeZMediumDescriptor,
    &fSpritePickupSnoozeZMediumRegenDescriptor, &fSpritePickupSnoozeZRedDescriptor, &fSpritePickupSnoozeZ10Descriptor,
    &fSpritePickupSnoozeZ10SpawnableDescriptor, &fSpritePickupSnoozeZ10GiantDescriptor,
    &fSpritePickupSnoozeZ10MediumDescriptor, &fSpritePickupSnoozeZ10MediumRegenDescriptor,
    &fSpritePickupSnoozeZ2Descriptor, &fSpritePickupSnoozeZ10Spawnable2Descriptor, &fSpritePickupHealth1Descriptor,
    &fSpritePickupHealth1SpawnableDescriptor, &fSpritePickupHealthLargeDescriptor,
    &fSpritePickupHealthMaxDescriptor, &fSpritePickupHealthMaxSpawnableDescriptor, &fGiantHealthPickupDescriptor,
    &fGiantHealthPickupSpawnableDescriptor, &fGiantRoarPickupDescriptor, &fGiantRoarPickupSpawnableDescriptor,
    &fGiantSpeedPickupDescriptor,
    &fPlatformDescriptor, &fSplinePlatformDescriptor, &fRotatingPlatformDescriptor, &fSeeSawPlatformDescriptor,
    &fSprintBlockDescriptor, &fLiftPlatformDescriptor, &fSlowdownLiftPlatformDescriptor,
    &fBouncyLiftPlatformDescriptor, &fCrumblingPlatformDescriptor, &fTemporaryPlatformDescriptor,
    &fMotionVectorPlatformDescriptor,
    &fInteractiveObjectDescriptor, &fInteractiveBounceButtonDescriptor, &fInteractiveButtonDescriptor,
    &fInteractiveSpawnButtonDescriptor, &fInteractiveSavePointDescriptor, &fInteractiveBouncePegDescriptor,
    &fBlowableObjectDescriptor,
    &fHazardDescriptor, &fAnimHazardDescriptor, &fNetCoptersAnimHazardDescriptor, &fTripAnimHazardDescriptor,
    &fEffectHazardDescriptor, &fPylonHazardDescriptor,
    &fReactiveObjectDescriptor, &fReactiveObjectBossFlasherDescriptor, &fPropDestructableObjectDescriptor,
    &fTurretDescriptor,
    &fBlockObjectDescriptor,
    &fPropFrontEndMenuBubbleDescriptor, &fPropLockedFrontendMenuBubbleDescriptor,
    &fOverlayFrontEndBubbleLabelDescriptor, &fFullFrontEndOverlayDescriptor, &fGroupFrontEndMenuDescriptor,
    &fGameCreditsOverlayDescriptor, &fCharacterSelectionControllerDescriptor, &fRefPointShopConceptViewerDescriptor,
    &fRefPointMiniGameDescriptor, &fMiniGameBusinessOwnershipDescriptor, &fWorldMiniGameDescriptor,
    &fTrainStopersMiniGameDescriptor, &fMiniGameOverlaySetDescriptor,
    &fBandSelectionOverlaySetDescriptor, &fBandInstrumentOverlayStringsDescriptor,
    &fBandInstrumentOverlaySetDescriptor, &fBandInstrumentOverlaySetDrumsDescriptor,
    &fBandInstrumentOverlaySetGuitarDescriptor, &fBandInstrumentOverlaySetHarmonicaDescriptor,
    &fBandInstrumentOverlaySetHarpDescriptor, &fBandInstrumentOverlaySetSynthDescriptor,
    &fBandInstrumentOverlaySetMaracasDescriptor, &fBandInstrumentOverlaySetTromboneDescriptor,
    &fBandInstrumentOverlaySetWhistleDescriptor, &fBandInstrumentOverlaySynthMainLightDescriptor,
    &fSmartDoorHelperDescriptor, &fFleeingCrowdManagerDescriptor, &fFleeingCrowdWaypointDescriptor,
    &fRefPointElectricConductorDescriptor, &fSecondCutsceneRoomDescriptor, &fRefPointRoofTopShadowDescriptor,
    &fFennBandFlowerDescriptor, &fAdvancedGroupDescriptor, &fTurretGroupDescriptor,
    &fSelectableCharacterDescriptor, &fBobbingObjectDescriptor, &fWaftingFanDescriptor,
    &fWakeyShakeyTowerDescriptor, &fScrapJunkPieceDescriptor, &fTrainStopersTrainDescriptor,
    &fAsteroidsTurretDescriptor, &fFennBandCharacterDescriptor, &fFennBandInstrumentDescriptor,
    &fFennBandInstrumentDrumsDescriptor, &fFennBandInstrumentMaracasDescriptor, &fFennBandInstrumentSynthDescriptor,
    &fFennBandInstrumentTromboneDescriptor, &fFennBandInstrumentHarpDescriptor,
    &fFennBandInstrumentWhistleDescriptor, &fFennBandInstrumentGuitarDescriptor,
    &fFennBandInstrumentHarmonicaDescriptor, &fFennBandOverlayMeshDescriptor,
    // The demo's own classes, past the game's last id.
    &fDemoBeaconDescriptor, &fDemoSettingsDescriptor,
};
// The game's 380 ids: 0 the engine's, 1 to 378 the game's classes, 379 a second name of 177 (its row, so
// that a second name gives that class too). The demo's two follow, outside the count.
constexpr int kGameClassCount = 380;
// The last of the game's ids, one below kGameClassCount. classes() fills this slot by copying
// another one, so the class has a single descriptor to maintain.
constexpr EFEntityClassId kSecondNameId = 379;
constexpr EFEntityClassId kSecondNameOf = 177;
// Ids are used directly as array indexes, so the arrays need one slot more than the highest id.
// With the beacon at 380 and the settings class right after it, that makes 382.
constexpr int kClassCount = FDEMO_CLASS_SETTINGS + 1;
// Stops the build if the demo's ids and the game's count drift apart. A lower beacon id would
// overwrite a game class in classes(), and a higher one would leave a gap of reserved classes
// between the two ranges.
static_assert(FDEMO_CLASS_BEACON == kGameClassCount, "the demo's classes follow the game's");

// One fixed buffer per id. The prefix takes 15 characters, so "Reserved class 379" needs 18 and a
// terminator, 19 of the 20 bytes; an id of four digits would fill the buffer exactly. The struct
// is there because a constexpr function cannot return a bare array, and TReservedClasses and
// TClasses wrap theirs for the same reason.
struct TReservedNames {
  char text[kClassCount][20];
};
// Writes each id's placeholder name by hand, as the whole text has to exist at compile time. The
// value-initialised struct starts as zeros and no step writes a terminator: the zero after the
// last digit ends the string. A name too long for its buffer would be an out-of-bounds write in a
// constant expression, which the compiler rejects.
constexpr TReservedNames reservedNames() {
  TReservedNames names{};
  for (int id = 0; id < kClassCount; ++id) {
    const char prefix[] = "Reserved class ";
    // Counts the characters written so far. It leaves the prefix loop at 15, which is where the
    // first digit goes.
    int n = 0;
    for (; prefix[n]; ++n) names.text[id][n] = prefix[n];
    // Room for ids up to 9999, the same limit that the 20 bytes of text set.
    char digits[4] = {};
    int count = 0;
    // Takes the digits from the right, so 379 is stored as 9, 7, 3 and the loop below writes them
    // back in reverse order. The count == 0 test forces one pass for id 0, which would otherwise
    // get a name with no number.
    for (int v = id; count == 0 || v > 0; v /= 10) digits[count++] = char('0' + v % 10);
    while (count) names.text[id][n++] = digits[--count];
  }
  return names;
}
// Has to be a constant with static storage, because the placeholder descriptors are built from
// pointers into this text and are constants themselves.
constexpr TReservedNames kReservedNames = reservedNames();

// One placeholder descriptor for each id, whether or not kBuilt has a class for it. Those whose id
// is built are simply not pointed to by the final list.
struct TReservedClasses {
  TFEntityClassDescriptor reserved[kClassCount];
};
// Makes a descriptor for every id, so that no slot of the final list is ever null and a class
// missing from kBuilt still has an entry under its number.
constexpr TReservedClasses reservedClasses() {
  TReservedClasses list{};
  for (int id = 0; id < kClassCount; ++id) {
    // The layout has a null value list and zero counts, so a reserved class describes no values.
    // Its name comes from kReservedNames and its id is its own index, as for a built class.
    list.reserved[id] = fDescribeEntityClass(kReservedNames.text[id], EFEntityClassId(id), nullptr, nullptr, 0,
                                             TFValueLayout{nullptr, 0, 0}, 0);
    // Must come after the call above, whose result is assigned as a whole and would replace the
    // zero.
    list.reserved[id].nameCrc = 0;  // not named in scripts until built
  }
  return list;
}
// Kept as a named constant because classes() stores the addresses of its elements.
constexpr TReservedClasses kReservedClasses = reservedClasses();
// Holds pointers rather than copies, so a built class is still represented by the one descriptor
// its header defines.
struct TClasses {
  const TFEntityClassDescriptor* at[kClassCount];
};
// Fills the list in three passes whose order matters: placeholders everywhere, built classes over
// them, then the second name. Run earlier, the second pass would be overwritten by the first, and
// the last would copy the placeholder of 177 instead of what kBuilt may put there.
constexpr TClasses classes() {
  TClasses c{};
  // Every slot gets its placeholder first, so the later passes need to touch only the ids they
  // know.
  for (int id = 0; id < kClassCount; ++id) c.at[id] = &kReservedClasses.reserved[id];
  // The descriptor's own id picks the slot, so the order of kBuilt has no effect and a new class
  // may be added anywhere in it. Two descriptors with the same id do not stop the build: the later
  // one in kBuilt wins. An id outside the array does stop it, as this runs in a constant
  // expression. For the same reason each descriptor must be a constant whose value is visible
  // here.
  for (const TFEntityClassDescriptor* d : kBuilt) c.at[d->id] = d;
  // Both slots now hold the same pointer, so the descriptor found under 379 still carries the id
  // 177. Code that reads the id back from the descriptor gets 177, not the number it looked up.
  c.at[kSecondNameId] = c.at[kSecondNameOf];
  return c;
}
// Evaluated here once, which is what forces the range checks above to happen in the compiler.
constexpr TClasses kClasses = classes();
// The builder gets all the descriptors, the demo's included, and the game's count as a separate
// template argument. constinit guarantees that the data is ready before any code runs, so no other
// static initialiser can see it half built.
constinit const TFEntityClassTableData<kClassCount, kGameClassCount> kClassData =
    fBuildEntityClassTable<kGameClassCount>(kClasses.at);
// Checks only the size of the hash, which follows from the type. The contents cannot be tested
// this way, as kClassData is constinit const and not constexpr. A change of the game's class count
// or of the builder that resizes the hash is caught here.
static_assert(sizeof kClassData.crcs / sizeof kClassData.crcs[0] == 759, "the name hash has 759 slots");
// Carries two counts: the game's 380 first, and last the full count with the demo's classes. The
// arrays are not copied; the table points into kClassData, which therefore has to be a static
// object. The function pointer is the routine below that empties the global class list.
constexpr TFEntityClassTable kClassTable{kGameClassCount, kClassData.factories, kClassData.crcs,
                                         fInitGlobalEntityClassTable, kClassCount};

// Joins the row lists of the engine, the standard nodes, the simulation and the game's conditions
// into one table. A condition added to one of these lists appears here and in kDemoFunctions
// without any edit, but the count checked below then has to be raised.
constexpr TFSimpleVerbTable kFunctions = fBuildVerbTable(fEngineFunctionRows, fStandardNodeFunctionRows,
                                                         fSimulationFunctionRows, fConditionFunctionRows);
// The game's actions, joined in the same way from more lists. A whole new row list has to be added
// both here and in kDemoActions, which repeats this sequence and does not build on it.
constexpr TFSimpleVerbTable kActions = fBuildVerbTable(fEngineActionRows, fStandardNodeActionRows,
                                                       fSimulationActionRows, fActionRows, fEffectActionRows,
                                                       fPickupActionRows, fFootstepActionRows, fDoorActionRows, fNPCActionRows, fEnemyActionRows,
                                                       fFlightActionRows, fPlayerActionRows, fDrivingActionRows, fBossActionRows,
                                                       fPresentationActionRows, fEnemyAttackActionRows, fPlayerScriptActionRows,
                                                       fGiantBossActionRows, fPropActionRows, fAudioActionRows, fAnimationActionRows,
                                                       fNodeAnimationActionRows, fCutsceneActionRows, fGiantFormActionRows);
// Each count is one higher than the number of verbs: 74 entries stand for 73 conditions and 284
// for 283 actions. fInitGameWorldRuntime subtracts the same one when it logs. Any row added to or
// dropped from the joined lists stops the build until the numbers here are updated; the demo
// tables have no such check.
static_assert(kFunctions.count == 74 && kActions.count == 284, "the game's vocabulary is 73 conditions, 283 actions");
// The demo's own two verbs beside the game's.
constexpr TFSimpleVerbTable kDemoFunctions =
    fBuildVerbTable(fEngineFunctionRows, fStandardNodeFunctionRows, fSimulationFunctionRows,
                    fConditionFunctionRows, fDemoFunctionRows);
// The same row lists in the same order as kActions, with the demo's rows at the end. A list left
// out here would be missing only when the runtime is started with demoVerbs set, and nothing at
// compile time would show it.
constexpr TFSimpleVerbTable kDemoActions =
    fBuildVerbTable(fEngineActionRows, fStandardNodeActionRows, fSimulationActionRows, fActionRows,
                    fEffectActionRows, fPickupActionRows, fFootstepActionRows, fDoorActionRows, fNPCActionRows, fEnemyActionRows,
                    fFlightActionRows, fPlayerActionRows, fDrivingActionRows, fBossActionRows, fPresentationActionRows,
                    fEnemyAttackActionRows, fPlayerScriptActionRows, fGiantBossActionRows, fPropActionRows,
                    fAudioActionRows, fAnimationActionRows, fNodeAnimationActionRows, fCutsceneActionRows,
                    fGiantFormActionRows, fDemoActionRows);
}  // namespace

// Gives the game's own conditions even when the runtime was started with the demo's verbs; the
// choice made in fInitGameWorldRuntime is not remembered here. The reference is to a constant, so
// it stays valid for the whole run.
const TFSimpleVerbTable& fGameFunctionTable() { return kFunctions; }
// The one class table, with the demo's classes past the game's count. It is the same object that
// fInitGameWorldRuntime registers.
const TFEntityClassTable& fGameEntityClassTable() { return kClassTable; }
// As with the conditions, this is the game's table without the demo's rows, whatever the runtime
// was started with.
const TFSimpleVerbTable& fGameActionTable() { return kActions; }

// Sets the entries of fGlobalEntityClasses to null and fills in nothing. The runtime gets this
// function through kClassTable, so its signature has to match the pointer held there.
void fInitGlobalEntityClassTable() {
  // The first bound is inclusive, so the slot just past the last class is cleared as well. The
  // second keeps the loop below FMAX_ENTITY_CLASSES however many classes are added.
  for (int id = 0; id <= kClassCount && id < FMAX_ENTITY_CLASSES; ++id) fGlobalEntityClasses[id] = nullptr;
}

// Registers the tables with the engine and starts its runtime. The verb registries and the class
// table are both set before frInitRuntimeEx is called, and the maker for string table values after
// it. demoVerbs affects the verbs alone: the demo's classes are in the class table either way.
void fInitGameWorldRuntime(bool demoVerbs) {
  // Conditions and actions are chosen by the same flag, so that the demo's verbs are present in
  // both tables or in neither. The pointers are to static constants and remain valid after this
  // function returns.
  const TFSimpleVerbTable* functions = demoVerbs ? &kDemoFunctions : &kFunctions;
  const TFSimpleVerbTable* actions = demoVerbs ? &kDemoActions : &kActions;
  // Comes before fInitConditionVerbs, so the registries are already in place when that runs.
  frSetVerbRegistries(functions, actions);
  fInitConditionVerbs();
  // Leaves out the one entry that is not a verb of the vocabulary. With the game's own tables the
  // line reads 73 conditions and 283 actions, the numbers asserted above.
  bkPrintf("fInitGameWorldRuntime: %u conditions, %u actions\n", functions->count - 1, actions->count - 1);
  // Passes an address that the engine may keep, since kClassTable lives as long as the program.
  frSetEntityClassTable(&kClassTable);
  // Gets the game's 380 and not the full number of classes. The higher count, which takes in the
  // demo's two, reaches the engine only as the last member of kClassTable.
  frInitRuntimeEx(kGameClassCount);
  // Registers gNewLocalStringTable as the function that makes the client for values of the string
  // table kind. It is a plain function pointer, so nothing is created at this point.
  fSetValueClientMaker(FVALUECLIENT_STRINGTABLE, gNewLocalStringTable);
}
