// Actor resources: the resource client through which modes and world nodes
// use an actor. This is the least that shared transforms need of it: its
// placing transform, its change stamp (renewed at every load and unload) and
// its actor instance. Loading, levels of detail and drawing are still to come.
#pragma once

#include "framework/CFResourceClient.h"
#include "framework/CFTransform.h"

struct _TBActorInstance;
struct _TBActorNodeInstance;

/// What actor resources and node transforms ask of the actor layer above the framework, filled by the
/// actor layer's start-up. Without it no node is found, and a node transform follows the actor's placement.
struct FEActorHooks {
  /// The node of that name CRC in the instance's tree; null when absent.
  _TBActorNodeInstance* (*findNodeByCRC)(_TBActorInstance* instance, unsigned int nameCrc);
  /// The node's matrix in the instance's object space (row vectors, translation in row 3).
  void (*nodeMatrix)(const _TBActorNodeInstance* node, float matrix[4][4]);
};
extern FEActorHooks feActorHooks;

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
