// The demo world's dancer: a node class, registered by name, that holds an
// animating actor of the demo's figure whose clips come from an animation
// package of their own ("dancer"). It asks for its first clip before the
// clips are there, then asks for their package; the log follows the pending
// play starting on their arrival, its wraps, the queue running out into the
// default clip, and the clip's kind-1 event running its action list.
#pragma once
#include "world/CFWorldNode.h"

class CFAnimatingActorResource;

class CDemoDancer : public CFWorldNode {
 public:
  CDemoDancer();
  ~CDemoDancer() override;
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  void Update() override;

  CFAnimatingActorResource* actor = nullptr;
  int stage = 0;  // 0 waiting for the figure, 1 for the clips, 2 dancing, 3 once more, 4 back to the default
  int wraps = 0;
};

/// The node factory of "CDemoDancer".
CFWorldNode* NodeFactory_CDemoDancer();
