// The characters' parameter blocks: "Character" (id 56), on the game object,
// adds the facial expression, footprints by surface, the camera wobble of
// footsteps, a scripted character's projectile and its footstep table; "Main
// Character" (115), the player's, adds about a hundred nodes, sounds and
// tunables that the player and its states look up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"

constexpr EFEntityClassId FENTCLASS_CHARACTER = 56;
constexpr EFEntityClassId FENTCLASS_MAINCHARACTER = 115;

/// Footprint entries by ground surface, the last two the wet trail's.
constexpr int CHARACTER_FOOTPRINT_ENTRIES = 17;
constexpr int CHARACTER_TRAIL_ENTRY = 15;

struct TECCharacterParameters {
  TECGameObjectParameters object;
  int32_t expressionKind;            // 0-8; see CPropCharacter::CreateCharacterExpression
  TFNodeValue footprintDecalSystem;  // none: no footprints
  uint8_t footprintKind[CHARACTER_FOOTPRINT_ENTRIES];  // 0 none, k image k-1
  uint8_t footstepWobble;
  float wobbleAmplitude;  // foot 0
  float wobbleAmplitudeOther;  // feet 1 and 2
  float wobbleDuration;
  float wobbleDurationOther;
  int32_t wobbleMode;
  int32_t wobbleModeOther;
  float wobbleFrequency;
  float wobbleFrequencyOther;
  int32_t projectileType;
  TFNodeValue footstepSoundNode;  // a footstep table
};

struct TECMainCharacterParameters {
  TECCharacterParameters character;
  TFNodeValue controllerNode;
  int32_t characterKind;  // 7 the giant form
  TFNodeValue deathCamera;
  int32_t damageFlashMode;
  TFNodeValue giantComboEffect;
  TFNodeValue hitEffect;
  TFNodeValue sprintBreathProp;
  TFNodeValue operateEffect;
  TFNodeValue attackEffectProp;
  TFNodeValue attackProp;
  TFNodeValue stretchArmNode[4];
  TFResourceValue stretchArmTexture;  // with its deploy location
  uint32_t spareCrc93;
  uint32_t sprintSound;
  TFNodeValue jumpPadEffect;
  float splineTravelPercent;
  int32_t splineTravelMode;
  uint8_t hitEffectEnabled;
  uint8_t flightShootingEnabled;
  TFNodeValue splineVehicleProp;
  TFNodeValue splineVehicleProp2;
  TFNodeValue flightSwitchOffEffect;
  TFNodeValue boostFlameEffect[6];
  TFResourceValue boostFlameAltTexture;
  TFResourceValue spareResource[4];
  // 119 to 142: flight, pickup, headlight, stall, impact, bounce, hit, sprint, puff and costume nodes.
  TFNodeValue flyEffect1;
  TFNodeValue flyEffect2;
  TFNodeValue pickupEffect;
  TFNodeValue headlightEffect;
  TFNodeValue headlightProp;
  TFNodeValue flyCollisionEffect;
  TFNodeValue stallEffect[2];
  TFNodeValue flyImpactEffect[2];
  TFNodeValue buttBounceLandEffect[3];
  TFNodeValue hitFxNode[3];
  TFNodeValue buttBounceLandEffect4;
  TFNodeValue sprintParticles;
  TFNodeValue buttBounceProp;
  TFNodeValue puffEffect;
  TFNodeValue puffNode;
  TFNodeValue spinAttackProp;
  TFNodeValue attackCostumeNeck;
  TFNodeValue attackCostumeHead;
  uint32_t flightSoundPair[14];  // seven pairs; the second word of each a sound
  TFNodeValue drivingNode[4];
  TFNodeValue driveStateNode;
  int32_t drivingHandlingSet;
  TFNodeValue drivingProp[3];
  TFNodeValue driveNode;
  float drivingContactValue;
  TFNodeValue giantEffectA;
  TFNodeValue giantEffectAAlt;
  TFNodeValue giantEffectB;
  TFNodeValue giantEffectBAlt;
  TFNodeValue giantAntennaNode;
  TFNodeValue giantNode[2];
  TFNodeValue giantShockEffect;
  TFNodeValue iceBlockTemplate;
  int32_t hitRemarkSpeaker;
  uint32_t spareCrc178;
  uint32_t hitRemark;  // a conversation line; 0 none
  uint8_t hitRemarkChance;  // percent
  uint32_t enemyHitRemark;         // a conversation line when the player hits an enemy; 0 none
  uint32_t enemyHitRemarkSpeaker;  // its speaker type
  uint8_t enemyHitRemarkChance;    // percent
  TFNodeValue alternateBodyProp;
};

CFEntityClass* EntityClassFactory_Character();
CFEntityClass* EntityClassFactory_MainCharacter();

