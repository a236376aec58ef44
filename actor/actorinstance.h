// Actor instances as the framework sees them: the node tree of an instance,
// searched by name CRC, with each node's matrix in the instance's object
// space. This is the least the framework's transforms and actor resources
// need; the actor system fills in the rest of the records.
#pragma once
#include <cstdint>

struct _TBActorNodeInstance {
  int16_t index;     // position in the instance's node array
  uint32_t nameCRC;
  float matrix[4][4];  // object space, row vectors, translation in row 3
  _TBActorNodeInstance* parent;
  _TBActorNodeInstance* children;  // first child
  _TBActorNodeInstance* next;      // next sibling
};

struct _TBActorInstance {
  _TBActorNodeInstance* rootNode;  // the start of node searches
};

/// Depth-first search of the tree under `from` (itself first) for a node with that name CRC; null when absent.
_TBActorNodeInstance* baFindNodeByCRC(_TBActorNodeInstance* from, unsigned int nameCrc);
