/*
 * Animates an actor instance with a node tree that is reached through feActorHooks. The attach
 * methods find a clip first, then take a pool node and set FACTOR_ANIMATED. When the clip data
 * goes, AnimationResourceUnloaded moves clip names from the nodes into heldNames, Update masks
 * FACTOR_ANIMATED while they wait, and AnimationResourceLoaded binds them again by the same pool
 * index. When additional clips go, their nodes become state nodes instead. CopyStateFrom empties
 * the tree and rebuilds it from another tree resource, looking the clips up by name in this
 * resource's own data.
 */
#include "framework/CFAnimTreeActorResource.h"

#include "framework/CFAnimationResource.h"
#include "kernel/crc.h"
#include "kernel/heap.h"

namespace {

constexpr unsigned short kNewTag = 0x100D;
constexpr unsigned short kMallocTag = 0x200D;
constexpr int8_t kTreeAnimation = 2, kTreeState = 3;
constexpr uint16_t kTreeRemoveAtZero = 0x4;

// The result is a local copy of the node's state, so an edit to it reaches the node once it is
// passed to setTreeNodeState.
TFAnimTreeNodeState stateOf(const _TBAnimTreeNode* n) {
  TFAnimTreeNodeState s{};
  feActorHooks.treeNodeState(n, &s);
  return s;
}

_TBActor* actorOf(const _TBActorAnimSegment* s) {
  TFAnimSegmentInfo i{};
  feActorHooks.segmentInfo(s, &i);
  return i.actor;
}

// Reads through the segment, so the clip data must still be there. Callers that are about to drop
// a segment take its name first.
uint32_t nameOf(const _TBActorAnimSegment* s) {
  TFAnimSegmentInfo i{};
  feActorHooks.segmentInfo(s, &i);
  return i.nameCrc;
}

}  // namespace

// FACTOR_ANIM_TREE is forced on whatever flags the caller passes, because CopyStateFrom tests it
// on the source to decide whether there is a tree to copy.
CFAnimTreeActorResource::CFAnimTreeActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLen, int f)
    : CFBaseAnimActorResource(packageCrc, nameCrc, queueLen, int(uint32_t(f) | FACTOR_ANIM_TREE)) {
  fConstructTree();
}

CFAnimTreeActorResource::CFAnimTreeActorResource(unsigned int packageCrc, const char* name, int queueLen, int f)
    : CFBaseAnimActorResource(packageCrc, name ? bkStringLwrCRC(name, 0) : 0u, queueLen,
                              int(uint32_t(f) | FACTOR_ANIM_TREE)) {
  fConstructTree();
}

// Allocates one name slot for each pool index below queueLength. With a length of zero or less
// heldNames stays null, which is why its users test it before the loop.
void CFAnimTreeActorResource::fConstructTree() {
  defaultAnim = 0;
  namesHeld = false;
  heldNames = queueLength > 0 ? static_cast<uint32_t*>(bkHeapCalloc(unsigned(sizeof(uint32_t)) * unsigned(queueLength),
                                                                    0, __FILE__, __LINE__, kMallocTag))
                              : nullptr;
}

CFAnimTreeActorResource::~CFAnimTreeActorResource() {
  bkHeapFree(heldNames);
  heldNames = nullptr;
}

void CFAnimTreeActorResource::fForgetNames() {
  if (heldNames)
    for (int i = 0; i < queueLength; ++i) heldNames[i] = 0;
  namesHeld = false;
}

void CFAnimTreeActorResource::Unload() {
  // The tree goes with the instance, and the names it held with it.
  CFBaseAnimActorResource::Unload();
  fForgetNames();
}

// While names are held the animation nodes have null segments, so the base update runs with
// FACTOR_ANIMATED masked. The bit is put back afterwards if it was set before; changes the base
// makes to other flags survive.
int CFAnimTreeActorResource::Update(float dt) {
  if (!namesHeld) return CFBaseAnimActorResource::Update(dt);
  const uint32_t animated = actorFlags & FACTOR_ANIMATED;
  actorFlags &= ~FACTOR_ANIMATED;
  const int result = CFBaseAnimActorResource::Update(dt);
  actorFlags |= animated;
  return result;
}

