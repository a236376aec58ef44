// Steering a tree's nodes: weight ramps, the blend-out time, the two node
// kinds, speed and position, callbacks, per-actor-node weights and finding.
#include "actor/animtree_internal.h"

using namespace animtree;

namespace {

// Below this a ramp would take too long to notice: it moves at least this much per tick.
constexpr float kMinWeightStep = 0.005f;

// Ramps advance by weightStep per tick at 60 ticks a second: from 0 to 1 over 0.5 seconds gives
// 1/30 a tick. A negative start keeps the current weight, so a running ramp bends toward the new
// target without a jump.
void setBlend(_TBAnimTreeNode* node, float weight, float seconds, float start) {
  if (seconds > 0.0f) {
    node->targetWeight = weight;
    if (start >= 0.0f) node->currentWeight = start;
    float step = (node->targetWeight - node->currentWeight) / (60.0f * seconds);
    // Going from 0 to 1 over 10 seconds would step 1/600, which is raised to 0.005 and arrives
    // after 200 ticks. A zero step stays zero.
    if (step != 0.0f && step > -kMinWeightStep && step < kMinWeightStep) step = step > 0 ? kMinWeightStep : -kMinWeightStep;
    node->weightStep = step;
  } else {
    // Without a time the weight is set at once and start is ignored.
    node->currentWeight = node->targetWeight = weight;
    node->weightStep = 0.0f;
  }
}

// Visits children before their later siblings, never the node itself. The ring is followed after f
// returns, so f must not unlink or free the node it is given.
template <typename F>
void forDescendants(_TBAnimTreeNode* node, F&& f) {
  _TBAnimTreeNode* first = node->firstChild;
  if (!first) return;
  _TBAnimTreeNode* c = first;
  do {
    f(c);
    forDescendants(c, f);
    c = c->next;
  } while (c != first);
}

// 0xFF makes an entry take its parent's weight during evaluation, and full weight at the top.
void setAllWeights(_TBActorInstance* instance, _TBAnimTreeNode* node) {
  for (int i = 0; i < instance->nodeCount; ++i) node->weights[i] = 0xFF;
}

}  // namespace

void baAnimTreeSetNodeBlend(_TBAnimTreeNode* node, float weight, float seconds, float startWeight, unsigned mode) {
  if (!node) return;
  if (mode == BANIMTREEBLEND_NODE) setBlend(node, weight, seconds, startWeight);
  else if (mode == BANIMTREEBLEND_DESCENDANTS)
    forDescendants(node, [&](_TBAnimTreeNode* c) { setBlend(c, weight, seconds, startWeight); });
}

void baAnimTreeSetNodeBlendOutTime(_TBAnimTreeNode* node, float seconds) {
  if (node) node->blendOutTime = seconds;
}

void baAnimTreeSetNodeType_Animation(_TBActorInstance* instance, _TBAnimTreeNode* node,
                                     _TBActorAnimSegment* segment, float duration, float position,
                                     unsigned short flags, int loops) {
  if (!node) return;
  node->type = BANIMTREENODE_ANIMATION;
  const float natural = naturalDuration(segment);
  // A segment without length or rate cannot be played through: it holds its start.
  if (natural == 0.0f) {
    node->speed = 0.0f;
    node->position = 0.0f;
  } else {
    // Unless given in seconds, duration is a multiple of the natural length: 0.5 of a 2 second
    // segment lasts 1 second, a speed of 1/60 per tick.
    if (!(flags & BANIMTREEFLAG_DURATIONSECONDS)) duration *= natural;
    node->speed = duration == 0.0f ? 0.0f : 1.0f / (60.0f * duration);
    node->position = (flags & BANIMTREEFLAG_POSITIONSECONDS) ? position / natural : position;
  }
  setAllWeights(instance, node);
  // The count drops at each pass over the end and finishes on reaching 0, so 1 plays once. A count
  // of 0 becomes -1 there and loops on, as negative counts do.
  node->loopCount = static_cast<int8_t>(loops);
  node->segment = segment;
  node->flags = static_cast<uint16_t>(flags | BANIMTREEFLAG_RESTARTED | BANIMTREEFLAG_UNIFORM);
  // The segment alone decides the additive bit, whatever the caller passed.
  if (segment && (segment->flags & 0x4)) node->flags |= BANIMTREEFLAG_ADDITIVE;
  else node->flags &= static_cast<uint16_t>(~BANIMTREEFLAG_ADDITIVE);
  setIdentityMotion(node);
  // The first update takes root motion as the difference from this entry, so it must already hold
  // the pose at the starting position.
  if (instance->motionNode && segment)
    evalEntry(instance, node, instance->motionNode->index, segment, segmentTime(segment, node->position),
              EVAL_POSITION | EVAL_ORIENTATION);
}

