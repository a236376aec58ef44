// The light shaft: a shaft model standing on a node (the one the scripts
// move it to, else the block's, else its parent when the block asks), as
// wide as the block's factor of the larger horizontal extent of that node's
// bounds and as tall as the block's height, fading from its far alpha to its
// near alpha as the player comes within its distances.
#pragma once

#include "nodes/CFWorldNodeEffect.h"

class CFActorResource;
class CFTransform;

class CFxLightShaft : public CFWorldNodeEffect {
 public:
  CFxLightShaft();
  /// Releases the model.
  ~CFxLightShaft() override;
  /// The model's own instance.
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  /// At pass 0: model sides of 0 or less are refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The alpha from the player's distance; then the effect's life cycle.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The node as a light shaft when its class is one ("Light Shaft Effect", 246) and the shaft built it.
  static CFxLightShaft* From(CFWorldNode* node);
  /// Aims at target and moves under it, reset and switched on; nothing when the target has no transform.
  void MoveTo(CFWorldNode* target);
  /// The node the shaft stands on: the target, the block's node, or the parent when the block asks; or null.
  CFWorldNode* Followed() const;
  /// The alpha (0 to 1) at a player distance.
  float AlphaAt(float distance) const;

  CFWorldNode* target = nullptr;
  CFActorResource* model = nullptr;
  CFTransform* modelTransform = nullptr;
  float alpha = 1.0f;
  uint8_t refused = 0;
};

CFWorldNode* NodeFactory_CFxLightShaft();
