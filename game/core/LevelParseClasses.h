// The game's node and sector classes that a level makes for the records no
// registered factory made: constructors only until the props, decals and
// splines that override them are built. Simulation objects become the props'
// CPropBase, made through its node factory.
#pragma once
#include "nodes/CFWorldNodeProp.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "world/CFWorldSector.h"

/// A plain prop of the game (node type 1).
class CNonSimPropBase : public CFWorldNodeProp {
 public:
  CNonSimPropBase() : CFWorldNodeProp(FNODETYPE_PROP) {}
};

/// A navigation mesh of the game (node type 22, subtype 0).
class CNavMeshBase : public CFWorldNodeNavMesh {
 public:
  CNavMeshBase() = default;
};

/// A sector of the game: the framework's with one word of its own.
class CSectorBase : public CFWorldSector {
 public:
  CSectorBase(const char* name, CFEntityClass* entityClass, CFMode_World* world)
      : CFWorldSector(name, entityClass, world) {}
  uint32_t m_unGameWord = 0;
};
