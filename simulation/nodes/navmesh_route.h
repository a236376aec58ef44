// The route finder the navigation meshes of a world share: an A* search whose
// nodes are zone edges, run a bounded number of steps per call so one search
// can spread over frames, within one mesh or across meshes through their
// links; the result is a list of world points from the goal to the start.
#pragma once
#include <cstdint>

#include "simulation/nodes/CFWorldNodeNavMesh.h"

// Search-node flags.
enum : uint32_t {
  FNAVNODE_CLOSED = 0x80000000,
  FNAVNODE_GOAL = 0x40000000,
  FNAVNODE_TOWARDSTHIRD = 0x20000000,  // the estimate aimed at the third point
  FNAVNODE_THROUGHLINK = 0x10000000,
};

// Finder flags.
enum : uint32_t {
  FNAVFINDER_PENALISEHARD = 0x80000000,  // zone cost × penalty in zones that list a hard edge
  FNAVFINDER_PENALISESOFT = 0x40000000,  // (without 0x80000000) in zones that list none
  FNAVFINDER_NOIMPROVE = 0x20000000,     // a node once reached is never improved
};

constexpr uint32_t FNAVROUTE_GOALOUTSIDE = 0x80000000;  // the route begins with the goal, then its projection

struct TFNavMeshSearchNode {
  _TFNavMeshZone* zone;  // the zone the node enters
  float cost;
  float estimate;  // cost plus the weighted straight-line distance to the target
  TFNavMeshSearchNode* parent;
  float x, z;  // where the node enters its zone, in the frame of `frame`
  _TFNavMeshEdge* edge;  // null for the start and goal nodes
  uint32_t flags;
  CFWorldNodeNavMesh* frame;  // the mesh whose local frame x and z are in
};

/// An open node in the finder's heap: its estimate, kept beside its pool index so comparing reads no node.
struct TFNavMeshOpenEntry {
  float estimate;
  int32_t node;
};

struct _TFNavMeshPoint {
  float x, z;  // in the mesh's local frame
  _TFNavMeshZone* zone;
  _TFNavMeshEdge* edge;  // a link's entry point: the link's edge
  float stop;  // 1 for the start point; reaching a target of stop 0 closes the goal node
  CFWorldNodeNavMesh* mesh;
  float height;
};

/// The meshes a found cross-mesh route passes, one link per leg (null for the last leg, to the goal).
struct TFNavMeshRoutePlan {
  int32_t legCount;
  int32_t capacity;
  int32_t currentLeg;
  _TFNavMeshLink** links;  // capacity entries
};

struct _TFNavMeshRoute {
  int32_t pointCount;
  int32_t capacity;
  uint32_t flags;
  float (*points)[3];  // capacity world points, goal first

  /// Frees the route and its points.
  void Free();
};

struct _CFNavMeshRouteFinder {
  float startPosition[4];
  float goalPosition[4];
  float thirdPosition[4];
  _TFNavMeshPoint start;
  _TFNavMeshPoint goal;
  _TFNavMeshPoint third;
  TFNavMeshSearchNode* nodes;  // the pool
  TFNavMeshRoutePlan plan;
  CFWorldNodeNavMesh** meshes;  // served meshes; a released one's slot is null
  int32_t meshCount;
  int32_t releasedCount;
  TFNavMeshSearchNode* current;
  int32_t nodesUsed;
  TFNavMeshSearchNode* goalNode;
  int32_t poolSize;
  int32_t openCount;
  int32_t firstOpen;
  uint32_t flags;
  float zonePenalty;
  _CFNavMeshRouteFinder* older;  // a finder made before this one for meshes this one also serves
  // The open nodes of ordered estimates in a binary heap, lowest estimate then lowest pool index first: the
  // node a scan of the pool for the lowest estimate would take. A node whose estimate is NaN is open but in
  // no heap (a scan takes it only as the first open node).
  TFNavMeshOpenEntry* openHeap;  // poolSize entries
  int32_t* openSlot;  // per pool node: its place in openHeap while open, else -1
  int32_t heapCount;
  int32_t unorderedCount;  // open nodes whose estimate is NaN

