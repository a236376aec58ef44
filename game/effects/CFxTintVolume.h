// Tint volumes: the geometry inside a closed mesh is coloured by using the
// frame's alpha as a one-volume stencil. The alpha is filled, the back mesh
// writes its own alpha where its faces lie in front of the scene, and the
// front mesh then blends the tint in, weighted by the alpha it finds. Sphere
// volumes share one pair of meshes sized by the node's scale and, with the
// camera inside, tint the whole screen through the mask instead.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

class CFActorResource;
class CFMode_World;
struct TECTintVolumeEffectParameters;

// Flags of CFxTintVolume::tintFlags.
enum : uint32_t {
  TINTVOLUME_MASKPASS = 0x80000000u,   // draw the back mesh into the alpha
  TINTVOLUME_ALPHAFILL = 0x40000000u,  // fill the frame's alpha with the tint alpha first
  TINTVOLUME_INSIDE = 0x10000000u,     // the camera is inside the volume this frame
};

class CFxTintVolume : public CFWorldNodeEffect {
 public:
  /// Drawn in the foreground pass (with the visibility test); mask pass and alpha fill on.
  CFxTintVolume();
  ~CFxTintVolume() override;
  /// At pass 0: foreground layer 72, the block's colour prepared for its tint mode (once per block).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The back mesh's client, then the front mesh's: made on package B, or a reference more when held.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  /// Nothing until both mesh instances exist; then the alpha fill, the mask and the tint.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The first time the front mesh's instance exists, the node's bounds come from it.
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;
  /// Nothing in this class.
  virtual void CheckAndHandleViewpointInside() {}

  /// The batch's states: the alpha test always, and the first batch of a frame the projection, z, alpha,
  /// texture and blend set-up with the whole frame's alpha filled with 127.
  static void RenderCallback_StartBatch(CFMode_World* world, void* data);
  /// Cull none, unlit, the alpha test back (or the band's lighting), blending on in mode 0.
  static void RenderCallback_EndBatch(CFMode_World* world, void* data);
  /// The block's colour for its tint mode, in place; nothing for a mode outside 0 to 3.
  static void ConvertColour(TECTintVolumeEffectParameters* block);

  static int32_t s_drawnBatch;     // 1 once a batch of this frame has ended
  static uint32_t s_frameOfBatch;  // the flip count s_drawnBatch belongs to

  uint32_t tintFlags = TINTVOLUME_MASKPASS | TINTVOLUME_ALPHAFILL;
  CFActorResource* frontMesh = nullptr;
  CFActorResource* backMesh = nullptr;
  float maskScale = 0.0f;  // uniform scale of the back mesh this draw; 0 none
  int32_t boundsTaken = 0;

 protected:
  TECTintVolumeEffectParameters* Values() const;
  /// Places and draws one mesh from the node's transform.
  void DrawMesh(CFActorResource* mesh, bool front);
};

class CFxSphereTintVolume : public CFxTintVolume {
 public:
  /// The transform's scale enters its matrix; then the sphere's size.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The shared pair first, made on the global sector's package when missing; then the tint volume's steps.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  /// With the near plane inside the sphere: the screen is tinted, and the mask grows to enclose the near plane.
  void CheckAndHandleViewpointInside() override;
  /// The bounds and, with the camera check on, the radius from the transform's scale.
  void OnScaleChange(bool force);

  static CFActorResource* s_frontMesh;
  static CFActorResource* s_backMesh;

  uint8_t uniformScale = 1;
  float radius = 0.0f;  // R, set only with the camera check on
};

/// Fills the world modes' tint batch table.
void gInstallTintVolumeBatch();

CFWorldNode* NodeFactory_CFxTintVolume();
CFWorldNode* NodeFactory_CFxSphereTintVolume();
