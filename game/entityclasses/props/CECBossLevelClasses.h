// The giant-form level's classes: "Giant Snivvet Boss" (id 252), on the
// character, with its travel spline, home, laser, overlay prop and collision
// cylinder, and on it "RoofTop Snivvet" (291) with its roof-top manager,
// turning and laser style; the data-only "Giant Snivvet Enemy" (230) under
// "Giant Snivvet Helicopter" (84) and "Giant Snivvet Vehicle" (52), whose
// records have one shape; "RoofTop Satellite" (207), on the game object, with
// its broken actor, and on it "RoofTop ShrinkRay" (203) with its targets; and
// the value-less "RoofTop Breakable Window" (106) and "Giant Snivvet Collision
// Cylinder" (304).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"
#include "world/values_reader.h"

// The settings lookups compare these ids with classId and pass them to HasParentClass, so each
// must be unique and agree with the id in its descriptor.
constexpr EFEntityClassId FENTCLASS_GIANTSNIVVETBOSS = 252;
constexpr EFEntityClassId FENTCLASS_ROOFTOPSNIVVET = 291;
// This class adds no values, so it has no settings lookup of its own; its instances hold a plain
// character record.
constexpr EFEntityClassId FENTCLASS_GIANTSNIVVETENEMY = 230;
constexpr EFEntityClassId FENTCLASS_GIANTSNIVVETHELICOPTER = 84;
constexpr EFEntityClassId FENTCLASS_GIANTSNIVVETVEHICLE = 52;
constexpr EFEntityClassId FENTCLASS_ROOFTOPSATELLITE = 207;
constexpr EFEntityClassId FENTCLASS_ROOFTOPSHRINKRAY = 203;
constexpr EFEntityClassId FENTCLASS_ROOFTOPBREAKABLEWINDOW = 106;
constexpr EFEntityClassId FENTCLASS_GIANTSNIVVETCOLLISIONCYLINDER = 304;

// The default of the boss's laserEffectNode; the boss's other node rows name no default.
constexpr uint32_t GIANTSNIVVET_LASER_NODE = 0x83F0C747u;  // a node the level's data provides
// The default that brokenActorRow puts into the satellite's actor reference.
constexpr uint32_t ROOFTOPSATELLITE_BROKEN_ACTOR = 0xD6AE76E7u;

// The character record must stay the first member. A boss's block is also read as its parent's
// record, and that cast holds only while the parent part sits at offset 0.
struct TECGiantSnivvetBossParameters {
  TECCharacterParameters character;
  TFNodeValue travelSpline;  // a spline manager
  TFNodeValue homeNode;
  TFNodeValue laserEffectNode;
  // Still has a row in kBoss, so it takes part in the value layout like the fields around it.
  TFNodeValue reservedNode80;
  float resumeTravelDelay;  // seconds the spline holds after a restore
  TFNodeValue overlayPropNode;
  TFNodeValue collisionCylinderNode;
};

// Nests the boss record, which nests the character record, so one block can be read as any of the
// three.
struct TECRoofTopSnivvetParameters {
  TECGiantSnivvetBossParameters boss;
  TFNodeValue roofTopManagerNode;
  int8_t turnToPlayer;
  // Defaults to 0, so aiming ahead has to be chosen in the class's data.
  int32_t laserStyle;  // 3 aims ahead at the player
};

/// The helicopter's and the vehicle's records have one shape; their values mean different things.
struct TECGiantSnivvetHelicopterParameters {
  TECCharacterParameters character;
  // By default 13000, well beyond the hover band of 3500 to 5000.
  float engageRange;  // horizontal
  float hoverDistanceMin;
  float hoverDistanceMax;
  int8_t startsLanded;
};

// After the character part come three floats and one byte, as in the helicopter's record, so the
// offsets coincide and a wrong cast would go unnoticed. Tell the two apart by class id.
struct TECGiantSnivvetVehicleParameters {
  TECCharacterParameters character;
  float engageRange;  // horizontal
  // The default of 7 per 60th is 7 x 60 = 420 units per second.
  float splineSpeed;  // per 60th
  float movingShotInterval;
  int8_t hasRocketLauncher;
};

