// What the game core reads of a world's settings that are described above it:
// the World Sector class (id 200) of the global sector belongs to the entity
// classes' tier, which installs its reader here at start-up.
#pragma once
#include <cstdint>

class CFEntityClass;
class CFMode_World;

/// Entity class id of the World Sector class.
constexpr int16_t WORLDSECTOR_CLASSID = 200;

/// Reads the level reference of a World Sector class; null until the class's tier installs it.
extern int32_t (*g_pfnWorldSectorLevelReference)(const CFEntityClass* worldSectorClass);

/// The level reference of the world's global sector class into *reference, and 1, when the world has a global
/// sector whose class is a World Sector; else 0 and *reference untouched.
int gWorldLevelReference(const CFMode_World* world, int32_t* reference);
