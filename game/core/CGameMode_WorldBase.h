// The base of every world mode of the game. Least form until the world base
// is built: the world mode with the traces that cast a ray, or sweep a
// shape, through the simulations of every loaded sector.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/collision_geometry.h"
#include "world/CFMode_World.h"

class CFWorldNodeSimulation;
struct _TBBody;
struct _TBSimulation;

/// One hit of a trace; the caller's array holds them nearest first.
struct CSweptVolumeCollisioninfo {
  _TBCollision m_xCollision;   // time of impact (fraction of the sweep), point and normal (w = 1)
  uint8_t m_aucShape[64];      // a ray's start (4 floats); a volume's shape record, as swept
  float m_afSweep[4];          // the ray or sweep vector; zero for a volume tested in place
  EBBodyType m_eBodyType;      // of the swept shape; point for a ray
  void* m_pRenderOwner;        // what draws the hit body, when it draws one thing; else null
  _TBBody* m_pxBody;
  CFWorldNodeSimulation* m_pxSimulationNode;  // the simulation that reported the hit
  float m_fDistance;           // time of impact x |sweep|; 0 in place
  uint32_t m_unSurface;        // a mesh's triangle word, else the body's material
};

/// A trace's working record, the user data of the physics queries.
struct CSweptVolumeCollisionContext {
  CSweptVolumeCollisioninfo* m_pxResults;
  CFMode_World* m_pxWorld;
  _TBBody* m_pxIgnore;
  uint32_t m_unCapacity;
  uint32_t m_unCount;
  uint32_t m_unExcludedGroups;
  uint32_t m_unIncludedGroups;
  int32_t m_boIgnoreGroup8;
};

class CGameMode_WorldBase : public CFMode_World {
 public:
  explicit CGameMode_WorldBase(unsigned int flags = 0, const char* name = "CGameMode_WorldBase", int = 0)
      : CFMode_World(flags, name) {}

  /// The n nearest hits of the ray from start along sweep, over the shown simulations of the loaded sectors;
  /// 0 unless the world runs. Bodies in excluded groups (of the owner), or met by the included groups only in
  /// excluded bits, and `ignore` are left out. Returns the records filled.
  unsigned int TraceRayIntoWorld(const float* start, const float* sweep, CSweptVolumeCollisioninfo* results,
                                 unsigned int n, _TBBody* ignore, int ignoreGroup8, unsigned int includedGroups,
                                 unsigned int excludedGroups);
  /// The same for a shape of `type` swept along `sweep` (null or shorter than 0.1 squared: tested in place),
  /// over every simulation of the loaded sectors; at most maxPerQuery hits per query. Point, line, triangle,
  /// plane and the solid shapes only; others give 0.
  unsigned int TraceVolumeIntoWorld(EBBodyType type, _UBGeometryType shape, const float* sweep,
                                    CSweptVolumeCollisioninfo* results, unsigned int n, unsigned int maxPerQuery,
                                    _TBBody* ignore, int ignoreGroup8, unsigned int includedGroups,
                                    unsigned int excludedGroups);

  /// Keeps the batch's hits that are among the n nearest so far, in order of time; always 0 (the query goes on).
  static int TraceCollisionCallback(CSweptVolumeCollisionContext* context, _TBSimulation* simulation, _TBBody* body,
                                    _TBCollision* hits, int count);
  static int RayCollisionCallback(_TBSimulation* simulation, _TBBody* body, const float* start, const float* delta,
                                  _TBCollision* hits, int count, void* context);
  static int SweptVolumeCollisionCallback(_TBSimulation* simulation, _TBBody* body, EBBodyType type,
                                          _UBGeometryType shape, const float* motion, _TBCollision* hits, int count,
                                          void* context);
};
