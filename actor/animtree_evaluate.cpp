// An animation node's pose at a time: every actor node the node has weight
// on is evaluated from the segment's tracks (through the node's key caches);
// morph weights reach the node instances.
#include <cstring>

#include "actor/animtrack.h"
#include "actor/animtree_internal.h"

using namespace animtree;

namespace {

// Set during an update once a layered node has given the morph weights, so later nodes keep them.
constexpr uint16_t kLayeredMorphs = 0x8000;

void morphWeights(_TBActorNodeInstance* n, _TBActorNode* actorNode, int time) {
  if (!actorNode->morph || !(actorNode->morph->flags & BMORPHFLAG_WEIGHTTRACK)) return;
  _TBAnimTrackTarget3& track = actorNode->morph->weightTrack;
  if (track.keyCount == 0 || !track.keys) return;
  float weights[6];
  unsigned char targets[6];
  baEvalAnimTrackTarget3(weights, targets, &track, time);
  n->flags |= BNODEINST_MORPHDIRTY;
  if (weights[0] > 0.0f) {
    std::memcpy(n->morphWeights, weights, sizeof weights);
    std::memcpy(n->morphTargets, targets, sizeof targets);
  }
}

void evaluate(_TBActorInstance* instance, _TBAnimTreeNode* node, int time, bool scales) {
  _TBActorAnimSegment* segment = node->segment;
  uint8_t found[256];  // the weight each node instance took, for its children
  const bool morphs = !scales || !(instance->flags & kLayeredMorphs);
  for (int i = 0; i < instance->nodeCount && i < 256;) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    if (n->flags & BNODEINST_NOUPDATE) {
      i += n->subtreeSize > 0 ? n->subtreeSize : 1;
      continue;
    }
    uint8_t weight = node->weights[i];
    if (weight == 0xFF) weight = n->parent ? found[n->parent->index] : 0xFF;
    found[i] = weight;
    _TBActorNode* actorNode = segmentNode(instance, segment, i);
    if (actorNode) {
      if (morphs) morphWeights(n, actorNode, time);
      if (weight != 0) {
        unsigned parts = EVAL_ORIENTATION;
        if (!scales) {
          if (actorNode->flags & BNODEINST_POSKEYS) parts |= EVAL_POSITION;
        } else {
          parts |= EVAL_POSITION;
          if (actorNode->flags & BNODEINST_SCALEKEYS) parts |= EVAL_SCALE;
        }
        evalEntry(instance, node, i, segment, time, parts);
      }
    }
    ++i;
  }
  if (scales && (node->flags & BANIMTREEFLAG_LAYERED)) instance->flags |= kLayeredMorphs;
}

}  // namespace

void bEvaluateAnimTreeAnimNode(_TBActorInstance* instance, _TBAnimTreeNode* node, int time) {
  evaluate(instance, node, time, true);
}

void bEvaluateAnimTreeAnimNodeNoScale(_TBActorInstance* instance, _TBAnimTreeNode* node, int time) {
  evaluate(instance, node, time, false);
}
