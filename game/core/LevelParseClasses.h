// The game's node and sector classes that a level makes for the records no
// registered factory made. Simulation objects become the props' CPropBase,
// made through its node factory; plain props and sectors through the
// factories the props fill here at start-up (navigation meshes too).
#pragma once
#include "world/fNodeFactories.h"

class CFEntityClass;
class CFMode_World;
class CFWorldSector;

/// The props' classes for records without a class of their own; null until the props start (the framework's
/// are made then).
struct TLevelParseFactories {
  TFNodeFactory plainProp = nullptr;  // node type 1
  TFNodeFactory navMesh = nullptr;    // node type 22, subtype 0
  TFNodeFactory plainDecalSystem = nullptr;  // node type 8, subtype 0
  CFWorldSector* (*sector)(const char* name, CFEntityClass* entityClass, CFMode_World* world) = nullptr;
};
extern TLevelParseFactories g_levelParseFactories;