void baAnimTreeSetNodeAnimSpeed(_TBAnimTreeNode* node, float multiplier) {
  if (!node) return;
  const float natural = naturalDuration(node->segment);
  node->speed = natural == 0.0f ? 0.0f : multiplier / (60.0f * natural);
}

void baAnimTreeSetNodeAnimPosition(_TBAnimTreeNode* node, float position, unsigned char inSeconds) {
  if (!node) return;
  if (!inSeconds) {
    node->position = position;
    return;
  }
  const float natural = naturalDuration(node->segment);
  // The stored position is a fraction of the segment: 3 seconds into a 4 second one is 0.75.
  node->position = natural == 0.0f ? 0.0f : position / natural;
}

void baAnimTreeSetNodeType_State(_TBActorInstance* instance, _TBAnimTreeNode* node, unsigned stateId,
                                 unsigned short flags) {
  if (!node) return;
  node->type = BANIMTREENODE_STATE;
  node->stateId = stateId;
  // All earlier flags are replaced, so the transient bit has to be passed in or set after this
  // call.
  node->flags = static_cast<uint16_t>(flags | BANIMTREEFLAG_UNIFORM);
  setAllWeights(instance, node);
  setIdentityMotion(node);
}

void baAnimTreeSetNodeCallback(_TBAnimTreeNode* node, TBAnimTreeCallback callback, void* userData,
                               unsigned char mask) {
  if (!node) return;
  node->callback = callback;
  node->userData = userData;
  node->callbackMask = mask;
}

void baAnimTreeSetActorNodeBlend(_TBAnimTreeNode* node, _TBActorNodeInstance* nodeInstance, float weight,
                                 unsigned mode) {
  if (!node || !nodeInstance || nodeInstance->index < 0) return;
  // Weights 0 to 1 map to 0 to 254, 0.5 giving 127, which leaves 0xFF free for a negative weight:
  // follow the parent again.
  const uint8_t byte = weight < 0.0f ? 0xFF : static_cast<uint8_t>(truncate(254.0f * weight) & 0xFF);
  const auto set = [&](_TBAnimTreeNode* n) {
    // With this bit cleared, a parent state blends its children per actor node instead of in one
    // uniform pass.
    n->flags &= static_cast<uint16_t>(~BANIMTREEFLAG_UNIFORM);
    n->weights[nodeInstance->index] = byte;
  };
  if (mode == BANIMTREEBLEND_NODE) set(node);
  else if (mode == BANIMTREEBLEND_DESCENDANTS) forDescendants(node, set);
}

// Depth first, the start node included, and the first match wins; the key is compared with the
// segment's crc or the state id, depending on the node's kind.
_TBAnimTreeNode* baAnimTreeFindNode(_TBActorInstance* instance, unsigned key, _TBAnimTreeNode* start) {
  if (!start) start = instance->treeRoot;
  if (!start) return nullptr;
  if (start->type == BANIMTREENODE_ANIMATION && start->segment && start->segment->crc == key) return start;
  if (start->type == BANIMTREENODE_STATE && start->stateId == key) return start;
  if (_TBAnimTreeNode* first = start->firstChild) {
    _TBAnimTreeNode* c = first;
    do {
      if (_TBAnimTreeNode* found = baAnimTreeFindNode(instance, key, c)) return found;
      c = c->next;
    } while (c != first);
  }
  return nullptr;
}
