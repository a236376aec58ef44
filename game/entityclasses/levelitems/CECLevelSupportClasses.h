// The classes of a level's support nodes: the value-less "SmartDoorHelper"
// (id 359); the fleeing crowd's "Fleeing Crowd Manager" (148), with an actor
// for each kind of person and group state, and "Fleeing Crowd Waypoint"
// (377), a place groups stroll and flee between, which may own a group;
// "Ref Point Electric Conductor" (219), an end point for electric arcs; the
// data-only "Second Cutscene Room" (179); and "Ref Point RoofTop  Shadow"
// (78), where a projectile of the rooftop boss will land. None of them names
// a node.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_SMARTDOORHELPER = 359;
constexpr EFEntityClassId FENTCLASS_FLEEINGCROWDMANAGER = 148;
constexpr EFEntityClassId FENTCLASS_FLEEINGCROWDWAYPOINT = 377;
constexpr EFEntityClassId FENTCLASS_REFPOINTELECTRICCONDUCTOR = 219;
constexpr EFEntityClassId FENTCLASS_SECONDCUTSCENEROOM = 179;
constexpr EFEntityClassId FENTCLASS_REFPOINTROOFTOPSHADOW = 78;

constexpr int FLEEINGCROWD_KINDS = 3;
constexpr int FLEEINGCROWD_DRAWN_STATES = 3;  // waiting, strolling, fleeing

/// The actor of one kind of person in one group state: its CRC (0: none), a word that Parse clears and
/// nothing fills, and where the actor is found. The manager node makes the clients.
struct TECFleeingCrowdActor {
  uint32_t actor;
  uint32_t unused;
  int32_t location;  // EFDeployLocation
};

struct TECFleeingCrowdManagerParameters {
  TECFleeingCrowdActor actors[FLEEINGCROWD_KINDS][FLEEINGCROWD_DRAWN_STATES];  // by kind, then state
};

struct TECFleeingCrowdWaypointParameters {
  uint8_t crowdSize;      // people in the waypoint's own group; 0: no group
  int32_t initialState;   // 0 dormant, 1 waiting, 2 strolling, 3 fleeing
  float radius;           // people are placed within it; threats within it + 500 set the group fleeing
  uint8_t endPoint;       // a group arriving here is removed
  uint8_t restPoint;      // a group arriving here turns dormant rather than waits
  float strollSpeed;      // units per second
  float fleeSpeed;
  float strollBobRate;
  float waitBobRate;      // 0: no bobbing
  float fleeBobRate;
};

struct TECRefPointElectricConductorParameters {
  float conductivity;  // an arc divides its distance to the conductor by it
};

struct TECRefPointRoofTopShadowParameters {
  TFResourceValue texture;  // 0: drawn untextured
  float fadeRate;           // opacity per second, gained while growing and lost while fading out
  float growthRate;         // half-size per 60th of a second while growing
  float maxHalfSize;
};

CFEntityClass* EntityClassFactory_SmartDoorHelper();
CFEntityClass* EntityClassFactory_FleeingCrowdManager();
CFEntityClass* EntityClassFactory_FleeingCrowdWaypoint();
CFEntityClass* EntityClassFactory_RefPointElectricConductor();
CFEntityClass* EntityClassFactory_SecondCutsceneRoom();
CFEntityClass* EntityClassFactory_RefPointRoofTopShadow();

namespace level_support_rows {
using C = TECFleeingCrowdManagerParameters;
using P = TECFleeingCrowdWaypointParameters;
using E = TECRefPointElectricConductorParameters;
using R = TECRefPointRoofTopShadowParameters;

constexpr int kActors = FLEEINGCROWD_KINDS * FLEEINGCROWD_DRAWN_STATES;
/// Each actor's CRC with its cleared word, then its deploy location.
constexpr std::array<TFValueDescriptor, 2 * kActors> crowdRows() {
  std::array<TFValueDescriptor, 2 * kActors> rows{};
  for (size_t i = 0; i < size_t(kActors); ++i) {
    const size_t at = offsetof(C, actors) + i * sizeof(TECFleeingCrowdActor);
    rows[2 * i] = fValueCrcWord(at + offsetof(TECFleeingCrowdActor, actor), 0);
    rows[2 * i + 1] = fValueInt(at + offsetof(TECFleeingCrowdActor, location), 4, FDEPLOY_ANY, FBLEND_KEEP);
  }
  return rows;
}
inline constexpr std::array<TFValueDescriptor, 2 * kActors> kCrowd = crowdRows();
inline constexpr TFValueDescriptor kWaypoint[] = {
    fValueUInt(offsetof(P, crowdSize), 1, 0, FBLEND_LERP),
    fValueInt(offsetof(P, initialState), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(P, radius), 400.0f),
    fValueUInt(offsetof(P, endPoint), 1, 0, FBLEND_KEEP),
    fValueUInt(offsetof(P, restPoint), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(P, strollSpeed), 200.0f),
    fValueFloat(offsetof(P, fleeSpeed), 1500.0f),
    fValueFloat(offsetof(P, strollBobRate), 0.5f),
    fValueFloat(offsetof(P, waitBobRate), 0.0f),
    fValueFloat(offsetof(P, fleeBobRate), 0.167f),
};
inline constexpr TFValueDescriptor kConductor[] = {
    fValueFloat(offsetof(E, conductivity), 0.5f),
};
// The texture is held as a reference to an equal client of the world, else one of its own; unregistering
// releases it and clears the pointer whatever the release leaves.
inline constexpr TFValueDescriptor kShadow[] = {
    fValueSharedResource(offsetof(R, texture), FRESCLIENT_TEXTURE),
    fValueFloat(offsetof(R, fadeRate), 1.0f),
    fValueFloat(offsetof(R, growthRate), 2.5f),
    fValueFloat(offsetof(R, maxHalfSize), 180.0f),
};
template <class Block, size_t N>
constexpr TFValueLayout layout(const TFValueDescriptor (&rows)[N]) {
  return {rows, int(N), uint32_t(sizeof(Block))};
}
}  // namespace level_support_rows