// The shrink ray's record starts with this one, so a field added here also moves the shrink ray's
// own fields; their rows follow through offsetof.
struct TECRoofTopSatelliteParameters {
  TECGameObjectParameters object;
  float reservedFloat47;
  float activeTime;  // seconds
  TFNodeValue bossNode;
  TFNodeValue activeEffectNode;
  TFResourceValue brokenActor;  // with its deploy location
  TFNodeValue smokeEffectNode;
};

struct TECRoofTopShrinkRayParameters {
  TECRoofTopSatelliteParameters satellite;
  TFNodeValue bossTargetActionNode;
  TFNodeValue targetGroupNode;
};

// Declared ahead of the descriptors because those take the factories' addresses, while the factory
// bodies need the finished descriptors.
CFEntityClass* EntityClassFactory_GiantSnivvetBoss();
CFEntityClass* EntityClassFactory_RoofTopSnivvet();
CFEntityClass* EntityClassFactory_GiantSnivvetEnemy();
CFEntityClass* EntityClassFactory_GiantSnivvetHelicopter();
CFEntityClass* EntityClassFactory_GiantSnivvetVehicle();
CFEntityClass* EntityClassFactory_RoofTopSatellite();
CFEntityClass* EntityClassFactory_RoofTopShrinkRay();
CFEntityClass* EntityClassFactory_RoofTopBreakableWindow();
CFEntityClass* EntityClassFactory_GiantSnivvetCollisionCylinder();
void fInitGiantSnivvetHelicopterClass(CFEntityClass*, uint8_t* parameters);

namespace boss_rows {
using B = TECGiantSnivvetBossParameters;
using R = TECRoofTopSnivvetParameters;
using H = TECGiantSnivvetHelicopterParameters;
using V = TECGiantSnivvetVehicleParameters;
using S = TECRoofTopSatelliteParameters;
using Y = TECRoofTopShrinkRayParameters;
// Rows for the fields the boss adds, in record order. The character part has none here; it belongs
// to the parent that the descriptor links to. A new field needs a row of its own to get a default
// and a blend rule.
inline constexpr TFValueDescriptor kBoss[] = {
    fValueNode(offsetof(B, travelSpline)),
    fValueNode(offsetof(B, homeNode)),
    fValueNode(offsetof(B, laserEffectNode), GIANTSNIVVET_LASER_NODE),
    fValueNode(offsetof(B, reservedNode80)),
    fValueFloat(offsetof(B, resumeTravelDelay), 0.0f),
    fValueNode(offsetof(B, overlayPropNode)),
    fValueNode(offsetof(B, collisionCylinderNode)),
};
// The second argument of fValueInt is the field's size in bytes and must match its type: 1 for the
// int8_t turnToPlayer, 4 for the int32_t laserStyle. The third is the default, so turning to the
// player starts on.
inline constexpr TFValueDescriptor kRoofTop[] = {
    fValueNode(offsetof(R, roofTopManagerNode)),
    fValueInt(offsetof(R, turnToPlayer), 1, 1, FBLEND_KEEP),
    fValueInt(offsetof(R, laserStyle), 4, 0, FBLEND_KEEP),
};
// Offsets count from the start of the whole record, character part included, so these rows need no
// adjustment for the parent's size.
inline constexpr TFValueDescriptor kHelicopter[] = {
    fValueFloat(offsetof(H, engageRange), 13000.0f),
    fValueFloat(offsetof(H, hoverDistanceMin), 3500.0f),
    fValueFloat(offsetof(H, hoverDistanceMax), 5000.0f),
    fValueInt(offsetof(H, startsLanded), 1, 0, FBLEND_KEEP),
};
// Row for row the same kinds and sizes as kHelicopter; only the fields' meanings and the defaults
// differ.
inline constexpr TFValueDescriptor kVehicle[] = {
    fValueFloat(offsetof(V, engageRange), 7000.0f),
    fValueFloat(offsetof(V, splineSpeed), 7.0f),
    fValueFloat(offsetof(V, movingShotInterval), 2.0f),
    fValueInt(offsetof(V, hasRocketLauncher), 1, 0, FBLEND_KEEP),
};
// The broken actor is a reference to an equal actor client of the world, else one of its own, registered where
// the record's location says; unregistering releases it.
constexpr TFValueDescriptor brokenActorRow() {
  // The row is built as a local copy because this call to fValueSharedResource takes no default;
  // the default word is filled in afterwards. The function has to stay constexpr, since kSatellite
  // is a compile-time table that calls it.
  TFValueDescriptor d = fValueSharedResource(offsetof(S, brokenActor), FRESCLIENT_ACTOR);
  d.defaultWord = ROOFTOPSATELLITE_BROKEN_ACTOR;
  return d;
}
// The broken actor's row stands in its field's place, between the active effect and the smoke
// effect.
inline constexpr TFValueDescriptor kSatellite[] = {
    fValueFloat(offsetof(S, reservedFloat47), 4.0f),
    fValueFloat(offsetof(S, activeTime), 10.0f),
    fValueNode(offsetof(S, bossNode)),
    fValueNode(offsetof(S, activeEffectNode)),
    brokenActorRow(),
    fValueNode(offsetof(S, smokeEffectNode)),
};
// Only the two target nodes; the timing, effect and actor rows come from the satellite, this
// class's parent.
inline constexpr TFValueDescriptor kShrinkRay[] = {
    fValueNode(offsetof(Y, bossTargetActionNode)),
    fValueNode(offsetof(Y, targetGroupNode)),
};
// Only the last hook is set. The helicopter is the one class here with hooks; the other eight
// descriptors pass null.
inline constexpr TFEntityClassHooks kHelicopterHooks{nullptr, nullptr, nullptr, fInitGiantSnivvetHelicopterClass};
}  // namespace boss_rows

