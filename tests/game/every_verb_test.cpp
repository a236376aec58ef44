// Every verb of the game's two tables, written and read back: an entry (an
// action) or an operand (a condition) with a distinct value in every field, in
// both encodings, a sentinel after it. Each field must hold its value as its
// width keeps it, every slot must be empty, and the next value must be the
// sentinel: a verb whose schema reads one value too many or too few fails here
// instead of shifting the rest of a world script. Verbs not built yet are only
// passed over.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "game/script/fWorldTables.h"
#include "tests/game/value_fields.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/TFExpression.h"

namespace {
// One row ties a verb's name to the signature its factory must report. Signatures do not identify
// a verb: many rows share 0x59724EB8 or 0x597147B2, so only the name is a usable key.
struct TExpectedVerb {
  // Compared as an exact string with the table row's name, so case, spaces and underscores count:
  // "Lock Door" and "LockDoor" would be two different verbs.
  const char* name;
  // Compared with layoutSignature of a freshly made object. Zero is an ordinary expected value and
  // is checked like the others, not treated as "unknown".
  uint32_t signature;
};
// The built verbs and their layout signatures; each verb built adds its row here.
constexpr TExpectedVerb kExpected[] = {
    {"ffNodeExists", 0x59724EB8u},
    {"ffNodeEnabled", 0x59724EB8u},
    {"ffNodeVisible", 0x59724EB8u},
    {"ffConditionIsExecuting", 0x59724EB8u},
    {"faEnableNode", 0x597147B2u},
    {"faShowNode", 0x597147B2u},
    {"faEnableActionList", 0x597147B2u},
    {"faResetCondition", 0x59724EB8u},
    {"faDeleteNode", 0x59724EB8u},
    {"faCreateNode", 0x082B154Au},
    {"faReplicateNode", 0x9B8356FDu},
    {"faPlaceNode", 0xC4D641D6u},
    {"faMoveNode", 0x6DF924F6u},
    {"faScaleNode", 0x6DF924F6u},
    {"faRotateNode", 0x27CECD47u},
    {"faCopyOrientation", 0xBC1921D3u},
    {"faSetVelocity", 0x6DF924F6u},
    {"faAttachNode", 0x441F12EEu},
    {"faDetachNode", 0x59724EB8u},
    {"faDebugEcho", 0xDFD54C73u},
    {"faTessaryEvent", 0x917C6DEDu},
    {"faSetNodeCounter", 0xDE73E62Eu},
    {"faIncrementNodeCounter", 0xF9E99100u},
    {"faRandomiseNodeCounter", 0xBDBC8284u},
    {"ffTestNodeCounter", 0x492BDB5Au},
    {"faSetNodeTimer", 0x1E9C82F2u},
    {"faIncrementNodeTimer", 0x3906F5DCu},
    {"faRandomiseNodeTimer", 0xA0563153u},
    {"faPauseNodeTimer", 0x597147B2u},
    {"ffTestNodeTimer", 0x942E0C51u},
    {"faSetUserFlag", 0x9B805FF7u},
    {"ffTestUserFlag", 0xE56B6F6Bu},
    {"ffIsInContact", 0xC9AB8002u},
    {"faEnableCollision", 0x597147B2u},
    {"faSetGravityMultiplier", 0x3906F5DCu},
    {"faSetMaterialFriction", 0xDC6D9AB7u},
    {"faPlaySound2D", 0xE80F6977u},
    {"faPlaySound3D", 0xB7EA5416u},
    {"faStartAmbientSound", 0x28E00DABu},
    {"faStopAmbientSound", 0x61B7F20Au},
    {"faSetSoundPackages", 0x30769056u},
    {"faSetReverbGeneric", 0x0968AE82u},
    {"faSetReverbVariantA", 0x0968AE82u},
    {"faSetReverbPC", 0x0968AE82u},
    {"faSetReverbVariantB", 0x0968AE82u},
    {"faSetReverbVariantC", 0x0968AE82u},
    {"faEnableStencilShadows", 0x87CC467Du},
    {"faDisableStencilShadows", 0x1C82FE6Bu},
    {"faCameraWobble", 0x73E080F6u},
    {"faMakePortalPassable", 0x597147B2u},
    {"faMakePortalTransparent", 0x597147B2u},
    {"faForceSectorLoaded", 0x597147B2u},
    {"faLoadRequiredSectors", 0x59724EB8u},
    {"faSetSectorsRequiredForRoom", 0x334B22C1u},
    {"ffIsSectorLoaded", 0x59724EB8u},
    {"ffAreRequiredSectorsLoaded", 0x59724EB8u},
    {"ffIsAnimating", 0x59724EB8u},
    {"faEnableGroup", 0x597147B2u},
    {"faShowGroup", 0x597147B2u},
    {"faFollowSpline", 0x5B5C4FC9u},
    {"faPlayAnim", 0xA463FDAEu},
    {"faExcludeFromSimulation", 0x597147B2u},
    {"faSetDefaultAnim", 0xB975F9C8u},
    {"faSetNodeCounterAsString", 0xBC1921D3u},
    {"faSetNodeTimerAsString", 0xBC1921D3u},
    {"ffTestInputChannel", 0x23B89410u},
    {"ffInputEdge", 0xF9E99100u},
    {"faSetSystemControllerPower", 0x2F7B30A7u},
    {"faSetSystemControllerPowerFromInput", 0x2E4B2E85u},
    {"faSetGearboxTorque", 0x3906F5DCu},
    {"ffInTriggerZone", 0xBC1921D3u},
    {"ffCrossedTriggerPlane", 0x7FFC7FC6u},
    {"faEnableJoint", 0x597147B2u},
    {"faSwitchOnEffect", 0x59724EB8u},
    {"CheckpointLevel", 0x59724EB8u},
    {"Start Pooled Effect", 0xD85DCFE5u},
    {"SetSplineTubeEffectAlpha", 0xA0563153u},
    {"SetSplineTubeEffectTexture", 0x312955B4u},
    {"SpawnPickups", 0x4DAC95C9u},
    {"FootDown", 0xB3F7EED5u},
    {"ActivateTriggerBox", 0x597147B2u},
    {"Lock Door", 0x59724EB8u},
    {"Unlock Door", 0x59724EB8u},
    {"Force Door Open", 0x59724EB8u},
    {"Force Door Closed", 0x59724EB8u},
    {"Unforce Door", 0x59724EB8u},
    {"DoorOpenSound", 0x00000000u},
    {"DoorCloseSound", 0x00000000u},
    {"PrepareWorldTransition", 0x69148B3Fu},
    {"TransitionToNextWorld", 0xBC1A28D9u},
    {"ActivateBounceButton", 0x597147B2u},
    {"EnableBounceButton", 0x2CC3E663u},
    {"ReactivateInteractiveObject", 0x59724EB8u},
    {"FireCannonball", 0x59724EB8u},
    {"ActivateTurret", 0x999E236Eu},
    {"ActivateTurretGroup", 0x597147B2u},
    {"ResetTurretGroup", 0x59724EB8u},
    {"ActivatePlatform", 0x2CC3E663u},
    {"ResetPlatform", 0x597147B2u},
    {"Show Platform", 0x597147B2u},
    {"ActivateTemporaryPlatform", 0x3906F5DCu},
    {"ContinueVectorPlatformMovement", 0x59724EB8u},
    {"ReverseSplinePlatformDirection", 0x597147B2u},
    {"SetSplinePlatformSplineSpeed", 0x3906F5DCu},
    {"SetSplinePlatformSplineTime", 0x3906F5DCu},
    {"TeleportSplinePlatformToKnot", 0xDC6E93BDu},
    {"TeleportSplinePlatformToSpline", 0x4749C5A0u},
    {"SpawnNode", 0x597147B2u},
    {"ExitToFrontend", 0x00000000u},
    {"PrepareTransitionToCredits", 0x00000000u},
    {"PerformCountdown", 0x6E8907C7u},
    {"SetHoldStates", 0x00000000u},
    {"AddToGameVariable", 0x00000000u},
    {"DebugMessageEcho", 0x851FD40Fu},
    {"ShowAndActivateNode", 0x597147B2u},
    {"ShowAndActivateGroup", 0x597147B2u},
    {"Staggered Activate", 0x4CB4540Du},
    {"PerformNodeActionList", 0x59724EB8u},
    {"EvaluateConditionOnce", 0x59724EB8u},
    {"SetRoomSectors", 0x7396F148u},
    {"MoveNodeToPlane", 0x598119F4u},
    {"LockMotionControlledObject", 0x597147B2u},
    {"LockObjectMover", 0x597147B2u},
    {"Sky Dome Set Ambient Colour", 0x562F4A52u},
    {"ActivateCamera", 0x59724EB8u},
    {"PushCamera", 0x597147B2u},
    {"PopCamera", 0x00000000u},
    {"PushOneShotCamera", 0xF728D7E4u},
    {"SwitchToCamera", 0xE7A415D2u},
    {"SetCameraFOV", 0x3906F5DCu},
    {"Set2_5DCameraOffsets", 0xFA9ABB3Bu},
    {"DistanceScaledCameraWobble", 0xD051EECEu},
    {"SetCameraTarget", 0x7EEB309Cu},
    {"Set2_5DCameraDistance", 0xA0563153u},
    {"SetNextSpline", 0xBC1921D3u},
    {"SetTargetFlightSpeed", 0xA0563153u},
    {"DumrelJumpStart", 0x1E9C82F2u},
    {"DumrelJumpEnd", 0x59724EB8u},
    {"EnableDumrel", 0xC9AB8002u},
    {"HoldDumrel", 0x597147B2u},
    {"HoldCharacter", 0x597147B2u},
    {"NPC Interaction", 0x98C22C96u},
    {"TriggerFlyingEnemy", 0x59724EB8u},
    {"DrivingSetOpponentSpeed", 0x603427C4u},
    {"DrivingSetOpponentSpline", 0xBC1921D3u},
    {"StartRoofTopBossThrowAttack", 0x59724EB8u},
    {"StartRoofTopBossShakeAttack", 0xA0563153u},
    {"StartRoofTopBossLaserAttack", 0x59724EB8u},
    {"StartRoofTopBossRoarAttack", 0xA0563153u},
    {"StartRoofTopBoosAttackSequence", 0x59724EB8u},
    {"StopRoofTopBoosAttackSequence", 0x37F84075u},
    {"HurtRoofTopBossSnivvet", 0x59724EB8u},
    {"ActivateSatellite", 0xBC1921D3u},
    {"BreakRoofTopWindow", 0x59724EB8u},
    {"SetGiantSnivvetAnimationScale", 0x3906F5DCu},
    {"FreezeSplineTravel", 0x597147B2u},
    {"Unfreeze Anim Tremble", 0x59724EB8u},
    {"SetCurrentLaser", 0xFB32115Cu},
    {"EnableLaser", 0xEE31F72Cu},
    {"SetBossVerticalAlignment", 0xDC6D9AB7u},
    {"SetCatchupToPlayer", 0x1477DB00u},
    {"EnableCatchup", 0x597147B2u},
    {"SetSplineTrackingSpeed", 0xA0563153u},
    {"SynchroniseAnimation", 0xBC1921D3u},
    {"RotateNodeSafe", 0x6DF924F6u},
    {"Set Snivvet Level", 0u},
    {"PlayCutscene", 0x597147B2u},
    {"CutsceneCameraCut", 0xDC6D9AB7u},
    {"CutsceneActorCut", 0x3906F5DCu},
    {"NextCutsceneConversationLine", 0u},
    {"EnablePunch", 0x0B59914Du},
    {"EnableShockwave", 0u},
    {"HitComboCheck", 0xBC1A28D9u},
    {"EnableHitComboDamage", 0xBC1A28D9u},
    {"CanEarlyOutCombo", 0u},
    {"ShowFlightMessage", 0xDC6D9AB7u},
    {"ClearAllFlightMessages", 0u},
    {"SetFlightDirection", 0xDC6D9AB7u},
    {"TeleportPlayerToSpline", 0xBC1921D3u},
    {"SwitchHeadlight", 0x9A26F5AAu},
    {"SetFlightBorders", 0x87CC467Du},
    {"SetActiveSplineCheckpoint", 0x59724EB8u},
    {"HidePlayer", 0xBC1A28D9u},
    {"EnableShooting", 0xBC1A28D9u},
    {"MakeInvulnerable", 0xE7BBF413u},
    {"StartPlayerLaser", 0xF95ECD3Fu},
    {"Set2_5DSkid", 0x6B2E2323u},
    {"JumpPadLaunch", 0x2CC3E663u},
    {"TeleportFadePlayer", 0x01D2B39Fu},
    {"EnableEnemyAttack", 0xD40C4A42u},
    {"ArmouredShieldSlam", 0u},
    {"InflateBurstingEnemy", 0u},
    {"FireProjectileAtTarget", 0x2B79B714u},
    {"ReSpawnGroup", 0x59724EB8u},
    {"ExplodeTetheredEnemy", 0x59724EB8u},
    {"DamageEntity", 0x3906F5DCu},
    {"DropOilSlick", 0u},
    {"DropSmokeScreen", 0u},
    {"FireProjectileAtPlayer", 0x2B79B714u},
    {"FireProjectileForwards", 0xBC1A28D9u},
    {"SetEnemyNavmesh", 0xBC1921D3u},
    {"SetupEnemyWave", 0x6077B26Eu},
    {"LaunchActorAttachedProjectile", 0u},
    {"SetCurrentProjectile", 0xEFD6E630u},
    {"CreateAndActorAttachCurrentProjectile", 0xBC1A28D9u},
    {"CreateAndActorAttachProjectile", 0xBC1A28D9u},
    {"DestroyActorAttachedProjectile", 0u},
    {"HitPlayer", 0xEAFB856Au},
    {"HoldPlayer", 0xBC1A28D9u},
    {"Grant New Move", 0x9B805FF7u},
    {"PlaySinglePlayerAnim", 0xE4E75234u},
    {"SetRailCameraSplineSpeed", 0x3906F5DCu},
    {"SetRailCameraOrientationSpeed", 0x3906F5DCu},
    {"SetCameraTrackingState", 0x2CC3E663u},
    {"faSwitchOffEffect", 0x59724EB8u},
    {"faRestartEffect", 0x59724EB8u},
    {"faOffsetEffect", 0x3906F5DCu},
    {"faSetAudioStreamEmitterVolume", 0x999E236Eu},
    {"faSetLightColour", 0x127F42C8u},
    {"faAlterToPosition", 0x1477DB00u},
    {"faAlterFromPosition", 0x1477DB00u},
    {"faAlterPosition", 0x286FFF5Du},
    {"faAlterToScale", 0x1477DB00u},
    {"faAlterFromScale", 0x1477DB00u},
    {"faAlterScale", 0x286FFF5Du},
    {"faAlterToOrientation", 0xD486A76Cu},
    {"faAlterFromOrientation", 0xD486A76Cu},
    {"faAlterOrientation", 0x3E52FE6Fu},
    {"faAlterToTime", 0xD486A76Cu},
    {"faAlterFromTime", 0xD486A76Cu},
    {"faAlterTime", 0x3E52FE6Fu},
    {"faAlterToColour", 0xCCDA4B1Fu},
    {"faAlterFromColour", 0xCCDA4B1Fu},
    {"faAlterColour", 0x17294F21u},
    {"faSetActiveCamera", 0x999E236Eu},
    {"faEnableViewport", 0xD65C4646u},
    {"faSetViewportArea", 0x7F872519u},
    {"faRemoveRenderCallback", 0xF9EA980Au},
    {"faAddRenderCallback", 0x00354AB2u},
    {"faSetPropMesh", 0x40D9EF76u},
    {"faLoadWorld", 0xE5686661u},
    {"faCloseWorld", 0xE5686661u},
    {"faPushStreamGroup", 0xF9EA980Au},
    {"faPopStreamGroup", 0xF9EA980Au},
    {"SpawnPSDSetPickups", 0x59724EB8u},
    {"Make Hazardous", 0x2CC3E663u},
    {"Fire Projectile", 0xED7A76A4u},
    {"PlayMusicStream", 0xDC81E5BFu},
    {"SetAudioPackages", 0x73860C9Au},
    {"SetMusicSubStreamVolume", 0x37791CEFu},
    {"PlaySpeech", 0x4D65F9D2u},
    {"StopSpeech", 0xD2932F1Eu},
    {"PlaySound3DExtendedDistance", 0xC82AB339u},
    {"PlayAnimAdvanced", 0x2F02474Bu},
    {"PlayAnimTreeAnim", 0xB975F9C8u},
    {"StartMiniGame", 0x90D9CEBAu},
    {"CollectedNPickupsOfType", 0x1C82FE6Bu},
    {"CollectedAllPickupsOfType", 0x00000000u},
    {"CollectedPickup", 0x59724EB8u},
    {"CompareLapNumber", 0xA098D6B2u},
    {"IsCutsceneActive", 0x59724EB8u},
    {"IsAnimating", 0x59724EB8u},
    {"AreCutsceneBarsOnScreen", 0x00000000u},
    {"Is Screen Faded", 0xBC1A28D9u},
    {"IsHUDObjectiveComplete", 0x00000000u},
    {"AreNumObjectivesFromGroupAchieved", 0x7CF54C05u},
    {"HudObjectiveCollected", 0x59724EB8u},
    {"IsConversationActive", 0x37F84075u},
    {"HasConversationPlayed", 0x59724EB8u},
    {"HasMiniGameFinished", 0x59724EB8u},
    {"HasWonMiniGame", 0x59724EB8u},
    {"PlacedPieceInCorrectBucket", 0x59724EB8u},
    {"PlacedPieceInWrongBucket", 0x59724EB8u},
    {"HasClearedFloorRev", 0x59724EB8u},
    {"CombinationWrongRev", 0x59724EB8u},
    {"AsteroidDestroyed", 0x59724EB8u},
    {"ShieldHasBeenHit", 0x59724EB8u},
    {"NotDetectedByTheDumrel", 0x59724EB8u},
    {"PickupCollectedBeforeHittingTheFloor", 0x59724EB8u},
    {"SquashedByDumrel", 0x59724EB8u},
    {"VaseHitTheFloor", 0x59724EB8u},
    {"CombinationWrong", 0x59724EB8u},
    {"HasClearedFloor", 0x59724EB8u},
    {"IsObjectMoverLocked", 0x59724EB8u},
    {"IsMotionControlledObjectLocked", 0x59724EB8u},
    {"HasDrivingCountdownFinished", 0x00000000u},
    {"DrivingReachCheckpoint", 0x70A234B1u},
    {"SpeedupPlayer", 0x803AA57Bu},
    {"ChangeCameraAccuracy", 0xAF8D1A41u},
    {"StartDrivingCountdown", 0x00000000u},
    {"ZeroCarVelocity", 0x00000000u},
    {"DrivingEndRace", 0x00000000u},
    {"IsVehicleBoosting", 0x00000000u},
    {"IsBounceButtonLive", 0x59724EB8u},
    {"IsInRangeToActivateBounceButton", 0x59724EB8u},
    {"IsBounceButtonActive", 0x59724EB8u},
    {"IsButtonActive", 0x59724EB8u},
    {"IsInteractiveObjectActivated", 0x59724EB8u},
    {"IsReactiveObjectDestroyed", 0x59724EB8u},
    {"IsHazardDestroyed", 0x59724EB8u},
    {"IsPlatformActive", 0x59724EB8u},
    {"IsPlatformComplete", 0x59724EB8u},
    {"IsVectorPlatformAtEndOfRun", 0x59724EB8u},
    {"IsPlatformAtEndOfSpline", 0x59724EB8u},
    {"IsSplinePlatformPastKnot", 0x999E236Eu},
    {"IsSprintBlockAtEndOfSpline", 0x59724EB8u},
    {"IsCharacterDefeated", 0x59724EB8u},
    {"IsGroupDefeated", 0x59724EB8u},
    {"AreAllNodesDestroyedInGroup", 0x59724EB8u},
    {"IsCharacterWinching", 0xBC1921D3u},
    {"IsOnShrinkRay", 0x59724EB8u},
    {"HasPowerBeenGenerated", 0x3906F5DCu},
    {"IsPowerFullyGenerated", 0x59724EB8u},
    {"IsHitChargerFullyCharged", 0x59724EB8u},
    {"FinishedRoofTopBossAttack", 0x59724EB8u},
    {"IsLaserBeingReflected", 0x59724EB8u},
    {"IsSnivvetNetted", 0x59724EB8u},
    {"IsDumrelCatchable", 0x59724EB8u},
    {"IsCameraActive", 0x59724EB8u},
    {"InFreeMode", 0x00000000u},
    {"ShowGameInfoText", 0x90093B3Bu},
    {"ShowGameObjectiveText", 0x6B2E2323u},
    {"SetGameObjectiveText", 0xC0F176BCu},
    {"ShowHUDObjective", 0xBC1A28D9u},
    {"Start Conversation", 0x59724EB8u},
    {"Start Simple Conversation", 0xA2EFC41Fu},
    {"Fade Screen", 0x6B2E2323u},
    {"Revolution Controller Help", 0x8C95D730u},
    {"Revolution Controller Help Animation List", 0xA8E73B7Au},
    {"AnimEvent_SwitchOnEffect", 0x59724EB8u},
    {"AnimEvent_SwitchOffEffect", 0x59724EB8u},
    {"AnimEvent_EmitParticles", 0x00000000u},
    {"AnimEvent_SwitchOnEffectRecursive", 0x5A3C3829u},
    {"AnimEvent_StartPooledEffect", 0x9927F33Cu},
    {"AnimEvent_SwitchOffEffectRecursive", 0x59724EB8u},
    {"AnimEvent_SwitchOffStunnedEffect", 0x00000000u},
    {"Switch On Effect Recursive", 0xECA1F0F4u},
    {"Switch Off Effect Recursive", 0x597147B2u},
    {"Make Effect Intermittent", 0x603427C4u},
    {"Move Light Shaft", 0xBC1921D3u},
    {"Set Effect Intensity", 0x3906F5DCu},
    {"Set Effect Duration", 0x3906F5DCu},
    {"Env Map Colour Fade", 0x562F4A52u},
    {"Env Map Colour Flash", 0x562F4A52u},
    {"Env Map Shimmer", 0xC021833Du},
    {"Lightning Sky Set Intervals", 0xA0563153u},
    {"Screen Blur Set Alpha", 0xA0563153u},
    {"Screen Blur Set Scale", 0xA0563153u},
    {"Add New Bloom", 0xB2862959u},
    {"Remove Bloom", 0xE7BBF413u},
    {"FadeMeshAlpha", 0xA0563153u},
    {"Set Prop Texture Animation", 0x60B9558Fu},
    {"StartBoingEffect", 0x2196BEEAu},
    {"StartPadRumble", 0x114D9292u},
    {"SetHotColdNodeToTrack", 0xC021833Du},
    {"StartHotColdTracking", 0xBC1A28D9u},
};

// Written straight after each verb and read back with fGetNextInt. The top bit is clear, so the
// literal fits a positive int32_t. A reader that stops early gets a leftover field here instead,
// and one that runs on has already swallowed it.
constexpr int32_t kSentinel = 0x7EADBEEF;

// The flag words hold exactly the bits their rows wrote.
void expectFlagWords(const uint8_t* block, const TFValueLayout& layout, int seed) {
  // Keyed by byte offset because several flag-bit rows may share one 32-bit word; the whole word
  // can only be judged once all its rows have been gathered.
  std::map<uint16_t, uint32_t> words;
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& row = layout.values[i];
    if (row.kind != FVALUE_FLAGBIT) continue;
    // A row contributes its defaultWord as a mask when its written word is odd, and nothing when
    // it is even. For two rows at one offset with masks 0x1 and 0x4, an odd word for the first and
    // an even one for the second give 0x1. The index i must count all rows of the layout, not just
    // the flag rows, since it picks the word. OR-ing in 0 still creates the map entry, so a word
    // with all its bits clear is checked as well.
    words[row.offset] |= (tools::worldVerbWord(seed, i) & 1) ? row.defaultWord : 0;
  }
  // The comparison covers the full word, so a stray bit that no row wrote fails just as a missing
  // one does.
  for (const auto& [offset, bits] : words) EXPECT_EQ(at<uint32_t>(block, offset), bits) << "flag word at " << offset;
}

