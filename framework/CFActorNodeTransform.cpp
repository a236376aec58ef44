/*
 * Composes a node's matrix with its actor's placement to get a world transform. Evaluate refreshes
 * two cached things before using them: the counted reference on the actor's transform, and the
 * uncounted node pointer, guarded by the actor's validation stamp.
 */
#include "framework/CFActorNodeTransform.h"

#include <cstring>

#include "framework/CFActorResource.h"
#include "kernel/maths/gcmatrix.h"

CFActorNodeTransform::CFActorNodeTransform(CFActorResource* a, unsigned int nodeCrc, unsigned int f)
    : CFTransform(f), actor(a), actorTransform(nullptr), node(nullptr), nodeCRC(nodeCrc) {
  validation.Renew();
  if (actor && actor->transform) {
    actorTransform = actor->transform;
    actorTransform->AddRef(FREF_STRONG);
  }
}

CFActorNodeTransform::~CFActorNodeTransform() {
  if (actorTransform) actorTransform->Release(FREF_STRONG);
  actorTransform = nullptr;
  actor = nullptr;
}

void CFActorNodeTransform::Evaluate() {
  if (!actor) return;
  if (actor->transform != actorTransform) {
    // The actor was given another placing transform.
    if (actorTransform) actorTransform->Release(FREF_STRONG);
    actorTransform = actor->transform;
    if (actorTransform) actorTransform->AddRef(FREF_STRONG);
  }
  if (!actorTransform) return;  // nothing places the actor
  float a[4][4];
  actorTransform->GetMatrix(a);
  // The cached node belongs to an instance that the actor's Unload frees, and Load renews the
  // stamp, so a changed stamp drops the pointer before it is used.
  if (actor->validation.value != validation.value) {
    // The actor loaded or unloaded since the node was cached.
    validation = actor->validation;
    node = nullptr;
  }
  // A miss leaves node null, so the lookup is repeated at the next evaluation.
  if (!node && actor->instance && feActorHooks.findNodeByCRC) node = feActorHooks.findNodeByCRC(actor->instance, nodeCRC);
  if (!node) {
    std::memcpy(position, actorTransform->position, sizeof position);
    std::memcpy(rotation, actorTransform->rotation, sizeof rotation);
    std::memcpy(scale, actorTransform->scale, sizeof scale);
    // The fields were written directly, so the change is flagged by hand.
    flags |= FTRANSFORM_CHANGED;
    return;
  }
  float m[4][4];
  feActorHooks.nodeMatrix(node, m);
  float w[4][4];
  bmGCMatMultiply44(w, a, m);  // the node's matrix first, then the actor's placement
  SetMatrix(w);
}
