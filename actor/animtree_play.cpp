// An animation node's step: its position moves along the segment, each pass
// over the end plays the events up to the end, counts a loop, may pick
// another member of the group, or finishes the node (it goes, fades out
// holding its last pose, or hands over to its replacement); then the events
// passed fire, the pose is evaluated and the motion node's movement becomes
// the node's root motion.
#include <cmath>
#include <cstring>

#include "actor/animtree_internal.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"

using namespace animtree;

namespace {

// Past this many passes in one step the position is taken to its fraction (a rate so large that
// stepping by whole segments would never end).
constexpr int kMaxPasses = 1024;

void conjugate(float* out, const float* q) {
  out[0] = -q[0];
  out[1] = -q[1];
  out[2] = -q[2];
  out[3] = q[3];
}

// The motion node's entry moves by the tracks at time: sign −1 takes them off (the end of a pass),
// +1 puts them on (the start of the next).
void shiftMotion(_TBActorInstance* instance, _TBAnimTreeNode* node, _TBActorAnimSegment* segment, int time,
                 float sign) {
  _TBActorNodeInstance* motion = instance->motionNode;
  if (!motion) return;
  float p[4] = {0, 0, 0, 1}, q[4] = {0, 0, 0, 1};
  const unsigned got = evalTracks(instance, node, motion->index, segment, time, p, nullptr, q);
  float* e = entry(instance, node, motion->index);
  if (got & EVAL_POSITION)
    for (int c = 0; c < 3; ++c) e[c] += sign * p[c];
  if (got & EVAL_ORIENTATION) {
    float* r = entryOrientation(instance, e);
    if (sign < 0) conjugate(q, q);
    bmVanillaQuatMultiply(r, r, q);
  }
}

// Remaining ticks of a node that passed its end.
float remainingTicks(const _TBAnimTreeNode* node) {
  return node->speed != 0.0f ? (node->position - 1.0f) / node->speed : 0.0f;
}

// The finished node hands over: at once without a fade-in (or without a pool node for the cross-fade), else
// through a transient cross-fade node that holds both while the old one fades out as the replacement fades in.
void handOver(_TBActorInstance* instance, _TBAnimTreeNode* node, _TBAnimTreeNode* replacement) {
  const float remaining = remainingTicks(node);
  _TBAnimTreeNode* fade = replacement->weightStep != 0.0f && node->parent
                              ? baAnimTreeAttachNode(instance, node->parent, 0)
                              : nullptr;
  if (!fade) {
    bAnimTreeReplaceNode(instance, node, replacement);
    bUpdateAnimTreeHierarchy(instance, remaining, replacement);
    return;
  }
  baAnimTreeSetNodeType_State(instance, fade, 0, 0);
  fade->flags = BANIMTREEFLAG_TRANSIENT;
  unlink(node);
  bAnimTreeAttachNode(node, fade);
  node->type = BANIMTREENODE_STATE;
  node->segment = nullptr;
  node->targetWeight = 0.0f;
  node->flags |= BANIMTREEFLAG_TRANSIENT;
  node->weightStep = -replacement->weightStep;
  unlink(replacement);
  linkAfter(replacement, node);
  raise(instance, replacement, BANIMTREECB_REPLACING);
  bUpdateAnimTreeHierarchy(instance, remaining, fade);
}

// The loop count reached 0; 1 when the node left its place.
int finish(_TBActorInstance* instance, _TBAnimTreeNode* node, _TBActorAnimSegment* segment) {
  raise(instance, node, BANIMTREECB_FINISHED);
  if (node->type != BANIMTREENODE_ANIMATION) return node->type == BANIMTREENODE_FREE;
  _TBAnimTreeNode* replacement = replacementOf(instance, node);
  if (!replacement) {
    if (node->blendOutTime == 0.0f || node->currentWeight == 0.0f) return baAnimTreeFlush(instance, node);
    shiftMotion(instance, node, segment, segment->endTime, -1.0f);
    node->type = BANIMTREENODE_STATE;
    node->segment = nullptr;
    raise(instance, node, BANIMTREECB_FADEOUT);
    node->targetWeight = 0.0f;
    node->flags |= BANIMTREEFLAG_TRANSIENT;
    node->weightStep = -node->currentWeight / (60.0f * node->blendOutTime);
    return 0;
  }
  handOver(instance, node, replacement);
  return 1;
}

// Another member of the segment's group; one outside the segment table keeps the segment.
_TBActorAnimSegment* pickMember(_TBAnimTreeNode* node, _TBActorAnimSegment* segment) {
  const int size = segment->groupSize;
  if (!(node->flags & BANIMTREEFLAG_RANDOM) || size <= 1) return segment;
  int k = bkRandomDraw() % size;
  if ((node->flags & BANIMTREEFLAG_NOREPEAT) && k == segment->groupPosition) k = (k + 1) % size;
  const long long at = static_cast<long long>(segment->index) - segment->groupPosition + k;
  const _TBActor* actor = segment->actor;
  if (!actor || at < 0 || at >= static_cast<long long>(actor->segmentCount) || !actor->segments[at]) return segment;
  return actor->segments[at];
}

}  // namespace

