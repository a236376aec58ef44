// The render-callback pairs of the game's batched effects: the sky dome, the
// halftone batches, tint volumes and halos. The sky domes', the halftone's and
// the tint volumes' pairs are the effects' own, reached through tables; the
// halos' is a least form until the effect is built: it counts its calls and
// remembers the last data.
#pragma once
#include <cstdint>

class CFMode_World;

/// The calls one effect's pair has had.
struct TEffectBatchCalls {
  int32_t m_nStarts = 0;
  int32_t m_nEnds = 0;
  void* m_pLastData = nullptr;
};

#define GAME_EFFECT_BATCH(Class)                                  \
  class Class {                                                   \
   public:                                                        \
    static void RenderCallback_StartBatch(CFMode_World*, void* data) { \
      ++s_xCalls.m_nStarts;                                       \
      s_xCalls.m_pLastData = data;                                \
    }                                                             \
    static void RenderCallback_EndBatch(CFMode_World*, void* data) { \
      ++s_xCalls.m_nEnds;                                         \
      s_xCalls.m_pLastData = data;                                \
    }                                                             \
    static inline TEffectBatchCalls s_xCalls;                     \
  };
GAME_EFFECT_BATCH(CFxHalo)
#undef GAME_EFFECT_BATCH

/// The sky domes' batch at layer -96, built above the core: the effects fill the table at start-up; an empty
/// entry is skipped.
struct TSkyDomeBatchHooks {
  void (*start)(CFMode_World* world, void* data);
  void (*end)(CFMode_World* world, void* data);
};
extern TSkyDomeBatchHooks g_skyDomeBatchHooks;

/// The world modes' rows of the sky domes' batch: they run the table's pair.
struct CSkyDomeBatch {
  static void RenderCallback_StartBatch(CFMode_World* world, void* data) {
    if (g_skyDomeBatchHooks.start) g_skyDomeBatchHooks.start(world, data);
  }
  static void RenderCallback_EndBatch(CFMode_World* world, void* data) {
    if (g_skyDomeBatchHooks.end) g_skyDomeBatchHooks.end(world, data);
  }
};

/// The halftone pattern's batches at layers -54 and -52 (data: the style) and 92 (data: -1), built above the
/// core: the effects fill the table at start-up; an empty entry is skipped.
struct THalftoneBatchHooks {
  void (*start)(CFMode_World* world, void* data);
  void (*end)(CFMode_World* world, void* data);
};
extern THalftoneBatchHooks g_halftoneBatchHooks;

/// The world modes' rows of the halftone batches: they run the table's pair.
struct CHalftoneBatch {
  static void RenderCallback_StartBatch(CFMode_World* world, void* data) {
    if (g_halftoneBatchHooks.start) g_halftoneBatchHooks.start(world, data);
  }
  static void RenderCallback_EndBatch(CFMode_World* world, void* data) {
    if (g_halftoneBatchHooks.end) g_halftoneBatchHooks.end(world, data);
  }
};

/// The tint volumes' batch at layer 72, built above the core: the effects fill the table at start-up; an empty
/// entry is skipped.
struct TTintVolumeBatchHooks {
  void (*start)(CFMode_World* world, void* data);
  void (*end)(CFMode_World* world, void* data);
};
extern TTintVolumeBatchHooks g_tintVolumeBatchHooks;

/// The world modes' rows of the tint volumes' batch: they run the table's pair.
struct CTintVolumeBatch {
  static void RenderCallback_StartBatch(CFMode_World* world, void* data) {
    if (g_tintVolumeBatchHooks.start) g_tintVolumeBatchHooks.start(world, data);
  }
  static void RenderCallback_EndBatch(CFMode_World* world, void* data) {
    if (g_tintVolumeBatchHooks.end) g_tintVolumeBatchHooks.end(world, data);
  }
};
