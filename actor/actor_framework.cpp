// The actor layer's side of the framework's actor resources: the framework
// sits below the actor layer and reaches its records and operations only
// through the table filled here at start-up.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animevent.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/animtree.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "framework/CFActorResource.h"
#include "framework/CFLightingContext.h"

namespace {

// Takes the larger magnitude on each axis, whichever side of the box it lies on. A box from (-3,
// 0, 0) to (1, 4, 0) gives (3, 4, 0) and a radius of 5.
float radiusOf(const _TBActor* a) {
  float v[3];
  for (int c = 0; c < 3; ++c) v[c] = std::max(std::fabs(a->boxMin[c]), std::fabs(a->boxMax[c]));
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Copies four floats, also for positions and scales, so both sides must have room for a fourth
// component.
void copyVector(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }

}  // namespace

// Entries are either actor functions stored directly or lambdas without captures, which convert to
// plain function pointers. The lambdas unpack the records, so the framework depends on the table
// and not on their layout.
void baRegisterFrameworkHooks() {
  // Filled by position, so the order here must match the order of the fields in TFLightingCalls.
  fLightingCalls = TFLightingCalls{baCreateLight, baDeleteLight, baEnableLight, baSetAmbientLight};
  FEActorHooks& h = feActorHooks;
  h.findNodeByCRC = [](_TBActorInstance* instance, unsigned int nameCrc) {
    return baFindNodeByCRC(instance->nodes, nameCrc);
  };
  h.nodeMatrix = [](const _TBActorNodeInstance* node, float matrix[4][4]) {
    // The size comes from the node's field because the matrix parameter is really a pointer, and
    // its sizeof would be that of a pointer. The other matrix copies follow the same pattern.
    std::memcpy(matrix, node->objectMatrix, sizeof node->objectMatrix);
  };

  h.actorFlags = [](const _TBActor* a) { return a->flags; };
  // The stored actor keeps no radius: the box's farthest corner from the origin stands in for it.
  h.actorRadius = radiusOf;
  h.actorNodeCount = [](const _TBActor* a) { return int(a->nodeCount); };

  h.initInstance = [](_TBActor* actor, int queueLength, unsigned int initFlags, const char* file, int line) {
    return bInitActorInstance(nullptr, actor, queueLength, initFlags, file, line);
  };
  h.freeInstance = baFreeActorInstance;
  h.instanceActor = [](const _TBActorInstance* i) { return i->actor; };
  h.setInstanceUser = [](_TBActorInstance* i, void* user) { i->user = user; };
  h.instanceVisibility = [](const _TBActorInstance* i) { return int(i->visibility); };
  h.instanceFlags = [](const _TBActorInstance* i) { return static_cast<unsigned int>(i->flags); };
  h.setInstanceFlags = [](_TBActorInstance* i, unsigned int set, unsigned int clear) {
    // Clears before it sets, so a bit given in both masks ends up set: flags 5 with set 2 and
    // clear 6 become 1, then 3. The result is cut to 16 bits.
    i->flags = static_cast<uint16_t>((i->flags & ~clear) | set);
  };
  // Changes the orientation alone; the world matrices and the valid flag stay as they were, unlike
  // in placeInstance.
  h.setInstanceOrientation = [](_TBActorInstance* i, const float* q) { copyVector(i->orientation, q); };
  // Nothing is derived here: the caller must pass a matrix that already agrees with the position,
  // scale and orientation. Both world matrices receive that same matrix.
  h.placeInstance = [](_TBActorInstance* i, const float* position, const float* scale, const float* orientation,
                       const float (*matrix)[4]) {
    copyVector(i->position, position);
    copyVector(i->scale, scale);
    copyVector(i->orientation, orientation);
    std::memcpy(i->worldMatrix, matrix, sizeof i->worldMatrix);
    std::memcpy(i->unscaledWorldMatrix, matrix, sizeof i->unscaledWorldMatrix);
    // The world matrix has just changed, so anything computed from the previous one must no longer
    // count as valid.
    i->flags &= static_cast<uint16_t>(~BACTORINST_WTOOVALID);
  };
  h.instanceWorldMatrix = [](const _TBActorInstance* i, float m[4][4]) {
    std::memcpy(m, i->worldMatrix, sizeof i->worldMatrix);
  };
  h.resetRootMotion = [](_TBActorInstance* i) {
    // Serves both fields: as a translation it is zero with a fourth component of 1, as a
    // quaternion it is the identity rotation.
    const float none[4] = {0, 0, 0, 1};
    copyVector(i->rootTranslation, none);
    copyVector(i->rootRotation, none);
  };
  h.setInstanceBox = [](_TBActorInstance* i, const _TBActor* a) {
    for (int c = 0; c < 3; ++c) {
      i->boxMin[c] = a->boxMin[c];
      i->boxMax[c] = a->boxMax[c];
    }
  };
  h.instanceNodeCount = [](const _TBActorInstance* i) { return int(i->nodeCount); };
  h.instanceNode = [](_TBActorInstance* i, int n) {
    // An index outside the instance gives null rather than a pointer past the array.
    return n >= 0 && n < i->nodeCount ? &i->nodes[n] : nullptr;
  };
  h.rootNode = [](_TBActorInstance* i) { return i->nodes; };
  h.nodeNameCrc = [](const _TBActorNodeInstance* n) { return n->nameCRC; };
  // Copies the pose and blend weight but not objectMatrix, so the node's matrix still reflects its
  // old pose until it is computed again.
  h.copyNodePose = [](_TBActorNodeInstance* n, const _TBActorNodeInstance* from) {
    n->blendWeight = from->blendWeight;
    copyVector(n->position, from->position);
    copyVector(n->scale, from->scale);
    copyVector(n->orientation, from->orientation);
    std::memcpy(n->previousPose, from->previousPose, sizeof n->previousPose);
  };
  h.setRenderMode = baSetActorRenderMode;
  h.countMorphTargets = baCountMorphTargets;
  h.retargetMesh = baRetargetActorMesh;
  h.retargetAnimation = baRetargetActorAnimation;
  h.drawInstance = baDrawActorInstance;
  h.prepareNodes = bPrepActorInstance_NodeList;
  // Hands out the address of the global, so the framework works on the live value.
  h.globalActorAlphaScale = &bGlobalActorAlphaScale;
  h.setActorTextureFrames = baSetActorTextureFrames;
  h.setActorTextureFramesByTime = [](_TBActor* a, int milliseconds) { baSetActorTextureFramesByTime(a, milliseconds); };

  h.findSegmentByCRC = baFindAnimSegmentByCRC;
  h.findSegmentOfTypeByCRC = baFindAnimSegmentOfTypeByCRC;
  h.segmentInfo = [](const _TBActorAnimSegment* s, TFAnimSegmentInfo* info) {
    info->nameCrc = s->crc;
    // Times are passed on unconverted, in 1/1024 frame: a start of 2048 means frame 2.
    info->start = s->startTime;
    info->end = s->endTime;
    info->frameDuration = s->frameTimeStep;
    info->actor = s->actor;
    info->typeCrc = s->groupCRC;
    info->typeIndex = s->groupPosition;
  };
  h.updateNodes = baUpdateNodes;
  h.flushAnimQueue = baFlushAnimQueue;
  h.queueAnim = baQueueAnim;
  h.isAnimPlaying = baIsActorAnimPlaying;
  h.setAnimSegmentFrame = baSetAnimSegmentFrame;
  // An instance without a queue reports length 0, so a loop bounded by this value never reaches
  // queueEntry or setQueueEntry, which index the queue directly and need n inside it.
  h.queueLength = [](const _TBActorInstance* i) { return i->queue ? int(i->queueSize) : 0; };
  h.queueCurrent = [](const _TBActorInstance* i) { return int(i->currentSlot); };
  h.setQueueCurrent = [](_TBActorInstance* i, int n) { i->currentSlot = static_cast<uint8_t>(n); };
  h.queueEntry = [](const _TBActorInstance* i, int n, TFAnimQueueEntry* e) {
    const _TBQueuedAnim& q = i->queue[n];
    e->active = q.inUse;
    e->flags = q.flags;
    e->mode = q.mode;
    e->segment = q.segment;
    e->blend[0] = q.blendWeight;
    e->blend[1] = q.blendRate;
    e->frame = q.time;
    e->speed = q.rate;
  };
  // The mirror of queueEntry. Both must map the same fields, so that an entry read, altered and
  // written back keeps everything the caller did not touch.
  h.setQueueEntry = [](_TBActorInstance* i, int n, const TFAnimQueueEntry* e) {
    _TBQueuedAnim& q = i->queue[n];
    q.inUse = e->active;
    q.flags = e->flags;
    q.mode = e->mode;
    q.segment = e->segment;
    q.blendWeight = e->blend[0];
    q.blendRate = e->blend[1];
    q.time = e->frame;
    q.rate = e->speed;
  };

  h.treeAttachNode = baAnimTreeAttachNode;
  h.treeFlush = baAnimTreeFlush;
  h.treeSetNodeTypeAnimation = baAnimTreeSetNodeType_Animation;
  h.treeSetNodeTypeState = baAnimTreeSetNodeType_State;
  h.treeFindNode = baAnimTreeFindNode;
  h.treeRoot = [](_TBActorInstance* i) { return i->treeRoot; };
  h.treePoolNode = [](_TBActorInstance* i, int n) {
    // The pool is bounded by queueSize, the same count that limits the animation queue.
    return i->treePool && n >= 0 && n < i->queueSize ? &i->treePool[n] : nullptr;
  };
  h.treeParent = [](const _TBAnimTreeNode* n) { return n->parent; };
  h.treeFirstChild = [](const _TBAnimTreeNode* n) { return n->firstChild; };
  h.treeNextSibling = [](const _TBAnimTreeNode* n) {
    // Siblings are linked in a ring that returns to the parent's first child; here that return
    // becomes null so callers can walk a plain list. With children A, B and C, A gives B, B gives
    // C and C gives null. A node without a parent has no siblings.
    return n->parent && n->next != n->parent->firstChild ? n->next : nullptr;
  };
  h.treeNodeState = [](const _TBAnimTreeNode* n, TFAnimTreeNodeState* s) {
    s->type = n->type;
    s->segment = n->segment;
    s->stateId = n->stateId;
    // Fixes the parameter layout: five scalars at 0 to 4, the root translation from 5 and the root
    // rotation from 9. setTreeNodeState reads the same positions, so any change must be made in
    // both.
    const float before[5] = {n->targetWeight, n->currentWeight, n->weightStep, n->position, n->speed};
    std::memcpy(s->parameters, before, sizeof before);
    std::memcpy(s->parameters + 5, n->rootTranslation, sizeof n->rootTranslation);
    std::memcpy(s->parameters + 9, n->rootRotation, sizeof n->rootRotation);
    s->playCount = n->loopCount;
    s->callbackMask = n->callbackMask;
    s->flags = n->flags;
    s->callback = reinterpret_cast<void*>(n->callback);
    s->callbackData = n->userData;
  };
  // Restores a node's playback state only; its parent and sibling links, poses and weights are
  // left alone.
  h.setTreeNodeState = [](_TBAnimTreeNode* n, const TFAnimTreeNodeState* s) {
    n->type = s->type;
    n->segment = s->segment;
    n->stateId = s->stateId;
    n->targetWeight = s->parameters[0];
    n->currentWeight = s->parameters[1];
    n->weightStep = s->parameters[2];
    n->position = s->parameters[3];
    n->speed = s->parameters[4];
    std::memcpy(n->rootTranslation, s->parameters + 5, sizeof n->rootTranslation);
    std::memcpy(n->rootRotation, s->parameters + 9, sizeof n->rootRotation);
    n->loopCount = s->playCount;
    n->callbackMask = s->callbackMask;
    n->flags = s->flags;
    // The callback travels as an untyped pointer and must be cast back to exactly this type before
    // the tree can call it.
    n->callback = reinterpret_cast<TBAnimTreeCallback>(s->callback);
    n->userData = s->callbackData;
  };
  h.copyTreeNodePose = [](_TBActorInstance* i, _TBAnimTreeNode* n, int to, const _TBActorInstance* si,
                          const _TBAnimTreeNode* source, int from) {
    // An index outside either instance leaves the target node unchanged, without any report.
    if (to < 0 || to >= i->nodeCount || from < 0 || from >= si->nodeCount) return;
    const bool noScale = (i->flags & BACTORINST_NOSCALE) != 0;
    // Instances without scale store 8 floats per node, the others 12, so each side needs its own
    // stride. Node 2 starts at float 16 in the first layout and at 24 in the second.
    const size_t floats = noScale ? 8 : 12, sourceFloats = (si->flags & BACTORINST_NOSCALE) ? 8 : 12;
    float* d = n->poses + size_t(to) * floats;
    const float* s = source->poses + size_t(from) * sourceFloats;
    // Position, then scale (when both keep one), then orientation.
    std::memcpy(d, s, 4 * sizeof(float));
    // With equal layouts the rest follows in one copy. Otherwise only the orientation, the last
    // four floats on each side, is taken: from offset 4 to offset 8 when the target alone keeps
    // scale, whose scale floats then stay as they were.
    if (floats == sourceFloats) std::memcpy(d + 4, s + 4, (floats - 4) * sizeof(float));
    else std::memcpy(d + floats - 4, s + sourceFloats - 4, 4 * sizeof(float));
    n->weights[to] = source->weights[from];
  };
}
