// The swept pair walk of a long ring. Each member that may pair with its
// siblings gets a box holding every sphere the bounds checks may test it by;
// a sort along the axis where the members spread most proposes the pairs
// whose boxes meet (planes and nodes always checked pair with everyone), and
// the pairs are then checked in the plain walk's order. A pair the sort leaves
// out is one the bounds check refuses, so the callbacks are the same. The
// scratch is taken from the engine heap before the first callback and given
// back after the last, last in first out, so that the heap is left as it was
// found: the pair order of bodies follows their addresses.
#include <algorithm>
#include <cmath>

#include "kernel/heap.h"
#include "simulation/collision_space_local.h"

namespace {

struct Bounds {
  float lo[3];
  float hi[3];
};

void extendBySphere(Bounds* b, const float* c, float r, bool first) {
  for (int k = 0; k < 3; ++k) {
    const float lo = c[k] - r, hi = c[k] + r;
    if (first || lo < b->lo[k]) b->lo[k] = lo;
    if (first || hi > b->hi[k]) b->hi[k] = hi;
  }
}

// The box of the spheres the bounds checks compare (the end sphere; the sphere over the motion when the node
// can be the mover), widened for rounding; false for a node without finite bounds, checked with every sibling.
bool nodeBounds(const _TBCollisionSpace* space, const _TBCollisionNode* n, Bounds* b) {
  if (n->plane || (n->flags & BCNODE_ALWAYSBOUNDS)) return false;
  // A sum of radii is compared squared, so only their sizes bound it.
  const float r = std::fabs(n->radius);
  extendBySphere(b, n->end, r, true);
  if ((n->flags & BCNODE_SWEPT) && !(space->flags & 0x2) && bCollSpaceNodeMoves(n)) {
    float m[3];
    for (int k = 0; k < 3; ++k) m[k] = n->centre[k] + 0.5f * n->motion[k];
    extendBySphere(b, m, std::fabs(0.5f * n->motionLength + n->radius), false);
  }
  float size = 0.0f;
  for (int k = 0; k < 3; ++k) size = std::fmax(size, std::fmax(std::fabs(b->lo[k]), std::fabs(b->hi[k])));
  if (!(size < 1e30f)) return false;  // unbounded, or not a number
  const float pad = 1e-4f * size;
  for (int k = 0; k < 3; ++k) {
    b->lo[k] -= pad;
    b->hi[k] += pad;
  }
  return true;
}

uint64_t pairKey(int i, int j) {
  return i < j ? (uint64_t(uint32_t(i)) << 32) | uint32_t(j) : (uint64_t(uint32_t(j)) << 32) | uint32_t(i);
}

bool overlap(const Bounds& a, const Bounds& b, int k) { return a.lo[k] <= b.hi[k] && b.lo[k] <= a.hi[k]; }

int spreadAxis(const Bounds* bounds, const int* listed, int count) {
  double sum[3] = {}, squares[3] = {};
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      const double c = 0.5 * (double(bounds[listed[i]].lo[k]) + double(bounds[listed[i]].hi[k]));
      sum[k] += c;
      squares[k] += c * c;
    }
  int axis = 0;
  double best = -1.0;
  for (int k = 0; k < 3; ++k) {
    const double spread = squares[k] - sum[k] * sum[k] / double(count);
    if (spread > best) {
      best = spread;
      axis = k;
    }
  }
  return axis;
}

}  // namespace

