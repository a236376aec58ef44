// A transform that follows one node of an animated actor: each evaluation
// places it at the node's world placement, or at the actor's own placement
// while the actor has no such node.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "framework/CFTransform.h"

class CFActorResource;
struct _TBActorNodeInstance;

class CFActorNodeTransform : public CFTransform {
 public:
  /// Follows the node named by `nodeCrc` of `actor`, holding a strong reference on the actor's placing transform.
  CFActorNodeTransform(CFActorResource* actor, unsigned int nodeCrc, unsigned int flags);
  /// Releases the actor's placing transform.
  ~CFActorNodeTransform() override;
  /// Places the transform at the node (looked up again after the actor reloads); once per update.
  void Evaluate();

  CFActorResource* actor;        // not reference counted
  CFTransform* actorTransform;   // the actor's placing transform, held with a strong reference
  TFValidationHandle validation;  // the actor's stamp when the node was cached
  _TBActorNodeInstance* node;    // the cached node, null until found
  uint32_t nodeCRC;
};
