// The game's actions on buttons, turrets, platforms and checkpoints, on the
// way out of a level (transitions, the front end, the credits), on the
// countdown and the hold states, and on nodes, groups, conditions, rooms,
// planes and operated objects, and on cameras (fCameraActionVerbs.h). A node
// that did not resolve leaves an action doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/actions/fCameraActionVerbs.h"
#include "game/script/actions/fSplineActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

// Parameter records of the shapes the engine's and the conditions' verbs have not.
struct TFVerbNodeTwoBytes {
  TFNodeValue node;
  uint8_t first;
  uint8_t second;
};
struct TFVerbNodeKnot {
  TFNodeValue node;
  uint32_t knot;
};
struct TFVerbTeleportToSpline {
  TFNodeValue node;
  TFNodeValue spline;
  uint32_t startKnot;
  uint8_t keepCurrentSettings;
  uint8_t useClassDefaults;
  int32_t evaluationMode;
  uint8_t switchA;
  uint8_t switchB;
  int32_t setting;
  uint8_t switchC;
  uint8_t switchD;
  float splineTime;
  float speedValue1;
  float speedValue2;
  float splineSpeed;
};
struct TFVerbPrepareWorldTransition {
  char transitionWorldName[64];
  char nextLevelName[64];
  int32_t transitionType;  // EQMVTransitionType; the resident mode refuses the ones it cannot make
  uint8_t skipInFreeMode;
};
struct TFVerbTransitionToNextWorld {
  uint8_t endOfLevel;  // non-zero: a save is offered on the way
};
struct TFVerbPerformCountdown {
  CFActionListEntry* list;  // run when the countdown ends
};
struct TFVerbSetHoldStates {
  int32_t objectsHold;
  int32_t playerHold;
  int32_t enemiesHold;
  int32_t splinesHold;
};
struct TFVerbAddToGameVariable {
  int32_t variable;  // EQMVGameVariable
  int32_t amount;
};
struct TFVerbDebugMessageEcho {
  char message[512];
};
struct TFVerbStaggeredActivate {
  TFNodeValue group;
  int8_t activate;
  float interval;
};
struct TFVerbSetRoomSectors {
  TFNodeValue room;
  TFSectorValue sectors[3];
};
struct TFVerbNodeColourTime {
  TFNodeValue node;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t alpha;  // read, not used
  float seconds;
};
struct TFVerbMoveNodeToPlane {
  TFNodeValue node;
  TFNodeValue plane;
  float velocity[4];  // the fourth is 1.0 and unread
  int8_t startSide;   // -1: the side of the first run
};

inline constexpr TFValueDescriptor fVerbNodeTwoBytesValues[] = {fValueNode(offsetof(TFVerbNodeTwoBytes, node)),
                                                                fValueUInt(offsetof(TFVerbNodeTwoBytes, first), 1, 0),
                                                                fValueUInt(offsetof(TFVerbNodeTwoBytes, second), 1, 0)};
inline constexpr TFValueDescriptor fVerbNodeKnotValues[] = {fValueNode(offsetof(TFVerbNodeKnot, node)),
                                                            fValueHex8(offsetof(TFVerbNodeKnot, knot), 0)};
inline constexpr TFValueDescriptor fVerbTeleportToSplineValues[] = {
    fValueNode(offsetof(TFVerbTeleportToSpline, node)),
    fValueNode(offsetof(TFVerbTeleportToSpline, spline)),
    fValueHex8(offsetof(TFVerbTeleportToSpline, startKnot), 0),
    fValueUInt(offsetof(TFVerbTeleportToSpline, keepCurrentSettings), 1, 0),
    fValueUInt(offsetof(TFVerbTeleportToSpline, useClassDefaults), 1, 0),
    fValueInt(offsetof(TFVerbTeleportToSpline, evaluationMode), 4, 0),
    fValueUInt(offsetof(TFVerbTeleportToSpline, switchA), 1, 0),
    fValueUInt(offsetof(TFVerbTeleportToSpline, switchB), 1, 0),
    fValueInt(offsetof(TFVerbTeleportToSpline, setting), 4, 0),
    fValueUInt(offsetof(TFVerbTeleportToSpline, switchC), 1, 0),
    fValueUInt(offsetof(TFVerbTeleportToSpline, switchD), 1, 0),
    fValueFloat(offsetof(TFVerbTeleportToSpline, splineTime), 0.0f),
    fValueFloat(offsetof(TFVerbTeleportToSpline, speedValue1), 0.0f),
    fValueFloat(offsetof(TFVerbTeleportToSpline, speedValue2), 0.0f),
    fValueFloat(offsetof(TFVerbTeleportToSpline, splineSpeed), 0.0f)};
