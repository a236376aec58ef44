// The ray index of a collision space: a bounding-volume tree over the
// members of its top ring, so that a ray walk visits only the members whose
// spheres its segment may reach, in ring order, as the plain walk would. The
// space marks the index when a member's bounds move (a refit) or its members
// change (a rebuild); the next ray brings it up to date. Its block is a large
// one, taken from the top of the engine heap, so that the small records (the
// bodies, whose addresses order their pairs) land where they would without it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kernel/heap.h"
#include "simulation/collision_space_local.h"

namespace {

constexpr int kLeafSize = 4;
constexpr int kRefitsPerBuild = 32;  // a refitted tree loosens as its members move
constexpr int kMaxAlways = 32;
constexpr int kMaxDepth = 64;

typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));

// x, y, z in the first three lanes; the fourth is unused.
struct Box {
  Lanes lo;
  Lanes hi;
};

struct TreeNode {
  Box box;
  int32_t first;   // a leaf's first entry, or an inner node's first child
  int32_t second;  // an inner node's second child
  int32_t count;   // a leaf's entries, 0 for an inner node
};

struct Entry {
  Box box;
  int32_t member;
};

}  // namespace

struct _TBCollisionRayIndex {
  uint32_t bytes;
  int32_t memberCount;
  int32_t entryCount;
  int32_t nodeCount;
  int32_t alwaysCount;
  int32_t refits;
  _TBCollisionNode** members;  // the top ring in order
  Entry* entries;
  TreeNode* nodes;  // a node's children come after it
  int32_t* always;  // members without finite bounds, in ring order
};

namespace {

// The box of the sphere a ray must reach to meet the node, widened for rounding; false without finite bounds.
bool sphereBox(const _TBCollisionNode* n, Box* b) {
  if (n->plane) return false;
  const float r = std::fabs(n->radius);
  b->lo[3] = b->hi[3] = 0.0f;
  float size = r;
  for (int k = 0; k < 3; ++k) {
    b->lo[k] = n->centre[k] - r;
    b->hi[k] = n->centre[k] + r;
    size = std::max(size, std::fabs(n->centre[k]));
  }
  if (!(size < 1e30f)) return false;
  const float pad = 1e-3f * size;
  for (int k = 0; k < 3; ++k) {
    b->lo[k] -= pad;
    b->hi[k] += pad;
  }
  return true;
}

void join(Box* a, const Box& b) {
  for (int k = 0; k < 3; ++k) {
    if (b.lo[k] < a->lo[k]) a->lo[k] = b.lo[k];
    if (b.hi[k] > a->hi[k]) a->hi[k] = b.hi[k];
  }
}

// Splits entries [first, first + count) at the median along the longest spread of their centres.
int build(_TBCollisionRayIndex* x, int first, int count, int depth) {
  const int at = x->nodeCount++;
  TreeNode* node = &x->nodes[at];
  node->box = x->entries[first].box;
  for (int i = 1; i < count; ++i) join(&node->box, x->entries[first + i].box);
  if (count <= kLeafSize || depth + 1 >= kMaxDepth) {
    node->first = first;
    node->count = count;
    return at;
  }
  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = hi[k] = x->entries[first].box.lo[k] + x->entries[first].box.hi[k];
  for (int i = 1; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      const float c = x->entries[first + i].box.lo[k] + x->entries[first + i].box.hi[k];
      lo[k] = std::fmin(lo[k], c);
      hi[k] = std::fmax(hi[k], c);
    }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
  Entry* e = x->entries + first;
  std::nth_element(e, e + count / 2, e + count, [axis](const Entry& a, const Entry& b) {
    return a.box.lo[axis] + a.box.hi[axis] < b.box.lo[axis] + b.box.hi[axis];
  });
  node->count = 0;
  const int left = build(x, first, count / 2, depth + 1);
  const int right = build(x, first + count / 2, count - count / 2, depth + 1);
  x->nodes[at].first = left;
  x->nodes[at].second = right;
  return at;
}

// Takes in the top ring and builds the tree; false when its block cannot be had or the ring has too many
// members without bounds (the plain walk serves those better).
bool rebuild(_TBCollisionSpace* space) {
  int n = 0;
  for (_TBCollisionNodeRing* l = space->top->next; l != space->top; l = l->next) ++n;
  const unsigned need = unsigned(sizeof(_TBCollisionRayIndex)) +
                        unsigned(n) * unsigned(sizeof(_TBCollisionNode*) + sizeof(Entry) + 2 * sizeof(TreeNode) +
                                               sizeof(int32_t)) + 64;
  _TBCollisionRayIndex* x = space->rayIndex;
  if (!x || x->bytes < need) {
    bkHeapFree(x);
    space->rayIndex = nullptr;
    const unsigned bytes = std::max(need, bkHeapGetLargeBlockThreshold());
    x = static_cast<_TBCollisionRayIndex*>(bkHeapAlloc(bytes, __FILE__, __LINE__, 0x2009));
    if (!x) return false;
    x->bytes = bytes;
    space->rayIndex = x;
  }
  // The boxes first, on a 16-byte boundary (the 64 spare bytes cover the step).
  x->nodes = reinterpret_cast<TreeNode*>((reinterpret_cast<uintptr_t>(x + 1) + 15) & ~uintptr_t(15));
  x->entries = reinterpret_cast<Entry*>(x->nodes + 2 * n);
  x->members = reinterpret_cast<_TBCollisionNode**>(x->entries + n);
  x->always = reinterpret_cast<int32_t*>(x->members + n);
  x->memberCount = x->entryCount = x->nodeCount = x->alwaysCount = x->refits = 0;
  for (_TBCollisionNodeRing* l = space->top->next; l != space->top; l = l->next) {
    _TBCollisionNode* m = bCollisionNodeOf(l);
    const int i = x->memberCount++;
    x->members[i] = m;
    Entry& e = x->entries[x->entryCount];
    if (sphereBox(m, &e.box)) {
      e.member = i;
      ++x->entryCount;
    } else if (x->alwaysCount < kMaxAlways) {
      x->always[x->alwaysCount++] = i;
    } else {
      return false;
    }
  }
  if (x->entryCount > 0) build(x, 0, x->entryCount, 0);
  return true;
}

// The members' boxes again, and the tree's from its leaves up; false when a member lost its finite bounds.
bool refit(_TBCollisionRayIndex* x) {
  for (int i = 0; i < x->entryCount; ++i)
    if (!sphereBox(x->members[x->entries[i].member], &x->entries[i].box)) return false;
  for (int i = x->nodeCount - 1; i >= 0; --i) {
    TreeNode& node = x->nodes[i];
    if (node.count > 0) {
      node.box = x->entries[node.first].box;
      for (int k = 1; k < node.count; ++k) join(&node.box, x->entries[node.first + k].box);
    } else {
      node.box = x->nodes[node.first].box;
      join(&node.box, x->nodes[node.second].box);
    }
  }
  ++x->refits;
  return true;
}

// A ray's whole segment, as the tree tests it: its box and reciprocal deltas, widened by the rounding of the
// sphere test, which grows with the distances from the start.
struct Segment {
  Lanes start;
  Lanes reciprocal;
  Lanes lo;
  Lanes hi;
  float slack;
  bool flat[3];
};

Segment segmentOf(const _TBCollRay* ray) {
  Segment g{};
  float reach = ray->length;
  for (int k = 0; k < 3; ++k) reach = std::max(reach, ray->length + std::fabs(ray->start[k]));
  const float slack = 1e-3f * reach;
  g.slack = slack;
  for (int k = 0; k < 3; ++k) {
    const float d = ray->direction[k] * ray->length;
    g.start[k] = ray->start[k];
    g.flat[k] = d == 0.0f;
    g.reciprocal[k] = g.flat[k] ? 0.0f : 1.0f / d;
    g.lo[k] = std::min(ray->start[k], ray->start[k] + d) - slack;
    g.hi[k] = std::max(ray->start[k], ray->start[k] + d) + slack;
  }
  return g;
}

// The three axes' sums at once; the slab interval is then narrowed axis by axis, skipping flat ones (the box
// test holds them), and a value that is not a number never narrows it.
bool segmentMeets(const Segment& g, const Box& b) {
  const LaneMask apart = (b.hi < g.lo) | (b.lo > g.hi);
  if (apart[0] | apart[1] | apart[2]) return false;
  const Lanes a = (b.lo - g.slack - g.start) * g.reciprocal, c = (b.hi + g.slack - g.start) * g.reciprocal;
  const LaneMask swap = a > c;
  const Lanes near = swap ? c : a, far = swap ? a : c;
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (g.flat[k]) continue;
    t0 = near[k] > t0 ? near[k] : t0;
    t1 = far[k] < t1 ? far[k] : t1;
  }
  return !(t0 > t1);
}

}  // namespace

