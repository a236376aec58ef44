// Actor resources: the resource client through which modes and world nodes
// use an actor. This is the least that shared transforms need of it: its
// placing transform, its change stamp (renewed at every load and unload) and
// its actor instance. Loading, levels of detail and drawing are still to come.
#pragma once

#include "actor/actorinstance.h"
#include "framework/CFResourceClient.h"
#include "framework/CFTransform.h"

class CFActorResource : public CFResourceClient {
 public:
  CFActorResource() = default;
  /// Releases the transform.
  ~CFActorResource() override;
  /// Places the actor with `t`, holding a strong reference on it (null allowed).
  void SetTransform(CFTransform* t);

  CFTransform* transform = nullptr;      // the placing transform, held with a strong reference
  _TBActorInstance* instance = nullptr;  // null while unloaded
};