inline constexpr TFValueDescriptor fVerbPrepareWorldTransitionValues[] = {
    fValueToken(offsetof(TFVerbPrepareWorldTransition, transitionWorldName),
                sizeof(TFVerbPrepareWorldTransition::transitionWorldName), ""),
    fValueToken(offsetof(TFVerbPrepareWorldTransition, nextLevelName),
                sizeof(TFVerbPrepareWorldTransition::nextLevelName), ""),
    fValueInt(offsetof(TFVerbPrepareWorldTransition, transitionType), 4, 0),
    fValueUInt(offsetof(TFVerbPrepareWorldTransition, skipInFreeMode), 1, 0)};
inline constexpr TFValueDescriptor fVerbTransitionToNextWorldValues[] = {
    fValueUInt(offsetof(TFVerbTransitionToNextWorld, endOfLevel), 1, 0)};
inline constexpr TFValueDescriptor fVerbPerformCountdownValues[] = {
    fValueActionList(offsetof(TFVerbPerformCountdown, list))};
inline constexpr TFValueDescriptor fVerbSetHoldStatesValues[] = {
    fValueInt(offsetof(TFVerbSetHoldStates, objectsHold), 4, 0),
    fValueInt(offsetof(TFVerbSetHoldStates, playerHold), 4, 0),
    fValueInt(offsetof(TFVerbSetHoldStates, enemiesHold), 4, 0),
    fValueInt(offsetof(TFVerbSetHoldStates, splinesHold), 4, 0)};
inline constexpr TFValueDescriptor fVerbAddToGameVariableValues[] = {
    fValueInt(offsetof(TFVerbAddToGameVariable, variable), 4, 0),
    fValueInt(offsetof(TFVerbAddToGameVariable, amount), 4, 0)};
inline constexpr TFValueDescriptor fVerbDebugMessageEchoValues[] = {
    fValueToken(offsetof(TFVerbDebugMessageEcho, message), sizeof(TFVerbDebugMessageEcho::message), "")};
inline constexpr TFValueDescriptor fVerbStaggeredActivateValues[] = {
    fValueNode(offsetof(TFVerbStaggeredActivate, group)), fValueInt(offsetof(TFVerbStaggeredActivate, activate), 1, 0),
    fValueFloat(offsetof(TFVerbStaggeredActivate, interval), 0.0f)};
inline constexpr TFValueDescriptor fVerbSetRoomSectorsValues[] = {
    fValueNode(offsetof(TFVerbSetRoomSectors, room)), fValueSector(offsetof(TFVerbSetRoomSectors, sectors)),
    fValueSector(offsetof(TFVerbSetRoomSectors, sectors) + sizeof(TFSectorValue)),
    fValueSector(offsetof(TFVerbSetRoomSectors, sectors) + 2 * sizeof(TFSectorValue))};
inline constexpr TFValueDescriptor fVerbNodeColourTimeValues[] = {
    fValueNode(offsetof(TFVerbNodeColourTime, node)), fValueUInt(offsetof(TFVerbNodeColourTime, red), 1, 0),
    fValueUInt(offsetof(TFVerbNodeColourTime, green), 1, 0), fValueUInt(offsetof(TFVerbNodeColourTime, blue), 1, 0),
    fValueUInt(offsetof(TFVerbNodeColourTime, alpha), 1, 0), fValueFloat(offsetof(TFVerbNodeColourTime, seconds), 0.0f)};
inline constexpr TFValueDescriptor fVerbMoveNodeToPlaneValues[] = {
    fValueNode(offsetof(TFVerbMoveNodeToPlane, node)), fValueNode(offsetof(TFVerbMoveNodeToPlane, plane)),
    fValueVector3(offsetof(TFVerbMoveNodeToPlane, velocity), 0.0f),
    fValueInt(offsetof(TFVerbMoveNodeToPlane, startSide), 1, 0)};

