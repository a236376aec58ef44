/*
 * Turns an instance's position, orientation and scale into a world matrix, then walks its nodes
 * parent first, multiplying each local transform onto the parent's matrix. The general walk keeps
 * two matrices for a node: objectMatrix with its own scale, and unscaledObjectMatrix, in which
 * children are placed. The fast walk uses objectMatrix alone and runs the springs after the
 * animated nodes. The world matrix must be ready before the nodes, since springs work in world
 * space and come back through worldToObjectMatrix.
 */
#include "actor/actorprep.h"

#include <cmath>
#include <cstring>

#include "actor/actormatrix.h"
#include "actor/morphtargets.h"
#include "display/view.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

void copy44(float out[4][4], const float in[4][4]) { std::memcpy(out, in, sizeof(float[4][4])); }

bool isBone(const _TBActorNodeInstance* n) { return n->actorNode && n->actorNode->kind == BACTORNODE_BONE; }

// The node's local matrix without scale or additional transform: rotation with its position.
void rotationWithPosition(float out[4][4], const _TBActorNodeInstance* n) {
  bmVanillaQuatToMatrix(out, n->orientation);
  bmVanillaMatTransOr(out, n->position[0], n->position[1], n->position[2], out);
}

// The parent whose frame places a node: none for top-level nodes and for children of the motion node.
const _TBActorNodeInstance* placingParent(const _TBActorInstance* instance, const _TBActorNodeInstance* n) {
  return n->parent && n->parent != instance->motionNode ? n->parent : nullptr;
}

// One-step square root of the spring's rest length (x > 0).
float restLength(float x) {
  // Halving the exponent through the float's bits gives a first guess e, which one Newton step
  // improves: for x = 2 the guess is 1.5 and the result 0.5 * (1.5 + 2 / 1.5) = 1.4167, against a
  // true root of 1.4142.
  const int32_t bits = std::bit_cast<int32_t>(x);
  const float e = std::bit_cast<float>(((bits - 0x3F800000) >> 1) + 0x3F800000);
  return 0.5f * (e + x / e);
}

}  // namespace

void bWriteSkinMatrix(_TBActorInstance* instance, _TBActorNodeInstance* node) {
  const _TBActorNode* a = node->actorNode;
  // A bone is passed over silently when the instance has no palette or the index lies outside it;
  // entry 5 starts at byte 240.
  if (!instance->skinMatrices || a->skinIndex < 0 || a->skinIndex >= instance->actor->skinMatrixCount) return;
  auto* out = reinterpret_cast<float*>(static_cast<uint8_t*>(instance->skinMatrices) +
                                       size_t(a->skinIndex) * BSKINPALETTE_STRIDE);
  bMatMultiplyTranspose(out, node->objectMatrix, a->bindMatrix, 3);
}

void baPrepActorInstance(_TBActorInstance* instance, int flags) {
  float r[4][4];
  bmVanillaQuatToMatrix(r, instance->orientation);
  const float* p = instance->position;
  if (instance->flags & BACTORINST_NOSCALE) {
    bmVanillaMatTransOr(instance->worldMatrix, p[0], p[1], p[2], r);
  } else {
    bmVanillaMatTransOr(instance->unscaledWorldMatrix, p[0], p[1], p[2], r);
    bmVanillaMatPreApplyScale(instance->worldMatrix, instance->unscaledWorldMatrix, instance->scale);
  }
  // The stored inverse belongs to the old world matrix; clearing the bit makes
  // bPrepActorInstance_NodeList compute it again.
  instance->flags &= static_cast<uint16_t>(~BACTORINST_WTOOVALID);
  instance->visibility =
      static_cast<uint16_t>(bdTestBBVisibility(instance->worldMatrix, instance->boxMin, instance->boxMax));
  if (flags & 1) bPrepActorInstance_NodeList(instance);
}

void baFastPrepActorInstance(_TBActorInstance* instance, int flags) {
  // A mark of its own: the record's ownership is not this routine's to change.
  instance->flags |= BACTORINST_FASTPREP;
  baPrepActorInstance(instance, flags);
}

