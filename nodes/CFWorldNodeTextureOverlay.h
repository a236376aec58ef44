// The texture overlay: one textured quad over the overlay's rectangle, with
// its own texture coordinates (repeating past 1) and an animation frame fixed
// or picked by the time property; code may draw a texture of its own instead
// of the package's. The pie chart is a texture overlay that draws a gauge.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeOverlay.h"

class CFTextureResource;
class CFWorldFileParser;
struct _TBTexture;

/// What InitialiseFromStructure takes: the set to join and the client to show.
struct TFTextureOverlayStructure {
  CFWorldNodeOverlaySet* overlaySet;
  CFTextureResource* textureClient;
};

class CFWorldNodeTextureOverlay : public CFWorldNodeOverlay {
 public:
  CFWorldNodeTextureOverlay();
  /// Drops the client and raw texture; UnregisterResourceClients is what releases them.
  ~CFWorldNodeTextureOverlay() override;
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// A TFTextureOverlayStructure with a client: the client shared or replicated, the overlay added to the set.
  void InitialiseFromStructure(void* init) override;
  void Render() override;

  /// Note the order: the record gives u left, u right, v top, v bottom.
  void SetUVs(float left, float top, float right, float bottom);
  /// Releases the current client and clears the raw texture; a reference is taken on the new one (null allowed).
  void SetTexture(CFTextureResource* client);
  /// Drawn instead of the client's texture, which stays.
  void SetTexture(_TBTexture* texture);

  /// The client's texture, once loaded; null before.
  _TBTexture* ClientTexture() const;
  /// The client's frame by the fixed index or the composed time, when its texture has more than one frame.
  void SelectClientFrame();
  /// Binds texture to stage 0 unless it is the one the overlays bound last.
  static void BindOnce(_TBTexture* texture);

  CFTextureResource* textureClient = nullptr;
  _TBTexture* rawTexture = nullptr;
  uint32_t textureName = 0;
  int32_t textureDeploy = 0;
  int32_t blendMode = 4;  // render state 10; 4 draws without blending
  _TBPrimVertex vertices[4];  // strip order: top-left, bottom-left, top-right, bottom-right
  float uLeft = 0.0f, uRight = 0.0f, vTop = 0.0f, vBottom = 0.0f;
  uint8_t uvChanged = 1;
  float frameTime = 0.0f;
  int32_t frame = -1;  // -1: by the time property

 protected:
  /// The client this overlay takes from another's (shared or replicated), the old one released.
  void takeClient(CFTextureResource* client);
};

/// The gauge: the part of a circular image between the class's start and end angles (degrees from straight up,
/// clockwise), as up to four triangles, one a quadrant.
class CFWorldNodePieChartOverlay : public CFWorldNodeTextureOverlay {
 public:
  void Render() override;
};

/// What the texture overlay and the box read first after the overlay: texture name (lower-case CRC), deploy
/// location, colour bytes and blend mode.
void fReadOverlayTexture(CFWorldFileParser* p, const char* node, uint32_t* name, int32_t* deploy, uint8_t* colour,
                         int32_t* blendMode);
/// The states a textured overlay sets without a block of its own: blending by blendMode, the texture wrap, the
/// object matrix in the flat projection, and no culling when asked.
void fSetOverlayTextureStates(int32_t blendMode, unsigned int wrap, bool noCulling);

/// The "textureoverlay" factory.
CFWorldNode* NodeFactory_CFWorldNodeTextureOverlay();
/// Registered by class name; reads the texture overlay's record.
CFWorldNode* NodeFactory_CFWorldNodePieChartOverlay();
