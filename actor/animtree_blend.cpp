// A state node's pose from its children: per node instance, each child's
// share comes from its weight and its per-actor-node weight byte; factors are
// recomputed only where some child's bytes change down the node hierarchy
// (each change pushes a blend frame and a layer-flag byte in the scratch).
// Normal children blend one after the other into a weighted mean; layered
// ones follow with their own weight, additive ones adding their pose.
#include <cstring>

#include "actor/animtree_internal.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

using namespace animtree;

namespace {

// Blend frames pushed below the first: the layer-flag bytes (from byte 384) must stay below the frames
// (from byte 512), and the frames inside the 16 KB.
constexpr int kMaxPushed = 127;

struct Children {
  _TBAnimTreeNode* node[kMaxBlended];
  int count;
};

bool isMotion(const _TBActorInstance* instance, int i) {
  return instance->motionNode && instance->motionNode->index == i;
}

// The factors of every child for node instance i in the frame; with record weights, N's byte for i.
void computeFactors(_TBAnimTreeNode* N, const Children& kids, int i, TBBlendDataWeights* frame,
                    unsigned char* layerFlag, float recordDivisor) {
  float w[kMaxBlended];
  float sumW = 0.0f, sumC = 0.0f;
  for (int k = 0; k < kids.count; ++k) {
    _TBAnimTreeNode* c = kids.node[k];
    if (c->weights[i] != 0xFF) frame->raw[k] = c->weights[i];
    w[k] = c->currentWeight * float(frame->raw[k]) / 254.0f;
    frame->factor[k] = w[k];
    if (c->flags & BANIMTREEFLAG_LAYERED) {
      *layerFlag = 1;
      continue;
    }
    sumW += w[k];
    sumC += c->currentWeight;
  }
  if (N->flags & BANIMTREEFLAG_RECORDWEIGHTS) {
    const float divisor = recordDivisor > 0.0f ? recordDivisor : sumC;
    if (divisor != 0.0f) N->weights[i] = static_cast<uint8_t>(truncate(254.0f * sumW / divisor));
  }
  // Blending the children in order with w_k / (w_1 + … + w_k) gives the weighted mean.
  float rest = sumW;
  for (int k = kids.count - 1; k >= 0; --k) {
    if (kids.node[k]->flags & BANIMTREEFLAG_LAYERED) continue;
    frame->factor[k] = rest > 0.0f ? w[k] / rest : 0.0f;
    rest -= w[k];
  }
}

void copyMotion(_TBAnimTreeNode* to, const _TBAnimTreeNode* from) {
  std::memcpy(to->rootTranslation, from->rootTranslation, sizeof to->rootTranslation);
  std::memcpy(to->rootRotation, from->rootRotation, sizeof to->rootRotation);
}

void mixMotion(_TBAnimTreeNode* to, const _TBAnimTreeNode* from, float f) {
  bmVanillaVectorCombine(to->rootTranslation, 1.0f - f, from->rootTranslation, f);
  bmVanillaQuatSlerpApprox(to->rootRotation, to->rootRotation, from->rootRotation, f);
}

// One child's part of entry i: mixed in by f (a copy at f >= 1), or added scaled by f when additive.
void apply(_TBActorInstance* instance, _TBAnimTreeNode* N, _TBAnimTreeNode* child, int i, float f, bool additive) {
  float* e = entry(instance, N, i);
  const float* c = entry(instance, child, i);
  float* q = entryOrientation(instance, e);
  const float* cq = entryOrientation(instance, const_cast<float*>(c));
  const bool scales = !noScale(instance), motion = isMotion(instance, i);
  if (additive) {
    if (child->flags & BANIMTREEFLAG_SUBTRACT) f = -f;
    for (int k = 0; k < 3; ++k) e[k] += c[k] * f;
    if (scales)
      for (int k = 4; k < 7; ++k) e[k] += c[k] * f;
    bmVanillaQuatCMulAdd(q, cq, f);
    if (motion) copyMotion(N, child);
    return;
  }
  if (f >= 1.0f) {
    std::memcpy(e, c, sizeof(float) * poseFloats(instance));
    if (motion) copyMotion(N, child);
    return;
  }
  bmVanillaVectorCombine(e, 1.0f - f, c, f);
  if (scales) bmVanillaVectorCombine(e + 4, 1.0f - f, c + 4, f);
  bmVanillaQuatSlerpApprox(q, q, cq, f);
  if (motion) mixMotion(N, child, f);
}

// Entry i in two passes: the normal children, then (with a layered one among them) the layered ones.
void blendEntry(_TBActorInstance* instance, _TBAnimTreeNode* N, const Children& kids, int i,
                const TBBlendDataWeights* frame, bool layered) {
  for (int k = 0; k < kids.count; ++k) {
    if (kids.node[k]->flags & BANIMTREEFLAG_LAYERED) continue;
    if (frame->factor[k] > 0.0f) apply(instance, N, kids.node[k], i, frame->factor[k], false);
  }
  if (!layered) return;
  for (int k = 0; k < kids.count; ++k) {
    _TBAnimTreeNode* c = kids.node[k];
    if (!(c->flags & BANIMTREEFLAG_LAYERED)) continue;
    const float f = frame->factor[k];
    if (c->flags & BANIMTREEFLAG_ADDITIVE) {
      if (f > 0.0f) apply(instance, N, c, i, f, true);
    } else if (f > 0.0f) {
      apply(instance, N, c, i, f, false);
    }
  }
}

// All actor nodes in one pass from a zero pose, the node-instance tree not walked. Layered children come
// after the others here too, so a layer is never overwritten by a normal child later in the ring.
void blendUniform(_TBActorInstance* instance, _TBAnimTreeNode* N, const Children& kids,
                  const TBBlendDataWeights* frame, bool layered) {
  for (int i = 0; i < instance->nodeCount; ++i) {
    float* e = entry(instance, N, i);
    e[0] = e[1] = e[2] = 0.0f;
    e[3] = 1.0f;
    float* q = entryOrientation(instance, e);
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
    if (isMotion(instance, i)) setIdentityMotion(N);
    blendEntry(instance, N, kids, i, frame, layered);
  }
}

Children childrenToBlend(_TBAnimTreeNode* N) {
  Children kids;
  kids.count = childrenOf(N, kids.node, kMaxBlended);
  return kids;
}

}  // namespace

