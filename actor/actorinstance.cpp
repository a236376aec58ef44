/*
 * Builds, changes, draws and frees placed copies of an actor. bInitActorInstance counts the
 * actor's nodes, takes one block for the node array and the animation tree or queue behind it, and
 * fills the array depth-first. A node's descendants therefore directly follow it, and searches,
 * flag changes and morph counts rely on this by walking subtreeSize elements from a node. The
 * setters for additional transforms write into the node and clear the instance flag that says
 * there are none. Drawing instead follows the child and sibling links and combines each node's
 * matrix with the instance's world matrix.
 */
#include "actor/actorinstance.h"

#include <cstring>

#include "actor/animevent.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/animtrack.h"
#include "actor/animtree.h"
#include "actor/meshdraw.h"
#include "display/patch.h"
#include "display/view.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"

const char* const bActorInstanceFlagNames[4] = {"dynamic", "w-to-o valid", "prep needed", ""};
const char* const bActorNodeInstanceFlagNames[32] = {
    "pos keys",         "orient keys",      "scale keys",       "",        "verts are morphed", "no update",
    "pos dirty",        "orient dirty",     "scale dirty",      "morph keys", "morph dirty",     "morph normals",
    "hidde non-stage0", "hidde non-stage1", "hidde non-stage2", "attachments", "no prep",        "actor physics",
    "",                 "",                 "",                 "",        "",                  "",
    "",                 "",                 "",                 "",        "",                  "",
    "",                 "",
};