_TBAnimTreeNode* CFAnimTreeActorResource::fAttachAnimation(_TBAnimTreeNode* parent, _TBActorAnimSegment* segment,
                                                           float speed, float start, unsigned short nodeFlags,
                                                           int playCount) {
  // Tested before a node is taken, so a clip that is not found uses up no pool node and leaves
  // FACTOR_ANIMATED as it was.
  if (!segment) return nullptr;
  _TBAnimTreeNode* node = feActorHooks.treeAttachNode(instance, parent, 0);
  if (!node) return nullptr;
  actorFlags |= FACTOR_ANIMATED;
  feActorHooks.treeSetNodeTypeAnimation(instance, node, segment, speed, start, nodeFlags, playCount);
  return node;
}

_TBAnimTreeNode* CFAnimTreeActorResource::AttachAnimationNode(_TBAnimTreeNode* parent, unsigned int animCrc,
                                                              float speed, float start, unsigned short nodeFlags,
                                                              int playCount) {
  if (!instance || !animationResource) return nullptr;
  return fAttachAnimation(parent, fFindAnimSegment(animationResource, animCrc), speed, start, nodeFlags, playCount);
}

_TBAnimTreeNode* CFAnimTreeActorResource::AttachAnimationNodeOfType(_TBAnimTreeNode* parent, unsigned int typeCrc,
                                                                    float speed, float start,
                                                                    unsigned short nodeFlags, int playCount) {
  if (!instance || !animationResource) return nullptr;
  return fAttachAnimation(parent, fFindAnimSegmentOfType(animationResource, typeCrc, -1), speed, start, nodeFlags,
                          playCount);
}

_TBAnimTreeNode* CFAnimTreeActorResource::AttachStateNode(_TBAnimTreeNode* parent, int stateId,
                                                          unsigned short nodeFlags) {
  // A state node carries an id and no clip, so unlike the animation nodes it can be attached with
  // no animation resource present.
  if (!instance) return nullptr;
  _TBAnimTreeNode* node = feActorHooks.treeAttachNode(instance, parent, 0);
  if (!node) return nullptr;
  actorFlags |= FACTOR_ANIMATED;
  feActorHooks.treeSetNodeTypeState(instance, node, static_cast<unsigned int>(stateId), nodeFlags);
  return node;
}

// Attaches the default under the root at normal speed from the start. FACTOR_DEFAULT_OF_TYPE
// decides whether defaultAnim is read as a type group or as a clip name, so the flag must be
// settled before this call. If no clip is found, nothing is attached.
void CFAnimTreeActorResource::fStartDefault() {
  _TBActorAnimSegment* s = (actorFlags & FACTOR_DEFAULT_OF_TYPE) ? fFindAnimSegmentOfType(animationResource, defaultAnim, -1)
                                                                 : fFindAnimSegment(animationResource, defaultAnim);
  fAttachAnimation(nullptr, s, 1.0f, 0.0f, 0, -1);
}

int CFAnimTreeActorResource::SetDefaultAnim(unsigned int animCrc, int playNow, int ofType) {
  defaultAnim = animCrc;
  if (ofType & 1) actorFlags |= FACTOR_DEFAULT_OF_TYPE;
  else actorFlags &= ~FACTOR_DEFAULT_OF_TYPE;
  if (!instance) return 0;
  if (_TBAnimTreeNode* old = feActorHooks.treeFindNode(instance, animCrc, nullptr)) feActorHooks.treeFlush(instance, old);
  // Without an actor that holds clips the default is merely remembered here;
  // AnimationResourceLoaded starts it later.
  if (animCrc && playNow && fAnimActor()) {
    fStartDefault();
    return 1;
  }
  return 0;
}

void CFAnimTreeActorResource::FlushAnims() {
  if (instance) feActorHooks.treeFlush(instance, nullptr);
  actorFlags &= ~FACTOR_ANIMATED;
}