namespace {

// The members' scratch: their nodes in ring order, boxes, and the boxed and always-checked members' indices.
struct Members {
  _TBCollisionNode** node;
  Bounds* bounds;
  int* boxed;
  int* always;
  int count = 0, boxedCount = 0, alwaysCount = 0;
};

// The proposed pairs as (earlier, later) ring indices, written to keys when given, else only counted.
int proposePairs(const Members& m, int axis, uint64_t* keys) {
  const Bounds* b = m.bounds;
  const int other1 = (axis + 1) % 3, other2 = (axis + 2) % 3;
  int count = 0;
  for (int s = 0; s < m.boxedCount; ++s) {
    const Bounds& x = b[m.boxed[s]];
    for (int t = s + 1; t < m.boxedCount && b[m.boxed[t]].lo[axis] <= x.hi[axis]; ++t) {
      const Bounds& y = b[m.boxed[t]];
      if (!overlap(x, y, other1) || !overlap(x, y, other2)) continue;
      if (keys) keys[count] = pairKey(m.boxed[s], m.boxed[t]);
      ++count;
    }
  }
  for (int s = 0; s < m.alwaysCount; ++s) {
    for (int t = 0; t < m.boxedCount; ++t, ++count)
      if (keys) keys[count] = pairKey(m.always[s], m.boxed[t]);
    for (int t = s + 1; t < m.alwaysCount; ++t, ++count)
      if (keys) keys[count] = pairKey(m.always[s], m.always[t]);
  }
  return count;
}

int walk(_TBCollisionSpace* space, const Members& m, const uint64_t* keys, int keyCount,
         TBCollisionPairCallback callback, void* user) {
  int p = 0;
  for (int i = 0; i < m.count; ++i) {
    _TBCollisionNode* q = m.node[i];
    if (!bCollSpaceNodeHolds(q)) continue;
    if (bCollSpaceCheckChildren(space, q, callback, user) == -1) return -1;
    if (q->flags & bCollSpaceNoSiblings) continue;
    for (; p < keyCount && int(keys[p] >> 32) == i; ++p) {
      _TBCollisionNode* r = m.node[uint32_t(keys[p])];
      if (!bCollisionGroupsMeet(q, r)) continue;
      if (bCollSpaceCheckNodePair(space, q, r, callback, user) == -1) return -1;
    }
  }
  return 0;
}

}  // namespace

int bCollSpaceCheckRingSwept(_TBCollisionSpace* space, _TBCollisionNode* first, _TBCollisionNodeRing* head,
                             TBCollisionPairCallback callback, void* user) {
  int n = 0;
  for (_TBCollisionNodeRing* l = &first->siblings; l != head; l = l->next) ++n;
  const unsigned perMember = sizeof(_TBCollisionNode*) + sizeof(Bounds) + 2 * sizeof(int);
  void* block = bkHeapAlloc(unsigned(n) * perMember, __FILE__, __LINE__, 0x2009);
  if (!block) return 1;
  Members m;
  m.node = static_cast<_TBCollisionNode**>(block);
  m.bounds = reinterpret_cast<Bounds*>(m.node + n);
  m.boxed = reinterpret_cast<int*>(m.bounds + n);
  m.always = m.boxed + n;
  for (_TBCollisionNodeRing* l = &first->siblings; l != head; l = l->next) {
    _TBCollisionNode* q = bCollisionNodeOf(l);
    const int i = m.count++;
    m.node[i] = q;
    if (!bCollSpaceNodeHolds(q) || (q->flags & bCollSpaceNoSiblings)) continue;
    if (nodeBounds(space, q, &m.bounds[i]))
      m.boxed[m.boxedCount++] = i;
    else
      m.always[m.alwaysCount++] = i;
  }
  int axis = 0;
  if (m.boxedCount > 0) {
    axis = spreadAxis(m.bounds, m.boxed, m.boxedCount);
    const Bounds* b = m.bounds;
    std::sort(m.boxed, m.boxed + m.boxedCount, [&](int x, int y) { return b[x].lo[axis] < b[y].lo[axis]; });
  }
  const int keyCount = proposePairs(m, axis, nullptr);
  auto* keys = static_cast<uint64_t*>(bkHeapAlloc(unsigned(keyCount > 0 ? keyCount : 1) * sizeof(uint64_t), __FILE__,
                                                  __LINE__, 0x2009));
  if (!keys) {
    bkHeapFree(block);
    return 1;
  }
  proposePairs(m, axis, keys);
  std::sort(keys, keys + keyCount);
  const int result = walk(space, m, keys, keyCount, callback, user);
  bkHeapFree(keys);
  bkHeapFree(block);
  return result;
}
