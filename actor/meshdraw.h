// Mesh drawing: an instance drawn node by node (or as one soft skin), each
// mesh in up to three render-mode passes and, within a pass, its solid,
// colour-keyed and alpha batches through the batch routine that fits its
// texture stages and tiling. Display-list meshes call one prebuilt segment
// per primitive. Animated textures of an actor get their frames here too.
#pragma once
#include <cstdint>

#include "actor/actor.h"

struct _TBActorInstance;
struct _TBActorNodeInstance;
struct _TBVertexBuffer;

// Draw-mask bits: the primitive classes to draw.
enum : int { BDRAWMASK_SOLID = 1, BDRAWMASK_CKEY = 2, BDRAWMASK_ALPHA = 4 };

typedef void (*TBMeshBatchRoutine)(_TBActorInstance* instance, unsigned int batchCount, _TBMeshBatch* batches,
                                   _TBMeshPrim* prims, int startVertex, int alphaPass, _TBVertexBuffer* vertices);

extern int bGCLightMapTextureFixEnabled;
extern _TBMesh* bMeshAt;
extern int bDLSegmentAt;
extern const TBMeshBatchRoutine drawFuncLUT[6];
extern int basicStages;
extern int bGlobalActorAlphaScale;  // 0-127, 127 opaque

/// Draws the instance's primitive classes in mask.
void baDrawActorInstance(_TBActorInstance* instance, int mask);
/// Draws one mesh node in its render-mode passes; the node's matrix is the display's object matrix.
void bDrawMesh(_TBMesh* mesh, _TBActorInstance* instance, int mask, _TBActorNodeInstance* node);
void DrawMeshBatches_NoTextureNotComplex(_TBActorInstance* instance, unsigned int batchCount, _TBMeshBatch* batches,
                                         _TBMeshPrim* prims, int startVertex, int alphaPass, _TBVertexBuffer* vertices);
void DrawMeshBatches_Texture1NotComplex(_TBActorInstance* instance, unsigned int batchCount, _TBMeshBatch* batches,
                                        _TBMeshPrim* prims, int startVertex, int alphaPass, _TBVertexBuffer* vertices);
void DrawMeshBatches_Texture1Complex(_TBActorInstance* instance, unsigned int batchCount, _TBMeshBatch* batches,
                                     _TBMeshPrim* prims, int startVertex, int alphaPass, _TBVertexBuffer* vertices);
void DrawMeshBatches_Texture1and2NotComplex(_TBActorInstance* instance, unsigned int batchCount,
                                            _TBMeshBatch* batches, _TBMeshPrim* prims, int startVertex, int alphaPass,
                                            _TBVertexBuffer* vertices);
void DrawMeshBatches_Texture1and2Complex(_TBActorInstance* instance, unsigned int batchCount, _TBMeshBatch* batches,
                                         _TBMeshPrim* prims, int startVertex, int alphaPass,
                                         _TBVertexBuffer* vertices);
void DrawMeshBatches_Async(_TBActorInstance* instance, unsigned int batchCount, _TBMeshBatch* batches,
                           _TBMeshPrim* prims, int startVertex, int alphaPass, _TBVertexBuffer* vertices);
/// The batch routine of a mesh node under the current stage enables and wrap lock.
TBMeshBatchRoutine bPickMeshBatchRoutine(const _TBMesh* mesh, const _TBActorNodeInstance* node);
/// The next display-list segment of bMeshAt; its arguments are not used.
void bDrawPrimitiveDL(unsigned int primType, _TBVertexBuffer* vertices, int start, int count);
/// Wrap code of a primitive's wrap bits (1 repeat U / 4 clamp U, 2 repeat V / 8 clamp V).
unsigned int bPrimWrapCode(uint8_t wrap);

/// Frame of every animated texture of the actor; 1 when it has one.
int baSetActorTextureFrames(_TBActor* actor, int frame);
int baSetActorTextureFramesByTime(_TBActor* actor, int time);
int bSetActorTextureFramesNodes(_TBActorNode* first, int frame);
int bSetActorTextureFramesByTimeNodes(_TBActorNode* first, int time);