// State nodes count too: the test is for a first child of the root, of whatever type.
int CFAnimTreeActorResource::IsAnimPlaying() {
  if (!instance) return 0;
  _TBAnimTreeNode* root = feActorHooks.treeRoot(instance);
  return root && feActorHooks.treeFirstChild(root) ? 1 : 0;
}

int CFAnimTreeActorResource::IsAnimPlaying(unsigned int animCrc) {
  return instance && feActorHooks.treeFindNode(instance, animCrc, nullptr) ? 1 : 0;
}

// Takes the clip pointers out of the tree but leaves the nodes in place, so its shape outlives the
// clips. The base runs last because nameOf still has to read the old data. A repeated call finds
// null segments, skips those nodes and so keeps the names already held.
void CFAnimTreeActorResource::AnimationResourceUnloaded() {
  if (instance && heldNames) {
    for (int i = 0; i < queueLength; ++i) {
      _TBAnimTreeNode* n = feActorHooks.treePoolNode(instance, i);
      if (!n) break;
      TFAnimTreeNodeState s = stateOf(n);
      if (s.type != kTreeAnimation || !s.segment) continue;
      // The name waits here; the node holds no clip of the going data.
      heldNames[i] = nameOf(s.segment);
      s.segment = nullptr;
      feActorHooks.setTreeNodeState(n, &s);
      // Set when at least one name was taken, so a tree made up of state nodes alone keeps
      // updating.
      namesHeld = true;
    }
  }
  CFBaseAnimActorResource::AnimationResourceUnloaded();
}

int CFAnimTreeActorResource::AnimationResourceLoaded() {
  // If the base reports no success the names stay held, and a later load can still bind them.
  if (!CFBaseAnimActorResource::AnimationResourceLoaded()) return 0;
  if (heldNames)
    for (int i = 0; i < queueLength; ++i) {
      _TBAnimTreeNode* n = feActorHooks.treePoolNode(instance, i);
      if (!n) break;
      if (!heldNames[i]) continue;
      TFAnimTreeNodeState s = stateOf(n);
      // The type is checked again because the slot may no longer hold an animation node. The name
      // is dropped either way. A name with no clip in the new data leaves the node with a null
      // segment.
      if (s.type == kTreeAnimation) {
        s.segment = fFindAnimSegment(animationResource, heldNames[i]);
        feActorHooks.setTreeNodeState(n, &s);
      }
      heldNames[i] = 0;
    }
  namesHeld = false;
  if (defaultAnim) fStartDefault();
  return 1;
}

void CFAnimTreeActorResource::AdditionalAnimsUnloaded(CFAnimationResource* resource) {
  if (!instance || !resource) return;
  // The actor may already have been moved from animActor to unloadingActor, so whichever is set
  // identifies the clips that are going.
  _TBActor* going = resource->animActor ? resource->animActor : resource->unloadingActor;
  if (!going) return;
  for (int i = 0; i < queueLength; ++i) {
    _TBAnimTreeNode* n = feActorHooks.treePoolNode(instance, i);
    if (!n) break;
    TFAnimTreeNodeState s = stateOf(n);
    if (s.type != kTreeAnimation || !s.segment || actorOf(s.segment) != going) continue;
    s.type = kTreeState;
    // The clip's name becomes the state id, so a search for that name still finds the node. It
    // must be read before the segment is cleared on the next line.
    s.stateId = nameOf(s.segment);
    s.segment = nullptr;
    s.flags |= kTreeRemoveAtZero;
    feActorHooks.setTreeNodeState(n, &s);
  }
}

