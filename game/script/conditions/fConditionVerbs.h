// The game's conditions: tests of the game's state (pickups, laps, cutscenes,
// the screen fade, objectives, conversations, minigame events, vehicles) and
// of one game object (buttons, platforms, hazards, characters, groups,
// bosses, cameras). Each only reads, never changes, and answers false when
// its node did not resolve.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

// Parameter records of the shapes the engine's verbs have not.
struct TFVerbNone {};
// Parameter records come in threes with a common stem: the struct TFVerbInt, its value table
// fVerbIntValues and its layout VerbIntLayout. The stem, VerbInt, is what the FENGINE_FUNCTION
// lines name. When a field is added, moved or resized, the table has to follow, because it states
// each value's offset and width separately from the struct.
struct TFVerbInt {
  int32_t value;
};
// Two values of 4 bytes each, at offsets 0 and 4. CollectedNPickupsOfType is the condition here
// that uses this shape.
struct TFVerbIntInt {
  int32_t first;
  int32_t second;
};
// A single byte, used by IsScreenFaded. Its table entry must keep the width 1: a 4-byte value
// would run past the end of this record.
struct TFVerbByte {
  uint8_t value;
};
// The comparison sits at offset 0 and the lap at offset 4. The record is 8 bytes long with the
// usual alignment, the last two being padding that no table entry covers.
struct TFVerbLap {
  int32_t comparison;
  int16_t lap;
};
// The count is a single unsigned byte, so a script can ask for at most 255 objectives of a group.
// Three bytes of padding follow it with the usual alignment.
struct TFVerbGroupCount {
  int32_t group;
  uint8_t count;
};
// The only record here that starts with a node; the conditions that need nothing but a node use
// the VerbNode shape, which is not defined in this header.
struct TFVerbConversation {
  TFNodeValue node;
  // Has an entry in the value table although no condition is meant to use it. The entry keeps its
  // place between the node and the conversation, so the conversation is still read as the third
  // value.
  uint32_t unused;
  uint32_t conversation;
};

// Written out by hand because there is no value table to compile: C++ allows no array of zero
// elements, so the table is null and the count 0. The size is still not 0, since an empty struct
// has a sizeof of 1.
inline constexpr TFValueLayout VerbNoneLayout{nullptr, 0, uint32_t(sizeof(TFVerbNone)), nullptr};
// Each entry gives the field's offset in the record and its width in bytes. Taking the offset with
// offsetof keeps it right when fields are moved, but the width is a plain number and has to be
// changed by hand along with the field's type.
inline constexpr TFValueDescriptor fVerbIntValues[] = {fValueInt(offsetof(TFVerbInt, value), 4, 0)};
// The entries stand in the order of the fields, first before second. Both have the same type and
// width, so swapped entries would compile and simply exchange the two numbers of a script.
inline constexpr TFValueDescriptor fVerbIntIntValues[] = {fValueInt(offsetof(TFVerbIntInt, first), 4, 0),
                                                          fValueInt(offsetof(TFVerbIntInt, second), 4, 0)};
// Width 1 to match the uint8_t field, where the tables for whole integers have 4.
inline constexpr TFValueDescriptor fVerbByteValues[] = {fValueInt(offsetof(TFVerbByte, value), 1, 0)};
// The widths differ, 4 and then 2, as the fields do. A width of 4 for the lap would also cover the
// two bytes of padding behind it.
inline constexpr TFValueDescriptor fVerbLapValues[] = {fValueInt(offsetof(TFVerbLap, comparison), 4, 0),
                                                       fValueInt(offsetof(TFVerbLap, lap), 2, 0)};
// The group is read as signed and the count as unsigned, like their fields. A count of 200 keeps
// its value this way; as a signed byte the same bits would mean -56.
inline constexpr TFValueDescriptor fVerbGroupCountValues[] = {fValueInt(offsetof(TFVerbGroupCount, group), 4, 0),
                                                              fValueUInt(offsetof(TFVerbGroupCount, count), 1, 0)};
// The node entry covers the whole TFNodeValue, which holds both the name CRC and the node it
// resolves to. The two numbers after it are plain 32-bit values written in hexadecimal.
inline constexpr TFValueDescriptor fVerbConversationValues[] = {
    fValueNode(offsetof(TFVerbConversation, node)), fValueHex8(offsetof(TFVerbConversation, unused), 0),
    fValueHex8(offsetof(TFVerbConversation, conversation), 0)};