  /// A route with room for capacity points (the pool size when capacity is below 1).
  _TFNavMeshRoute* InitRoute(int capacity);
  /// Prepares a search; zones and meshes may be null (looked up), third may be null.
  void Reset(float* startPos, float* goalPos, _TFNavMeshZone* startZone, _TFNavMeshZone* goalZone, float* thirdPos,
             _TFNavMeshZone* thirdZone, CFWorldNodeNavMesh* startMesh, CFWorldNodeNavMesh* goalMesh,
             CFWorldNodeNavMesh* thirdMesh);
  /// Searches again from the current start point.
  void ResetStates();
  /// The zone of a world position: in mesh, else round the hint, else over the served meshes; or null.
  _TFNavMeshZone* FindZoneFromPosition(float* position, CFWorldNodeNavMesh* mesh, _TFNavMeshZone* hint, float* up);
  /// Writes the found route (goal first): 1, or 0 when there is none or it does not fit (count unchanged).
  int GetRoute(_TFNavMeshRoute* route);
  /// One planning step across meshes towards goal: 1 when the goal node became current.
  int PlanRouteOnce(_TFNavMeshPoint* goalPoint);
  /// One routing step within a mesh towards target (or third), crossing link when given: 1 when reached.
  int SearchRouteOnce(_TFNavMeshPoint* target, _TFNavMeshPoint* thirdPoint, _TFNavMeshLink* link);
  /// Builds the plan from the goal node, then seeds the search again.
  void GetPlan();

  // Search steps shared by the two expansions.
  void Seed();
  /// Takes the open node of lowest estimate when there is no current node.
  void ChooseCurrent();
  void Close(TFNavMeshSearchNode* node);
  /// Opens a closed node again.
  void Reopen(TFNavMeshSearchNode* node);
  /// Enters an open node into the open set, by its estimate.
  void EnterOpenSet(TFNavMeshSearchNode* node);
  void LeaveOpenSet(TFNavMeshSearchNode* node);
  /// Moves an open node whose estimate changed to its new place.
  void Reorder(TFNavMeshSearchNode* node);
  void SiftUp(int32_t slot);
  void SiftDown(int32_t slot);
  /// The edge's node in this search, or null: an edge keeps its node from earlier searches (and other
  /// finders') rather than every edge being cleared before each search.
  TFNavMeshSearchNode* NodeOf(const _TFNavMeshEdge* edge) const;
  /// A node from the pool, open; null when the pool is used up.
  TFNavMeshSearchNode* NewNode();
  /// The edge's node reached from parent at cost/estimate: made, or improved when cheaper (reopened).
  /// Null when the pool is used up.
  TFNavMeshSearchNode* Reach(_TFNavMeshEdge* edge, _TFNavMeshZone* zone, TFNavMeshSearchNode* parent, float cost,
                             float estimate, float x, float z, CFWorldNodeNavMesh* frame, uint32_t flags,
                             bool keepZone);
  /// Makes or improves the goal node at point, reached from n.
  void ReachGoal(TFNavMeshSearchNode* n, _TFNavMeshZone* zone, const _TFNavMeshPoint* point, float cost);
  /// The first served mesh still present, or null.
  CFWorldNodeNavMesh* FirstMesh() const;
  bool outOfNodes;  // the pool ran short: the search ends with no route
};

/// Distance between (ax, az) in a's frame and (bx, bz) in b's: straight in x/z within one mesh, else between
/// the points taken to world space at height 0.
float fNavMeshDistance(float ax, float az, const CFWorldNodeNavMesh* a, float bx, float bz,
                       const CFWorldNodeNavMesh* b);
/// Frees a finder and its block.
void fFreeRouteFinder(_CFNavMeshRouteFinder* finder);