// Node and sector slots filled with garbage, for the fix-up without a world to clear.
void spoilSlots(uint8_t* block, const TFValueLayout& layout) {
  // Only node and sector rows are touched; the other fields keep their parsed values. The block's
  // own address is used as the garbage because it is certainly not null; it points to no real node
  // or sector and must not be followed.
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& row = layout.values[i];
    if (row.kind == FVALUE_NODE) {
      // The value is copied out, changed and copied back whole, so whatever else it holds besides
      // the pointers survives for the later expectField. The memcpy also avoids writing through a
      // cast pointer into a raw byte block.
      TFNodeValue n = at<TFNodeValue>(block, row.offset);
      n.node = reinterpret_cast<CFWorldNode*>(block);
      // A node value carries a sector pointer as well as a node pointer, so both are spoiled; the
      // sector row below has just the one.
      n.sector = reinterpret_cast<CFWorldSector*>(block);
      std::memcpy(block + row.offset, &n, sizeof n);
    } else if (row.kind == FVALUE_SECTOR) {
      TFSectorValue s = at<TFSectorValue>(block, row.offset);
      s.sector = reinterpret_cast<CFWorldSector*>(block);
      std::memcpy(block + row.offset, &s, sizeof s);
    }
  }
}

// Checks a parsed block twice: once as the parser left it, and once after its slots were spoiled
// and fixed up again. It works on the block in memory and reads nothing from the stream, but it
// does change the block, so it should be the last check before the object is freed. The seed must
// be the one the verb was written with, or the expected values will not match.
void expectParsed(CFFunctionActionParms* parms, int seed) {
  // Guards the dereference below. A fatal assertion leaves only this helper, so the caller carries
  // on and still frees the object. An action with no fields therefore needs a layout with a count
  // of 0, not a null one.
  ASSERT_NE(parms->parameterLayout, nullptr);
  const TFValueLayout& layout = *parms->parameterLayout;
  // This pass has to come before spoilSlots, which overwrites the very slots it looks at. The row
  // index i goes along with the seed because the expected value depends on both.
  for (int i = 0; i < layout.count; ++i) expectField(parms->parameterBlock, layout.values[i], seed, i);
  expectFlagWords(parms->parameterBlock, layout, seed);
  // Without garbage in the slots, a fix-up that did nothing at all would pass, as the slots were
  // already empty after parsing.
  spoilSlots(parms->parameterBlock, layout);
  // With a null world there is nothing to resolve against, so the fix-up must leave the slots
  // empty rather than keep the old pointers.
  parms->PostLoadFixup(nullptr);
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& row = layout.values[i];
    // Only the rows that spoilSlots changed are checked again. expectField looks at the rest of
    // the value too, so a fix-up that damaged it along with the pointers would show here.
    if (row.kind == FVALUE_NODE || row.kind == FVALUE_SECTOR) expectField(parms->parameterBlock, row, seed, i);
  }
}