void bPrepActorInstance_NodeList(_TBActorInstance* instance) {
  // The inverse is made once per world matrix and before any node, because
  // bFastPrepActorNodeWithPhysics needs it to bring a simulated place back to actor space.
  if (!(instance->flags & BACTORINST_WTOOVALID)) {
    bmVanillaMatInverseNonSingular(instance->worldToObjectMatrix, instance->worldMatrix);
    instance->flags |= BACTORINST_WTOOVALID;
  }
  if (instance->actor->flags & BACTORFLAG_MORPHWEIGHTS)
    for (int i = 0; i < instance->nodeCount; ++i) {
      _TBActorNodeInstance* n = &instance->nodes[i];
      if (n->flags & BNODEINST_MORPHKEYS)
        baSetMorphTargetList(instance, n, 6, n->morphTargets, n->morphWeights,
                             (n->flags & BNODEINST_MORPHNORMALS) ? 2 : 0);
    }
  _TBActorNodeInstance* first = instance->nodes;
  if (!first) return;
  // The fast walk ignores scale and additional transforms, so it is taken only when both flags
  // rule them out.
  const bool fast =
      (instance->flags & (BACTORINST_NOSCALE | BACTORINST_NOADDITIONAL)) == (BACTORINST_NOSCALE | BACTORINST_NOADDITIONAL);
  // Every top-level node's subtree: the array holds them one after another.
  _TBActorNodeInstance* top = first;
  do {
    if (fast) bFastPrepActorNodeList(top, instance);
    else bPrepActorNodeList(top, instance);
    top = top->next;
  } while (top && top != first);
}

void bPrepActorNodeList(_TBActorNodeInstance* first, _TBActorInstance* instance) {
  // Relies on the subtree lying in one run from first, with parents ahead of their children, since
  // a child reads its parent's matrix as it stands.
  for (int i = 0; i < first->subtreeSize; ++i) {
    _TBActorNodeInstance* n = first + i;
    if ((n->flags & BNODEINST_NOPREP) && !(instance->flags & BACTORINST_UPDATEALL)) continue;
    const _TBActorNodeInstance* parent = placingParent(instance, n);
    const float one[3] = {1.0f, 1.0f, 1.0f};
    const float* s = parent ? parent->scale : one;
    float r[4][4], ra[4][4];
    bmVanillaQuatToMatrix(r, n->orientation);
    // A spring's storage holds its state, not a transform.
    if (n->flags & BNODEINST_PHYSICS) copy44(ra, r);
    else bmGCMatMultiply44(ra, r, n->additionalTransform);
    static const float kNoOffset[3] = {0.0f, 0.0f, 0.0f};
    const float* at = (n->flags & BNODEINST_PHYSICS) ? kNoOffset : n->additionalTransform[3];
    // The parent's frame carries no scale, so the parent's scale is applied to the child's offset
    // here: position 3 plus an additional offset of 1 under a parent scale of 2 gives 8. The
    // child's own axes are not stretched by it.
    const float t[3] = {(n->position[0] + at[0]) * s[0], (n->position[1] + at[1]) * s[1],
                        (n->position[2] + at[2]) * s[2]};
    float local[4][4];
    bmVanillaMatTransOrScale(local, t[0], t[1], t[2], ra, n->scale[0], n->scale[1], n->scale[2]);
    if (parent) bmGCMatMultiply44(n->objectMatrix, parent->unscaledObjectMatrix, local);
    else copy44(n->objectMatrix, local);
    if (isBone(n)) bWriteSkinMatrix(instance, n);
    // The identity keeps the motion node's rotation and position away from its children in
    // bPrepActorNode too, which reads the parent's frame without going through placingParent.
    if (n == instance->motionNode) {
      copy44(n->unscaledObjectMatrix, bIdentityMatrix);
    } else {
      bmVanillaMatTransOr(ra, t[0], t[1], t[2], ra);
      if (parent) bmGCMatMultiply44(n->unscaledObjectMatrix, parent->unscaledObjectMatrix, ra);
      else copy44(n->unscaledObjectMatrix, ra);
    }
  }
}

void bFastPrepActorNodeList(_TBActorNodeInstance* first, _TBActorInstance* instance) {
  uint32_t gathered = 0;
  const bool all = (instance->flags & BACTORINST_UPDATEALL) != 0;
  for (int i = 0; i < first->subtreeSize; ++i) {
    _TBActorNodeInstance* n = first + i;
    // Gathered before the skip below; otherwise the physics nodes passed over there would go
    // unnoticed and the spring pass would not run.
    gathered |= n->flags;
    if ((n->flags & (BNODEINST_NOPREP | BNODEINST_PHYSICS)) && !all) continue;
    float local[4][4];
    rotationWithPosition(local, n);
    const _TBActorNodeInstance* parent = i == 0 ? nullptr : placingParent(instance, n);
    if (parent) bmGCMatMultiply44(n->objectMatrix, parent->objectMatrix, local);
    else copy44(n->objectMatrix, local);
    if (isBone(n)) bWriteSkinMatrix(instance, n);
  }
  if (!(gathered & BNODEINST_PHYSICS)) return;
  const int steps = instance->lastTimeStep > 0.025f ? 2 : 1;
  // Springs run in array order, so one hanging from another sees its parent's new matrix. A spring
  // needs a parent to hang from, so the first node is left out.
  for (int i = 1; i < first->subtreeSize; ++i)
    if (first[i].flags & BNODEINST_PHYSICS) bFastPrepActorNodeWithPhysics(first + i, instance, steps);
}

