// Sphere-list approximations: a cylinder, cone, capsule or box geometry
// becomes a set of spheres, whose pair tests are cheaper and steadier.
#pragma once
#include "simulation/collision_geometry.h"

/// Replaces the geometry by a sphere list of count spheres (0: the shape's default): a new geometry, or the same
/// record rebuilt when inPlace; the geometry itself when the shape is too short for spheres; null for other kinds.
_TBCollisionGeometry* bCollisionGeometryReplaceWithSphereList(_TBCollisionGeometry* geometry, int count,
                                                              int inPlace);
/// The sphere lists of each kind, in the frame of the geometry's caller; null when the shape is too short.
_TBCollisionSphereList* bSetupSphereListFromCylinder(_TBCollisionGeometry* geometry, int count);
_TBCollisionSphereList* bSetupSphereListFromCone(_TBCollisionGeometry* geometry, int count);
_TBCollisionSphereList* bSetupSphereListFromCapsule(_TBCollisionGeometry* geometry, int count);
_TBCollisionSphereList* bSetupSphereListFromBox(_TBCollisionGeometry* geometry, int count);