inline constexpr TFValueLayout VerbNodeTwoBytesLayout = fCompiledValueLayout<fVerbNodeTwoBytesValues, TFVerbNodeTwoBytes>();
inline constexpr TFValueLayout VerbNodeKnotLayout = fCompiledValueLayout<fVerbNodeKnotValues, TFVerbNodeKnot>();
inline constexpr TFValueLayout VerbTeleportToSplineLayout =
    fCompiledValueLayout<fVerbTeleportToSplineValues, TFVerbTeleportToSpline>();
inline constexpr TFValueLayout VerbPrepareWorldTransitionLayout =
    fCompiledValueLayout<fVerbPrepareWorldTransitionValues, TFVerbPrepareWorldTransition>();
inline constexpr TFValueLayout VerbTransitionToNextWorldLayout =
    fCompiledValueLayout<fVerbTransitionToNextWorldValues, TFVerbTransitionToNextWorld>();
inline constexpr TFValueLayout VerbPerformCountdownLayout =
    fCompiledValueLayout<fVerbPerformCountdownValues, TFVerbPerformCountdown>();
inline constexpr TFValueLayout VerbSetHoldStatesLayout =
    fCompiledValueLayout<fVerbSetHoldStatesValues, TFVerbSetHoldStates>();
inline constexpr TFValueLayout VerbAddToGameVariableLayout =
    fCompiledValueLayout<fVerbAddToGameVariableValues, TFVerbAddToGameVariable>();
inline constexpr TFValueLayout VerbDebugMessageEchoLayout =
    fCompiledValueLayout<fVerbDebugMessageEchoValues, TFVerbDebugMessageEcho>();
inline constexpr TFValueLayout VerbStaggeredActivateLayout =
    fCompiledValueLayout<fVerbStaggeredActivateValues, TFVerbStaggeredActivate>();
inline constexpr TFValueLayout VerbSetRoomSectorsLayout =
    fCompiledValueLayout<fVerbSetRoomSectorsValues, TFVerbSetRoomSectors>();
inline constexpr TFValueLayout VerbNodeColourTimeLayout =
    fCompiledValueLayout<fVerbNodeColourTimeValues, TFVerbNodeColourTime>();
inline constexpr TFValueLayout VerbMoveNodeToPlaneLayout =
    fCompiledValueLayout<fVerbMoveNodeToPlaneValues, TFVerbMoveNodeToPlane>();

// The class ids the actions test besides the conditions' (fConditionVerbs.h).
enum : int {
  FCLASS_TURRET = 267,
  FCLASS_TURRETGROUP = 208,
  FCLASS_TEMPORARYPLATFORM = 262,
  FCLASS_CANNON = 321,
  FCLASS_ADVANCEDGROUP = 308,
};

