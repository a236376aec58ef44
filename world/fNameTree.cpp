// The world's name tree: every node of every sector in one binary search tree
// keyed by name CRC, linked through the nodes themselves. Equal keys go left
// and a lookup stops at the first equal key met from the root. The parse
// leaves the tree empty; the balance enters all nodes and rebuilds the tree
// perfectly balanced. Later insertions and removals do not rebalance; the
// alternating order in which a removed node's subtrees go back limits the
// skew repeated removals cause.
//
// Beside the tree, an index remembers each lookup's answer by CRC (hashed,
// open addressing), so a name costs one probe after its first walk. Entering
// a node changes only its own name's answer: it lands below any equal key on
// its name's path, or where that path ended. A removal moves whole subtrees,
// so it forgets every answer at once by starting a new generation.
#include <cstdint>
#include <cstring>

#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {
// Flipped by every removal of a node that has a parent.
int gAlternation = 0;
// The balance's sorted nodes, for AddNodesToTree; from the heap, so any node count balances.
CFWorldNode** gSorted = nullptr;
}  // namespace

void CFWorldNode::fAddBSTreeNode(CFWorldNode* node) {
  CFWorldNode* at = this;
  for (;;) {
    CFWorldNode*& child = node->nameCrc > at->nameCrc ? at->treeRight : at->treeLeft;
    if (!child) {
      child = node;
      node->treeParent = at;
      if (CFMode_World* world = World()) world->fNameIndexEntered(node);
      return;
    }
    at = child;
  }
}

void CFWorldNode::fDetachFromBSTree() {
  CFMode_World* world = World();
  if (world && (treeParent || world->treeRoot == this)) world->fNameIndexForgetAll();
  if (treeParent) {
    if (treeParent->treeLeft == this) treeParent->treeLeft = nullptr;
    if (treeParent->treeRight == this) treeParent->treeRight = nullptr;
    treeParent = nullptr;
    gAlternation ^= 1;
    CFWorldNode* first = gAlternation ? treeRight : treeLeft;
    CFWorldNode* second = gAlternation ? treeLeft : treeRight;
    for (CFWorldNode* subtree : {first, second}) {
      if (!subtree) continue;
      subtree->treeParent = nullptr;
      if (world && world->treeRoot) {
        world->treeRoot->fAddBSTreeNode(subtree);
      } else if (world) {
        world->treeRoot = subtree;
      }
    }
  } else if (world && world->treeRoot == this) {
    if (treeLeft) {
      world->treeRoot = treeLeft;
      treeLeft->treeParent = nullptr;
      if (treeRight) {
        treeRight->treeParent = nullptr;
        world->treeRoot->fAddBSTreeNode(treeRight);
      }
    } else if (treeRight) {
      world->treeRoot = treeRight;
      treeRight->treeParent = nullptr;
    } else {
      world->treeRoot = nullptr;
    }
  } else {
    return;  // in no tree
  }
  treeLeft = nullptr;
  treeRight = nullptr;
}

void AddNodesToTree(CFWorldNode* root, int lo, int hi) {
  if (hi < lo) return;
  int mid = lo + (hi - lo) / 2;
  CFWorldNode* element = gSorted[mid];
  // The range lies on one side of its root in the sorted array: the element goes straight below the root on that
  // side. Inserting it by key would send a key equal to the root's to the left even from the right-hand range, and
  // every greater key after it into the root's left subtree, where no lookup finds them.
  const bool right = lo > 0 && gSorted[lo - 1] == root;
  (right ? root->treeRight : root->treeLeft) = element;
  element->treeParent = root;
  AddNodesToTree(element, lo, mid - 1);
  AddNodesToTree(element, mid + 1, hi);
}

namespace {
using Entry = CFMode_World::TFNameIndexEntry;

uint32_t slotOf(uint32_t crc, int32_t shift) { return (crc * 0x9E3779B1u) >> shift; }

// The entry of crc in this generation, or the empty slot where it would go.
Entry* probe(Entry* table, int32_t shift, uint32_t generation, uint32_t crc) {
  const uint32_t mask = (1u << (32 - shift)) - 1;
  for (uint32_t i = slotOf(crc, shift);; i = (i + 1) & mask)
    if (table[i].generation != generation || table[i].crc == crc) return &table[i];
}
}  // namespace

void CFMode_World::fFreeNameIndex() {
  bkHeapFree(nameIndex);
  nameIndex = nullptr;
  nameIndexShift = 32;
  nameIndexUsed = 0;
}

void CFMode_World::fNameIndexForgetAll() {
  nameIndexUsed = 0;
  if (++nameIndexGeneration == 0) {
    // After 2^32 generations an entry could look current again.
    if (nameIndex) std::memset(static_cast<void*>(nameIndex), 0, sizeof(Entry) << (32 - nameIndexShift));
    nameIndexGeneration = 1;
  }
}

void CFMode_World::fNameIndexEntered(CFWorldNode* node) {
  if (!nameIndex) return;
  Entry* e = probe(nameIndex, nameIndexShift, nameIndexGeneration, node->nameCrc);
  if (e->generation == nameIndexGeneration && !e->node) e->node = node;
}

