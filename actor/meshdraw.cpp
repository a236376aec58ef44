/*
 * Draws an actor's meshes batch by batch and switches the frames of animated textures.
 * baDrawActorInstance sends an actor to the soft-skin or the node path; bDrawMesh runs up to three
 * render modes over a mesh, each drawing its solid, ckey and alpha batches through a routine
 * chosen by bPickMeshBatchRoutine. Those routines draw through the pointer
 * bDrawPrimitiveActorIndexed, which bDrawMesh aims at bDrawPrimitiveDL for a mesh with display
 * lists. That path takes its mesh and position from bMeshAt and bDLSegmentAt, so both must be set
 * before a routine runs.
 */
#include "actor/meshdraw.h"

#include "actor/actor_view.h"
#include "actor/actorinstance.h"
#include "actor/rendermodes.h"
#include "actor/softskin.h"
#include "actor/stencilshadow.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "platform/gx/gx.h"

int bGCLightMapTextureFixEnabled = 0;
_TBMesh* bMeshAt = nullptr;
int bDLSegmentAt = 0;
int basicStages = 0;
int bGlobalActorAlphaScale = 127;

// Indexed by texture level * 2 + complex, so the order of the entries must match
// bPickMeshBatchRoutine.
const TBMeshBatchRoutine drawFuncLUT[6] = {
    DrawMeshBatches_NoTextureNotComplex,    DrawMeshBatches_NoTextureNotComplex,
    DrawMeshBatches_Texture1NotComplex,     DrawMeshBatches_Texture1Complex,
    DrawMeshBatches_Texture1and2NotComplex, DrawMeshBatches_Texture1and2Complex,
};

namespace {

constexpr unsigned int kClampBoth = 12;

void setWrap(unsigned int code) { bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, code, 0); }

// start is a reference and runs on from batch to batch: from 10, primitives of 4 and 6 vertices
// draw at 10 and 14 and leave 20. A type of 0 or less draws nothing yet still uses up its
// vertices.
void drawPrims(unsigned int count, const _TBMeshPrim* prims, int& start, _TBVertexBuffer* vertices,
               bool perPrimitiveWrap) {
  for (unsigned int p = 0; p < count; ++p) {
    if (perPrimitiveWrap) setWrap(bPrimWrapCode(prims[p].wrap));
    if (prims[p].type > 0) bDrawPrimitiveActorIndexed(prims[p].type - 1u, vertices, start, prims[p].vertexCount);
    start += prims[p].vertexCount;
  }
}

// The batch's stage-0 texture, and in the alpha pass its blend mode.
void stage0Texture(const _TBMeshBatch& batch, int alphaPass) {
  _TBTexture* t = batch.texture[0];
  if (alphaPass && t && t->blendMode != 0xFF) bdSetRenderState(BDRENDERSTATE_BLENDMODE, t->blendMode, 0);
  bdSetTexture(0, t);
}

// A TEV stage yields d + (1 - c) * a + c * b. With zeros in a, b and c the earlier stage's colour
// comes out unchanged.
void lightMapPassThrough() {
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}
// Previous colour times texel times 2, clamped: a texel of 0.5 leaves the colour as it was, a
// brighter one lightens it.
void lightMap() {
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
}

// One batch's textures with both stages.
void twoStages(const _TBMeshBatch& batch, int alphaPass) {
  stage0Texture(batch, alphaPass);
  bdSetTexture(1, batch.texture[1]);
  if (bGCLightMapTextureFixEnabled) {
    // Stage 1 keeps its set-up between batches, so a batch without a light map has to put the
    // pass-through back.
    if (batch.texture[1]) lightMap();
    else lightMapPassThrough();
  }
}


}  // namespace

// Bits 0 and 1 each pick one of two codes: wrap 0 gives 4 | 8 = 12, the value of kClampBoth, wrap
// 1 gives 9 and wrap 3 gives 3.
unsigned int bPrimWrapCode(uint8_t wrap) { return ((wrap & 1) ? 1u : 4u) | ((wrap & 2) ? 2u : 8u); }

void DrawMeshBatches_NoTextureNotComplex(_TBActorInstance*, unsigned int batchCount, _TBMeshBatch* batches,
                                         _TBMeshPrim* prims, int startVertex, int, _TBVertexBuffer* vertices) {
  bdSetTexture(0, nullptr);
  bdSetTexture(1, nullptr);
  for (unsigned int b = 0; b < batchCount; ++b) {
    const unsigned int n = unsigned(batches[b].primCount);
    drawPrims(n, prims, startVertex, vertices, false);
    prims += n;
  }
}