// The state lives in additionalTransform between calls: row 0 is the simulated world position, row
// 2 the velocity, row 3 damping, stiffness and allowed deviation. Because the position is kept in
// world space, moving the whole instance swings the node as well.
void bFastPrepActorNodeWithPhysics(_TBActorNodeInstance* node, _TBActorInstance* instance, int steps) {
  _TBActorNodeInstance* parent = node->parent;
  if (!parent) return;
  const float(*w)[4] = instance->worldMatrix;
  float local[4][4], animated[4][4], animatedWorld[4][4], parentWorld[4][4];
  rotationWithPosition(local, node);
  bmGCMatMultiply44(animated, parent->objectMatrix, local);
  bmGCMatMultiply44(animatedWorld, w, animated);
  bmGCMatMultiply44(parentWorld, w, parent->objectMatrix);
  const float* g = animatedWorld[3];
  const float* o = parentWorld[3];
  float(*state)[4] = node->additionalTransform;
  float* p = state[0];
  float* v = state[2];
  const float damping = state[3][0], stiffness = state[3][1], deviation = state[3][2];

  const float x = bmVanillaVectorSquaredLen(node->position);
  if (!(x > 0.0f)) {
    // Without a rest length there is nothing to swing: the node stays where it is animated.
    for (int c = 0; c < 3; ++c) p[c] = g[c], v[c] = 0.0f;
    p[3] = 1.0f;
    copy44(node->objectMatrix, animated);
    if (isBone(node)) bWriteSkinMatrix(instance, node);
    return;
  }
  // The length is measured in the parent's frame but used below as a world distance, which holds
  // because this path serves instances without scale.
  const float rest = restLength(x);
  for (int step = 0; step < steps; ++step) {
    float d[4], pos[4];
    for (int c = 0; c < 3; ++c) d[c] = g[c] - p[c];
    // The velocity is drawn toward d, the offset that would reach the animated place in one step;
    // stiffness sets how far.
    bmVanillaVectorLerp(v, v, d, stiffness);
    if (step == steps - 1) {
      float diff[4], off[4];
      // This is how far the new place p + v lies from the animated place g. With deviation 0.5 and
      // rest 2 the limit is 1, so a miss of 3 is cut to 1 in the same direction.
      for (int c = 0; c < 3; ++c) diff[c] = v[c] - d[c];
      const float limit = deviation * rest;
      if (std::sqrt(bmVanillaVectorSquaredLen(diff)) > limit) {
        bmVanillaVectorNorm(diff, diff);
        for (int c = 0; c < 3; ++c) off[c] = d[c] + diff[c] * limit;
      } else {
        for (int c = 0; c < 3; ++c) off[c] = v[c];
      }
      // Only the direction from the parent's origin is kept; p is put back at distance rest along
      // it, so the bone neither stretches nor shrinks.
      for (int c = 0; c < 3; ++c) pos[c] = p[c] + off[c] - o[c];
      bmVanillaVectorNorm(pos, pos);
      for (int c = 0; c < 3; ++c) p[c] = o[c] + pos[c] * rest;
    } else {
      for (int c = 0; c < 3; ++c) p[c] += v[c];
    }
    for (int c = 0; c < 3; ++c) v[c] *= 1.0f - damping;
  }
  p[3] = 1.0f;

  float worldOrientation[4];
  if (parent->children && parent->children->next == parent->children) {
    // An only child turns its parent so that the bone points at the simulated place.
    float toParent[4][4], inParent[4];
    bmVanillaMatInverseNonSingular(toParent, parentWorld);
    bmGCMatMultiplyVector2(inParent, toParent, p);
    float axis[4];
    // The goal comes first and the rest direction second, as in baNodeLookAtUnconstrained. A zero
    // length means both lie on one line, and the parent is left unturned.
    bmVanillaVectorCross(axis, inParent, node->position);
    if (bmVanillaVectorNorm(axis, axis) > 0.0f) {
      float rotation[4], q[4], turned[4][4];
      axis[3] = bmVanillaAngleBetweenVectors(inParent, node->position);
      bmVanillaRotationToQuat(rotation, axis);
      // The turn goes into the parent's objectMatrix only; its orientation field keeps the
      // animated value, so turns do not pile up from call to call.
      bmVanillaQuatMultiply(q, rotation, parent->orientation);
      bmVanillaQuatToMatrix(turned, q);
      bmVanillaMatTransOr(turned, parent->position[0], parent->position[1], parent->position[2], turned);
      const _TBActorNodeInstance* grand = placingParent(instance, parent);
      if (grand) bmGCMatMultiply44(parent->objectMatrix, grand->objectMatrix, turned);
      else copy44(parent->objectMatrix, turned);
      if (isBone(parent)) bWriteSkinMatrix(instance, parent);
    }
    float turnedWorld[4][4], q[4];
    bmGCMatMultiply44(turnedWorld, w, parent->objectMatrix);
    bmVanillaMatrixToQuat(q, turnedWorld);
    bmVanillaQuatMultiply(worldOrientation, node->orientation, q);
    bmVanillaQuatNormApprox(worldOrientation, worldOrientation);
  } else {
    bmVanillaMatrixToQuat(worldOrientation, animatedWorld);
  }
  float world[4][4];
  bmVanillaQuatToMatrix(world, worldOrientation);
  bmVanillaMatTransOr(world, p[0], p[1], p[2], world);
  bmGCMatMultiply44(node->objectMatrix, instance->worldToObjectMatrix, world);
  if (isBone(node)) bWriteSkinMatrix(instance, node);
}

