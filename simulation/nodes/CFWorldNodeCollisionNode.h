// The collision-tree node (type 15, "collision_node"): a grouping node in the
// collision space of the nearest simulation, under which the bodies of the
// simulation objects below it are placed. While its sector is loaded a node
// with a division count splits its children into a balanced tree of further
// grouping nodes, cut along the longer of the x and z extents, so that the
// broad phase rejects whole groups at once.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

struct _TBCollisionNode;
struct TBDataArray;

// Collision-node flags of the division.
constexpr uint32_t FCOLLTREE_GROUPFLAGS = 0x20000C41u;  // a grouping node the division made
constexpr uint32_t FCOLLTREE_DIVIDED = 0x40000000u;     // a child the division found under the tree node

class CFWorldNodeCollisionNode : public CFWorldNode {
 public:
  CFWorldNodeCollisionNode();
  ~CFWorldNodeCollisionNode() override;

  /// Seven flag ints (0x1, 0x40, 0x4, 0x80, 0x100, 0x200, and one for the always-set 0x400), then the division.
  void ParseNode(CFMode_World* world) override;
  /// Pass 0: nests the grouping node under the nearest collision-tree ancestor's.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A copy gets its own grouping node, in no space, without the division count.
  void fReplicateNodeData(CFWorldNode* copy) override;
  void SectorLoaded() override;
  void SectorUnloaded() override;
  /// The structure's first word is the flag word of a new grouping node.
  void InitialiseFromStructure(void* structure) override;
  /// Divides the grouping node's children when there are more than the division count.
  virtual void CreateSubTree();
  /// Takes the division's grouping nodes out again; their children return under the grouping node.
  virtual void DeleteSubTree();

  _TBCollisionNode* collisionNode = nullptr;
  _TBCollisionNode** subTreeNodes = nullptr;
  int32_t subTreeCount = 0;
  int8_t division = 0;  // below 2: never divided
};

/// Splits node's children into groups of at most division, recursively; the groups made are appended to made
/// (at most capacity) and counted in *madeCount. scratch holds at least as many elements as node has children.
void MakeCollisionNodeTreeByDivision(_TBCollisionNode* node, int division, _TBCollisionNode** made, int capacity,
                                     int* madeCount, TBDataArray* scratch);

CFWorldNode* NodeFactory_CFWorldNodeCollisionNode();
