// What a system object makes of its system class: the system's creation and
// mode flags, the flags its member bodies take, and the shape and fluid of a
// buoyancy volume.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/body.h"
#include "simulation/nodes/CECSimSystem.h"

/// The creation flags of a system made from simulation data: 0x6080, the collision mode's flag, 0x800 for
/// joint flag 0x200, and 0x10000.
uint32_t fSimSystemCreationFlags(const TECSimSystemParameters* system);
/// Root-body mode (0x100) or member mode (0x200) when the class asks for it alone; both otherwise.
uint32_t fSimSystemModeFlags(uint32_t classFlags);
/// The body flags the second flag word gives the members, and the mask they are set under (0: leave them).
void fSimSystemMemberBodyFlags(uint32_t bodyFlags, uint32_t* mask, uint32_t* value);

/// The volume body's shape and the fluid's values of a buoyancy class.
struct TFSimBuoyancyVolume {
  EBBodyType type;
  union {
    _TBCollisionBox box;
    _TBCollisionSphere sphere;
    _TBCollisionCylinder cylinder;
    _TBCollisionCapsule capsule;
    _TBCollisionCone cone;
    _TBCollisionPlane plane;
  } shape;
  _TBCollisionMesh* mesh;  // the mesh class: the prop's collision mesh
  float density;     // the class's over the cube of the world scale
  float viscosity;   // 0.001005 x the class's factor over the world scale
};

/// The volume of a buoyancy class in a world of the given scale; 0 for a class that makes no buoyancy volume,
/// or a mesh class without its mesh.
int fSimSystemBuoyancyVolume(CECSimSystem* cls, float worldScale, _TBCollisionMesh* mesh, TFSimBuoyancyVolume* out);

/// Every principal moment of the body's geometry becomes the largest (the spherical-inertia flags of bodies and
/// system members).
void fSimBodyIsotropicInertia(_TBBody* body);