// The table is a template argument and the record type the other, so each layout is worked out
// while compiling and costs nothing at start-up. That is why the tables are constexpr objects at
// namespace scope: a template argument of this kind needs static storage. Being inline, tables and
// layouts are one object each across all sources that include this header.
inline constexpr TFValueLayout VerbIntLayout = fCompiledValueLayout<fVerbIntValues, TFVerbInt>();
inline constexpr TFValueLayout VerbIntIntLayout = fCompiledValueLayout<fVerbIntIntValues, TFVerbIntInt>();
inline constexpr TFValueLayout VerbByteLayout = fCompiledValueLayout<fVerbByteValues, TFVerbByte>();
inline constexpr TFValueLayout VerbLapLayout = fCompiledValueLayout<fVerbLapValues, TFVerbLap>();
inline constexpr TFValueLayout VerbGroupCountLayout = fCompiledValueLayout<fVerbGroupCountValues, TFVerbGroupCount>();
// Table and record type are given separately, here as on the lines above. A table paired with the
// wrong record would describe offsets of another struct, so both names have to be changed
// together.
inline constexpr TFValueLayout VerbConversationLayout =
    fCompiledValueLayout<fVerbConversationValues, TFVerbConversation>();

// A declaration is enough, because this header only passes pointers to the node. Sources that look
// inside it include the full class themselves.
class CFWorldNode;

/// Start-up: has the evaluator answer in place the conditions it can (again: changes nothing).
void fInitConditionVerbs();
/// The node's entity class is class `id` or derives from it; false for no node or a node without a class.
bool fIsNodeOfClass(const CFWorldNode* node, int id);

// The class ids the conditions test. The interactive object's and the sprint block's conditions test their
// kind too before they read a field of it.
enum : int {
  // The enum is unscoped and based on int, so its values go to fIsNodeOfClass without a cast. They
  // are ids of entity classes, not a running count: the order of the lines means nothing, but a
  // changed number makes the conditions test for another class.
  FCLASS_INTERACTIVEBOUNCEBUTTON = 110,
  FCLASS_INTERACTIVEBUTTON = 362,
  // As fIsNodeOfClass accepts derived classes too, a test for an id also lets through every class
  // built on it. A condition that must tell a base class from a derived one therefore has to test
  // for the derived id.
  FCLASS_INTERACTIVEOBJECT = 159,
  FCLASS_REACTIVEOBJECT = 240,
  FCLASS_HAZARD = 216,
  FCLASS_PLATFORM = 271,
  FCLASS_MOTIONVECTORPLATFORM = 61,
  FCLASS_SPLINEPLATFORM = 126,
  FCLASS_SPRINTBLOCK = 66,
  // The same id 56 that the projectile actions give for a character in the comment of their own
  // class test, where it goes by the name FENTCLASS_CHARACTER.
  FCLASS_CHARACTER = 56,
  FCLASS_WINDMILL = 257,
  FCLASS_POWERGENERATOR = 357,
  FCLASS_HITCHARGER = 101,
  FCLASS_OBJECTMOVER = 326,
  FCLASS_PROPPICKUP = 117,
  FCLASS_REFPOINTSPRITE = 60,
  FCLASS_PROPLEVELOBJECTIVEPICKUP = 342,
  FCLASS_GAMEOBJECT = 334,
  FCLASS_OBJECTIVESPRITEPICKUP = 341,
  FCLASS_REFPOINTMINIGAME = 337,
  FCLASS_SCRAPSCRAMBLEMANAGER = 95,
  FCLASS_WAKEYSHAKEYMANAGERREVOLUTION = 150,
  FCLASS_ASTEROIDSCONTROLLER = 163,
  // A new id belongs here once a condition tests for it, with the number its entity class has. Two
  // names with one number would compile without complaint and make two tests answer alike.
  FCLASS_SNEAKYSNEAKYMANAGER = 139,
};

