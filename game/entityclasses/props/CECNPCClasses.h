// The non-player characters' parameter blocks, both on the character: "Dumrel
// Spline NPC" (id 351), the catchable runner, adds its catch switch and range,
// the node it runs from, the spline manager it runs along, the distances and
// speeds of its run and whether it starts running; "NPC Extra" (id 86), the
// background extra, adds its behaviour, the spline manager it patrols, its
// walking speed and the speaker, colour and line of its greeting; "Driving
// Opponent" (206), the race's rival, its spline and speeds; the value-less
// "Asteroid Character" (128, with expression kind 3) and "Sneaky Dumrel
// Character" (70); "Train Stopers Character" (292) its resting animation, and
// on it "Dreaded Burlow Character" (376) and "Velder Burlow Character" (310)
// their high and low emotion animations, each at its own place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DUMRELSPLINENPC = 351;
constexpr EFEntityClassId FENTCLASS_NPCEXTRA = 86;
constexpr EFEntityClassId FENTCLASS_DRIVINGOPPONENT = 206;
constexpr EFEntityClassId FENTCLASS_ASTEROIDCHARACTER = 128;
constexpr EFEntityClassId FENTCLASS_SNEAKYDUMRELCHARACTER = 70;
constexpr EFEntityClassId FENTCLASS_TRAINSTOPERSCHARACTER = 292;
constexpr EFEntityClassId FENTCLASS_DREADEDBURLOWCHARACTER = 376;
constexpr EFEntityClassId FENTCLASS_VELDERBURLOWCHARACTER = 310;

struct TECDumrelSplineNPCParameters {
  TECCharacterParameters character;
  int8_t catchable;
  float catchRange;  // world units before the world's scale, horizontal
  TFNodeValue chaserNode;
  TFNodeValue runSpline;  // a spline manager
  float nearDistance;
  float farDistance;
  float slowSpeed;  // along the spline, per second, with the chaser far
  float fastSpeed;  // with the chaser near
  int8_t startsRunning;
};

struct TECNPCExtraParameters {
  TECCharacterParameters character;
  int32_t behaviour;  // 1 patrols patrolSpline; anything else stands
  TFNodeValue patrolSpline;
  TFNodeValue reservedNode79;  // resolved and kept; nothing reads it
  float patrolSpeed;           // per 60th
  int32_t speakerType;         // EQMVSpeakerType of the greeting
  uint8_t subtitleColour[4];   // red, green, blue, alpha; used with speaker type 0
  uint32_t reservedCrc86;
  uint32_t greetConversation;
};

struct TECDrivingOpponentParameters {
  TECCharacterParameters character;
  TFNodeValue raceSpline;  // a spline manager
  float slowdownDistance;  // along the spline's direction, either way
  float maxSpeed;          // per 60th, level with the player
  float minSpeed;          // per 60th, at or past slowdownDistance
};

struct TECTrainStopersCharacterParameters {
  TECCharacterParameters character;
  uint32_t reservedCrc77;
  uint32_t idleAnim;
};

struct TECDreadedBurlowCharacterParameters {
  TECTrainStopersCharacterParameters trainStopers;
  uint32_t reservedCrc79;
  uint32_t reservedCrc80;
  uint32_t reservedCrc81;
  uint32_t highEmotionAnim;
  uint32_t reservedCrc83;
  uint32_t lowEmotionAnim;
};

struct TECVelderBurlowCharacterParameters {
  TECTrainStopersCharacterParameters trainStopers;
  uint32_t reservedCrc79;
  uint32_t highEmotionAnim;
  uint32_t reservedCrc81;
  uint32_t lowEmotionAnim;
};

CFEntityClass* EntityClassFactory_DumrelSplineNPC();
CFEntityClass* EntityClassFactory_NPCExtra();
CFEntityClass* EntityClassFactory_DrivingOpponent();
CFEntityClass* EntityClassFactory_AsteroidCharacter();
CFEntityClass* EntityClassFactory_SneakyDumrelCharacter();
CFEntityClass* EntityClassFactory_TrainStopersCharacter();
CFEntityClass* EntityClassFactory_DreadedBurlowCharacter();
CFEntityClass* EntityClassFactory_VelderBurlowCharacter();

void fInitAsteroidCharacterClass(CFEntityClass*, uint8_t* parameters);

