// Navigation meshes: flat meshes, in a node's local x/z plane, of axis-aligned
// rectangular and right-triangular zones at heights, joined by soft edges and
// bounded by hard ones (walls), linked into other meshes. Characters find the
// zone they stand in from a position; the route finder (navmesh_route.h) that
// the world's meshes share plans walks over them.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

class CFEntityClass;
class CFWorldNodeNavMesh;
struct _CFNavMeshRouteFinder;
struct _TFNavMeshZone;

// Navigation flags.
enum : uint32_t {
  FNAVMESH_WORLDSPACE = 0x80000000,  // authored in world space: the transform was reset to identity
  FNAVMESH_NOTSEARCHED = 0x40000000,  // left out of cross-mesh zone searches and link searches into it
};

// Edge flags.
enum : uint32_t {
  FNAVEDGE_SOFT = 0x80000000,
  FNAVEDGE_KIND0 = 0x40000000,
  FNAVEDGE_KIND1 = 0x20000000,
  FNAVEDGE_KIND5 = 0x10000000,
  FNAVEDGE_BLOCKED = 0x08000000,
  FNAVEDGE_LINKED = 0x04000000,
  FNAVEDGE_HARDATA = 0x02000000,  // a hard edge meets the edge at point A
  FNAVEDGE_HARDATB = 0x01000000,  // ... at point B
};

// Zone flags.
enum : uint32_t {
  FNAVZONE_HASHARDEDGE = 0x80000000,
  FNAVZONE_HALF40 = 0x40000000,  // triangles: which half of the bounding rectangle is covered
  FNAVZONE_HALF20 = 0x20000000,
  FNAVZONE_CLOSED = 0x10000000,
};

/// A point of a mesh, in its local frame.
struct TFNavMeshVertex {
  float x, z;
};

struct _TFNavMeshEdge {
  TFNavMeshVertex* pointA;
  TFNavMeshVertex* pointB;
  _TFNavMeshZone* zoneA;
  _TFNavMeshZone* zoneB;  // none on a hard edge listed once
  uint32_t flags;
  struct TFNavMeshSearchNode* searchNode;  // the route search's node for the edge, when it is still the finder's
  CFEntityClass* entityClass;
  float value;  // read and kept; no use here

  /// Walks round an end of the edge (forward: the next entry of each zone's list) to the first hard edge met
  /// within four steps, or null.
  _TFNavMeshEdge* GetConnectedHardEdge(int forward);
  /// The zone across the edge from zone, or null.
  _TFNavMeshZone* Across(const _TFNavMeshZone* zone) const { return zone == zoneA ? zoneB : zoneA; }
};

/// A zone record; its edge list follows it, and the next record follows the list.
struct _TFNavMeshZone {
  TFNavMeshVertex* corners[4];  // the fourth null for a triangle
  int32_t edgeCount;
  uint32_t flags;
  float cost;
  CFEntityClass* entityClass;
  float height;
  CFWorldNodeNavMesh* mesh;

  _TFNavMeshEdge** Edges() { return reinterpret_cast<_TFNavMeshEdge**>(this + 1); }
  _TFNavMeshZone* Next() { return reinterpret_cast<_TFNavMeshZone*>(Edges() + edgeCount); }
  bool IsTriangle() const { return corners[3] == nullptr; }
  float MinX() const { return corners[0]->x; }
  float MaxX() const { return corners[2]->x; }
  float MinZ() const;
  float MaxZ() const { return corners[1]->z; }
  /// The position of edge in the list, or -1.
  int IndexOf(const _TFNavMeshEdge* edge);
};

/// A link from an edge of this mesh into a zone of another mesh.
struct _TFNavMeshLink {
  CFWorldNodeNavMesh* mesh;  // null when the name found no navigation mesh
  _TFNavMeshZone* zone;
  _TFNavMeshEdge* edge;
  uint32_t meshCrc;   // as the script gave them, until fix-up
  int32_t zoneIndex;
  int32_t edgeIndex;
};

class CFWorldNodeNavMesh : public CFWorldNode {
 public:
  CFWorldNodeNavMesh();
  ~CFWorldNodeNavMesh() override;

  void ParseNode(CFMode_World* world) override;
  void PostLoadFixup(CFMode_World* world, int pass) override;

  /// Whether the local point lies in the zone (boundaries inside) within the height tolerances.
  bool IsLocalPointInZone(float x, float y, float z, _TFNavMeshZone* zone) const;
  /// Squared x/z distance from the local point to the zone; nearest (x, z) gets the closest point unless 0.
  float DistanceFromLocalPointToZoneSquared(float x, float z, _TFNavMeshZone* zone, float* nearest) const;
  /// The zone holding the local point, trying the hint and its neighbours first, else the nearest zone within
  /// the height tolerances (with withLinks, the linked zones too); null when none is.
  _TFNavMeshZone* FindZoneFromLocalPosition(float x, float y, float z, _TFNavMeshZone* hint, int withLinks);
  /// A finder with a pool of nodeCount search nodes serving meshCount meshes (the caller lists them).
  _CFNavMeshRouteFinder* CreateRouteFinder(int nodeCount, int meshCount);
  /// Runs at most budget expansion steps (negative: 100000): 1 route found, 0 budget used up, -1 no route.
  int SearchRoute(_CFNavMeshRouteFinder* finder, int budget);

  /// World position (x, y, z) into the local frame: (x, y, z) out.
  void ToLocal(const float* world, float* local) const;
  /// Local (x, y, z) to world space.
  void ToWorld(const float* local, float* world) const;
  /// The first zone record (walk with Next()).
  _TFNavMeshZone* FirstZone() { return zones; }

  uint32_t navFlags = 0;
  int32_t pointCount = 0;
  void* block = nullptr;  // points, then edges, then zone records
  int32_t softEdgeCount = 0;
  int32_t hardEdgeCount = 0;
  int32_t zoneCount = 0;
  _TFNavMeshZone* zones = nullptr;
  int32_t edgeCount = 0;
  _TFNavMeshEdge* edges = nullptr;
  _CFNavMeshRouteFinder* routeFinder = nullptr;
  int32_t linkCount = 0;
  _TFNavMeshLink* links = nullptr;
  float heuristicWeight = 1.0f;
  float unused[3] = {};
  float toleranceBelow = 0.0f;
  float toleranceAbove = 0.0f;
  float matrix[4][4];
  float inverse[4][4];

 private:
  /// Builds the mesh from the values read (taking their classes); false, with a log line, when they do not
  /// make a mesh.
  bool build(struct TFNavMeshSource& source);
  /// Lets the block, its classes and the links go: a mesh that answers no lookups.
  void releaseBuiltData();
  /// Lets every finder this mesh is listed in go of it.
  void leaveFinders();
  /// Buckets the zones by their bounding rectangles, so a lookup tries the few under its point before
  /// scanning them all; none when a zone's bounds are not finite and ordered.
  void buildZoneGrid();
  /// The bucket of a finite local point (clamped to the grid).
  int32_t gridCell(float x, float z) const;

  int32_t* gridStart = nullptr;  // per bucket, its first entry in gridZones; one more at the end
  _TFNavMeshZone** gridZones = nullptr;  // each bucket's zones in zone order; in gridStart's block
  int32_t gridColumns = 0, gridRows = 0;
  float gridMin[2] = {}, gridScale[2] = {};  // buckets per unit of x and z
};

/// The navigation mesh's factory (node type 22, subtype 0).
CFWorldNode* NodeFactory_CFWorldNodeNavMesh();