// A parent descriptor has to be defined before its children, which take its address: this one
// precedes the RoofTop Snivvet's, and the enemy's precedes the helicopter's and the vehicle's.
inline constexpr TFEntityClassDescriptor fGiantSnivvetBossDescriptor = fDescribeEntityClass(
    "Giant Snivvet Boss", FENTCLASS_GIANTSNIVVETBOSS, &fCharacterDescriptor, "CPropGiantSnivvetBoss", 0x25972548u,
    fCompiledValueLayout<boss_rows::kBoss, TECGiantSnivvetBossParameters>(), sizeof(TECGiantSnivvetBossParameters),
    nullptr, EntityClassFactory_GiantSnivvetBoss);
inline constexpr TFEntityClassDescriptor fRoofTopSnivvetDescriptor = fDescribeEntityClass(
    "RoofTop Snivvet", FENTCLASS_ROOFTOPSNIVVET, &fGiantSnivvetBossDescriptor, "CPropRoofTopSnivvet", 0x08927E1Au,
    fCompiledValueLayout<boss_rows::kRoofTop, TECRoofTopSnivvetParameters>(), sizeof(TECRoofTopSnivvetParameters),
    nullptr, EntityClassFactory_RoofTopSnivvet);
// Null rows with a count of 0 mean that nothing is added, yet the size must still be that of the
// full character record. No prop class is named, unlike in the other descriptors here.
inline constexpr TFEntityClassDescriptor fGiantSnivvetEnemyDescriptor = fDescribeEntityClass(
    "Giant Snivvet Enemy", FENTCLASS_GIANTSNIVVETENEMY, &fCharacterDescriptor, nullptr, 0x0776BCF0u,
    TFValueLayout{nullptr, 0, sizeof(TECCharacterParameters)}, sizeof(TECCharacterParameters), nullptr,
    EntityClassFactory_GiantSnivvetEnemy);
inline constexpr TFEntityClassDescriptor fGiantSnivvetHelicopterDescriptor = fDescribeEntityClass(
    "Giant Snivvet Helicopter", FENTCLASS_GIANTSNIVVETHELICOPTER, &fGiantSnivvetEnemyDescriptor,
    "CPropGiantSnivvetHelicopter", 0x33C11DA0u,
    fCompiledValueLayout<boss_rows::kHelicopter, TECGiantSnivvetHelicopterParameters>(),
    sizeof(TECGiantSnivvetHelicopterParameters), &boss_rows::kHelicopterHooks,
    EntityClassFactory_GiantSnivvetHelicopter);
