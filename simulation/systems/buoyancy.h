// Buoyancy volumes: a volume body marks where a fluid is and a surface plane
// its top. Every body the volume body meets is pushed up by the weight of the
// fluid it displaces, at the middle of its wet part, and dragged against its
// motion; what is submerged in a sub-step raises the surface for the bodies
// met after it.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/systems/simulation_system.h"

struct _TBBody;
struct _TBSimulation;
struct _TBSimulationCollision;

// Buoyancy flags.
constexpr uint32_t BBUOYANCY_LEVELSURFACE = 0x1;   // the system orientation is exactly the identity
constexpr uint32_t BBUOYANCY_NOLINEARDRAG = 0x2;   // no drag proportional to the velocity
constexpr uint32_t BBUOYANCY_NOQUADRATICDRAG = 0x4;  // no drag proportional to the square of the speed
constexpr uint32_t BBUOYANCY_FIXEDLEVEL = 0x8;     // submerged volume does not raise the surface

/// The fluid of a buoyancy volume: what its record keeps after the system record.
struct _TBBuoyancyFluid {
  float baseLevel;        // surface height above the system position with nothing submerged
  float density;          // mass per unit volume
  float viscosity;        // factor of the drag proportional to the velocity
  float quadraticDrag;    // factor, with the density, of the drag proportional to the square of the speed
  float surfaceArea;      // over which displaced volume raises the surface
  float volume;           // surface area x base level
  float displacedVolume;  // submerged volume found since the last reset
  float level;            // current surface height above the system position
  _TBBody* surface;       // holds the surface plane as its world shape; never in a simulation
  uint32_t flags;         // BBUOYANCY_*
};

/// A system of kind 6 whose one member body, the volume body, marks where the fluid is.
struct _TBBuoyancy : _TBSimulationSystem {
  _TBBuoyancyFluid fluid;
};

/// A buoyancy volume of the given shape (copied), outside any simulation; storage null takes the record from
/// the heap. The surface stands baseLevel above the system position along its up axis.
_TBBuoyancy* bcBuoyancyCreate(_TBBuoyancy* storage, EBBodyType volumeType, void* volumeShape, float baseLevel,
                              float surfaceArea, float density, float viscosity, float quadraticDrag, int flags,
                              void* userData);
/// The volume body's collision callback: lift and drag for the other body; 0 drops the pair's records.
int bBuoyancyCollisionCallback(_TBSimulation* simulation, _TBBody* volume, _TBBody* other,
                               _TBSimulationCollision* collisions, int count);
int bBuoyancyMoveCallback(_TBSimulationSystem* system, const float* position, EBSimulationSystemPositionRefType ref);
int bBuoyancyRotateCallback(_TBSimulationSystem* system, const float* orientation,
                            EBSimulationSystemPositionRefType ref);
void bBuoyancyDeleteCallback(_TBSimulationSystem* system);
/// The kind's per-sub-step update: nothing displaced yet.
void bBuoyancySystemUpdate(_TBSimulationSystem* system, float t);

/// The volume of the sphere below the plane, depth being how far its lowest point lies under the surface;
/// centroid gets the middle of the wet height (the centre when wholly submerged).
float bVolumeOfSphereUnderPlane(const _TBCollisionSphere* sphere, const _TBCollisionPlane* plane, float depth,
                                float* centroid);
/// The fraction (0 to 1) of a 5 x 5 x 5 grid of the box's points under the plane; centroid gets their mean,
/// and is left alone when no point is under. depth is not used.
float bVolumeOfBoxUnderPlane(const _TBCollisionBox* box, const _TBCollisionPlane* plane, float depth,
                             float* centroid);

/// Sets the fluid's values as created. A surface area that is not positive cannot spread displaced volume,
/// so such a fluid keeps a fixed level.
void bBuoyancyFluidInit(_TBBuoyancyFluid* fluid, float baseLevel, float surfaceArea, float density,
                        float viscosity, float quadraticDrag, int flags);
/// Makes the fluid's surface body: a plane (0, 1, 0) at 1.0 until the first recomputation.
void bBuoyancyCreateSurface(_TBBuoyancyFluid* fluid, void* userData);
/// Surface normal = the orientation's up axis; distance = normal . position + level.
void bBuoyancyUpdateSurface(_TBBuoyancyFluid* fluid, const float* position, const float* orientation);
/// The per-sub-step reset: nothing displaced, the base level; the plane keeps its height.
void bBuoyancyFluidReset(_TBBuoyancyFluid* fluid);
/// Lift and drag of one body that touches the volume (not a cloth or soft body); a raised level recomputes the
/// surface from the system position and orientation given.
void bBuoyancyApplyToBody(_TBSimulation* simulation, _TBBuoyancyFluid* fluid, const float* position,
                          const float* orientation, _TBBody* body);
