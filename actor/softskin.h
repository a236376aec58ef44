// Soft skinning: one skin whose vertices follow up to three weighted bones,
// stored as display-list segments over indexed arrays (a DL skin) or as
// blended vertices. The graphics processor skins with per-bone matrices
// loaded before each primitive (at most ten); the processor skins instead for
// two or three weights, patches, when forced, and for the passes that need
// skinned positions (outlines and shells). A draw-sync token guards every
// rewrite of data the graphics processor may still be reading.
#pragma once
#include <cstdint>

#include "actor/actor.h"

struct _TBActorInstance;
struct _TBVertexBuffer;

/// What one render mode needs of a soft skin.
struct _TSoftSkinRenderModeState {
  int stage0Texture;
  int stage1Texture;
  int skipFlagged;  // primitives flagged 4 are not drawn
  int needsNormals;
  int needsCPUSkinning;
};
extern const _TSoftSkinRenderModeState softSkinRenderModeState[17];

typedef void (*TBSoftSkinBatchRoutine)(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                       unsigned int batchCount, _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                       int startVertex, int alphaPass, _TBVertexBuffer* vertices);
typedef void (*TBSkinLoader)(_TBActorInstance* instance, const _TBSoftSkinPrim* prim, int startVertex,
                             const uint8_t* list, uint32_t size, int needNormals, int needCPU);

extern int bForceCPUSkinning;
extern int bActorInstEnvMatrixCacheFlag;
extern float actorVertexStore[10 * 6 * 1024];  // unskinned positions and normals of one primitive
extern const TBSoftSkinBatchRoutine drawSkinFuncLUT[6];
extern const TBSoftSkinBatchRoutine drawSkinFuncDLIndexedLUT[6];

/// Bytes per bone of an instance's skin area: the palette entry's 64, then the hardware block's 132.
constexpr int BSKIN_PALETTE_BYTES = 64;
constexpr int BSKIN_HARDWARE_BYTES = 132;

/// Draws a soft-skinned instance (mask as baDrawActorInstance).
void bDrawSoftSkin(_TBActorInstance* instance, int mask);
/// Waits until the graphics processor has passed the actor's last draw token of this frame; fatal after 1000 ms.
void bWaitGXDrawSync(_TBActor* actor);

void DrawSoftSkinBatches_Texture1and2Complex(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                             unsigned int batchCount, _TBSoftSkinBatch* batches,
                                             _TBSoftSkinPrim* prims, int startVertex, int alphaPass,
                                             _TBVertexBuffer* vertices);
void DrawSoftSkinBatches_DLIndexed_NoTextureNotComplex(_TBActorInstance* instance,
                                                       const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                                                       _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                                       int startVertex, int alphaPass, _TBVertexBuffer* vertices);
void DrawSoftSkinBatches_DLIndexed_Texture1NotComplex(_TBActorInstance* instance,
                                                      const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                                                      _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                                      int startVertex, int alphaPass, _TBVertexBuffer* vertices);
void DrawSoftSkinBatches_DLIndexed_Texture1Complex(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                                   unsigned int batchCount, _TBSoftSkinBatch* batches,
                                                   _TBSoftSkinPrim* prims, int startVertex, int alphaPass,
                                                   _TBVertexBuffer* vertices);
void DrawSoftSkinBatches_DLIndexed_Texture1and2NotComplex(_TBActorInstance* instance,
                                                          const _TSoftSkinRenderModeState* row,
                                                          unsigned int batchCount, _TBSoftSkinBatch* batches,
                                                          _TBSoftSkinPrim* prims, int startVertex, int alphaPass,
                                                          _TBVertexBuffer* vertices);
void DrawSoftSkinBatches_DLIndexed_Texture1and2Complex(_TBActorInstance* instance,
                                                       const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                                                       _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                                       int startVertex, int alphaPass, _TBVertexBuffer* vertices);

/// Skins on the processor when needed, points the arrays at the skin; the per-primitive loader or null.
TBSkinLoader DLIndexed_PickSkinningFunc(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                        int* cpuSkinned, int* needNormals);
void skinDLIndexed(_TBActorInstance* instance, const _TBSoftSkinPrim* prim, int startVertex, const uint8_t* list,
                   uint32_t size, int needNormals, int needCPU);
void skinDLEnvMap(_TBActorInstance* instance, const _TBSoftSkinPrim* prim, int startVertex, const uint8_t* list,
                  uint32_t size, int needNormals, int needCPU);
void skinDLIndexed1CPU(_TBActorInstance* instance, int needNormals, int extrude);
void skinDLIndexed2CPU(_TBActorInstance* instance, int needNormals, int extrude);
void skinDLIndexed3CPU(_TBActorInstance* instance, int needNormals, int extrude);
void skinDLIndexed1CPUVerts(_TBActorInstance* instance);
void skinDLIndexed2CPUVerts(_TBActorInstance* instance);
void skinDLIndexed3CPUVerts(_TBActorInstance* instance);
void skinDLIndexed1CPUNormals(_TBActorInstance* instance);
void skinDLIndexed2CPUNormals(_TBActorInstance* instance);
void skinDLIndexed3CPUNormals(_TBActorInstance* instance);
/// Puts the unskinned positions and normals back into the display-list arrays.
void DLCopyIndexedVerts(_TBActorInstance* instance);