// Carries the same signature as the helicopter, in keeping with the equal record shapes, so the
// signature cannot distinguish the two classes.
inline constexpr TFEntityClassDescriptor fGiantSnivvetVehicleDescriptor = fDescribeEntityClass(
    "Giant Snivvet Vehicle", FENTCLASS_GIANTSNIVVETVEHICLE, &fGiantSnivvetEnemyDescriptor,
    "CPropGiantSnivvetVehicleEnemy", 0x33C11DA0u,
    fCompiledValueLayout<boss_rows::kVehicle, TECGiantSnivvetVehicleParameters>(),
    sizeof(TECGiantSnivvetVehicleParameters), nullptr, EntityClassFactory_GiantSnivvetVehicle);
inline constexpr TFEntityClassDescriptor fRoofTopSatelliteDescriptor = fDescribeEntityClass(
    "RoofTop Satellite", FENTCLASS_ROOFTOPSATELLITE, &fGameObjectDescriptor, "CPropRoofTopSatellite", 0x4376D1BFu,
    fCompiledValueLayout<boss_rows::kSatellite, TECRoofTopSatelliteParameters>(),
    sizeof(TECRoofTopSatelliteParameters), nullptr, EntityClassFactory_RoofTopSatellite);
// Its parent is the satellite, so fRoofTopSatelliteSettings accepts a shrink ray (203) too and
// returns the front part of its record.
inline constexpr TFEntityClassDescriptor fRoofTopShrinkRayDescriptor = fDescribeEntityClass(
    "RoofTop ShrinkRay", FENTCLASS_ROOFTOPSHRINKRAY, &fRoofTopSatelliteDescriptor, "CPropRoofTopShrinkRay",
    0x1CF9BA37u, fCompiledValueLayout<boss_rows::kShrinkRay, TECRoofTopShrinkRayParameters>(),
    sizeof(TECRoofTopShrinkRayParameters), nullptr, EntityClassFactory_RoofTopShrinkRay);
inline constexpr TFEntityClassDescriptor fRoofTopBreakableWindowDescriptor = fDescribeEntityClass(
    "RoofTop Breakable Window", FENTCLASS_ROOFTOPBREAKABLEWINDOW, &fGameObjectDescriptor,
    "CPropRoofTopBreakableWindow", 0xA2F1A457u, TFValueLayout{nullptr, 0, sizeof(TECGameObjectParameters)},
    sizeof(TECGameObjectParameters), nullptr, EntityClassFactory_RoofTopBreakableWindow);
// Derives directly from the prop base, not from the game object as the window does, so its block
// must not be read as TECGameObjectParameters.
inline constexpr TFEntityClassDescriptor fGiantSnivvetCollisionCylinderDescriptor = fDescribeEntityClass(
    "Giant Snivvet Collision Cylinder", FENTCLASS_GIANTSNIVVETCOLLISIONCYLINDER, &fPropBaseDescriptor,
    "CPropGiantSnivvetCollisionCylinder", 0x03692348u, TFValueLayout{nullptr, 0, sizeof(TECPropBaseParameters)},
    sizeof(TECPropBaseParameters), nullptr, EntityClassFactory_GiantSnivvetCollisionCylinder);

/// The values of a class of that id (or derived); null for any other class (null is allowed).
TECGiantSnivvetBossParameters* fGiantSnivvetBossSettings(CFEntityClass* c);
// Null for a plain Giant Snivvet Boss (252): a derived class answers for its parent's id, but a
// parent does not answer for a derived one.
TECRoofTopSnivvetParameters* fRoofTopSnivvetSettings(CFEntityClass* c);
// Null for a vehicle despite the equal shape, since neither class derives from the other.
TECGiantSnivvetHelicopterParameters* fGiantSnivvetHelicopterSettings(CFEntityClass* c);
TECGiantSnivvetVehicleParameters* fGiantSnivvetVehicleSettings(CFEntityClass* c);
TECRoofTopSatelliteParameters* fRoofTopSatelliteSettings(CFEntityClass* c);
// The result points into the instance's own parameter block, so a write through it changes that
// instance.
TECRoofTopShrinkRayParameters* fRoofTopShrinkRaySettings(CFEntityClass* c);