void DrawMeshBatches_Texture1NotComplex(_TBActorInstance*, unsigned int batchCount, _TBMeshBatch* batches,
                                        _TBMeshPrim* prims, int startVertex, int alphaPass,
                                        _TBVertexBuffer* vertices) {
  bdSetTexture(1, nullptr);
  if (bGCLightMapTextureFixEnabled) lightMapPassThrough();
  setWrap(kClampBoth);
  for (unsigned int b = 0; b < batchCount; ++b) {
    stage0Texture(batches[b], alphaPass);
    const unsigned int n = unsigned(batches[b].primCount);
    drawPrims(n, prims, startVertex, vertices, false);
    prims += n;
  }
}

void DrawMeshBatches_Texture1Complex(_TBActorInstance*, unsigned int batchCount, _TBMeshBatch* batches,
                                     _TBMeshPrim* prims, int startVertex, int alphaPass, _TBVertexBuffer* vertices) {
  bdSetTexture(1, nullptr);
  if (bGCLightMapTextureFixEnabled) lightMapPassThrough();
  for (unsigned int b = 0; b < batchCount; ++b) {
    const _TBMeshBatch& batch = batches[b];
    stage0Texture(batch, alphaPass);
    // clamp 1 sets one wrap for the whole batch, clamp 0 sets it per primitive, and other values
    // or a missing texture leave the state untouched.
    if (batch.texture[0] && batch.clamp == 1) setWrap(kClampBoth);
    const unsigned int n = unsigned(batch.primCount);
    drawPrims(n, prims, startVertex, vertices, batch.texture[0] && batch.clamp == 0);
    prims += n;
  }
}

void DrawMeshBatches_Texture1and2NotComplex(_TBActorInstance*, unsigned int batchCount, _TBMeshBatch* batches,
                                            _TBMeshPrim* prims, int startVertex, int alphaPass,
                                            _TBVertexBuffer* vertices) {
  setWrap(kClampBoth);
  for (unsigned int b = 0; b < batchCount; ++b) {
    twoStages(batches[b], alphaPass);
    const unsigned int n = unsigned(batches[b].primCount);
    drawPrims(n, prims, startVertex, vertices, false);
    prims += n;
  }
  bdSetTexture(1, nullptr);
}

void DrawMeshBatches_Texture1and2Complex(_TBActorInstance*, unsigned int batchCount, _TBMeshBatch* batches,
                                         _TBMeshPrim* prims, int startVertex, int alphaPass,
                                         _TBVertexBuffer* vertices) {
  for (unsigned int b = 0; b < batchCount; ++b) {
    twoStages(batches[b], alphaPass);
    const unsigned int n = unsigned(batches[b].primCount);
    drawPrims(n, prims, startVertex, vertices, true);
    prims += n;
  }
}

void DrawMeshBatches_Async(_TBActorInstance*, unsigned int, _TBMeshBatch*, _TBMeshPrim*, int, int,
                           _TBVertexBuffer*) {
  if (bMeshAt && bMeshAt->displayList)
    GXCallDisplayList(bMeshAt->displayList, static_cast<uint32_t>(bMeshAt->displayListSize));
}

// Has the signature of the vertex-buffer routine but ignores the arguments. Each call plays the
// next segment, which ties the order of the segments to the order in which drawPrims calls it;
// past primCount it does nothing.
void bDrawPrimitiveDL(unsigned int, _TBVertexBuffer*, int, int) {
  _TBMesh* m = bMeshAt;
  if (!m || !m->segments || bDLSegmentAt < 0 || bDLSegmentAt >= m->primCount) return;
  const _TBDLSegment& s = m->segments[bDLSegmentAt++];
  GXCallDisplayList(m->displayList + s.offset, s.size);
}

