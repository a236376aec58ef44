// The texture box: a panel of any size drawn as nine quads of one texture,
// the corners kept at a fixed size, the edges and the centre stretched.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeOverlay.h"

class CFTextureResource;

class CFWorldNodeTextureBoxOverlay : public CFWorldNodeOverlay {
 public:
  CFWorldNodeTextureBoxOverlay();
  /// Drops the client; UnregisterResourceClients is what releases it.
  ~CFWorldNodeTextureBoxOverlay() override;
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  void Render() override;

  CFTextureResource* textureClient = nullptr;
  uint32_t textureName = 0;
  int32_t textureDeploy = 0;
  int32_t blendMode = 4;
  _TBPrimVertex vertices[36];  // quads by columns left to right, each column top to bottom
  uint8_t boxChanged = 1;
  float borderSize = 5.0f;  // corner squares, overlay units
  float borderUV = 0.5f;    // corner squares, share of the texture
  float frameTime = 0.0f;
  int32_t frame = -1;
};

/// The "textureboxoverlay" factory.
CFWorldNode* NodeFactory_CFWorldNodeTextureBoxOverlay();
