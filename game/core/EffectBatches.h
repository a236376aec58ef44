// The render-callback pairs of the game's batched effects: the sky dome, the
// halftone batches, tint volumes and halos. Each pair is the effect's own,
// built above the core and reached through a table that the effects fill at
// start-up; an empty entry is skipped.
#pragma once

class CFMode_World;

/// One batched effect's pair of render callbacks.
struct TEffectBatchHooks {
  void (*start)(CFMode_World* world, void* data);
  void (*end)(CFMode_World* world, void* data);
};

/// The world modes' rows of one batch: they run its table's pair.
template <TEffectBatchHooks& hooks>
struct CEffectBatch {
  static void RenderCallback_StartBatch(CFMode_World* world, void* data) {
    if (hooks.start) hooks.start(world, data);
  }
  static void RenderCallback_EndBatch(CFMode_World* world, void* data) {
    if (hooks.end) hooks.end(world, data);
  }
};

/// The sky domes' batch at layer -96.
using TSkyDomeBatchHooks = TEffectBatchHooks;
extern TSkyDomeBatchHooks g_skyDomeBatchHooks;
using CSkyDomeBatch = CEffectBatch<g_skyDomeBatchHooks>;

/// The halftone pattern's batches at layers -54 and -52 (data: the style) and 92 (data: -1).
using THalftoneBatchHooks = TEffectBatchHooks;
extern THalftoneBatchHooks g_halftoneBatchHooks;
using CHalftoneBatch = CEffectBatch<g_halftoneBatchHooks>;

/// The halos' batch at layer 80.
using THaloBatchHooks = TEffectBatchHooks;
extern THaloBatchHooks g_haloBatchHooks;
using CHaloBatch = CEffectBatch<g_haloBatchHooks>;

/// The tint volumes' batch at layer 72.
using TTintVolumeBatchHooks = TEffectBatchHooks;
extern TTintVolumeBatchHooks g_tintVolumeBatchHooks;
using CTintVolumeBatch = CEffectBatch<g_tintVolumeBatchHooks>;