int bCollSpaceRayCandidates(_TBCollisionSpace* space, const _TBCollRay* ray, _TBCollisionNode** out, int max) {
  if (space->type != BCOLLISIONTREE) return -1;
  int length = 0;
  for (_TBCollisionNodeRing* l = space->top->next; l != space->top && length < bCollSpaceRayIndexMinimum;
       l = l->next)
    ++length;
  if (length < bCollSpaceRayIndexMinimum || space->rayIndexState == 3) return -1;
  _TBCollisionRayIndex* x = space->rayIndex;
  const bool fresh = x && space->rayIndexState == 0;
  if (!fresh) {
    const bool refitted = x && space->rayIndexState == 1 && x->refits < kRefitsPerBuild && refit(x);
    if (!refitted && !rebuild(space)) {
      space->rayIndexState = 3;
      return -1;
    }
    space->rayIndexState = 0;
    x = space->rayIndex;
  }
  const Segment g = segmentOf(ray);
  int found[bCollSpaceRayCandidateMax];
  int count = 0;
  if (x->nodeCount > 0) {
    int stack[kMaxDepth * 2];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const TreeNode& node = x->nodes[stack[--top]];
      if (!segmentMeets(g, node.box)) continue;
      if (node.count == 0) {
        stack[top++] = node.first;
        stack[top++] = node.second;
        continue;
      }
      for (int k = 0; k < node.count; ++k) {
        const Entry& e = x->entries[node.first + k];
        if (!segmentMeets(g, e.box)) continue;
        if (count + x->alwaysCount >= max) return -1;
        found[count++] = e.member;
      }
    }
  }
  for (int k = 0; k < x->alwaysCount; ++k) found[count++] = x->always[k];
  std::sort(found, found + count);
  for (int k = 0; k < count; ++k) out[k] = x->members[found[k]];
  return count;
}

void bCollSpaceFreeRayIndex(_TBCollisionSpace* space) {
  bkHeapFree(space->rayIndex);
  space->rayIndex = nullptr;
  space->rayIndexState = 2;
}
