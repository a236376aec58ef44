// The light shaft as far as the scripts move it: the node it shines on and
// the effect's life cycle. Its beam is not drawn yet.
#pragma once

#include "nodes/CFWorldNodeEffect.h"

class CFxLightShaft : public CFWorldNodeEffect {
 public:
  /// The node as a light shaft when its class is one ("Light Shaft Effect", 246) and the shaft built it.
  static CFxLightShaft* From(CFWorldNode* node);
  /// Aims at target and moves under it, reset and switched on; nothing when the target has no transform.
  void MoveTo(CFWorldNode* target);

  CFWorldNode* target = nullptr;
};

CFWorldNode* NodeFactory_CFxLightShaft();
