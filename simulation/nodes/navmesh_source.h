// What a "navmesh" record holds, as read and before it is checked: the
// navigation mesh is built from it in one block once every index is known to
// be good. Its arrays live on the engine heap; the edge-index list grows as it
// is read, so nothing is sized from a count the script could inflate.
#pragma once
#include <cstdint>

#include "simulation/nodes/CFWorldNodeNavMesh.h"

struct TFNavMeshSource {
  struct Edge {
    int32_t a, b;
    uint32_t flags;
    float value;
    CFEntityClass* entityClass;
  };
  struct Zone {
    int32_t corners;  // 4 rectangle, 3 triangle
    int32_t corner[4];
    float cost, height;
    int32_t firstListed, listed;  // its edge indices in `listedEdges`
    CFEntityClass* entityClass;
  };

  /// Room for the points, edges and zones (counts already bounded by the script); false when memory is short.
  bool Reserve(int32_t points, int32_t edges, int32_t zones);
  /// Appends an edge index to the zones' lists; false when memory is short.
  bool List(int32_t edgeIndex);
  /// Lets the classes still held and the arrays go.
  void Release();

  int32_t pointCount = 0, edgeCount = 0, zoneCapacity = 0;
  int32_t softCount = 0;
  int32_t zoneCount = 0;  // zones read so far
  TFNavMeshVertex* points = nullptr;
  Edge* edges = nullptr;
  Zone* zones = nullptr;
  int32_t* listedEdges = nullptr;
  int32_t listedCount = 0, listedCapacity = 0;
};
