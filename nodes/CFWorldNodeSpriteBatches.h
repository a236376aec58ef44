// A sector's fixed camera-facing sprites, in batches that share a texture and
// a blend mode, drawn in the foreground pass one draw a batch. The sector
// block makes the node over its batches of the world's sprite pool (which
// owns them); a node made from its keyword has no batches and draws nothing.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

struct TFSpriteBatch;

/// The blend mode of an opaque batch: no blending, depth written.
constexpr int32_t FSPRITEBATCH_OPAQUE = 4;

class CFWorldNodeSpriteBatches : public CFWorldNodeAdvanced {
 public:
  /// Shown, enabled and static, drawn in the foreground pass, visible without a frustum test.
  CFWorldNodeSpriteBatches();

  /// Each textured batch registers a shareable texture client (batches of one texture share it).
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// Releases the batches' texture clients.
  void UnregisterResourceClients() override;
  /// The box around every sprite (full width and height each way) and the radius of its farthest corner;
  /// 0 and nothing changed when the bounds are given.
  int CalculateBounds() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  TFSpriteBatch* batches = nullptr;
  int32_t batchCount = 0;
};

CFWorldNode* NodeFactory_CFWorldNodeSpriteBatches();
/// A node over a sector's batches.
CFWorldNode* fMakeSpriteBatches(TFSpriteBatch* batches, int32_t count);