// Left incomplete on purpose of the language rules that allow it: an object of an incomplete type
// can be declared extern and have its address taken. The condition table below needs no more than
// the addresses, so the header does not have to include world/fVerbFieldTest.h. The sources that
// define the two objects do need the full type.
struct TFVerbFieldTest;
// What the two of them that read one field read (world/fVerbFieldTest.h), for the condition evaluator.
extern const TFVerbFieldTest fCollectedNPickupsOfTypeFieldTest;
// The extern matters, since a const object at namespace scope is otherwise private to its source.
// Two rows of the condition table pass such an address as a fourth argument, this one and
// CollectedNPickupsOfType; the others leave it out. This condition is also the one whose script
// name has spaces, "Is Screen Faded", unlike its function's name. The string stands both in its
// FENGINE_FUNCTION line and in its row, and the two have to stay alike.
extern const TFVerbFieldTest fIsScreenFadedFieldTest;

// Pickups and laps.
FENGINE_FUNCTION(CollectedNPickupsOfType, "CollectedNPickupsOfType", VerbIntInt, 0x1C82FE6Bu)
FENGINE_FUNCTION(CollectedAllPickupsOfType, "CollectedAllPickupsOfType", VerbInt, 0u)
FENGINE_FUNCTION(CollectedPickup, "CollectedPickup", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(CompareLapNumber, "CompareLapNumber", VerbLap, 0xA098D6B2u)
// Cutscenes, animation and the screen.
FENGINE_FUNCTION(IsCutsceneActive, "IsCutsceneActive", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsAnimating, "IsAnimating", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(AreCutsceneBarsOnScreen, "AreCutsceneBarsOnScreen", VerbNone, 0u)
FENGINE_FUNCTION(IsScreenFaded, "Is Screen Faded", VerbByte, 0xBC1A28D9u)
// Objectives.
FENGINE_FUNCTION(IsHUDObjectiveComplete, "IsHUDObjectiveComplete", VerbInt, 0u)
FENGINE_FUNCTION(AreNumObjectivesFromGroupAchieved, "AreNumObjectivesFromGroupAchieved", VerbGroupCount, 0x7CF54C05u)
FENGINE_FUNCTION(HudObjectiveCollected, "HudObjectiveCollected", VerbNode, 0x59724EB8u)
// Conversations.
FENGINE_FUNCTION(IsConversationActive, "IsConversationActive", VerbConversation, 0x37F84075u)
FENGINE_FUNCTION(HasConversationPlayed, "HasConversationPlayed", VerbNode, 0x59724EB8u)
// Minigames.
FENGINE_FUNCTION(HasMiniGameFinished, "HasMiniGameFinished", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(HasWonMiniGame, "HasWonMiniGame", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(PlacedPieceInCorrectBucket, "PlacedPieceInCorrectBucket", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(PlacedPieceInWrongBucket, "PlacedPieceInWrongBucket", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(HasClearedFloorRev, "HasClearedFloorRev", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(CombinationWrongRev, "CombinationWrongRev", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(AsteroidDestroyed, "AsteroidDestroyed", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(ShieldHasBeenHit, "ShieldHasBeenHit", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(NotDetectedByTheDumrel, "NotDetectedByTheDumrel", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(PickupCollectedBeforeHittingTheFloor, "PickupCollectedBeforeHittingTheFloor", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(SquashedByDumrel, "SquashedByDumrel", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(VaseHitTheFloor, "VaseHitTheFloor", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(CombinationWrong, "CombinationWrong", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(HasClearedFloor, "HasClearedFloor", VerbNode, 0x59724EB8u)
// Objects and vehicles.
FENGINE_FUNCTION(IsObjectMoverLocked, "IsObjectMoverLocked", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsMotionControlledObjectLocked, "IsMotionControlledObjectLocked", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(HasDrivingCountdownFinished, "HasDrivingCountdownFinished", VerbNone, 0u)
FENGINE_FUNCTION(IsVehicleBoosting, "IsVehicleBoosting", VerbNone, 0u)

// One game object each.
FENGINE_FUNCTION(IsBounceButtonLive, "IsBounceButtonLive", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsInRangeToActivateBounceButton, "IsInRangeToActivateBounceButton", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsBounceButtonActive, "IsBounceButtonActive", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsButtonActive, "IsButtonActive", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsInteractiveObjectActivated, "IsInteractiveObjectActivated", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsReactiveObjectDestroyed, "IsReactiveObjectDestroyed", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsHazardDestroyed, "IsHazardDestroyed", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsPlatformActive, "IsPlatformActive", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsPlatformComplete, "IsPlatformComplete", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsVectorPlatformAtEndOfRun, "IsVectorPlatformAtEndOfRun", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsPlatformAtEndOfSpline, "IsPlatformAtEndOfSpline", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsSplinePlatformPastKnot, "IsSplinePlatformPastKnot", VerbNodeByte, 0x999E236Eu)
FENGINE_FUNCTION(IsSprintBlockAtEndOfSpline, "IsSprintBlockAtEndOfSpline", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsCharacterDefeated, "IsCharacterDefeated", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsGroupDefeated, "IsGroupDefeated", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(AreAllNodesDestroyedInGroup, "AreAllNodesDestroyedInGroup", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsCharacterWinching, "IsCharacterWinching", VerbNodeNode, 0xBC1921D3u)
FENGINE_FUNCTION(IsOnShrinkRay, "IsOnShrinkRay", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(HasPowerBeenGenerated, "HasPowerBeenGenerated", VerbNodeFloat, 0x3906F5DCu)
FENGINE_FUNCTION(IsPowerFullyGenerated, "IsPowerFullyGenerated", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsHitChargerFullyCharged, "IsHitChargerFullyCharged", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(FinishedRoofTopBossAttack, "FinishedRoofTopBossAttack", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsLaserBeingReflected, "IsLaserBeingReflected", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsSnivvetNetted, "IsSnivvetNetted", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsDumrelCatchable, "IsDumrelCatchable", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(IsCameraActive, "IsCameraActive", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(InFreeMode, "InFreeMode", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fConditionFunctionRows[] = {
    fVerbRow("CollectedNPickupsOfType", CollectedNPickupsOfType, PbfCollectedNPickupsOfType,
             &fCollectedNPickupsOfTypeFieldTest),
    fVerbRow("CollectedAllPickupsOfType", CollectedAllPickupsOfType, PbfCollectedAllPickupsOfType),
    fVerbRow("CollectedPickup", CollectedPickup, PbfCollectedPickup),
    fVerbRow("CompareLapNumber", CompareLapNumber, PbfCompareLapNumber),
    fVerbRow("IsCutsceneActive", IsCutsceneActive, PbfIsCutsceneActive),
    fVerbRow("IsAnimating", IsAnimating, PbfIsAnimating),
    fVerbRow("AreCutsceneBarsOnScreen", AreCutsceneBarsOnScreen, PbfAreCutsceneBarsOnScreen),
    fVerbRow("Is Screen Faded", IsScreenFaded, PbfIsScreenFaded, &fIsScreenFadedFieldTest),
    fVerbRow("IsHUDObjectiveComplete", IsHUDObjectiveComplete, PbfIsHUDObjectiveComplete),
    fVerbRow("AreNumObjectivesFromGroupAchieved", AreNumObjectivesFromGroupAchieved,
             PbfAreNumObjectivesFromGroupAchieved),
    fVerbRow("HudObjectiveCollected", HudObjectiveCollected, PbfHudObjectiveCollected),
    fVerbRow("IsConversationActive", IsConversationActive, PbfIsConversationActive),
    fVerbRow("HasConversationPlayed", HasConversationPlayed, PbfHasConversationPlayed),
    fVerbRow("HasMiniGameFinished", HasMiniGameFinished, PbfHasMiniGameFinished),
    fVerbRow("HasWonMiniGame", HasWonMiniGame, PbfHasWonMiniGame),
    fVerbRow("PlacedPieceInCorrectBucket", PlacedPieceInCorrectBucket, PbfPlacedPieceInCorrectBucket),
    fVerbRow("PlacedPieceInWrongBucket", PlacedPieceInWrongBucket, PbfPlacedPieceInWrongBucket),
    fVerbRow("HasClearedFloorRev", HasClearedFloorRev, PbfHasClearedFloorRev),
    fVerbRow("CombinationWrongRev", CombinationWrongRev, PbfCombinationWrongRev),
    fVerbRow("AsteroidDestroyed", AsteroidDestroyed, PbfAsteroidDestroyed),
    fVerbRow("ShieldHasBeenHit", ShieldHasBeenHit, PbfShieldHasBeenHit),
    fVerbRow("NotDetectedByTheDumrel", NotDetectedByTheDumrel, PbfNotDetectedByTheDumrel),
    fVerbRow("PickupCollectedBeforeHittingTheFloor", PickupCollectedBeforeHittingTheFloor,
             PbfPickupCollectedBeforeHittingTheFloor),
    fVerbRow("SquashedByDumrel", SquashedByDumrel, PbfSquashedByDumrel),
    fVerbRow("VaseHitTheFloor", VaseHitTheFloor, PbfVaseHitTheFloor),
    fVerbRow("CombinationWrong", CombinationWrong, PbfCombinationWrong),
    fVerbRow("HasClearedFloor", HasClearedFloor, PbfHasClearedFloor),
    fVerbRow("IsObjectMoverLocked", IsObjectMoverLocked, PbfIsObjectMoverLocked),
    fVerbRow("IsMotionControlledObjectLocked", IsMotionControlledObjectLocked, PbfIsMotionControlledObjectLocked),
    fVerbRow("HasDrivingCountdownFinished", HasDrivingCountdownFinished, PbfHasDrivingCountdownFinished),
    fVerbRow("IsVehicleBoosting", IsVehicleBoosting, PbfIsVehicleBoosting),
    fVerbRow("IsBounceButtonLive", IsBounceButtonLive, PbfIsBounceButtonLive),
    fVerbRow("IsInRangeToActivateBounceButton", IsInRangeToActivateBounceButton, PbfIsInRangeToActivateBounceButton),
    fVerbRow("IsBounceButtonActive", IsBounceButtonActive, PbfIsBounceButtonActive),
    fVerbRow("IsButtonActive", IsButtonActive, PbfIsButtonActive),
    fVerbRow("IsInteractiveObjectActivated", IsInteractiveObjectActivated, PbfIsInteractiveObjectActivated),
    fVerbRow("IsReactiveObjectDestroyed", IsReactiveObjectDestroyed, PbfIsReactiveObjectDestroyed),
    fVerbRow("IsHazardDestroyed", IsHazardDestroyed, PbfIsHazardDestroyed),
    fVerbRow("IsPlatformActive", IsPlatformActive, PbfIsPlatformActive),
    fVerbRow("IsPlatformComplete", IsPlatformComplete, PbfIsPlatformComplete),
    fVerbRow("IsVectorPlatformAtEndOfRun", IsVectorPlatformAtEndOfRun, PbfIsVectorPlatformAtEndOfRun),
    fVerbRow("IsPlatformAtEndOfSpline", IsPlatformAtEndOfSpline, PbfIsPlatformAtEndOfSpline),
    fVerbRow("IsSplinePlatformPastKnot", IsSplinePlatformPastKnot, PbfIsSplinePlatformPastKnot),
    fVerbRow("IsSprintBlockAtEndOfSpline", IsSprintBlockAtEndOfSpline, PbfIsSprintBlockAtEndOfSpline),
    fVerbRow("IsCharacterDefeated", IsCharacterDefeated, PbfIsCharacterDefeated),
    fVerbRow("IsGroupDefeated", IsGroupDefeated, PbfIsGroupDefeated),
    fVerbRow("AreAllNodesDestroyedInGroup", AreAllNodesDestroyedInGroup, PbfAreAllNodesDestroyedInGroup),
    fVerbRow("IsCharacterWinching", IsCharacterWinching, PbfIsCharacterWinching),
    fVerbRow("IsOnShrinkRay", IsOnShrinkRay, PbfIsOnShrinkRay),
    fVerbRow("HasPowerBeenGenerated", HasPowerBeenGenerated, PbfHasPowerBeenGenerated),
    fVerbRow("IsPowerFullyGenerated", IsPowerFullyGenerated, PbfIsPowerFullyGenerated),
    fVerbRow("IsHitChargerFullyCharged", IsHitChargerFullyCharged, PbfIsHitChargerFullyCharged),
    fVerbRow("FinishedRoofTopBossAttack", FinishedRoofTopBossAttack, PbfFinishedRoofTopBossAttack),
    fVerbRow("IsLaserBeingReflected", IsLaserBeingReflected, PbfIsLaserBeingReflected),
    fVerbRow("IsSnivvetNetted", IsSnivvetNetted, PbfIsSnivvetNetted),
    fVerbRow("IsDumrelCatchable", IsDumrelCatchable, PbfIsDumrelCatchable),
    fVerbRow("IsCameraActive", IsCameraActive, PbfIsCameraActive),
    fVerbRow("InFreeMode", InFreeMode, PbfInFreeMode),
};