inline constexpr TFEntityClassDescriptor fSmartDoorHelperDescriptor = fDescribeEntityClass(
    "SmartDoorHelper", FENTCLASS_SMARTDOORHELPER, nullptr, "CSmartDoorHelper", 0, TFValueLayout{nullptr, 0, 0}, 0,
    nullptr, EntityClassFactory_SmartDoorHelper);
inline constexpr TFEntityClassDescriptor fFleeingCrowdManagerDescriptor = fDescribeEntityClass(
    "Fleeing Crowd Manager", FENTCLASS_FLEEINGCROWDMANAGER, nullptr, "CFleeingCrowdManager", 0x32B3727Eu,
    TFValueLayout{level_support_rows::kCrowd.data(), int(level_support_rows::kCrowd.size()),
                  sizeof(TECFleeingCrowdManagerParameters)},
    sizeof(TECFleeingCrowdManagerParameters), nullptr, EntityClassFactory_FleeingCrowdManager);
inline constexpr TFEntityClassDescriptor fFleeingCrowdWaypointDescriptor = fDescribeEntityClass(
    "Fleeing Crowd Waypoint", FENTCLASS_FLEEINGCROWDWAYPOINT, nullptr, "CFleeingCrowdWaypoint", 0x9B5C7E5Eu,
    level_support_rows::layout<TECFleeingCrowdWaypointParameters>(level_support_rows::kWaypoint),
    sizeof(TECFleeingCrowdWaypointParameters), nullptr, EntityClassFactory_FleeingCrowdWaypoint);
inline constexpr TFEntityClassDescriptor fRefPointElectricConductorDescriptor = fDescribeEntityClass(
    "Ref Point Electric Conductor", FENTCLASS_REFPOINTELECTRICCONDUCTOR, nullptr, "CRefPointElectricConductor",
    0xDC6D9AB7u, level_support_rows::layout<TECRefPointElectricConductorParameters>(level_support_rows::kConductor),
    sizeof(TECRefPointElectricConductorParameters), nullptr, EntityClassFactory_RefPointElectricConductor);
inline constexpr TFEntityClassDescriptor fSecondCutsceneRoomDescriptor = fDescribeEntityClass(
    "Second Cutscene Room", FENTCLASS_SECONDCUTSCENEROOM, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0,
    nullptr, EntityClassFactory_SecondCutsceneRoom);
inline constexpr TFEntityClassDescriptor fRefPointRoofTopShadowDescriptor = fDescribeEntityClass(
    "Ref Point RoofTop  Shadow", FENTCLASS_REFPOINTROOFTOPSHADOW, nullptr, "CPropRoofTopShadow", 0x37407CBAu,
    level_support_rows::layout<TECRefPointRoofTopShadowParameters>(level_support_rows::kShadow),
    sizeof(TECRefPointRoofTopShadowParameters), nullptr, EntityClassFactory_RefPointRoofTopShadow);

/// The values of a class of that id, else null (null is allowed).
TECFleeingCrowdManagerParameters* fFleeingCrowdManagerSettings(CFEntityClass* c);
TECFleeingCrowdWaypointParameters* fFleeingCrowdWaypointSettings(CFEntityClass* c);
TECRefPointElectricConductorParameters* fElectricConductorSettings(CFEntityClass* c);
TECRefPointRoofTopShadowParameters* fRoofTopShadowSettings(CFEntityClass* c);