// Bounce buttons, interactive objects, turrets and the cannon.
FENGINE_ACTION(ActivateBounceButton, "ActivateBounceButton", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(EnableBounceButton, "EnableBounceButton", VerbNodeTwoBytes, 0x2CC3E663u)
FENGINE_ACTION(ReactivateInteractiveObject, "ReactivateInteractiveObject", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FireCannonball, "FireCannonball", VerbNode, 0x59724EB8u)
FENGINE_ACTION(ActivateTurret, "ActivateTurret", VerbNodeByte, 0x999E236Eu)
FENGINE_ACTION(ActivateTurretGroup, "ActivateTurretGroup", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(ResetTurretGroup, "ResetTurretGroup", VerbNode, 0x59724EB8u)
// Platforms.
FENGINE_ACTION(ActivatePlatform, "ActivatePlatform", VerbNodeTwoBytes, 0x2CC3E663u)
FENGINE_ACTION(ResetPlatform, "ResetPlatform", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(ShowPlatform, "Show Platform", VerbNodeFlag, 0x597147B2u)
/// Only a "Temporary Platform" (262) or one derived from it is touched.
FENGINE_ACTION(ActivateTemporaryPlatform, "ActivateTemporaryPlatform", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(ContinueVectorPlatformMovement, "ContinueVectorPlatformMovement", VerbNode, 0x59724EB8u)
FENGINE_ACTION(ReverseSplinePlatformDirection, "ReverseSplinePlatformDirection", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(SetSplinePlatformSplineSpeed, "SetSplinePlatformSplineSpeed", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(SetSplinePlatformSplineTime, "SetSplinePlatformSplineTime", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(TeleportSplinePlatformToKnot, "TeleportSplinePlatformToKnot", VerbNodeKnot, 0xDC6E93BDu)
FENGINE_ACTION(TeleportSplinePlatformToSpline, "TeleportSplinePlatformToSpline", VerbTeleportToSpline, 0x4749C5A0u)
// Hidden nodes and checkpoints.
/// "SpawnNode": moved to the running list's node first when asked (and there is one), then shown, enabled and
/// back in its simulation.
FENGINE_ACTION(SpawnNode, "SpawnNode", VerbNodeFlag, 0x597147B2u)
/// "CheckpointLevel": what entering the checkpoint box does, whether or not the player is in it (the box's edge
/// state and action list aside). Nothing for a node that is no checkpoint box.
FENGINE_ACTION(FaCheckpointLevel, "CheckpointLevel", VerbNode, 0x59724EB8u)

// Leaving the level and the game's flow.
/// "ExitToFrontend": the level, its minigame, the transition and band worlds leave; the front end comes
/// (not during a reset).
FENGINE_ACTION(ExitToFrontend, "ExitToFrontend", VerbNone, 0u)
/// "PrepareWorldTransition": unless skipped in free mode, the resident mode's transition request (its world
/// loaded now, or once a different one held has left); a pending credits request is dropped. Names that are no
/// plain world names prepare nothing.
FENGINE_ACTION(PrepareWorldTransition, "PrepareWorldTransition", VerbPrepareWorldTransition, 0x69148B3Fu)
/// "TransitionToNextWorld": the level ends through the prepared transition world, or into the front end.
FENGINE_ACTION(TransitionToNextWorld, "TransitionToNextWorld", VerbTransitionToNextWorld, 0xBC1A28D9u)
/// "PrepareTransitionToCredits": the credits follow the level (game flags 0x10000000 and 0x04000000).
FENGINE_ACTION(PrepareTransitionToCredits, "PrepareTransitionToCredits", VerbNone, 0u)
/// "SetHoldStates": 1 holds a group, 2 lets it run, anything else keeps it; the props of the visible sectors
/// are told, and holding the player destroys the live projectiles.
FENGINE_ACTION(SetHoldStates, "SetHoldStates", VerbSetHoldStates, 0u)
/// "AddToGameVariable": adds the amount to a counter of the progress record (the Z count, 78, and the seed
/// count, 79, among them), bounded to the ints; any other variable is refused, logged.
FENGINE_ACTION(AddToGameVariable, "AddToGameVariable", VerbAddToGameVariable, 0u)
/// "DebugMessageEcho": its message is kept; running it does nothing.
FENGINE_ACTION(DebugMessageEcho, "DebugMessageEcho", VerbDebugMessageEcho, 0x851FD40Fu)

/// "PerformCountdown": the pause menu's 3-2-1 countdown, which runs the verb's own list when it ends. The
/// list is the verb's: freeing it takes it from the pause menu too.
class CFPerformCountdown
    : public TFEngineVerbParms<CFActionListEntry, TFVerbPerformCountdown, VerbPerformCountdownLayout, 0x6E8907C7u> {
 public:
  const char* GetObjectName() const override { return "PerformCountdown"; }
  void FreeData() override;
};
CFFunctionActionParms* PbfPerformCountdown();
int PerformCountdown(CFFunctionActionParms* parms);

// Nodes, groups, conditions, rooms, planes and operated objects.
/// "ShowAndActivateNode": enabled and shown (or neither); a simulation object with a body joins or leaves its
/// simulation with it.
FENGINE_ACTION(ShowAndActivateNode, "ShowAndActivateNode", VerbNodeFlag, 0x597147B2u)
/// "ShowAndActivateGroup": the same for every member of a group node, in order; empty slots are skipped.
FENGINE_ACTION(ShowAndActivateGroup, "ShowAndActivateGroup", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(StaggeredActivate, "Staggered Activate", VerbStaggeredActivate, 0x4CB4540Du)
/// "ActivateTriggerBox": the box takes part in trigger tests (non-zero) or leaves them. Nothing for a node that
/// is no trigger box.
FENGINE_ACTION(ActivateTriggerBox, "ActivateTriggerBox", VerbNodeFlag, 0x597147B2u)
/// "PerformNodeActionList": does nothing.
FENGINE_ACTION(PerformNodeActionList, "PerformNodeActionList", VerbNode, 0x59724EB8u)
/// "EvaluateConditionOnce": one evaluation of a condition node now, its state, polling mode and enabled bit
/// kept. Nothing for a node that is no condition.
FENGINE_ACTION(EvaluateConditionOnce, "EvaluateConditionOnce", VerbNode, 0x59724EB8u)
/// "SetRoomSectors": the room needs the sectors that resolved (0 to 3); on the current room the level's
/// sectors are told at once. Nothing for a node that is no room.
FENGINE_ACTION(SetRoomSectors, "SetRoomSectors", VerbSetRoomSectors, 0x7396F148u)
/// "MoveNodeToPlane": a step of the velocity each frame until the node is on the other side of the trigger
/// plane from where it started; the entry is then finished.
FENGINE_ACTION(MoveNodeToPlane, "MoveNodeToPlane", VerbMoveNodeToPlane, 0x598119F4u)
/// "LockMotionControlledObject": the object's lock. Nothing for a node that is no motion-controlled object.
FENGINE_ACTION(LockMotionControlledObject, "LockMotionControlledObject", VerbNodeFlag, 0x597147B2u)
/// "LockObjectMover": the mover's lock; unlocking recomputes its movement at once. Nothing for a node that is
/// no object mover.
FENGINE_ACTION(LockObjectMover, "LockObjectMover", VerbNodeFlag, 0x597147B2u)
// Effects.
/// "Sky Dome Set Ambient Colour": the dome's own lighting eases to the colour over the seconds; nothing for a
/// node that is no sky dome, or a dome without its lighting.
FENGINE_ACTION(SkyDomeSetAmbientColour, "Sky Dome Set Ambient Colour", VerbNodeColourTime, 0x562F4A52u)

/// The run word "SetHoldStates" makes from the current one: every bit set but the four groups', each held (1),
/// running (2) or as it was (anything else).
uint32_t gHoldStateWord(const TFVerbSetHoldStates& parameters, uint32_t current);
/// A simulation object with a body or a system joins (1) or leaves (0) its simulation; any other node is left.
void gSetSimulated(CFWorldNode* node, int simulated);

inline constexpr TFSimpleVerbRow fActionRows[] = {
    fVerbRow("ActivateBounceButton", ActivateBounceButton, PbfActivateBounceButton),
    fVerbRow("EnableBounceButton", EnableBounceButton, PbfEnableBounceButton),
    fVerbRow("ReactivateInteractiveObject", ReactivateInteractiveObject, PbfReactivateInteractiveObject),
    fVerbRow("FireCannonball", FireCannonball, PbfFireCannonball),
    fVerbRow("ActivateTurret", ActivateTurret, PbfActivateTurret),
    fVerbRow("ActivateTurretGroup", ActivateTurretGroup, PbfActivateTurretGroup),
    fVerbRow("ResetTurretGroup", ResetTurretGroup, PbfResetTurretGroup),
    fVerbRow("ActivatePlatform", ActivatePlatform, PbfActivatePlatform),
    fVerbRow("ResetPlatform", ResetPlatform, PbfResetPlatform),
    fVerbRow("Show Platform", ShowPlatform, PbfShowPlatform),
    fVerbRow("ActivateTemporaryPlatform", ActivateTemporaryPlatform, PbfActivateTemporaryPlatform),
    fVerbRow("ContinueVectorPlatformMovement", ContinueVectorPlatformMovement, PbfContinueVectorPlatformMovement),
    fVerbRow("ReverseSplinePlatformDirection", ReverseSplinePlatformDirection, PbfReverseSplinePlatformDirection),
    fVerbRow("SetSplinePlatformSplineSpeed", SetSplinePlatformSplineSpeed, PbfSetSplinePlatformSplineSpeed),
    fVerbRow("SetSplinePlatformSplineTime", SetSplinePlatformSplineTime, PbfSetSplinePlatformSplineTime),
    fVerbRow("TeleportSplinePlatformToKnot", TeleportSplinePlatformToKnot, PbfTeleportSplinePlatformToKnot),
    fVerbRow("TeleportSplinePlatformToSpline", TeleportSplinePlatformToSpline, PbfTeleportSplinePlatformToSpline),
    fVerbRow("SpawnNode", SpawnNode, PbfSpawnNode),
    fVerbRow("CheckpointLevel", FaCheckpointLevel, PbfFaCheckpointLevel),
    fVerbRow("ExitToFrontend", ExitToFrontend, PbfExitToFrontend),
    fVerbRow("PrepareWorldTransition", PrepareWorldTransition, PbfPrepareWorldTransition),
    fVerbRow("TransitionToNextWorld", TransitionToNextWorld, PbfTransitionToNextWorld),
    fVerbRow("PrepareTransitionToCredits", PrepareTransitionToCredits, PbfPrepareTransitionToCredits),
    fVerbRow("PerformCountdown", PerformCountdown, PbfPerformCountdown),
    fVerbRow("SetHoldStates", SetHoldStates, PbfSetHoldStates),
    fVerbRow("AddToGameVariable", AddToGameVariable, PbfAddToGameVariable),
    fVerbRow("DebugMessageEcho", DebugMessageEcho, PbfDebugMessageEcho),
    fVerbRow("ShowAndActivateNode", ShowAndActivateNode, PbfShowAndActivateNode),
    fVerbRow("ShowAndActivateGroup", ShowAndActivateGroup, PbfShowAndActivateGroup),
    fVerbRow("Staggered Activate", StaggeredActivate, PbfStaggeredActivate),
    fVerbRow("ActivateTriggerBox", ActivateTriggerBox, PbfActivateTriggerBox),
    fVerbRow("PerformNodeActionList", PerformNodeActionList, PbfPerformNodeActionList),
    fVerbRow("EvaluateConditionOnce", EvaluateConditionOnce, PbfEvaluateConditionOnce),
    fVerbRow("SetRoomSectors", SetRoomSectors, PbfSetRoomSectors),
    fVerbRow("MoveNodeToPlane", MoveNodeToPlane, PbfMoveNodeToPlane),
    fVerbRow("LockMotionControlledObject", LockMotionControlledObject, PbfLockMotionControlledObject),
    fVerbRow("LockObjectMover", LockObjectMover, PbfLockObjectMover),
    fVerbRow("Sky Dome Set Ambient Colour", SkyDomeSetAmbientColour, PbfSkyDomeSetAmbientColour),
    fVerbRow("ActivateCamera", ActivateCamera, PbfActivateCamera),
    fVerbRow("PushCamera", PushCamera, PbfPushCamera),
    fVerbRow("PopCamera", PopCamera, PbfPopCamera),
    fVerbRow("PushOneShotCamera", PushOneShotCamera, PbfPushOneShotCamera),
    fVerbRow("SwitchToCamera", SwitchToCamera, PbfSwitchToCamera),
    fVerbRow("SetCameraFOV", SetCameraFOV, PbfSetCameraFOV),
    fVerbRow("Set2_5DCameraOffsets", Set2_5DCameraOffsets, PbfSet2_5DCameraOffsets),
    fVerbRow("DistanceScaledCameraWobble", DistanceScaledCameraWobble, PbfDistanceScaledCameraWobble),
    fVerbRow("SetCameraTarget", SetCameraTarget, PbfSetCameraTarget),
    fVerbRow("Set2_5DCameraDistance", Set2_5DCameraDistance, PbfSet2_5DCameraDistance),
    fVerbRow("SetRailCameraSplineSpeed", SetRailCameraSplineSpeed, PbfSetRailCameraSplineSpeed),
    fVerbRow("SetRailCameraOrientationSpeed", SetRailCameraOrientationSpeed, PbfSetRailCameraOrientationSpeed),
    fVerbRow("SetCameraTrackingState", SetCameraTrackingState, PbfSetCameraTrackingState),
    fVerbRow("SetNextSpline", SetNextSpline, PbfSetNextSpline),
    fVerbRow("SetTargetFlightSpeed", SetTargetFlightSpeed, PbfSetTargetFlightSpeed),
};