void baDrawActorInstance(_TBActorInstance* instance, int mask) {
  const _TBActor* a = instance->actor;
  // Actors without a primitive kind the mask asks for are skipped, except during the stencil
  // shadow pass, where this test does not apply.
  if (!bStencilShadowsOn) {
    const bool wanted = ((mask & BDRAWMASK_SOLID) && (a->flags & BACTORFLAG_SOLIDPRIMS)) ||
                        ((mask & BDRAWMASK_CKEY) && (a->flags & BACTORFLAG_CKEYPRIMS)) ||
                        ((mask & BDRAWMASK_ALPHA) && (a->flags & BACTORFLAG_ALPHAPRIMS));
    if (!wanted) return;
  }
  // Set before either path is taken, since the batch routines read it.
  bGCLightMapTextureFixEnabled = (a->flags & BACTORFLAG_LIGHTMAPPED) ? 1 : 0;
  if (a->flags & BACTORFLAG_SOFTSKIN) bDrawSoftSkin(instance, mask);
  else bSetupActorNodeList(instance->nodes, instance, mask);
}

TBMeshBatchRoutine bPickMeshBatchRoutine(const _TBMesh* mesh, const _TBActorNodeInstance* node) {
  if (node->actorNode && node->actorNode->kind == BACTORNODE_ASYNCMESH) return DrawMeshBatches_Async;
  int level = 0;
  // Both stages enabled on a tiling mesh with the wrap state unlocked give 2 * 2 + 1 = 5, the last
  // table entry. A lock on the wrap state selects the plain variant.
  if (!(mesh->flags & BMESHFLAG_NOTEXTURE))
    level = (bRenderState.stageEnable[0] ? 1 : 0) +
            (!(mesh->flags & BMESHFLAG_NOSTAGE1) && bRenderState.stageEnable[1] ? 1 : 0);
  const int complex = (mesh->flags & BMESHFLAG_TILING) && !bRenderState.lock[BDRENDERSTATE_TEXTUREWRAP] ? 1 : 0;
  return drawFuncLUT[level * 2 + complex];
}

void bDrawMesh(_TBMesh* mesh, _TBActorInstance* instance, int mask, _TBActorNodeInstance* node) {
  if (bStencilShadowsOn) {
    bDrawStencilShadows_Mesh(mesh, instance, node);
    return;
  }
  bCalcTotalMatrix();
  const bool list = (mesh->flags & BMESHFLAG_DISPLAYLIST) != 0;
  for (int slot = 0; slot < 3; ++slot) {
    const int mode = instance->renderModes[slot];
    // Node flags 0x1000, 0x2000 and 0x4000 switch off slots 0, 1 and 2. The range test keeps the
    // index into the shader table valid.
    if ((node->flags & (0x1000u << slot)) || mode <= BACTRENDERMODE_NONE || mode >= BACTRENDERMODE_COUNT) continue;
    basicStages = bRenderState.stageAfterTextures;
    if (shader[mode].setup) shader[mode].setup(instance, slot);
    bSetNumberOfActiveStages(bRenderState.stageAfterTextures, 1);
    bSetupVtxDesc(instance->actor->vertexType,
                  2 | (bColourChannels > 1 ? 1 : 0) | ((mesh->flags & BMESHFLAG_NBT) ? 8 : 0));
    bMeshAt = mesh;
    if (list) {
      bDLSegmentAt = 0;
      bDrawPrimitiveActorIndexed = bDrawPrimitiveDL;
      GXSetArray(GX_VA_POS, mesh->dl.positions, 12);
      if (mesh->flags & BMESHFLAG_NBT) {
        GXSetArray(GX_VA_NBT, mesh->dl.normals, 9);
        // NBT data needs another format in GX_VTXFMT1, nine signed bytes a vertex instead of
        // three, and the end of the loop puts the plain normal format back.
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NBT, GX_NRM_NBT, GX_S8, 0);
      } else {
        GXSetArray(GX_VA_NRM, mesh->dl.normals, 3);
      }
      if (mesh->dl.colours) GXSetArray(GX_VA_CLR0, mesh->dl.colours, 4);
      GXSetArray(GX_VA_TEX0, mesh->dl.texCoords, 8);
    }
    // Chosen after setup, so stages that a setup switched on or off are counted.
    const TBMeshBatchRoutine routine = bPickMeshBatchRoutine(mesh, node);
    const uint32_t blend = bGlobalActorAlphaScale != 127 ? 1 : 0;
    if ((mask & BDRAWMASK_SOLID) && mesh->solidCount) {
      bDLSegmentAt = 0;
      bdSetRenderState(BDRENDERSTATE_BLENDING, blend, 0);
      routine(instance, unsigned(mesh->solidCount), mesh->batches, mesh->prims, 0, 0, mesh->vertexBuffer);
    }
    if ((mask & BDRAWMASK_CKEY) && mesh->ckeyCount) {
      // ckeyStart serves as segment index here and as first vertex in the call below;
      // bDrawPrimitiveDL ignores the vertex argument.
      bDLSegmentAt = mesh->ckeyStart;
      bdSetRenderState(BDRENDERSTATE_BLENDING, blend, 0);
      routine(instance, unsigned(mesh->ckeyCount), mesh->batches + mesh->solidCount, mesh->prims + mesh->firstCkeyPrim,
              mesh->ckeyStart, 0, mesh->vertexBuffer);
    }
    // Batches lie in the order solid, ckey, alpha: with 3 and 2 of the first two, alpha starts at
    // batch 5. Depth writes are off meanwhile so that a transparent surface does not hide what is
    // drawn behind it later.
    if ((mask & BDRAWMASK_ALPHA) && mesh->alphaCount) {
      bDLSegmentAt = mesh->alphaStart;
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      routine(instance, unsigned(mesh->alphaCount), mesh->batches + mesh->solidCount + mesh->ckeyCount,
              mesh->prims + mesh->firstAlphaPrim, mesh->alphaStart, 1, mesh->vertexBuffer);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    }
    if (shader[mode].shutdown) shader[mode].shutdown(instance, slot);
    bRenderState.stageAfterTextures = basicStages;
    bSetNumberOfActiveStages(basicStages, 2);
    if (list && (mesh->flags & BMESHFLAG_NBT)) GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
  }
  // Without this, the next mesh that has no display lists would still be drawn through
  // bDrawPrimitiveDL.
  if (bDrawPrimitiveActorIndexed == bDrawPrimitiveDL) bDrawPrimitiveActorIndexed = bDrawPrimitiveVBIndexed;
}