namespace {
// Every node of every sector: sectors in table order, types 0 to 28, each type ring from its head.
template <class Visit>
void forEachNode(CFMode_World* world, Visit visit) {
  for (int s = 0; s < world->sectorCount; ++s) {
    CFWorldSector* sector = world->sectorTable[s];
    if (!sector) continue;
    for (int t = 0; t < FNODE_NUMTYPES; ++t) {
      CFWorldNode* head = sector->typeRings[t];
      if (!head) continue;
      CFWorldNode* node = head;
      do {
        visit(node);
        node = node->nextOfType;
      } while (node != head);
    }
  }
}
}  // namespace

void CFMode_World::fForgetNameTree() {
  fFreeNameIndex();
  treeRoot = nullptr;
  forEachNode(this, [](CFWorldNode* node) { node->treeParent = node->treeLeft = node->treeRight = nullptr; });
}

void CFMode_World::BalanceBinarySearchTree() {
  // A tree built before is taken apart first, so no node is entered twice.
  fForgetNameTree();
  int count = 0;
  forEachNode(this, [&](CFWorldNode* node) {
    if (!treeRoot) {
      treeRoot = node;
    } else {
      treeRoot->fAddBSTreeNode(node);
    }
    ++count;
  });
  if (!treeRoot) return;
  CFWorldNode** sorted = static_cast<CFWorldNode**>(bkMalloc(sizeof(CFWorldNode*) * static_cast<size_t>(count), 0x100D));
  if (!sorted) {
    // The unbalanced tree still finds every node.
    bkPrintf("BalanceBinarySearchTree: WARNING - no memory to balance %d nodes\n", count);
    return;
  }
  // In order, through the parent links.
  int n = 0;
  CFWorldNode* node = treeRoot;
  while (node->treeLeft) node = node->treeLeft;
  while (node && n < count) {
    sorted[n++] = node;
    if (node->treeRight) {
      node = node->treeRight;
      while (node->treeLeft) node = node->treeLeft;
    } else {
      CFWorldNode* from = node;
      node = node->treeParent;
      while (node && node->treeRight == from) {
        from = node;
        node = node->treeParent;
      }
    }
  }
  for (int i = 0; i < n; ++i) sorted[i]->treeParent = sorted[i]->treeLeft = sorted[i]->treeRight = nullptr;
  int mid = (n - 1) / 2;
  gSorted = sorted;
  AddNodesToTree(sorted[mid], 0, mid - 1);
  AddNodesToTree(sorted[mid], mid + 1, n - 1);
  gSorted = nullptr;
  treeRoot = sorted[mid];
  bkHeapFree(sorted);
  // Room for every name and as many misses at half load.
  int32_t shift = 28;
  while (shift > 4 && (1 << (32 - shift)) < 4 * n) --shift;
  nameIndex = static_cast<Entry*>(bkMalloc(sizeof(Entry) << (32 - shift), 0x100D));
  if (!nameIndex) return;  // lookups walk the tree
  std::memset(static_cast<void*>(nameIndex), 0, sizeof(Entry) << (32 - shift));
  nameIndexShift = shift;
  nameIndexGeneration = 1;
  nameIndexUsed = 0;
}

CFWorldNode* CFMode_World::FindNodeByCrc(unsigned int crc, CFWorldSector** sectorOut, int noSectorFallback) {
  CFWorldNode* node = treeRoot;
  if (!node) return nullptr;
  Entry* e = nameIndex ? probe(nameIndex, nameIndexShift, nameIndexGeneration, crc) : nullptr;
  if (e && e->generation == nameIndexGeneration) {
    node = e->node;
  } else {
    while (node && node->nameCrc != crc) node = crc > node->nameCrc ? node->treeRight : node->treeLeft;
    // Filled to half at most, so probes stay short; when full, every answer is forgotten.
    if (e && nameIndexUsed >= 1 << (31 - nameIndexShift)) {
      fNameIndexForgetAll();
      e = probe(nameIndex, nameIndexShift, nameIndexGeneration, crc);
    }
    if (e) {
      *e = {crc, nameIndexGeneration, node};
      ++nameIndexUsed;
    }
  }
  if (node) {
    if (sectorOut) *sectorOut = node->sector;
    return node;
  }
  // A script may name a sector wherever it names a node. A sector is no node, so it is handed back
  // through sectorOut only, never as the node found.
  if (sectorOut) *sectorOut = noSectorFallback ? nullptr : FindSectorByCrc(crc);
  return nullptr;
}

CFWorldNode* CFMode_World::FindNode(const char* name, CFWorldSector** sectorOut, int noSectorFallback) {
  return FindNodeByCrc(bkStringLwrCRC(name, 0), sectorOut, noSectorFallback);
}

CFWorldSector* CFMode_World::FindSectorByCrc(unsigned int crc) {
  for (int s = 0; s < sectorCount; ++s)
    if (sectorTable[s] && sectorTable[s]->sectorNameCrc == crc) return sectorTable[s];
  return nullptr;
}