void bBlendAnimNodeChildrenHierarchy(_TBActorInstance* instance, _TBAnimTreeNode* N, _TBActorNodeInstance* I,
                                     TBBlendDataWeights* F, unsigned char* S, bool uniform) {
  if (I->flags & BNODEINST_NOUPDATE) return;
  const int i = I->index;
  if (isMotion(instance, i)) setIdentityMotion(N);
  const Children kids = childrenToBlend(N);
  bool recompute = !I->parent;
  if (!recompute) {
    const int p = I->parent->index;
    for (int k = 0; k < kids.count && !recompute; ++k) {
      const uint8_t b = kids.node[k]->weights[i];
      recompute = b != 0xFF && b != kids.node[k]->weights[p];
    }
    // The frames pushed so far are S's distance from the first layer-flag byte; past the bound a
    // deeper change is computed in the frame in use.
    if (recompute && S - (blendScratch() + 384) < kMaxPushed) {
      std::memcpy(F[1].raw, F->raw, sizeof F->raw);
      ++F;
      S[1] = S[0];
      ++S;
    }
  }
  if (recompute) computeFactors(N, kids, i, F, S, 0.0f);
  if (uniform) {
    blendUniform(instance, N, kids, F, *S != 0);
    return;
  }
  blendEntry(instance, N, kids, i, F, *S != 0);
  if (_TBActorNodeInstance* first = I->children) {
    _TBActorNodeInstance* c = first;
    do {
      bBlendAnimNodeChildrenHierarchy(instance, N, c, F, S, false);
      c = c->next;
    } while (c != first);
  }
}

void bBlendAnimNodeChildrenOffscreen(_TBActorInstance* instance, _TBAnimTreeNode* N) {
  _TBActorNodeInstance* motion = instance->motionNode;
  if (!motion) return;
  const int i = motion->index;
  const Children kids = childrenToBlend(N);
  if (kids.count == 1) {
    _TBAnimTreeNode* only = kids.node[0];
    std::memcpy(entry(instance, N, i), entry(instance, only, i), sizeof(float) * poseFloats(instance));
    if (N->flags & BANIMTREEFLAG_RECORDWEIGHTS) N->weights[i] = only->weights[i];
    copyMotion(N, only);
    return;
  }
  setIdentityMotion(N);
  TBBlendDataWeights frame;
  std::memset(frame.raw, 254, sizeof frame.raw);
  unsigned char layered = 0;
  computeFactors(N, kids, i, &frame, &layered, float(kids.count));
  blendEntry(instance, N, kids, i, &frame, layered != 0);
}
