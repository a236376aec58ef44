// Soft bodies (system kind 7): a surface of small member bodies whose
// triangles are listed explicitly, kept in shape by fast springs between
// them. Each sub-step the triangle list follows the bodies and its body
// moves onto the new surface as a cloth's does; with flag 0x80 the soft
// body steps its springs itself. Nothing here creates a soft body: its
// creator fills the record.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/collision_geometry.h"
#include "simulation/systems/simulation_system.h"

// Soft-body flags.
constexpr uint32_t BSOFTBODYFLAG_OWNSPRINGS = 0x80;  // the soft body steps its springs itself

struct _TBSoftBody : _TBSimulationSystem {
  _TBCollisionTriangleList triangleList;
  _TBCollisionGeometry geometry;  // a triangle list over triangleList, carried by triangleListBody
  _TBBody* triangleListBody;      // the last member body
  int32_t* triangleIndices;       // three member indices per triangle
  uint32_t softFlags;             // BSOFTBODYFLAG_*
};

/// One sub-step of timeStep seconds: the surface follows the bodies, and with flag 0x80 the springs pull
/// and damp.
void bSoftBodyUpdate(_TBSoftBody* soft, float timeStep);
/// The soft body's row of the system kinds: the update while member body 0 is awake.
void bSoftBodySystemUpdate(_TBSimulationSystem* system, float timeStep);
