// The pickup verbs built so far: spawning pooled pickups at a node. Their
// rows join the engine's in the game's tables (fWorldTables.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"
#include "world/values_reader.h"

struct TFSpawnPickups {
  TFNodeValue node;    // none: the node whose action list runs
  float offset[4];     // from the node's position; the fourth 1.0
  int32_t pickupType;  // EQMVPickupType
  int8_t useVelocity;
  float velocity[4];   // units per second; the fourth 1.0
  float horizontalSpeed;
  float verticalSpeed;
  uint8_t count;
};
inline constexpr TFValueDescriptor fSpawnPickupsValues[] = {
    fValueNode(offsetof(TFSpawnPickups, node)),
    fValueVector3(offsetof(TFSpawnPickups, offset), 0.0f),
    fValueInt(offsetof(TFSpawnPickups, pickupType), 4, 0),
    fValueInt(offsetof(TFSpawnPickups, useVelocity), 1, 0),
    fValueVector3(offsetof(TFSpawnPickups, velocity), 0.0f),
    fValueFloat(offsetof(TFSpawnPickups, horizontalSpeed), 0.0f),
    fValueFloat(offsetof(TFSpawnPickups, verticalSpeed), 0.0f),
    fValueInt(offsetof(TFSpawnPickups, count), 1, 1),
};
inline constexpr TFValueLayout SpawnPickupsLayout = fCompiledValueLayout<fSpawnPickupsValues, TFSpawnPickups>();

/// "SpawnPickups": `count` pickups of the type out of its pool at the node's position plus the offset (the node
/// whose action list runs when none is named; neither: nothing), with the velocity or spread on a circle at the
/// two speeds, the node's body ignored until their first hit, the oldest recycled when the pool is out.
FENGINE_ACTION(SpawnPickups, "SpawnPickups", SpawnPickups, 0x4DAC95C9u)

inline constexpr TFSimpleVerbRow fPickupActionRows[] = {
    fVerbRow("SpawnPickups", SpawnPickups, PbfSpawnPickups),
};
