// Queries of a simulation: what a segment or a moving shape would hit. The
// collision space proposes the bodies the segment or shape may meet and the
// dispatcher tests each; a query reports every hit body through a callback or
// keeps only the nearest.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "collision/collision_ray.h"
#include "simulation/collision_space.h"
#include "simulation/simulation.h"

/// Nearest hit only (adds BCOLLFLAG_TIME).
constexpr uint32_t BSIMRAY_NEAREST = 0x100;
/// The group every query tests besides the caller's.
constexpr uint32_t BSIMRAY_QUERYGROUP = 0x80;
/// The most hits a body yields and the query's own buffer holds.
constexpr int BSIMRAY_MAXRESULTS = 8;

struct TBSimRayTestParams {
  uint32_t flags;  // low 8 bits: the dispatcher's flags; BSIMRAY_NEAREST
  int32_t maxResults;  // per body and per query, at most BSIMRAY_MAXRESULTS
  uint32_t groups;
  uint32_t ignoredGroups;
  _TBCollision* results;  // caller's buffer of maxResults records, or null
  _TBBody* hitBody;       // out: the body of the hits in results
  uint32_t triangleMask;  // mesh hits on triangles whose user word has any of these bits are dropped
};

/// Whether a query tests a body: non-zero, tested.
typedef int (*TBSimBodyFilter)(const _TBBody* body, void* userData);
typedef int (*TBSimRayCallback)(_TBSimulation* simulation, _TBBody* body, const float* start, const float* delta,
                                _TBCollision* hits, int count, void* userData);
typedef int (*TBSimSweptVolumeCallback)(_TBSimulation* simulation, _TBBody* body, EBBodyType type,
                                        _UBGeometryType shape, const float* motion, _TBCollision* hits, int count,
                                        void* userData);

/// What the per-body callbacks of one query share.
struct _TBSimQueryContext {
  _TBCollision* results;
  _TBBody* hitBody;
  _TBSimulation* simulation;
  void* userData;
  TBSimRayCallback rayCallback;
  TBSimSweptVolumeCallback sweptCallback;
  uint32_t flags;
  int32_t maxResults;
  int32_t hitCount;
  TBSimRayTestParams* params;
  const float* start;
  const float* delta;
  _TBCollision own[BSIMRAY_MAXRESULTS];
};

/// The swept shape as the temporary node's owner.
struct _TBSimSweptShape {
  EBBodyType type;
  _UBGeometryType shape;
  float motion[4];
  float fraction;
  bool moving;
};

void bcSimRayTestParamsReset(TBSimRayTestParams* params);
/// The hit count of the segment from start along delta.
int bcSimulationCheckRayCollisions(_TBSimulation* simulation, float* start, float* delta, TBSimRayTestParams* params,
                                   TBSimRayCallback callback, void* userData);
/// The nearest hit of the segment among the bodies filter passes (every body when null), each tested on the
/// whole segment with params' flags and maxResults as a query reporting every hit tests it: the least time, on a
/// tie the first body proposed and its first record. So it is the first of the hits such a query's caller would
/// keep nearest first. Writes it to *out and its body to params->hitBody; returns 1, or 0 without a hit.
int bcSimulationNearestFilteredRayHit(_TBSimulation* simulation, float* start, float* delta,
                                      TBSimRayTestParams* params, TBSimBodyFilter filter, void* filterData,
                                      _TBCollision* out);
/// The hit count of the shape moved by motion (null: at rest); 0 for shape kinds without a centre and radius.
int bcSimulationCheckSweptVolumeCollisions(_TBSimulation* simulation, EBBodyType type, _UBGeometryType shape,
                                           float* motion, TBSimRayTestParams* params, TBSimSweptVolumeCallback callback,
                                           void* userData);
/// Broad-phase callbacks: 0 no hit, 1 hit, -1 stop.
int bCheckGeometryRayCollision(_TBCollisionSpace* space, _TBCollisionNode* node, _TBCollRay* ray, void* context);
int bCheckGeometrySweptVolumeCollision(_TBCollisionSpace* space, _TBCollisionNode* query, _TBCollisionNode* candidate,
                                       void* context);
/// The segment against one body; mode 0x4 drops a static body's hits beyond its radius or outside its box.
int bSimulationCollideRay(const _TBBody* body, const _TBCollRay* ray, int flags, _TBCollision* out, int max, int mode,
                          int triangleMask);