// ---- texture frames ----

namespace {

// Calls set on textures with more than one frame and returns 1 if there was such a texture; null
// batches give 0.
template <typename Set>
int framesOfBatches(_TBMeshBatch* batches, int32_t count, Set set) {
  int any = 0;
  for (int32_t b = 0; batches && b < count; ++b)
    for (_TBTexture* t : batches[b].texture)
      if (t && t->frameCount > 1) {
        set(t);
        any = 1;
      }
  return any;
}

template <typename Set>
int framesOfNodes(_TBActorNode* first, Set set) {
  int any = 0;
  _TBActorNode* n = first;
  if (!n) return 0;
  // Siblings form a ring, so the walk ends when it is back at first and needs no null test on the
  // way.
  do {
    if (n->kind == BACTORNODE_MESH) any |= framesOfBatches(n->mesh.batches, n->mesh.batchCount, set);
    if (n->children) any |= framesOfNodes(n->children, set);
    n = n->next;
  } while (n != first);
  return any;
}

}  // namespace

int bSetActorTextureFramesNodes(_TBActorNode* first, int frame) {
  return framesOfNodes(first, [frame](_TBTexture* t) { bdSetTextureFrame(t, frame); });
}

int bSetActorTextureFramesByTimeNodes(_TBActorNode* first, int time) {
  return framesOfNodes(first, [time](_TBTexture* t) { bdSetTextureFrameByTime(t, time); });
}

int baSetActorTextureFrames(_TBActor* actor, int frame) {
  int any = bSetActorTextureFramesNodes(actor->root, frame);
  // A soft skin keeps its batches in actor->skin, apart from the nodes, so the node walk does not
  // reach them.
  if (actor->flags & BACTORFLAG_SOFTSKIN)
    any |= framesOfBatches(actor->skin.batches, actor->skin.batchCount,
                           [frame](_TBTexture* t) { bdSetTextureFrame(t, frame); });
  return any;
}

// Takes the same two steps as baSetActorTextureFrames but leaves the choice of frame to
// bdSetTextureFrameByTime for each texture.
int baSetActorTextureFramesByTime(_TBActor* actor, int time) {
  int any = bSetActorTextureFramesByTimeNodes(actor->root, time);
  if (actor->flags & BACTORFLAG_SOFTSKIN)
    any |= framesOfBatches(actor->skin.batches, actor->skin.batchCount,
                           [time](_TBTexture* t) { bdSetTextureFrameByTime(t, time); });
  return any;
}