namespace {

constexpr unsigned short kInstanceTag = 0x2002;
constexpr size_t kSkinMatrixBytes = 196;

// Rounds up to a multiple of 32: 33 becomes 64, while 64 stays 64.
size_t align32(size_t n) { return (n + 31) & ~size_t(31); }

void setVector(float* v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// All three bits must be set; a node with one or two of them still counts as visible here.
bool hidden(const _TBActorNodeInstance* n) { return (n->flags & BNODEINST_HIDDEN) == BNODEINST_HIDDEN; }

bool hasMesh(const _TBActorNode* node) {
  return node->kind == BACTORNODE_MESH || node->kind == BACTORNODE_ASYNCMESH || node->kind == BACTORNODE_PATCHES ||
         node->kind == BACTORNODE_PATCHESANDMESH;
}

// A node's pose from a clip's track for it (keys or none), defaults where the clip has none.
void firstClipPose(_TBActorNodeInstance* n, const _TBActorNode* node, const _TBActorAnimSegment* clip) {
  // The defaults are written first, so each early exit below leaves a complete pose: origin, unit
  // scale, no rotation.
  setVector(n->position, 0, 0, 0, 1);
  setVector(n->scale, 1, 1, 1, 1);
  setVector(n->orientation, 0, 0, 0, 1);
  // A node index is also its track index in the clip, so an index beyond the clip's tracks must
  // not be looked up.
  if (!clip || node->index < 0 || uint32_t(node->index) >= clip->trackCount) return;
  const _TBActorNodeTrack& t = clip->tracks[node->index];
  auto* a = const_cast<_TBActorNode*>(node);
  // All three tracks are sampled at the clip's start time, which makes the instance begin in the
  // clip's first frame.
  bEvalNodeTrack3(n->position, &a->positionQuant, t.positionKeyCount, t.positionKeys, clip->startTime);
  bEvalNodeTrack3(n->scale, &a->scaleQuant, t.scaleKeyCount, t.scaleKeys, clip->startTime);
  bEvalNodeTrack4(n->orientation, &a->orientationQuant, t.orientationKeyCount, t.orientationKeys, clip->startTime);
}

// Every node instance of the ring of first and the subtree of each: [m, m + subtreeSize) in the array.
template <typename Visit>
_TBActorNodeInstance* forRingSubtrees(_TBActorNodeInstance* first, Visit visit) {
  if (!first) return nullptr;
  _TBActorNodeInstance* m = first;
  do {
    // Works only because a subtree lies contiguously in the array. A visitor that returns true
    // ends the walk, and that node is the result.
    for (int i = 0; i < m->subtreeSize; ++i)
      if (visit(m + i)) return m + i;
    // The zeroed record of an actor without nodes has subtreeSize 0 and a null next, so the walk
    // visits nothing and ends here.
    m = m->next;
  } while (m && m != first);
  return nullptr;
}

}  // namespace

// Counts each node plus its children's rings: two siblings, the first with three leaf children,
// give (1 + 3) + 1 = 5. The sibling links must close back to first, or the loop does not end.
int CountActorNodes(_TBActorNode* first) {
  int count = 0;
  _TBActorNode* n = first;
  if (!n) return 0;
  do {
    count += 1 + CountActorNodes(n->children);
    n = n->next;
  } while (n != first);
  return count;
}

// Writes each node directly followed by its whole subtree, then the next sibling. The instance's
// actor and nodes must be set beforehand, as both are read here, and out must have room for
// CountActorNodes(first) elements.
_TBActorNodeInstance* InitActorNodeInstances(_TBActorNode* first, _TBActorNodeInstance* out,
                                             _TBActorNodeInstance* parent, _TBActorInstance* instance) {
  if (!first) return out;
  _TBActorAnimSegment* clip = baGetFirstFrame(instance->actor, nullptr);
  _TBActorNodeInstance* ringFirst = out;
  _TBActorNode* node = first;
  do {
    _TBActorNodeInstance* n = out;
    std::memset(n, 0, sizeof *n);
    n->flags = node->flags;
    // A morph with a weight track marks the node here, in addition to the flags taken over from
    // the actor node.
    if (node->morph && (node->morph->flags & BMORPHFLAG_WEIGHTTRACK)) n->flags |= BNODEINST_MORPHKEYS | BNODEINST_MORPHNORMALS;
    n->subtreeSize = 1 + CountActorNodes(node->children);
    n->actorNode = node;
    n->nodeIndex = node->index;
    n->nameCRC = node->crc;
    n->parent = parent;
    // The position in the array comes from the pointer difference; the 16-bit field holds indices
    // up to 32767.
    n->index = static_cast<int16_t>(n - instance->nodes);
    // 0 stands both for no parent and for a parent at element 0; the parent pointer tells the two
    // apart.
    n->parentIndex = parent ? parent->index : 0;
    std::memcpy(n->objectMatrix, bIdentityMatrix, sizeof n->objectMatrix);
    std::memcpy(n->unscaledObjectMatrix, bIdentityMatrix, sizeof n->unscaledObjectMatrix);
    std::memcpy(n->additionalTransform, bIdentityMatrix, sizeof n->additionalTransform);
    _TBActorNodeInstance* after = n + 1;
    if (node->children) {
      n->children = n + 1;
      // The recursive call returns the element behind the subtree, which is where the next sibling
      // goes.
      after = InitActorNodeInstances(node->children, n + 1, n, instance);
    }
    // Links the array in order regardless of the hierarchy. The very last node points past the end
    // until bInitActorInstance sets its link to null.
    n->nextInArray = n + 1;
    firstClipPose(n, node, clip);
    node = node->next;
    // With two leaf children at elements 1 and 2, the node at 0 has its next sibling at 3. The
    // last sibling links back to the first and closes the ring.
    n->next = node == first ? ringFirst : after;
    n->next->prev = n;
    out = after;
  } while (node != first);
  return out;
}

// Cuts the pose and weight storage into one slice per tree node. The slice sizes must match the
// arithmetic in bInitActorInstance, which reserved the storage.
void InitActorAnimTree(_TBActorInstance* instance, _TBAnimTreeNode* pool, _TBAnimTreeAnimState* poses,
                       unsigned char* weights, int nodeCount) {
  instance->treeRoot = instance->treePool = pool;
  const bool noScale = (instance->flags & BACTORINST_NOSCALE) != 0;
  // Eight floats hold position and orientation; twelve hold position, scale and orientation.
  const size_t poseFloats = noScale ? 8 : 12;
  // Per tree node: one byte for each actor node, padded to 32, then four bytes for each actor
  // node. 50 nodes give 64 + 200 = 264, rounded up to 288.
  const size_t weightBytes = align32(align32(size_t(nodeCount)) + 4 * size_t(nodeCount));
  auto* pose = reinterpret_cast<float*>(poses);
  for (int t = 0; t < instance->queueSize; ++t) {
    _TBAnimTreeNode* tn = &pool[t];
    std::memset(tn, 0, sizeof *tn);
    tn->type = BANIMTREENODE_FREE;
    tn->index = static_cast<int8_t>(t);
    tn->replacement = -1;
    tn->priority = -1;
    // An unused tree node forms a ring of one, linked to itself.
    tn->prev = tn->next = tn;
    tn->firstChild = nullptr;  // no children: the tree's walks stop here
    tn->targetWeight = tn->currentWeight = 1.0f;
    tn->poses = pose + size_t(t) * size_t(nodeCount) * poseFloats;
    tn->weights = weights + size_t(t) * weightBytes;
    for (int n = 0; n < nodeCount; ++n) {
      tn->weights[n] = 0xFF;
      // The four-byte entries start behind the padded run of weight bytes, hence the aligned
      // offset.
      std::memset(tn->weights + align32(size_t(nodeCount)) + 4 * size_t(n), 0, 4);
      float* p = tn->poses + size_t(n) * poseFloats;
      // Orientation sits at float 4 without scale and at float 8 with it. The position in front is
      // not written here and keeps the zeros from the caller's clearing of the block.
      if (noScale) {
        setVector(p + 4, 0, 0, 0, 1);
      } else {
        setVector(p + 4, 1, 1, 1, 1);
        setVector(p + 8, 0, 0, 0, 1);
      }
    }
  }
  // Only the first pool entry leaves the free state, as the root; an empty pool has no entry to
  // mark.
  if (instance->queueSize > 0) {
    pool[0].type = BANIMTREENODE_STATE;
    pool[0].flags = 0x8;
  }
}

// With a null instance the record is allocated here and belongs to the engine; otherwise the
// caller's record is filled and stays the caller's. Either way baFreeActorInstance releases the
// node block and the skinning matrices.
_TBActorInstance* bInitActorInstance(_TBActorInstance* instance, _TBActor* actor, int queueSize, unsigned int flags,
                                     const char* file, int line) {
  // The queue size is stored in one byte, so 255 is the largest accepted.
  if (!actor || queueSize < 0 || queueSize > 0xFF) return nullptr;
  const size_t skinBytes = kSkinMatrixBytes * actor->skinMatrixCount;
  bool owned = false;
  void* separateSkin = nullptr;
  if (!instance) {
    // Record and skinning matrices share one block, so freeing the record later frees the matrices
    // too.
    auto* block = static_cast<uint8_t*>(
        bkHeapAllocEx(static_cast<unsigned int>(sizeof(_TBActorInstance) + skinBytes), file, line, kInstanceTag,
                      nullptr, 64));
    if (!block) return nullptr;
    instance = reinterpret_cast<_TBActorInstance*>(block);
    std::memset(instance, 0, sizeof *instance);
    instance->flags = BACTORINST_DYNAMIC;
    instance->skinMatrices = skinBytes ? block + sizeof(_TBActorInstance) : nullptr;
    // Remembered for baFreeActorInstance, which frees the record only when this is set.
    instance->engineOwned = owned = true;
  } else {
    // Allocated before the caller's record is touched, so a failure here leaves that record as it
    // was.
    if (skinBytes && !(separateSkin = bkHeapAllocEx(static_cast<unsigned int>(skinBytes), file, line, kInstanceTag,
                                                    nullptr, 64)))
      return nullptr;
    // Clears the record without looking at its old pointers; an instance already in use must go
    // through baFreeActorInstance first, or its storage is lost.
    std::memset(instance, 0, sizeof *instance);
    instance->skinMatrices = separateSkin;
  }
  setVector(instance->position, 0, 0, 0, 1);
  setVector(instance->scale, 1, 1, 1, 1);
  setVector(instance->orientation, 0, 0, 0, 1);
  std::memcpy(instance->worldMatrix, bIdentityMatrix, sizeof(float[4][4]));
  std::memcpy(instance->unscaledWorldMatrix, bIdentityMatrix, sizeof(float[4][4]));
  std::memcpy(instance->worldToObjectMatrix, bIdentityMatrix, sizeof(float[4][4]));
  std::memcpy(instance->rotationMatrix, bIdentityMatrix, sizeof(float[4][4]));
  setVector(instance->rootTranslation, 0, 0, 0, 1);
  setVector(instance->rootRotation, 0, 0, 0, 1);
  setVector(instance->boxMin, actor->boxMin[0], actor->boxMin[1], actor->boxMin[2], 1);
  setVector(instance->boxMax, actor->boxMax[0], actor->boxMax[1], actor->boxMax[2], 1);
  instance->actor = actor;
  instance->queueSize = static_cast<uint8_t>(queueSize);
  instance->previousSlot = 0xFF;
  instance->currentSlot = 0;

  const int n = CountActorNodes(actor->root);
  instance->nodeCount = n;
  // An actor without nodes still gets one zeroed node record: the walks start at the first node, and would
  // otherwise take the tree or queue storage behind it for node records.
  const size_t nodeBytes = align32(sizeof(_TBActorNodeInstance) * size_t(n > 0 ? n : 1));
  uint8_t* nodes = nullptr;
  if (flags & BACTORINST_ANIMTREE) {
    // Must be set before InitActorAnimTree runs, because that reads the no-scale flag from the
    // instance to choose its pose size.
    instance->flags |= BACTORINST_ANIMTREE | (flags & BACTORINST_NOSCALE);
    const size_t poseBytes = (flags & BACTORINST_NOSCALE) ? 8 * sizeof(float) : 12 * sizeof(float);
    const size_t treeBytes = align32(sizeof(_TBAnimTreeNode) * size_t(queueSize));
    const size_t posesBytes = align32(poseBytes * size_t(queueSize) * size_t(n));
    const size_t weightBytes = align32(align32(size_t(n)) + 4 * size_t(n)) * size_t(queueSize);
    // One block in the order nodes, tree nodes, poses, weights, with each part rounded up to 32
    // bytes so that the next starts aligned. The pointers passed below follow this order.
    const size_t total = nodeBytes + treeBytes + posesBytes + weightBytes;
    nodes = static_cast<uint8_t*>(bkHeapAllocEx(static_cast<unsigned int>(total ? total : 32), file, line,
                                                kInstanceTag, nullptr, 64));
    if (nodes) {
      std::memset(nodes, 0, total);
      // The array pointer has to be in place before the nodes are built, since each node works out
      // its index from it.
      instance->nodes = reinterpret_cast<_TBActorNodeInstance*>(nodes);
      InitActorNodeInstances(actor->root, instance->nodes, nullptr, instance);
      InitActorAnimTree(instance, reinterpret_cast<_TBAnimTreeNode*>(nodes + nodeBytes),
                        reinterpret_cast<_TBAnimTreeAnimState*>(nodes + nodeBytes + treeBytes),
                        nodes + nodeBytes + treeBytes + posesBytes, n);
    }
  } else {
    const size_t total = nodeBytes + sizeof(_TBQueuedAnim) * size_t(queueSize);
    nodes = static_cast<uint8_t*>(bkHeapAllocEx(static_cast<unsigned int>(total ? total : 32), file, line,
                                                kInstanceTag, nullptr, 64));
    if (nodes) {
      std::memset(nodes, 0, total);
      instance->nodes = reinterpret_cast<_TBActorNodeInstance*>(nodes);
      InitActorNodeInstances(actor->root, instance->nodes, nullptr, instance);
      // The queue begins right behind the padded node array; with size zero there is none and the
      // pointer is null.
      instance->queue = queueSize ? reinterpret_cast<_TBQueuedAnim*>(nodes + nodeBytes) : nullptr;
    }
  }
  if (!nodes) {
    // Without its node block the instance cannot be used: give back what was taken.
    if (owned) bkHeapFree(instance);
    else bkHeapFree(separateSkin);
    return nullptr;
  }
  if (n) instance->nodes[n - 1].nextInArray = nullptr;

  // The first node in depth-first order whose name CRC matches becomes the motion node; later ones
  // with the same name are ignored. Without a match the pointer stays null.
  const unsigned int motion = bkStringCRC("motion", 0);
  for (int i = 0; i < n; ++i)
    if (instance->nodes[i].nameCRC == motion) {
      instance->motionNode = &instance->nodes[i];
      instance->motionNode->flags |= BNODEINST_MOTION;
      break;
    }
  // The other two slots keep the zero from the clearing above, which is the mode for none.
  instance->renderModes[0] = BACTRENDERMODE_NORMAL;
  instance->spare = 0xFF;
  // All additional transforms start as identity, so the flag holds until one of the three setters
  // is given this instance.
  instance->flags |= BACTORINST_NOADDITIONAL | (flags & BACTORINST_NOSCALE);
  return instance;
}

void baFreeActorInstance(_TBActorInstance* instance) {
  if (!instance) return;
  // Done while the record still exists, as the call is handed the instance itself.
  baReleaseActorInstanceHandle(instance);
  // This also releases the animation tree or queue, which live in the same block; their pointers
  // are therefore only reset, not freed.
  bkHeapFree(instance->nodes);
  instance->nodes = nullptr;
  instance->queue = nullptr;
  instance->treeRoot = instance->treePool = nullptr;
  // In an engine-owned instance the skinning matrices lie inside the record's block and must not
  // be freed on their own. A caller's record had them allocated separately and remains valid
  // memory.
  if (instance->engineOwned) {
    bkHeapFree(instance);
    return;
  }
  bkHeapFree(instance->skinMatrices);
  instance->skinMatrices = nullptr;
}

// Starting in the middle of a ring wraps round, so siblings before first are searched last. Of
// several nodes with the same CRC, the one met first is returned.
_TBActorNodeInstance* baFindNodeByCRC(_TBActorNodeInstance* first, unsigned int crc) {
  return forRingSubtrees(first, [crc](_TBActorNodeInstance* n) { return n->nameCRC == crc; });
}

void baSetActorNodeFlags(_TBActorInstance* instance, _TBActorNodeInstance* node, unsigned int set, unsigned int clear,
                         int recursive) {
  // Clearing comes before setting, so a bit in both masks ends up set: flags 0x7020 with clear
  // 0x7000 and set 0x1000 give 0x1020.
  const auto apply = [set, clear](_TBActorNodeInstance* n) { n->flags = set | (n->flags & ~clear); };
  if (!node) {
    if (!instance || !instance->nodes) return;
    _TBActorNodeInstance* first = instance->nodes;
    if (recursive) {
      // The visitor returns false each time so that the walk reaches every node.
      forRingSubtrees(first, [&](_TBActorNodeInstance* n) { return apply(n), false; });
    } else {
      _TBActorNodeInstance* m = first;
      do {
        apply(m);
        m = m->next;
      } while (m != first);
    }
    return;
  }
  // With a node given, the instance is not used, and the node's siblings stay unchanged even in
  // the recursive case.
  if (!recursive) return apply(node);
  for (int i = 0; i < node->subtreeSize; ++i) apply(node + i);
}

void baSetAdditionalNodePosition(_TBActorNodeInstance* node, const float* position, _TBActorInstance* instance) {
  // All four components are copied, so position[3] lands in the matrix corner and should be 1 for
  // an ordinary transform. Rotation and scale in the upper rows are kept.
  for (int c = 0; c < 4; ++c) node->additionalTransform[3][c] = position[c];
  if (instance) instance->flags &= static_cast<uint16_t>(~BACTORINST_NOADDITIONAL);
}

void baSetAdditionalNodeOrientation(_TBActorNodeInstance* node, const float* quaternion, _TBActorInstance* instance) {
  float q[4] = {quaternion[0], quaternion[1], quaternion[2], quaternion[3]};
  const _TBActorNode* a = node->actorNode;
  if (a && (a->kind & 1)) {
    // The rotation's axis is taken into the node's own axes.
    float r[4];
    bmVanillaQuatToRotation(r, q);
    // The axis is multiplied as a row vector by the stored axes and the angle in r[3] is kept. If
    // row 0 of the axes is (0, 1, 0), a turn about x becomes the same turn about y.
    float axis[3];
    for (int c = 0; c < 3; ++c)
      axis[c] = r[0] * a->orientationAxes[0][c] + r[1] * a->orientationAxes[1][c] + r[2] * a->orientationAxes[2][c];
    const float turned[4] = {axis[0], axis[1], axis[2], r[3]};
    bmVanillaRotationToQuat(q, turned);
  }
  float m[4][4];
  bmVanillaQuatToMatrix(m, q);
  // Only the upper 3×3 is replaced: an additional position survives, but a scale set earlier by
  // baSetActorNodeScale is overwritten.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) node->additionalTransform[r][c] = m[r][c];
  if (instance) instance->flags &= static_cast<uint16_t>(~BACTORINST_NOADDITIONAL);
}

void baSetActorNodeScale(_TBActorNodeInstance* node, const float* scale, _TBActorInstance* instance) {
  // Resets the whole matrix first, so an additional position has to be set after the scale to take
  // effect together with it.
  std::memcpy(node->additionalTransform, bIdentityMatrix, sizeof node->additionalTransform);
  for (int c = 0; c < 3; ++c) node->additionalTransform[c][c] = scale[c];
  if (instance) instance->flags &= static_cast<uint16_t>(~BACTORINST_NOADDITIONAL);
}

void baSetActorRenderMode(_TBActorInstance* instance, int slot, EBActRenderMode mode, void* data) {
  instance->renderModes[slot] = mode;
  // Only the pointer is kept, and baFreeActorInstance does not free it; the data stays with the
  // caller.
  instance->renderModeData[slot] = data;
}

int baCountMorphTargets(_TBActorInstance* instance, _TBActorNodeInstance* node) {
  const _TBActor* actor = instance->actor;
  // A soft-skinned actor has its morph on the skin, so the node argument plays no part here.
  if (actor->flags & BACTORFLAG_SOFTSKIN) return actor->skin.morph ? int(actor->skin.morph->targetCount) : 0;
  int most = 0;
  const auto count = [&most](_TBActorNodeInstance* n) {
    const _TBActorNode* a = n->actorNode;
    // Takes the largest count, not the sum: nodes with 3 and 5 targets give 5.
    if (a && a->morph && int(a->morph->targetCount) > most) most = int(a->morph->targetCount);
    return false;
  };
  if (node) {
    for (int i = 0; i < node->subtreeSize; ++i) count(node + i);
  } else {
    for (int i = 0; i < instance->nodeCount; ++i) count(instance->nodes + i);
  }
  return most;
}

int bSetupActorNodeList(_TBActorNodeInstance* first, _TBActorInstance* instance, int mask) {
  int drawn = 0;
  _TBActorNodeInstance* n = first;
  if (!n) return 0;
  do {
    const _TBActorNode* a = n->actorNode;
    // Hiding affects this node alone: its children are still visited below and are drawn unless
    // hidden themselves.
    if (!hidden(n) && a && hasMesh(a)) {
      float m[4][4];
      // The node matrix leads to actor space and the world matrix on from there. The result is set
      // before the patches and the mesh, which both belong to this node.
      bmGCMatMultiply44(m, instance->worldMatrix, n->objectMatrix);
      bdSetObjectMatrix(m);
      // A node of the combined kind draws its patches here and its mesh below; a patches-only node
      // skips the mesh.
      if ((a->kind == BACTORNODE_PATCHES || a->kind == BACTORNODE_PATCHESANDMESH) && a->patches)
        for (uint32_t p = 0; p < a->patches->patchCount; ++p) bdDrawPatch(&a->patches->patches[p]);
      if (a->kind != BACTORNODE_PATCHES) bDrawMesh(&n->actorNode->mesh, instance, mask, n);
      // Counts nodes, not draw calls, so a node with several patches and a mesh adds one.
      ++drawn;
    }
    if (n->children) drawn += bSetupActorNodeList(n->children, instance, mask);
    n = n->next;
  } while (n != first);
  return drawn;
}
