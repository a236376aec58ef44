// The shockwave: flat textured rings (squares showing a ring image) lying in
// the node's XZ plane about it, which grow from nothing to a final radius
// over a lifetime and fade over the last part of it, by transparency or by a
// rising alpha-test threshold. The growth is the node's own transform scale,
// so the rings are built once, at fix-up, in the node's own vertex buffer.
// The node waits hidden and disabled until game code fires it (the player's
// stomp writes the block's lifetime and radius, then switches it on).
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECShockwaveEffectParameters;
struct _TBVertexBuffer;

/// The first ring's radius at scale 1, world units.
constexpr float SHOCKWAVE_EFFECT_BASE_RADIUS = 10.0f;

class CFxShockwave : public CFWorldNodeEffect {
 public:
  CFxShockwave();
  /// Destroys the rings' vertex buffer.
  ~CFxShockwave() override;
  /// At pass 0: the buffer for the rings, hidden and disabled, the callback and the rings built.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The rings grow; while switching off they fade, and finish once the alpha is gone.
  void Update() override;
  /// Starts the rings again from nothing.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Reason 0 starts the rings; the other reasons do nothing.
  static void EffectCallback(CFWorldNodeEffect* node, void* data, EFEffectCallbackReason reason);
  /// The rings into the vertex buffer, lying on the plane of normal, and the bounds.
  void InitVerts(const float* normal);

  static TBRenderStateBlock ms_xRenderStateBlock;

  _TBVertexBuffer* vertexBuffer = nullptr;
  float scale = 0.0f;
  float growthRate = 0.0f;  // scale per second
  float alpha = 0.0f;       // 0 to 127
  float fadeRate = 0.0f;    // alpha per second while switching off
  int32_t ringsBuilt = 0;   // the rings the buffer holds

 private:
  TECShockwaveEffectParameters* Values() const;
  /// The start steps the callback and Reset share.
  void Start();
};

CFWorldNode* NodeFactory_CFxShockwave();