namespace npc_rows {
using D = TECDumrelSplineNPCParameters;
using E = TECNPCExtraParameters;
using O = TECDrivingOpponentParameters;
using T = TECTrainStopersCharacterParameters;
using DB = TECDreadedBurlowCharacterParameters;
using VB = TECVelderBurlowCharacterParameters;
constexpr TFValueDescriptor colour(int i, uint32_t value) {
  return fValueUInt(offsetof(E, subtitleColour) + size_t(i), 1, value);
}
}  // namespace npc_rows

#define NR npc_rows
inline constexpr TFValueDescriptor fDumrelSplineNPCValues[] = {
    fValueInt(offsetof(NR::D, catchable), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(NR::D, catchRange), 5.0f),
    fValueNode(offsetof(NR::D, chaserNode)),
    fValueNode(offsetof(NR::D, runSpline)),
    fValueFloat(offsetof(NR::D, nearDistance), 40.0f),
    fValueFloat(offsetof(NR::D, farDistance), 70.0f),
    fValueFloat(offsetof(NR::D, slowSpeed), 5.0f),
    fValueFloat(offsetof(NR::D, fastSpeed), 30.0f),
    fValueInt(offsetof(NR::D, startsRunning), 1, 1, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fNPCExtraValues[] = {
    fValueInt(offsetof(NR::E, behaviour), 4, 1, FBLEND_KEEP),
    fValueNode(offsetof(NR::E, patrolSpline)),
    fValueNode(offsetof(NR::E, reservedNode79)),
    fValueFloat(offsetof(NR::E, patrolSpeed), 6.0f),
    fValueInt(offsetof(NR::E, speakerType), 4, 0, FBLEND_KEEP),
    NR::colour(0, 100), NR::colour(1, 100), NR::colour(2, 100), NR::colour(3, 127),
    fValueHex8(offsetof(NR::E, reservedCrc86), 0),
    fValueHex8(offsetof(NR::E, greetConversation), 0),
};
inline constexpr TFValueDescriptor fDrivingOpponentValues[] = {
    fValueNode(offsetof(NR::O, raceSpline)),
    fValueFloat(offsetof(NR::O, slowdownDistance), 13000.0f),
    fValueFloat(offsetof(NR::O, maxSpeed), 140.0f),
    fValueFloat(offsetof(NR::O, minSpeed), 5.0f),
};
inline constexpr TFValueDescriptor fTrainStopersCharacterValues[] = {
    fValueHex8(offsetof(NR::T, reservedCrc77), 0),
    fValueHex8(offsetof(NR::T, idleAnim), 0),
};
inline constexpr TFValueDescriptor fDreadedBurlowCharacterValues[] = {
    fValueHex8(offsetof(NR::DB, reservedCrc79), 0),   fValueHex8(offsetof(NR::DB, reservedCrc80), 0),
    fValueHex8(offsetof(NR::DB, reservedCrc81), 0),   fValueHex8(offsetof(NR::DB, highEmotionAnim), 0),
    fValueHex8(offsetof(NR::DB, reservedCrc83), 0),   fValueHex8(offsetof(NR::DB, lowEmotionAnim), 0),
};
inline constexpr TFValueDescriptor fVelderBurlowCharacterValues[] = {
    fValueHex8(offsetof(NR::VB, reservedCrc79), 0),
    fValueHex8(offsetof(NR::VB, highEmotionAnim), 0),
    fValueHex8(offsetof(NR::VB, reservedCrc81), 0),
    fValueHex8(offsetof(NR::VB, lowEmotionAnim), 0),
};
#undef NR
static_assert(sizeof fDumrelSplineNPCValues / sizeof fDumrelSplineNPCValues[0] == 9, "values 77 to 85");
static_assert(sizeof fNPCExtraValues / sizeof fNPCExtraValues[0] == 11, "values 77 to 87");

inline constexpr TFEntityClassDescriptor fDumrelSplineNPCDescriptor = fDescribeEntityClass(
    "Dumrel Spline NPC", FENTCLASS_DUMRELSPLINENPC, &fCharacterDescriptor, "CPropSplineDumrelNPC", 0x0475BF61u,
    fCompiledValueLayout<fDumrelSplineNPCValues, TECDumrelSplineNPCParameters>(),
    sizeof(TECDumrelSplineNPCParameters), nullptr, EntityClassFactory_DumrelSplineNPC);
inline constexpr TFEntityClassDescriptor fNPCExtraDescriptor = fDescribeEntityClass(
    "NPC Extra", FENTCLASS_NPCEXTRA, &fCharacterDescriptor, "CPropNPCExtra", 0x29AE0F28u,
    fCompiledValueLayout<fNPCExtraValues, TECNPCExtraParameters>(), sizeof(TECNPCExtraParameters), nullptr,
    EntityClassFactory_NPCExtra);

inline constexpr TFEntityClassDescriptor fDrivingOpponentDescriptor = fDescribeEntityClass(
    "Driving Opponent", FENTCLASS_DRIVINGOPPONENT, &fCharacterDescriptor, "CPropDrivingOpponent", 0x9414B741u,
    fCompiledValueLayout<fDrivingOpponentValues, TECDrivingOpponentParameters>(),
    sizeof(TECDrivingOpponentParameters), nullptr, EntityClassFactory_DrivingOpponent);
namespace npc_rows {
inline constexpr TFEntityClassHooks kAsteroidHooks{nullptr, nullptr, nullptr, fInitAsteroidCharacterClass};
constexpr TFValueLayout kCharacterOnly{nullptr, 0, sizeof(TECCharacterParameters)};
}  // namespace npc_rows
inline constexpr TFEntityClassDescriptor fAsteroidCharacterDescriptor = fDescribeEntityClass(
    "Asteroid Character", FENTCLASS_ASTEROIDCHARACTER, &fCharacterDescriptor, "CPropAsteroidCharacter", 0x0776BCF0u,
    npc_rows::kCharacterOnly, sizeof(TECCharacterParameters), &npc_rows::kAsteroidHooks,
    EntityClassFactory_AsteroidCharacter);
inline constexpr TFEntityClassDescriptor fSneakyDumrelCharacterDescriptor = fDescribeEntityClass(
    "Sneaky Dumrel Character", FENTCLASS_SNEAKYDUMRELCHARACTER, &fCharacterDescriptor, "CPropSneakyDumrel",
    0x0776BCF0u, npc_rows::kCharacterOnly, sizeof(TECCharacterParameters), nullptr,
    EntityClassFactory_SneakyDumrelCharacter);
inline constexpr TFEntityClassDescriptor fTrainStopersCharacterDescriptor = fDescribeEntityClass(
    "Train Stopers Character", FENTCLASS_TRAINSTOPERSCHARACTER, &fCharacterDescriptor, "CTrainStopersCharacter",
    0x6EDCA968u, fCompiledValueLayout<fTrainStopersCharacterValues, TECTrainStopersCharacterParameters>(),
    sizeof(TECTrainStopersCharacterParameters), nullptr, EntityClassFactory_TrainStopersCharacter);
inline constexpr TFEntityClassDescriptor fDreadedBurlowCharacterDescriptor = fDescribeEntityClass(
    "Dreaded Burlow Character", FENTCLASS_DREADEDBURLOWCHARACTER, &fTrainStopersCharacterDescriptor,
    "CTrainStopersCharacter_DreadedBurlow", 0xEF40646Bu,
    fCompiledValueLayout<fDreadedBurlowCharacterValues, TECDreadedBurlowCharacterParameters>(),
    sizeof(TECDreadedBurlowCharacterParameters), nullptr, EntityClassFactory_DreadedBurlowCharacter);
inline constexpr TFEntityClassDescriptor fVelderBurlowCharacterDescriptor = fDescribeEntityClass(
    "Velder Burlow Character", FENTCLASS_VELDERBURLOWCHARACTER, &fTrainStopersCharacterDescriptor,
    "CTrainStopersCharacter_VelderBurlow", 0x46578367u,
    fCompiledValueLayout<fVelderBurlowCharacterValues, TECVelderBurlowCharacterParameters>(),
    sizeof(TECVelderBurlowCharacterParameters), nullptr, EntityClassFactory_VelderBurlowCharacter);

/// The values of a class of that id (or derived); null for any other class (null is allowed).
TECDrivingOpponentParameters* fDrivingOpponentSettings(CFEntityClass* c);
TECTrainStopersCharacterParameters* fTrainStopersCharacterSettings(CFEntityClass* c);
TECDreadedBurlowCharacterParameters* fDreadedBurlowCharacterSettings(CFEntityClass* c);
TECVelderBurlowCharacterParameters* fVelderBurlowCharacterSettings(CFEntityClass* c);
/// The values of a class of id 351 (or derived); null for any other class.
TECDumrelSplineNPCParameters* fDumrelSplineNPCSettings(CFEntityClass* c);
/// The values of a class of id 86 (or derived); null for any other class.
TECNPCExtraParameters* fNPCExtraSettings(CFEntityClass* c);
