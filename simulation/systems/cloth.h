// Cloth (system kind 3): a grid of small vertex bodies joined by the
// system's joints, with a triangle list rebuilt over them every sub-step
// so that the sheet collides as one surface. Each sub-step the triangles
// follow the vertex bodies, the triangle-list body moves onto the new
// surface, every vertex gets a normal and the air pushes back along it.
// Nothing here creates a cloth: its creator fills the record.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/collision_geometry.h"
#include "simulation/systems/simulation_system.h"

struct _TBPatch;

// Cloth flags.
constexpr uint32_t BCLOTHFLAG_NOAIR = 0x8;          // without 0x10: no normals, no air; with it: mean flow only
constexpr uint32_t BCLOTHFLAG_TANGENTIAL = 0x10;    // tangential and mean-flow terms
constexpr uint32_t BCLOTHFLAG_STILLSURFACE = 0x40;  // the triangle-list body feels no air

struct _TBCloth : _TBSimulationSystem {
  _TBCollisionTriangleList triangleList;
  _TBCollisionGeometry geometry;  // a triangle list over triangleList, carried by triangleListBody
  int32_t width;                  // grid cells per row; a row holds width + 1 vertex bodies
  int32_t indexCount;
  int32_t* indices;  // strips of 2 width + 2 member indices, each followed by a separator entry
  _TBBody* triangleListBody;  // the last member body
  float (*normals)[4];        // one per member body
  uint32_t clothFlags;        // BCLOTHFLAG_*
  float normalDrag;
  float tangentialDrag;
  float meanFlow;
  _TBPatch* patch;  // owned; deleted with the system
  void* patchVertices;
};

/// The triangles from the vertex bodies' target positions, then the list's bounds.
void bClothUpdateTriList(_TBCloth* cloth);
/// Triangles, the triangle-list body onto the new surface, and the vertex normals.
void bClothUpdate(_TBCloth* cloth);
/// Adds the air's forces along the vertex normals to the vertex bodies.
void bClothApplyAirResistance(_TBCloth* cloth);

/// The cloth's row of the system kinds: while member body 0 is awake, the update and then the air.
void bClothSystemUpdate(_TBSimulationSystem* system, float timeStep);
/// The cloth's part of the deletion: its display patch and the patch's vertex array.
void bClothSystemDestroy(_TBSimulationSystem* system);

/// Entries of one strip of a grid width wide, its separator not counted.
constexpr int bClothStripEntries(int width) { return 2 * width + 2; }