// Installs the game's two verb tables for the length of one test and turns kExpected into a lookup
// by name. The base fixture is set up first and torn down last, so the registries are only in
// place while it is.
struct EveryVerbTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    // Function table first, action table second. The parsers called by the test take a key from
    // the stream and must arrive at a row of these same tables, as the verbRow checks compare
    // addresses.
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
    // A name listed twice keeps only its last signature here, while the array size still counts
    // both rows.
    for (const TExpectedVerb& v : kExpected) expected[v.name] = v.signature;
  }
  void TearDown() override {
    // The registration is not tied to the fixture object's lifetime, so it is undone by hand;
    // otherwise the next test would start with these tables still set.
    frSetVerbRegistries(nullptr, nullptr);
    WorldHeapTest::TearDown();
  }
  // Look a name up with count before using operator[], which would quietly insert a signature of 0
  // for a name that is not there.
  std::map<std::string, uint32_t> expected;
};

}  // namespace

// Takes each table row through the same path: make an object and check its fresh state, write the
// verb with a sentinel, then parse it in each encoding and compare. The fatal assertions in this
// body end the whole test, so the rows after a failing one are not looked at; the EXPECT checks
// let the loop go on.
TEST_F(EveryVerbTest, EveryVerbReadsItsFieldsAndNothingMore) {
  // Runs on across both tables instead of restarting, so two verbs with the same layout are still
  // written with different seeds.
  int seed = 0;
  int built = 0;
  for (const TFSimpleVerbTable* table : {&fGameFunctionTable(), &fGameActionTable()}) {
    // Decided by address, which relies on fGameActionTable returning the same object on every
    // call.
    const bool action = table == &fGameActionTable();
    // Row 0 of each table is not a verb to be tested, so counting starts at 1. A table with a
    // count of 3 gives rows 1 and 2, and one with a count of 0 or 1 gives none.
    for (uint32_t i = 1; i < table->count; ++i, ++seed) {
      const TFSimpleVerbRow& row = table->rows[i];
      SCOPED_TRACE(row.name);
      CFFunctionActionParms* made = row.factory();
      // A factory that returns null stops the test here, before the object is used.
      ASSERT_NE(made, nullptr);
      // Read now because the object is deleted before the signature is needed, both for the
      // comparison and for the writer.
      const uint32_t signature = made->layoutSignature;
      EXPECT_STREQ(made->GetObjectName(), row.name);
      if (action) {
        // The cast holds only for rows of the action table; function rows make plain parameter
        // objects, and casting those would be undefined behaviour.
        CFActionListEntry* entry = static_cast<CFActionListEntry*>(made);
        EXPECT_EQ(entry->flags, 0u);
        EXPECT_EQ(entry->verbRow, nullptr);
        // A new entry is a circular list of one: both links point back to itself, not to null.
        EXPECT_TRUE(entry->next == entry && entry->previous == entry);
      }
      // Copied because the object goes away on the next line. The copy holds just the pointer to
      // the rows, so the rows themselves must outlive the object. A missing layout becomes an
      // empty one, which lets the writer be called in the same way for verbs without fields.
      const TFValueLayout layout = made->parameterLayout ? *made->parameterLayout : TFValueLayout{nullptr, 0, 0};
      delete made;
      ++built;
      // Stops a table verb that kExpected does not list, and keeps operator[] on the next line
      // from inserting an entry for it.
      ASSERT_EQ(expected.count(row.name), 1u) << "a verb without its expected row";
      EXPECT_EQ(signature, expected[row.name]);

      tools::WorldScriptWriter w;
      if (action) {
        // Only the key and signature are set; everything else in the entry keeps its default, as
        // the test is about the verb's own fields.
        tools::WorldActionEntry timing;
        timing.key = row.key;
        timing.signature = signature;
        w.verbEntry(timing, layout, seed).integer(kSentinel);
      } else {
        // An operand is not written alone: three integers come first so that fParseOperator can
        // read a complete operator, which must then report exactly one operand.
        w.integer(0).integer(0).integer(1).verbOperand(row.key, signature, layout, seed).integer(kSentinel);
      }
      // The same written verb is parsed once per encoding. Each pass has its own parser, so the
      // read position and error count of one cannot affect the other.
      for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
        // A leading '#' is what tells the text form from the binary one; here it only labels a
        // failure.
        SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
        ScriptParser s(bytes);
        if (action) {
          CFActionListEntry* list = s.parser.fParseActionList(1);
          ASSERT_NE(list, nullptr);
          // Compares the row's address, not its name, so a key that led to another row would fail
          // even if that row had an equal layout.
          EXPECT_EQ(list->verbRow, &row);
          // A set bit would mean the parameters were left unread, and the field checks below would
          // then say nothing about the parser.
          EXPECT_EQ(list->flags & FACTION_PARAMETERSUNREAD, 0u);
          // Read before the fields are compared, so a misaligned stream is reported in its own
          // right. The order is free otherwise, because expectParsed does not touch the stream.
          EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
          expectParsed(list, seed);
          frFreeActionList(list);
        } else {
          // Zero-initialised so that a parse that gives up early leaves a count of 0, which the
          // assertion below catches before operands[0] is used.
          TFExpressionOperator op{};
          fParseOperator(&s.parser, &op);
          ASSERT_EQ(op.operandCount, 1);
          EXPECT_EQ(op.operands[0].function.verbRow, &row);
          EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
          // A function may come back without a parameter object. Its row, the sentinel and the
          // error checks are then all that is tested.
          if (op.operands[0].function.parameters) expectParsed(op.operands[0].function.parameters, seed);
          // Releases what parsing attached to the operator; op itself is a local variable.
          fFreeOperator(&op);
        }
        // Checked last so that the sentinel read is covered too. The error count and the failed
        // state are separate, and both have to be clear.
        EXPECT_EQ(s.parser.errors, 0);
        EXPECT_FALSE(s.parser.fFailed());
      }
    }
  }
  // Together with the lookup above this makes the match work both ways. Tables with counts of 3
  // and 5 give 2 + 4 = 6 built verbs, so kExpected must have 6 rows. The array size is used, not
  // the map's, so a repeated name counts twice.
  EXPECT_EQ(built, int(sizeof kExpected / sizeof kExpected[0]));  // no expected row outlives its verb
}