// The parent's matrices are read as they stand, so they must be current before a call for a single
// node; the recursion meets this by finishing a node before its children.
void bPrepActorNode(_TBActorInstance* instance, _TBActorNodeInstance* node, int recursive) {
  const _TBActorNodeInstance* parent = node->parent;
  float t[3] = {node->position[0], node->position[1], node->position[2]};
  if (parent)
    for (int c = 0; c < 3; ++c) t[c] *= parent->scale[c];
  float r[4][4], local[4][4];
  bmVanillaQuatToMatrix(r, node->orientation);
  bmVanillaMatTransOrScale(local, t[0], t[1], t[2], r, node->scale[0], node->scale[1], node->scale[2]);
  if (parent) bmGCMatMultiply44(node->objectMatrix, parent->unscaledObjectMatrix, local);
  else copy44(node->objectMatrix, local);
  if (isBone(node)) bWriteSkinMatrix(instance, node);
  if (node->children || (node->flags & BNODEINST_ATTACHMENTS)) {
    if (node == instance->motionNode) {
      copy44(node->unscaledObjectMatrix, bIdentityMatrix);
    } else {
      bmVanillaMatTransOr(r, t[0], t[1], t[2], r);
      if (parent) bmGCMatMultiply44(node->unscaledObjectMatrix, parent->unscaledObjectMatrix, r);
      else copy44(node->unscaledObjectMatrix, r);
    }
  }
  if (!recursive || !node->children) return;
  _TBActorNodeInstance* child = node->children;
  do {
    bPrepActorNode(instance, child, 1);
    child = child->next;
  } while (child != node->children);
}

// Works in the parent's frame: the target is brought there through an inverse, and the turn from
// axis to the target's direction becomes the orientation that the old one is blended toward. The
// axis must have unit length, since its dot product with the direction serves as a cosine. With
// angleScale 0.5 a target 90 degrees off asks for 45.
void baNodeLookAtUnconstrained(_TBActorInstance* instance, _TBActorNodeInstance* node, float* target, float* axis,
                               float angleScale, float blend, unsigned int flags) {
  float m[4][4], inverse[4][4], local[4];
  if (node->parent) bmGCMatMultiply44(m, instance->unscaledWorldMatrix, node->parent->objectMatrix);
  else copy44(m, instance->unscaledWorldMatrix);
  bmVanillaMatInverseNonSingular(inverse, m);
  const float t[4] = {target[0], target[1], target[2], 1.0f};
  bmGCMatMultiplyVector2(local, inverse, t);
  float d[4];
  for (int c = 0; c < 3; ++c) d[c] = local[c] - node->position[c];
  bmVanillaVectorNorm(d, d);
  float rotation[4];
  bmVanillaVectorCross(rotation, d, axis);
  const float c = bmVanillaVectorDot(d, axis);
  if (!(bmVanillaVectorNorm(rotation, rotation) > 0.0f)) {
    // A target on the node or ahead along the axis needs no turn; straight behind, any axis across will do.
    if (!(c < 0.0f)) return;
    // The helper must not be parallel to axis or the cross product would vanish: an axis of (1, 0,
    // 0) takes (0, 1, 0), one of (0, 0, 1) takes (1, 0, 0).
    const float across[3] = {std::fabs(axis[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(axis[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
    bmVanillaVectorCross(rotation, across, axis);
    if (!(bmVanillaVectorNorm(rotation, rotation) > 0.0f)) return;
  }
  const float angle = c > 1.0f ? 0.0f : (c < -1.0f ? kPi : bmVanillaACos(c));
  rotation[3] = angle * angleScale;
  float q[4];
  bmVanillaRotationToQuat(q, rotation);
  bmVanillaQuatSlerpApprox(node->orientation, node->orientation, q, blend);
  node->flags |= BNODEINST_ORIENTDIRTY;
  // Bit 1 has an effect only together with bit 0; without bit 0 the matrices stay as they were
  // until the node is next prepared.
  if (flags & 1) bPrepActorNode(instance, node, (flags & 2) ? 1 : 0);
}