// Copies one node and then recurses into its children, with the new node as their parent. The
// source root is matched to the existing root, and neither its pose nor its state is copied.
void fAnimTreeCopyNodeState(CFAnimTreeActorResource* self, _TBAnimTreeNode* destParent,
                            _TBActorInstance* sourceInstance, _TBAnimTreeNode* source, const unsigned char* nodeMap) {
  _TBActorInstance* instance = self->instance;
  _TBAnimTreeNode* dest = nullptr;
  if (!feActorHooks.treeParent(source)) {
    dest = feActorHooks.treeRoot(instance);
  } else {
    dest = feActorHooks.treeAttachNode(instance, destParent, 0);
    if (!dest) return;  // the pool is exhausted: this subtree stays uncopied
    const int count = feActorHooks.instanceNodeCount(instance);
    for (int i = 0; i < count; ++i) {
      // nodeMap gives the source index for actor node i, and null means equal indices. An entry of
      // 255 means no counterpart, and that node's pose is not copied.
      const int from = nodeMap ? nodeMap[i] : i;
      if (from != 255) feActorHooks.copyTreeNodePose(instance, dest, i, sourceInstance, source, from);
    }
    // The source's segment belongs to the source's clip data, so the copied state gets the clip of
    // the same name from this resource's data, or null.
    TFAnimTreeNodeState s = stateOf(source);
    if (s.type == kTreeAnimation)
      s.segment = s.segment ? fFindAnimSegment(self->animationResource, nameOf(s.segment)) : nullptr;
    feActorHooks.setTreeNodeState(dest, &s);
  }
  if (!dest) return;
  _TBAnimTreeNode* first = feActorHooks.treeFirstChild(source);
  for (_TBAnimTreeNode* c = first; c; c = feActorHooks.treeNextSibling(c))
    fAnimTreeCopyNodeState(self, dest, sourceInstance, c, nodeMap);
}

void CFAnimTreeActorResource::CopyStateFrom(CFActorResource* source, int byName) {
  if (!instance || !source) return;
  CFActorResource::CopyStateFrom(source, byName);
  if (!(source->actorFlags & FACTOR_ANIM_TREE)) return;
  feActorHooks.treeFlush(instance, nullptr);
  if (source->instance) {
    const int count = feActorHooks.instanceNodeCount(instance);
    const int sourceCount = feActorHooks.instanceNodeCount(source->instance);
    unsigned char map[256];
    // Equal indices can be used when the caller did not ask for names and both actors have the
    // same number of nodes. With differing counts the indices need not line up, so names are
    // matched anyway.
    const bool mapped = byName || count != sourceCount;
    if (mapped)
      for (int i = 0; i < count && i < 256; ++i) {
        map[i] = 255;
        const uint32_t crc = feActorHooks.nodeNameCrc(feActorHooks.instanceNode(instance, i));
        _TBActorNodeInstance* match = feActorHooks.findNodeByCRC(source->instance, crc);
        // The search stops below 255 because that value marks no match. For example, nodes {hip,
        // arm} copied from {base, hip} give the map {1, 255}.
        for (int j = 0; match && j < sourceCount && j < 255; ++j)
          if (feActorHooks.instanceNode(source->instance, j) == match) {
            map[i] = static_cast<unsigned char>(j);
            break;
          }
      }
    if (_TBAnimTreeNode* root = feActorHooks.treeRoot(source->instance))
      fAnimTreeCopyNodeState(this, nullptr, source->instance, root, mapped ? map : nullptr);
  }
  // The copy attaches nodes directly through the hooks, without fAttachAnimation, so
  // FACTOR_ANIMATED has to be taken over from the source here.
  actorFlags = (actorFlags & ~(FACTOR_ANIMATED | FACTOR_PREP_NODES_ALWAYS)) |
               (source->actorFlags & (FACTOR_ANIMATED | FACTOR_PREP_NODES_ALWAYS));
}

CFResourceClient* CFAnimTreeActorResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  // The same queueLength gives the replica as many name slots as this resource has. A target
  // passed in must itself be a CFAnimTreeActorResource, because it is cast to one below.
  if (!target) target = bkNew(kNewTag) CFAnimTreeActorResource(0, 0u, queueLength, static_cast<int>(actorFlags));
  if (!target) return nullptr;
  CFBaseAnimActorResource::ReplicateResourceClient(target, mode);
  static_cast<CFAnimTreeActorResource*>(target)->CopyStateFrom(this, 1);
  return target;
}
