// The collision phase of a sub-step: pairs from the collision space, the
// rules that keep pairs apart, the geometry tests, the reduction of each
// pair's points, validation, resolution at the earliest time of impact, the
// default responses and the relative motion at a point.
#pragma once
#include "simulation/simulation.h"

constexpr int bSimIgnoreDuplicateCollisions = 1;
constexpr int bSimMaxSphereMeshCollisionPoints = 1;
constexpr int bSimMaxCapsuleMeshCollisionPoints = 2;

// Run flags the phase reads.
constexpr uint32_t BSIMRUN_LINEARRELATIVE = 0x10;
constexpr uint32_t BSIMRUN_FRICTIONLESS = 0x80;

// Body method flags the phase reads.
constexpr uint32_t BBODYMETHOD_PENETRATION = 0x40;
constexpr uint32_t BBODYMETHOD_CONTACTRESPONSE = 0x80;
constexpr uint32_t BBODYMETHOD_IMPULSE = 0x100;
constexpr uint32_t BBODYMETHOD_CALLBACKSONLY = 0x20000000;

// Body flags the pair rules read.
constexpr uint32_t BBODYFLAG_NOJOINTGROUPPAIRS = 0x10;
constexpr uint32_t BBODYFLAG_NOSYSTEMPAIRS = 0x20;
constexpr uint32_t BBODYFLAG_NOKINDPAIRS = 0x40;

int bCheckGeometryCollisions(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b, void* simulation);
int bAllowCollision(_TBBody* a, _TBBody* b);
void bCheckCollision(_TBSimulation* simulation, _TBBody* a, _TBBody* b);
/// The geometry test of two bodies' world shapes; the number of points written.
int bSimulationCollide(_TBBody* a, _TBBody* b, const float* motionA, const float* motionB, const float* start,
                       int flags, _TBCollision* out, int max);
/// Cuts and de-duplicates one pair's points; mode 0x2 allows duplicate suppression, 0x4 B is a plane.
int bSimulationProcessCollisions(_TBBody* a, _TBBody* b, int swept, int flags, _TBCollision* points, int count,
                                 int mode);
void bSimulationSimpleCollisionResponse(_TBSimulation* simulation, _TBSimulationCollision* record, float weight);
void bSimulationSimpleContactResponse(_TBSimulation* simulation, _TBSimulationContact* contact, float weight);
void bGetRelativeVelocity(float* out, _TBSimulation* simulation, _TBBody* a, _TBBody* b, const float* point,
                          const _TBCollisionMesh* triangleA, const _TBCollisionMesh* triangleB);
void bGetRelativeAcceleration(float* out, _TBSimulation* simulation, _TBBody* a, _TBBody* b, const float* point,
                              bool fromForces);
/// Takes the fraction f of the relative speed along v (or along the relative velocity at p when v is null);
/// L >= 0 clamps the impulse. c is not read.
void bReduceRelativeVelocity(_TBSimulation* simulation, _TBBody* a, _TBBody* b, const float* point, float f,
                             const float* v, float L, int c);