namespace character_rows {
using C = TECCharacterParameters;
using M = TECMainCharacterParameters;
constexpr int kCharacterRows = 30;
constexpr int kMainCharacterRows = 102;  // 108 values: six resources read two each

struct TRows {
  TFValueDescriptor rows[kMainCharacterRows];
  int count;
  constexpr void add(TFValueDescriptor d) { rows[count++] = d; }
  constexpr void nodes(size_t offset, int n) {
    for (int i = 0; i < n; ++i) add(fValueNode(offset + size_t(i) * sizeof(TFNodeValue)));
  }
  constexpr void ints(size_t offset, int32_t value = 0) { add(fValueInt(offset, 4, value, FBLEND_KEEP)); }
  constexpr void crcs(size_t offset, int n) {
    for (int i = 0; i < n; ++i) add(fValueHex8(offset + size_t(i) * 4, 0));
  }
  /// A plain resource of kind 0 with its deploy location: a registered client of kind 0 is shared, else one
  /// of its own registered shareable.
  constexpr void resource(size_t offset) {
    TFValueDescriptor d = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
    d.clientFlag = 0;
    add(d);
  }
};

constexpr TRows characterRows() {
  TRows r{};
  r.ints(offsetof(C, expressionKind));
  r.add(fValueNode(offsetof(C, footprintDecalSystem)));
  for (int i = 0; i < CHARACTER_FOOTPRINT_ENTRIES; ++i)
    r.add(prop_rows::byteValue(offsetof(C, footprintKind) + size_t(i), 1, FBLEND_LERP));
  r.add(prop_rows::byteValue(offsetof(C, footstepWobble), 0));
  r.add(fValueFloat(offsetof(C, wobbleAmplitude), 15.0f));
  r.add(fValueFloat(offsetof(C, wobbleAmplitudeOther), 30.0f));
  r.add(fValueFloat(offsetof(C, wobbleDuration), 1.5f));
  r.add(fValueFloat(offsetof(C, wobbleDurationOther), 1.5f));
  r.ints(offsetof(C, wobbleMode), 2);
  r.ints(offsetof(C, wobbleModeOther), 2);
  r.add(fValueFloat(offsetof(C, wobbleFrequency), 6.0f));
  r.add(fValueFloat(offsetof(C, wobbleFrequencyOther), 12.0f));
  r.ints(offsetof(C, projectileType), 4);
  r.add(fValueNode(offsetof(C, footstepSoundNode)));
  return r;
}

constexpr TRows mainCharacterRows() {
  TRows r{};
  r.nodes(offsetof(M, controllerNode), 1);
  r.ints(offsetof(M, characterKind));
  r.nodes(offsetof(M, deathCamera), 1);
  r.ints(offsetof(M, damageFlashMode));
  r.nodes(offsetof(M, giantComboEffect), 6);  // 81 to 86
  r.nodes(offsetof(M, stretchArmNode), 4);
  r.resource(offsetof(M, stretchArmTexture));
  r.crcs(offsetof(M, spareCrc93), 2);
  r.nodes(offsetof(M, jumpPadEffect), 1);
  r.add(fValueFloat(offsetof(M, splineTravelPercent), 0.0f));
  r.ints(offsetof(M, splineTravelMode));
  r.add(prop_rows::byteValue(offsetof(M, hitEffectEnabled), 1));
  r.add(prop_rows::byteValue(offsetof(M, flightShootingEnabled), 1));
  r.nodes(offsetof(M, splineVehicleProp), 3);
  r.nodes(offsetof(M, boostFlameEffect), 6);
  r.resource(offsetof(M, boostFlameAltTexture));
  for (int i = 0; i < 4; ++i) r.resource(offsetof(M, spareResource) + size_t(i) * sizeof(TFResourceValue));
  r.nodes(offsetof(M, flyEffect1), 24);  // 119 to 142
  r.crcs(offsetof(M, flightSoundPair), 14);
  r.nodes(offsetof(M, drivingNode), 5);  // 157 to 161
  r.ints(offsetof(M, drivingHandlingSet));
  r.nodes(offsetof(M, drivingProp), 4);  // 163 to 166
  r.add(fValueFloat(offsetof(M, drivingContactValue), 0.0f));
  r.nodes(offsetof(M, giantEffectA), 9);  // 168 to 176
  r.ints(offsetof(M, hitRemarkSpeaker));
  r.crcs(offsetof(M, spareCrc178), 2);
  r.add(prop_rows::byteValue(offsetof(M, hitRemarkChance), 75, FBLEND_LERP));
  r.crcs(offsetof(M, enemyHitRemark), 2);
  r.add(prop_rows::byteValue(offsetof(M, enemyHitRemarkChance), 50, FBLEND_LERP));
  r.nodes(offsetof(M, alternateBodyProp), 1);
  return r;
}
}  // namespace character_rows

inline constexpr character_rows::TRows fCharacterValues = character_rows::characterRows();
inline constexpr character_rows::TRows fMainCharacterValues = character_rows::mainCharacterRows();
static_assert(fCharacterValues.count == character_rows::kCharacterRows, "a character adds 30 values");
static_assert(fMainCharacterValues.count == character_rows::kMainCharacterRows, "a main character adds 108 values");

inline constexpr TFEntityClassDescriptor fCharacterDescriptor = fDescribeEntityClass(
    "Character", FENTCLASS_CHARACTER, &fGameObjectDescriptor, "CPropCharacter", 0x0776BCF0u,
    TFValueLayout{fCharacterValues.rows, character_rows::kCharacterRows, sizeof(TECCharacterParameters)},
    sizeof(TECCharacterParameters), nullptr, EntityClassFactory_Character);
inline constexpr TFEntityClassDescriptor fMainCharacterDescriptor = fDescribeEntityClass(
    "Main Character", FENTCLASS_MAINCHARACTER, &fCharacterDescriptor, "CPropMainCharacter", 0xE08CFC22u,
    TFValueLayout{fMainCharacterValues.rows, character_rows::kMainCharacterRows, sizeof(TECMainCharacterParameters)},
    sizeof(TECMainCharacterParameters), nullptr, EntityClassFactory_MainCharacter);

/// The character values of a class of id 56 or one derived from it; null for any other class. Inline: every
/// footfall reads them.
inline TECCharacterParameters* fCharacterSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_CHARACTER && !c->HasParentClass(FENTCLASS_CHARACTER))) return nullptr;
  return reinterpret_cast<TECCharacterParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
/// The main-character values of a class of id 115; null for any other class. Inline: the player reads them
/// several times a frame.
inline TECMainCharacterParameters* fMainCharacterSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_MAINCHARACTER) return nullptr;
  return reinterpret_cast<TECMainCharacterParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