int bUpdateAnimTree_NodeType_PlayAnim(_TBActorInstance* instance, float ticks, _TBAnimTreeNode* node) {
  _TBActorAnimSegment* segment = node->segment;
  if (!segment) return 0;
  _TBActorNodeInstance* motion = instance->motionNode;
  int oldTime = segmentTime(segment, node->position);
  node->position += node->speed * ticks;
  node->flags &= static_cast<uint16_t>(~BANIMTREEFLAG_RESTARTED);
  for (int pass = 0; node->position > 1.0f; ++pass) {
    if (pass == kMaxPasses) {
      node->position -= std::floor(node->position);
      break;
    }
    if (segment->flags & BSEGMENTFLAG_EVENTS)
      PlayAnimTreeEvents(instance, segment->actor, segment, oldTime, segment->endTime + 1024);
    if (node->loopCount >= 0) {
      node->loopCount = static_cast<int8_t>(node->loopCount - 1);
      if (node->loopCount == 0) return finish(instance, node, segment);
    }
    shiftMotion(instance, node, segment, segment->endTime, -1.0f);
    segment = node->segment = pickMember(node, segment);
    oldTime = segment->startTime;
    node->flags |= BANIMTREEFLAG_RESTARTED;
    shiftMotion(instance, node, segment, segment->startTime, 1.0f);
    raise(instance, node, BANIMTREECB_LOOPED);
    // The callback may have changed the node's kind or taken it away.
    if (node->type != BANIMTREENODE_ANIMATION || node->segment != segment) return node->type == BANIMTREENODE_FREE;
    node->position -= 1.0f;
  }
  for (int pass = 0; node->position < 0.0f; ++pass) {
    if (pass == kMaxPasses) {
      node->position -= std::floor(node->position);
      break;
    }
    node->position += 1.0f;
  }
  if (!(node->currentWeight > 0.01f)) {
    if (motion) setIdentityMotion(node);
    return 0;
  }
  const int newTime = segmentTime(segment, node->position);
  if (segment->flags & BSEGMENTFLAG_EVENTS) PlayAnimTreeEvents(instance, segment->actor, segment, oldTime, newTime);
  float savedPosition[4], savedRotation[4];
  float* m = motion ? entry(instance, node, motion->index) : nullptr;
  if (m) {
    std::memcpy(savedPosition, m, sizeof savedPosition);
    std::memcpy(savedRotation, entryOrientation(instance, m), sizeof savedRotation);
  }
  if (instance->visibility || !(instance->flags & BACTORINST_NOPOSEOUTSIDE)) {
    if (noScale(instance)) bEvaluateAnimTreeAnimNodeNoScale(instance, node, newTime);
    else bEvaluateAnimTreeAnimNode(instance, node, newTime);
  } else if (m) {
    evalEntry(instance, node, motion->index, segment, newTime, EVAL_POSITION | EVAL_ORIENTATION);
  }
  if (m) {
    for (int c = 0; c < 3; ++c) node->rootTranslation[c] = m[c] - savedPosition[c];
    node->rootTranslation[3] = 1.0f;
    float inverse[4];
    conjugate(inverse, savedRotation);
    bmVanillaQuatMultiply(node->rootRotation, entryOrientation(instance, m), inverse);
  }
  return 0;
}
