/*
 * Draws a skinned actor in up to three passes, one per render-mode slot, with vertices following
 * one to three bones. bDrawSoftSkin flushes the bone palette for the processor or builds per-bone
 * view matrices for the graphics processor, then picks a batch routine from a table and runs it
 * over the solid, colour-key and alpha groups. For display-list skins the routine asks
 * DLIndexed_PickSkinningFunc who does the skinning, and the flags in the skin record what the
 * shared position and normal arrays currently hold. Blended vertices are instead skinned in place,
 * drawn and put back. A draw-sync token is issued after a pass, and bWaitGXDrawSync must run
 * before data used by an earlier pass is rewritten.
 */
#include "actor/softskin.h"

#include <cmath>
#include <cstring>

#include "actor/actor_view.h"
#include "actor/actorinstance.h"
#include "actor/actormatrix.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "actor/rendermodes.h"
#include "display/gcDisplay.h"
#include "display/patch.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/timer.h"
#include "platform/gx/gd.h"
#include "platform/gx/gx.h"
#include "platform/os/os_cache.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi.h"

int bForceCPUSkinning = 0;
int bActorInstEnvMatrixCacheFlag = 0;
// Six floats per vertex, position then normal, so it holds 61440 / 6 = 10240 vertices. It is one
// shared buffer, refilled for each primitive skinned in place, so its contents last only until
// that primitive has been drawn.
float actorVertexStore[10 * 6 * 1024];

// Indexed by render mode through rowOf, so it needs a row for every mode below
// BACTRENDERMODE_COUNT. Columns follow the struct: row 4, {0, 0, 1, 1, 1}, uses no texture, leaves
// out flagged primitives, needs normals and is skinned by the processor. Row 0 is not reached,
// because rowOf gives null for mode 0.
const _TSoftSkinRenderModeState softSkinRenderModeState[17] = {
    {0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1},
    {0, 0, 0, 1, 1}, {1, 1, 0, 1, 0}, {1, 1, 0, 1, 0}, {0, 0, 0, 1, 0}, {1, 1, 0, 1, 0}, {0, 0, 0, 0, 0},
    {0, 0, 0, 1, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 1, 0},
};

// The six entries are alike because this routine reads the texture stages from the row and the
// wrap from the primitive. The table keeps six so that the index computed in bDrawSoftSkin suits
// both tables.
const TBSoftSkinBatchRoutine drawSkinFuncLUT[6] = {
    DrawSoftSkinBatches_Texture1and2Complex, DrawSoftSkinBatches_Texture1and2Complex,
    DrawSoftSkinBatches_Texture1and2Complex, DrawSoftSkinBatches_Texture1and2Complex,
    DrawSoftSkinBatches_Texture1and2Complex, DrawSoftSkinBatches_Texture1and2Complex,
};
// Indexed by texture count * 2 + complex: one texture with tiling gives 1 * 2 + 1 = 3, the
// Texture1Complex routine. Without a texture the wrap makes no difference, so entries 0 and 1 are
// the same.
const TBSoftSkinBatchRoutine drawSkinFuncDLIndexedLUT[6] = {
    DrawSoftSkinBatches_DLIndexed_NoTextureNotComplex,    DrawSoftSkinBatches_DLIndexed_NoTextureNotComplex,
    DrawSoftSkinBatches_DLIndexed_Texture1NotComplex,     DrawSoftSkinBatches_DLIndexed_Texture1Complex,
    DrawSoftSkinBatches_DLIndexed_Texture1and2NotComplex, DrawSoftSkinBatches_DLIndexed_Texture1and2Complex,
};

namespace {

// 128 records of 32 bytes come to exactly 4096, one streaming half. A larger block or record would
// fail the size test in streamRecords and be read straight from main memory.
constexpr int kBlockRecords = 128;
// The locked cache is split into 8192 bytes of palette, then two 4096-byte halves for streaming.
// At 48 bytes a bone the palette part holds 170 bones (8160 bytes); with 171 the palette is read
// from main memory.
constexpr uint32_t kPaletteCacheBytes = 8192;
constexpr uint32_t kStreamHalfBytes = 4096;
constexpr int kStoreVertices = int(sizeof actorVertexStore / sizeof(float)) / 6;

// Blended vertices (52 bytes).
constexpr int kBlendPos = 0, kBlendWeights = 12, kBlendSlots = 24, kBlendSavedSlot = 27, kBlendNormal = 28;

uint32_t roundUp32(uint32_t n) { return (n + 31) & ~31u; }

_TBSoftSkin& skinOf(_TBActorInstance* instance) { return instance->actor->skin; }

// Entries are three rows of four floats packed at 48 bytes, although the instance's area reserves
// 64 bytes per bone.
const float* paletteEntry(const uint8_t* palette, int index) {
  return reinterpret_cast<const float*>(palette + size_t(index) * 48);
}

// The palette the processor reads: the locked-cache copy when there is one.
const uint8_t* paletteOf(_TBActorInstance* instance) {
  const int bones = instance->actor->skinMatrixCount;
  if (bLockedCache && uint32_t(bones) * 48 <= kPaletteCacheBytes) return static_cast<const uint8_t*>(bLockedCache);
  return static_cast<const uint8_t*>(instance->skinMatrices);
}

// The block starts after the 64 bytes reserved per bone, not after the packed palette: with 20
// bones it begins at byte 1280, while the palette ends at 960.
uint8_t* hardwareBlock(_TBActorInstance* instance) {
  return static_cast<uint8_t*>(instance->skinMatrices) + size_t(BSKIN_PALETTE_BYTES) * instance->actor->skinMatrixCount;
}

// The matrix is row-major 3x4 with the translation in elements 3, 7 and 11. The output must not
// overlap the input, since p is read again for each row.
void transformPoint(const float* m, const float* p, float* out) {
  for (int r = 0; r < 3; ++r) out[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
}
// Leaves the fourth column out, so a normal is turned but not moved by the bone's translation.
void rotateVector(const float* m, const float* n, float* out) {
  for (int r = 0; r < 3; ++r) out[r] = m[4 * r] * n[0] + m[4 * r + 1] * n[1] + m[4 * r + 2] * n[2];
}

// Packs a normal component in 1/64 steps: 1.0 becomes 64, and 0.7 becomes 44 because the fraction
// is cut off. Values at or past the ends are clamped, so 2.0 gives 127. The negated tests also
// catch NaN, which ends as -128 and never reaches the cast, where it would be undefined.
int8_t normalByte(float v) {
  const float scaled = v * 64.0f;
  if (!(scaled > -128.0f)) return -128;
  if (!(scaled < 127.0f)) return 127;
  return static_cast<int8_t>(scaled);
}

// Gives 0 for a zero-length vector, so scaling by the result leaves it zero instead of dividing by
// zero.
float reciprocalLength(const float* n) {
  const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  return sq > 0.0f ? 1.0f / std::sqrt(sq) : 0.0f;
}

// Skins count records of the source array through the locked cache's two streaming halves, a block at a time.
template <typename Each>
void streamRecords(const uint8_t* source, int count, int recordSize, Each each) {
  uint8_t* halves = bLockedCache ? static_cast<uint8_t*>(bLockedCache) + kPaletteCacheBytes : nullptr;
  const int block = recordSize > 16 ? kBlockRecords : kBlockRecords;
  // The last block may be short: 300 records run as 128, 128 and 44. A count of zero never enters
  // the loop.
  for (int first = 0, n = 0; first < count; first += n) {
    n = count - first < block ? count - first : block;
    const uint8_t* from = source + size_t(first) * size_t(recordSize);
    const uint32_t bytes = uint32_t(n) * uint32_t(recordSize);
    const uint8_t* records = from;
    if (halves && bytes <= kStreamHalfBytes) {
      // Blocks alternate between the halves: the one starting at record 0 uses the first, at 128
      // the second, at 256 the first again. A record pointer is therefore good only during its own
      // callback.
      uint8_t* half = halves + ((first / block) & 1) * kStreamHalfBytes;
      LCLoadData(half, from, bytes);  // only the records there are: never past the array
      records = half;
    }
    for (int r = 0; r < n; ++r) each(first + r, records + size_t(r) * size_t(recordSize));
  }
}

// A source record holds the vector in bytes 0 to 11, bone indices from byte 12 and float weights
// from byte 16. With one weight the stored weight is not read and the bone counts in full.
template <int Weights>
void skinPosition(const uint8_t* palette, const uint8_t* record, float* out) {
  float p[3];
  std::memcpy(p, record, sizeof p);
  if (Weights == 1) {
    transformPoint(paletteEntry(palette, record[12]), p, out);
    return;
  }
  out[0] = out[1] = out[2] = 0.0f;
  // The weights are used as stored, without being normalised, so they must add up to 1 for the
  // point to stay in place. With weights 0.75 and 0.25 and bone results of 4 and 8, the sum is 3 +
  // 2 = 5.
  for (int k = 0; k < Weights; ++k) {
    float w, q[3];
    std::memcpy(&w, record + 16 + 4 * k, 4);
    transformPoint(paletteEntry(palette, record[12 + k]), p, q);
    for (int c = 0; c < 3; ++c) out[c] += w * q[c];
  }
}

template <int Weights>
void skinNormal(const uint8_t* palette, const uint8_t* record, float* out) {
  float n[3];
  std::memcpy(n, record, sizeof n);
  if (Weights == 1) {
    rotateVector(paletteEntry(palette, record[12]), n, out);
    return;
  }
  out[0] = out[1] = out[2] = 0.0f;
  for (int k = 0; k < Weights; ++k) {
    float w, q[3];
    std::memcpy(&w, record + 16 + 4 * k, 4);
    rotateVector(paletteEntry(palette, record[12 + k]), n, q);
    for (int c = 0; c < 3; ++c) out[c] += w * q[c];
  }
  // A weighted sum of turned normals is usually shorter than 1, so it is brought back to unit
  // length. The single-bone path returns earlier and keeps whatever scale the bone matrix has.
  const float r = reciprocalLength(out);
  for (int c = 0; c < 3; ++c) out[c] *= r;
}

// Writes packed 12-byte positions over the array the graphics processor reads. The caller must
// already have waited for the last draw that used it.
template <int Weights>
void positionsWorker(_TBActorInstance* instance) {
  _TBSoftSkin& s = skinOf(instance);
  const uint8_t* palette = paletteOf(instance);
  auto* out = reinterpret_cast<float*>(s.dl.positions);
  streamRecords(static_cast<const uint8_t*>(s.vertexData), s.positionCount, s.sourceRecordSize,
                [&](int i, const uint8_t* record) { skinPosition<Weights>(palette, record, out + 3 * size_t(i)); });
  // The graphics processor reads main memory and not the data cache, so the new positions must be
  // written back before a list that uses them is called.
  DCStoreRange(s.dl.positions, uint32_t(s.positionCount) * 12);
}

// Uses the same record size and layout as the positions but its own array and count. The results
// are signed bytes, three to a normal, in the 1/64 scale of normalByte.
template <int Weights>
void normalsWorker(_TBActorInstance* instance) {
  _TBSoftSkin& s = skinOf(instance);
  const uint8_t* palette = paletteOf(instance);
  int8_t* out = reinterpret_cast<int8_t*>(s.dl.normals);
  streamRecords(s.sourceNormals, s.normalCount, s.sourceRecordSize, [&](int i, const uint8_t* record) {
    float n[3];
    skinNormal<Weights>(palette, record, n);
    for (int c = 0; c < 3; ++c) out[3 * size_t(i) + size_t(c)] = normalByte(n[c]);
  });
  DCStoreRange(s.dl.normals, uint32_t(s.normalCount) * 3);
}

void loadViewMatrix(uint32_t id) {
  GXLoadPosMtxImm(bViewInfo.modelViewTransposed, id);
  GXLoadNrmMtxImm(bViewInfo.normalMatrix, id);
}

// Brings the shared arrays to the state this pass needs, doing only the work the flags say is
// missing. The flags outlive a pass, so a later slot of the same draw can reuse the result.
template <int Weights>
void skinCPU(_TBActorInstance* instance, int needNormals, int extrude) {
  _TBSoftSkin& s = skinOf(instance);
  // An earlier pass of this frame may still be reading the arrays that are about to be rewritten.
  bWaitGXDrawSync(instance->actor);
  bool changed = false;
  const bool skinned = (s.flags & BSOFTSKINFLAG_POSITIONSSKINNED) != 0;
  const bool extruded = (s.flags & BSOFTSKINFLAG_EXTRUDED) != 0;
  // Positions are rebuilt when they have not been skinned yet, or when an earlier pass pushed them
  // out and this one wants them plain. The push is not undone by subtraction but by skinning again
  // from the source.
  if (!skinned || (!extrude && extruded)) {
    positionsWorker<Weights>(instance);
    // Positions skinned afresh carry no extrusion; positions kept keep theirs (an outline drawn twice
    // must not be pushed out twice).
    s.flags &= static_cast<uint16_t>(~BSOFTSKINFLAG_EXTRUDED);
    changed = true;
  }
  s.flags |= BSOFTSKINFLAG_POSITIONSSKINNED;
  if (needNormals && !(s.flags & BSOFTSKINFLAG_NORMALSSKINNED)) {
    normalsWorker<Weights>(instance);
    s.flags |= BSOFTSKINFLAG_NORMALSSKINNED;
    changed = true;
  }
  if (extrude && !(s.flags & BSOFTSKINFLAG_EXTRUDED)) {
    // Nothing is lost by dropping the cached lines, since positionsWorker has already stored the
    // positions to memory; the loop below reads them from there again.
    DCInvalidateRange(s.dl.positions, uint32_t(s.positionCount) * 12);
    auto* p = reinterpret_cast<float*>(s.dl.positions);
    const auto* n = reinterpret_cast<const int8_t*>(s.dl.normals);
    // Position i is pushed along normal i, so only indices present in both arrays can be moved.
    const int count = s.positionCount < s.normalCount ? s.positionCount : s.normalCount;
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) p[3 * i + c] += float(n[3 * i + c]) * (1.0f / 64.0f) * bShaderScale[c];
    DCStoreRange(s.dl.positions, uint32_t(s.positionCount) * 12);
    s.flags |= BSOFTSKINFLAG_EXTRUDED;
    changed = true;
  }
  // The graphics processor keeps its own cache of indexed vertex data, which would otherwise go on
  // supplying the old values.
  if (changed) GXInvalidateVtxCache();
  // The positions already include the bones, so the slots a vertex may select must all hold the
  // plain view matrix. A position matrix takes three rows, hence the step of 3; slot 0 is left
  // alone here.
  if (Weights == 1)
    for (uint32_t id = 3; id <= 27; id += 3) loadViewMatrix(id);
}

bool anySlotIs(const _TBActorInstance* instance, int mode) {
  for (int s = 0; s < 3; ++s)
    if (instance->renderModes[s] == mode) return true;
  return false;
}

// Null for mode 0, which marks an empty slot, and for values outside the table; bDrawSoftSkin
// skips such slots.
const _TSoftSkinRenderModeState* rowOf(int mode) {
  return mode > 0 && mode < BACTRENDERMODE_COUNT ? &softSkinRenderModeState[mode] : nullptr;
}

// A blend mode of 0xFF in the texture, or no texture at all, leaves the current blend state as it
// is.
void blendModeOf(const _TBSoftSkinBatch& b) {
  if (b.texture[0] && b.texture[0]->blendMode != 0xFF) bdSetRenderState(BDRENDERSTATE_BLENDMODE, b.texture[0]->blendMode, 0);
}

// The per-bone view matrices the graphics processor fetches by index.
void buildHardwareBlock(_TBActorInstance* instance) {
  const int bones = instance->actor->skinMatrixCount;
  const auto* palette = static_cast<const uint8_t*>(instance->skinMatrices);
  uint8_t* block = hardwareBlock(instance);
  for (int b = 0; b < bones; ++b) {
    float bone[4][4], view[4][4];
    bMatCopyTranspose(bone, paletteEntry(palette, b));
    bmGCMatMultiply44(view, bViewInfo.modelView, bone);
    auto* entry = reinterpret_cast<float*>(block + size_t(b) * BSKIN_HARDWARE_BYTES);
    bMatMultiplyTranspose(entry, bViewInfo.modelView, bone, 3);
    float normal[3][3], tex[4][4];
    if (bmMatInverseGCNorm(normal, tex, view)) {
      std::memcpy(entry + 12, normal, sizeof normal);
      if (bActorInstEnvMatrixCacheFlag) {
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 4; ++c) entry[21 + 4 * r + c] = tex[r][c];
      } else {
        // Without environment mapping the texture matrix is the identity, so coordinates passed
        // through it come out unchanged.
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 4; ++c) entry[21 + 4 * r + c] = r == c ? 1.0f : 0.0f;
      }
    }
  }
  DCStoreRange(block, uint32_t(bones) * BSKIN_HARDWARE_BYTES);
  GXInvalidateVtxCache();
  GXSetArray(GX_POS_MTX_ARRAY, block, BSKIN_HARDWARE_BYTES);
  GXSetArray(GX_NRM_MTX_ARRAY, block + 48, BSKIN_HARDWARE_BYTES);
  GXSetArray(GX_TEX_MTX_ARRAY, block + 84, BSKIN_HARDWARE_BYTES);
}

// Bone j of the primitive goes to matrix slot 3 * j, so its third bone lands in slot 6. Vertices
// name these slots rather than bones, which is why the set must be loaded anew for each primitive.
// The indexed loads fetch from the arrays set by buildHardwareBlock.
void loadPrimBones(const _TBSoftSkinPrim* prim) {
  for (int j = 0; j < prim->boneCount && j < BMAX_SKIN_PRIM_BONES; ++j) {
    GXLoadPosMtxIndx(prim->bones[j], uint32_t(3 * j));
    GXLoadNrmMtxIndx3x3(prim->bones[j], uint32_t(3 * j));
  }
}

enum class SkinTextures { None, One, Two };

// The common walk of the display-list routines.
void drawDLBatches(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                   _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims, int startVertex, SkinTextures textures,
                   bool complex) {
  _TBSoftSkin& s = skinOf(instance);
  int cpu = 0, needNormals = 0;
  // This must come before any list is called: it may skin the arrays, and it points the graphics
  // processor at them. A null loader means the processor has done the skinning and no bone
  // matrices are needed.
  TBSkinLoader loader = DLIndexed_PickSkinningFunc(instance, row, &cpu, &needNormals);
  // With a fixed texture the first batch's textures and blend mode are set once and stay for all
  // the batches, and flagged primitives are drawn as well.
  const bool fixed = !complex && textures != SkinTextures::None && (instance->actor->flags & BACTORFLAG_FIXEDTEXTURE1) &&
                     !row->skipFlagged;
  // The non-tiling routines leave flagged primitives out unless the fixed texture serves every batch.
  const bool skip = complex || textures == SkinTextures::None ? row->skipFlagged != 0 : !fixed;
  if (fixed && batchCount > 0) {
    blendModeOf(batches[0]);
    bdSetTexture(0, batches[0].texture[0]);
    if (textures == SkinTextures::Two) bdSetTexture(1, batches[0].texture[1]);
  }
  if (textures == SkinTextures::None) {
    bdSetTexture(0, nullptr);
    bdSetTexture(1, nullptr);
  } else if (textures == SkinTextures::One) {
    bdSetTexture(1, nullptr);
  }
  const bool wraps = complex && !bRenderState.lock[BDRENDERSTATE_TEXTUREWRAP];
  for (unsigned int b = 0; b < batchCount; ++b) {
    const _TBSoftSkinBatch& batch = batches[b];
    if (!fixed) blendModeOf(batch);
    for (int32_t p = 0; p < batch.primCount; ++p, ++prims) {
      // Counted even for a primitive that is left out, because segments are numbered by primitive;
      // otherwise the following primitives would call the wrong list.
      const int segment = bDLSegmentAt++;
      if (!(skip && (prims->wrap & 4))) {
        if (!fixed && textures != SkinTextures::None) {
          bdSetTexture(0, batch.texture[0]);
          if (textures == SkinTextures::Two) bdSetTexture(1, batch.texture[1]);
        }
        if (wraps) bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, bPrimWrapCode(prims->wrap), 0);
        if (segment >= 0 && segment < s.primCount && s.dlSegments && s.displayList) {
          const _TBDLSegment& seg = s.dlSegments[segment];
          // The list refers to matrix slots, so the primitive's bones have to be in them before
          // the call.
          if (loader) loader(instance, prims, startVertex, s.displayList + seg.offset, seg.size, needNormals, cpu);
          GXCallDisplayList(s.displayList + seg.offset, seg.size);
        }
      }
      startVertex += prims->vertexCount;
    }
  }
  // Bone 0 of the last primitive is still in slot 0, so the view matrix goes back for whatever is
  // drawn next. The arrays hold unskinned data after a hardware pass, and clearing the flag saves
  // copying it again.
  if (!cpu) {
    loadViewMatrix(0);
    GXSetCurrentMtx(0);
    s.flags &= static_cast<uint16_t>(~BSOFTSKINFLAG_CPUDATA);
  }
}

}  // namespace

void bWaitGXDrawSync(_TBActor* actor) {
  // A token of an earlier frame is behind: the flip waited for that frame's last draw and began the count
  // again, so the reading is below it for good (blending a morph before the frame's draw waited here for ever).
  if (actor->skinDrawCount != bFlipCount) return;
  const uint16_t token = actor->skinDrawWord;
  if (!token) return;
  const uint64_t start = bkTimerRead();
  // Tokens rise within a frame, so any reading at or above this one means the draw is finished.
  while (GXReadDrawSync() < token) {
    if (bkTimerToMilliseconds(bkTimerDelta(start, bkTimerRead())) > 1000.0f) {
      bkPrintf("bWaitGXDrawSync: Failed waiting for sync id: %d\n", token);
      if (bRvlDisplayBlackOnGXDrawError) {
        VISetBlack(1);
        VIFlush();
      }
      fuFatalError("The graphics processor stopped before draw-sync token %d", token);
    }
    bkSleep(1, 0);
  }
}

// These six only run the workers. They neither wait for the draw token nor read or set the skin's
// flags, which is left to the skinDLIndexedNCPU functions or another caller.
void skinDLIndexed1CPUVerts(_TBActorInstance* instance) { positionsWorker<1>(instance); }
void skinDLIndexed2CPUVerts(_TBActorInstance* instance) { positionsWorker<2>(instance); }
void skinDLIndexed3CPUVerts(_TBActorInstance* instance) { positionsWorker<3>(instance); }
void skinDLIndexed1CPUNormals(_TBActorInstance* instance) { normalsWorker<1>(instance); }
void skinDLIndexed2CPUNormals(_TBActorInstance* instance) { normalsWorker<2>(instance); }
void skinDLIndexed3CPUNormals(_TBActorInstance* instance) { normalsWorker<3>(instance); }
void skinDLIndexed1CPU(_TBActorInstance* instance, int needNormals, int extrude) {
  skinCPU<1>(instance, needNormals, extrude);
}
void skinDLIndexed2CPU(_TBActorInstance* instance, int needNormals, int extrude) {
  skinCPU<2>(instance, needNormals, extrude);
}
void skinDLIndexed3CPU(_TBActorInstance* instance, int needNormals, int extrude) {
  skinCPU<3>(instance, needNormals, extrude);
}

// Needed when a skin with one weight goes from the processor back to the graphics processor, which
// would otherwise apply the bones to positions that already include them. The source is stepped by
// its record size and written out packed, with normals cut to bytes as in normalsWorker.
void DLCopyIndexedVerts(_TBActorInstance* instance) {
  _TBSoftSkin& s = skinOf(instance);
  bWaitGXDrawSync(instance->actor);
  const auto* source = static_cast<const uint8_t*>(s.vertexData);
  auto* p = reinterpret_cast<float*>(s.dl.positions);
  for (int i = 0; i < s.positionCount; ++i)
    std::memcpy(p + 3 * i, source + size_t(i) * size_t(s.sourceRecordSize), 12);
  auto* n = reinterpret_cast<int8_t*>(s.dl.normals);
  for (int i = 0; i < s.normalCount; ++i) {
    float v[3];
    std::memcpy(v, s.sourceNormals + size_t(i) * size_t(s.sourceRecordSize), sizeof v);
    for (int c = 0; c < 3; ++c) n[3 * i + c] = normalByte(v[c]);
  }
  DCStoreRange(s.dl.positions, uint32_t(s.positionCount) * 12);
  DCStoreRange(s.dl.normals, uint32_t(s.normalCount) * 3);
  GXInvalidateVtxCache();
}

void skinDLIndexed(_TBActorInstance*, const _TBSoftSkinPrim* prim, int, const uint8_t*, uint32_t, int, int) {
  loadPrimBones(prim);
}

// Also loads a texture matrix per bone from the same hardware entry, so that generated coordinates
// follow the bone as the normal does.
void skinDLEnvMap(_TBActorInstance*, const _TBSoftSkinPrim* prim, int, const uint8_t*, uint32_t, int, int) {
  loadPrimBones(prim);
  for (int j = 0; j < prim->boneCount && j < BMAX_SKIN_PRIM_BONES; ++j)
    GXLoadTexMtxIndx(prim->bones[j], uint32_t(GX_TEXMTX0 + 3 * j), GX_MTX3x4);
}

TBSkinLoader DLIndexed_PickSkinningFunc(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                        int* cpuSkinned, int* needNormals) {
  _TBSoftSkin& s = skinOf(instance);
  // Lighting counts only when it is switched on and at least one light exists. Extruding passes
  // also ask for normals, since skinCPU pushes positions along them.
  const bool lit = bRenderState.current[BDRENDERSTATE_LIGHTING].value != 0 && bLights > 0;
  *needNormals = row->needsNormals || lit || row->needsCPUSkinning ? 1 : 0;
  TBSkinLoader loader = nullptr;
  if (bForceCPUSkinning || s.patches || s.maxWeights > 1 || row->needsCPUSkinning) {
    if (s.maxWeights == 2) {
      skinDLIndexed2CPU(instance, *needNormals, row->needsCPUSkinning);
    } else if (s.maxWeights == 1) {
      // Marks the arrays as holding skinned data, so that a later hardware pass restores them
      // first. Skins with two or three weights need no mark, as they always come through this
      // branch.
      s.flags |= BSOFTSKINFLAG_CPUDATA;
      skinDLIndexed1CPU(instance, *needNormals, row->needsCPUSkinning);
    } else {
      skinDLIndexed3CPU(instance, *needNormals, row->needsCPUSkinning);
    }
    *cpuSkinned = 1;
  } else {
    *cpuSkinned = 0;
    loader = (s.flags & BSOFTSKINFLAG_ENVMATRICES) ? skinDLEnvMap : skinDLIndexed;
    // The restore comes before the arrays are set and any list is called, and it happens once,
    // because drawDLBatches clears the flag after the pass.
    if (s.flags & BSOFTSKINFLAG_CPUDATA) DLCopyIndexedVerts(instance);
  }
  // The strides match what the workers write: three floats per position and three bytes per
  // normal. Colours are optional and their array is set only when present.
  GXSetArray(GX_VA_POS, s.dl.positions, 12);
  GXSetArray(GX_VA_NRM, s.dl.normals, 3);
  if (s.dl.colours) GXSetArray(GX_VA_CLR0, s.dl.colours, 4);
  GXSetArray(GX_VA_TEX0, s.dl.texCoords, 8);
  return loader;
}

// The five list routines differ only in the texture count and tiling they pass on. The alpha flag
// and vertex buffer are there to fit the shared table signature and are not used, as the geometry
// comes from the lists.
void DrawSoftSkinBatches_DLIndexed_NoTextureNotComplex(_TBActorInstance* instance,
                                                       const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                                                       _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                                       int startVertex, int, _TBVertexBuffer*) {
  drawDLBatches(instance, row, batchCount, batches, prims, startVertex, SkinTextures::None, false);
}
void DrawSoftSkinBatches_DLIndexed_Texture1NotComplex(_TBActorInstance* instance,
                                                      const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                                                      _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                                      int startVertex, int, _TBVertexBuffer*) {
  drawDLBatches(instance, row, batchCount, batches, prims, startVertex, SkinTextures::One, false);
}
void DrawSoftSkinBatches_DLIndexed_Texture1Complex(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                                   unsigned int batchCount, _TBSoftSkinBatch* batches,
                                                   _TBSoftSkinPrim* prims, int startVertex, int, _TBVertexBuffer*) {
  drawDLBatches(instance, row, batchCount, batches, prims, startVertex, SkinTextures::One, true);
}
void DrawSoftSkinBatches_DLIndexed_Texture1and2NotComplex(_TBActorInstance* instance,
                                                          const _TSoftSkinRenderModeState* row,
                                                          unsigned int batchCount, _TBSoftSkinBatch* batches,
                                                          _TBSoftSkinPrim* prims, int startVertex, int,
                                                          _TBVertexBuffer*) {
  drawDLBatches(instance, row, batchCount, batches, prims, startVertex, SkinTextures::Two, false);
}
void DrawSoftSkinBatches_DLIndexed_Texture1and2Complex(_TBActorInstance* instance,
                                                       const _TSoftSkinRenderModeState* row, unsigned int batchCount,
                                                       _TBSoftSkinBatch* batches, _TBSoftSkinPrim* prims,
                                                       int startVertex, int, _TBVertexBuffer*) {
  drawDLBatches(instance, row, batchCount, batches, prims, startVertex, SkinTextures::Two, true);
}

// Draws blended vertices from a vertex buffer. When the processor skins, a primitive's vertices
// are saved, overwritten with skinned values, drawn and restored; otherwise its bones are loaded
// and the buffer is drawn as it stands.
void DrawSoftSkinBatches_Texture1and2Complex(_TBActorInstance* instance, const _TSoftSkinRenderModeState* row,
                                             unsigned int batchCount, _TBSoftSkinBatch* batches,
                                             _TBSoftSkinPrim* prims, int startVertex, int,
                                             _TBVertexBuffer* vertices) {
  _TBSoftSkin& s = skinOf(instance);
  const bool textured = row->stage0Texture || row->stage1Texture;
  const bool lit = bRenderState.current[BDRENDERSTATE_LIGHTING].value != 0 && bLights > 0;
  const bool normals = row->needsNormals || lit || bEnvironmentMapSlot != 0;
  const bool cpu = bForceCPUSkinning || s.patches || s.maxWeights > 1;
  const uint8_t* palette = paletteOf(instance);
  uint32_t patch = 0;
  for (unsigned int b = 0; b < batchCount; ++b) {
    const _TBSoftSkinBatch& batch = batches[b];
    if (row->stage0Texture) blendModeOf(batch);
    for (int32_t p = 0; p < batch.primCount; ++p, ++prims) {
      const int count = prims->vertexCount;
      // The start vertex still moves past a primitive that is left out, since the next one's
      // vertices follow it in the buffer.
      if (row->skipFlagged && (prims->wrap & 4)) {
        startVertex += count;
        continue;
      }
      if (textured && !bRenderState.lock[BDRENDERSTATE_TEXTUREWRAP])
        bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, bPrimWrapCode(prims->wrap), 0);
      if (row->stage0Texture) bdSetTexture(0, batch.texture[0]);
      if (row->stage1Texture) bdSetTexture(1, batch.texture[1]);
      // Only blended vertices carry the weights and matrix slots the processor reads.
      const bool blendedVertices = vertices && vertices->type >= BVERTTYPE_BLENDEDSINGLE &&
                                   vertices->type <= BVERTTYPE_BLENDEDQUAD;
      const bool inBuffer = vertices && startVertex >= 0 && int64_t(startVertex) + count <= vertices->count;
      // All of these must hold before the buffer is touched: the right vertex layout, a range
      // inside the buffer and room in the store. The 64-bit sum keeps a large start vertex from
      // overflowing the test. When the processor should skin and one of them fails, the primitive
      // is not drawn.
      if (cpu && blendedVertices && inBuffer && count <= kStoreVertices) {
        uint8_t* first = static_cast<uint8_t*>(vertices->data) + size_t(startVertex) * size_t(vertices->vertexSize);
        for (int v = 0; v < count; ++v) {
          uint8_t* vert = first + size_t(v) * size_t(vertices->vertexSize);
          float* saved = actorVertexStore + 6 * v;
          std::memcpy(saved, vert + kBlendPos, 12);
          if (normals) std::memcpy(saved + 3, vert + kBlendNormal, 12);
          // Byte 27 keeps the first slot while the vertex is being drawn; the position and normal
          // are kept in actorVertexStore.
          vert[kBlendSavedSlot] = vert[kBlendSlots];
          float pos[3] = {0, 0, 0}, nrm[3] = {0, 0, 0};
          for (int k = 0; k < s.maxWeights; ++k) {
            float w = 1.0f;
            if (s.maxWeights > 1) std::memcpy(&w, vert + kBlendWeights + 4 * k, 4);
            // The slot byte is a matrix slot, three per bone: 6 / 3 = 2 picks the primitive's
            // third bone. A slot beyond the primitive's list falls back to palette entry 0.
            const int slot = vert[kBlendSlots + k] / 3;
            const int bone = slot < prims->boneCount ? prims->bones[slot] : 0;
            const float* m = paletteEntry(palette, bone);
            float q[3], r[3];
            transformPoint(m, saved, q);
            if (normals) rotateVector(m, saved + 3, r);
            for (int c = 0; c < 3; ++c) {
              pos[c] += w * q[c];
              if (normals) nrm[c] += w * r[c];
            }
          }
          if (normals && s.maxWeights > 1) {
            const float len = reciprocalLength(nrm);
            for (float& c : nrm) c *= len;
          }
          std::memcpy(vert + kBlendPos, pos, sizeof pos);
          if (normals) std::memcpy(vert + kBlendNormal, nrm, sizeof nrm);
          // Slot 0 holds the view matrix, so the skinned vertex gets the view transform and no
          // bone a second time.
          vert[kBlendSlots] = 0;
        }
        DCStoreRange(first, uint32_t(count) * uint32_t(vertices->vertexSize));
        // Type 7 takes the next patch of the skin. When there is no patch left, it is drawn like
        // the other types, whose numbers are one above what bDrawPrimitiveActor expects.
        if (prims->type == 7 && s.patches && patch < s.patches->patchCount) {
          _TBPatch* patchAt = &s.patches->patches[patch++];
          patchAt->flags |= 2;
          bdDrawPatch(patchAt);
        } else if (prims->type > 0) {
          bDrawPrimitiveActor(prims->type - 1u, vertices, startVertex, count);
        }
        // Puts the unskinned values and slot back, so that the next pass over this buffer starts
        // from the source pose and does not apply the bones twice.
        for (int v = 0; v < count; ++v) {
          uint8_t* vert = first + size_t(v) * size_t(vertices->vertexSize);
          const float* saved = actorVertexStore + 6 * v;
          std::memcpy(vert + kBlendPos, saved, 12);
          if (normals) std::memcpy(vert + kBlendNormal, saved + 3, 12);
          vert[kBlendSlots] = vert[kBlendSavedSlot];
        }
      } else if (!cpu) {
        loadPrimBones(prims);
        if (prims->type > 0) bDrawPrimitiveActor(prims->type - 1u, vertices, startVertex, count);
      }
      startVertex += count;
    }
  }
  // loadPrimBones has overwritten slot 0 with a bone, so the view matrix is put back there and
  // selected again.
  if (!cpu) {
    loadViewMatrix(0);
    GXSetCurrentMtx(0);
  }
}

void bDrawSoftSkin(_TBActorInstance* instance, int mask) {
  _TBActor* a = instance->actor;
  _TBSoftSkin& s = a->skin;
  if (!instance->skinMatrices) return;  // no bones, nothing to skin by
  float saved[4][4];
  std::memcpy(saved, bViewInfo.objectMatrix, sizeof saved);
  bdSetObjectMatrix(instance->worldMatrix);
  bCalcTotalMatrix();
  // Forgets a token that can no longer be waited for. It is either from another frame or not below
  // the next one to be issued: a stored 12 when the counter stands at 5 would hold the wait until
  // it failed.
  if (a->skinDrawCount != bFlipCount || a->skinDrawWord >= uint16_t(bDrawSyncID)) a->skinDrawWord = 0;

  bool forced = false;
  // An indexed single-bone skin with environment mapping in any slot is skinned by the processor
  // for all its passes. The switch is global, so it has to be lowered again before returning.
  if (s.maxWeights == 1 && a->vertexType == BVERTTYPE_DISPLAYLIST_1BONE_INDEXED &&
      anySlotIs(instance, BACTRENDERMODE_ENVIRONMENT)) {
    bForceCPUSkinning = 1;
    forced = true;
  }
  const bool cpu = bForceCPUSkinning || s.patches || s.maxWeights > 1;
  bool modeCPU = false;
  for (int slot = 0; slot < 3; ++slot) {
    const _TSoftSkinRenderModeState* row = rowOf(instance->renderModes[slot]);
    if (row && row->needsCPUSkinning) modeCPU = true;
  }
  // The locked cache is loaded from main memory, so the palette and source vertices are written
  // back first; otherwise the load could pick up old values. One mode that needs the processor is
  // enough to require this, even if the other slots use the hardware.
  if ((cpu || modeCPU) && instance->skinMatrices) {
    const uint32_t paletteBytes = roundUp32(uint32_t(a->skinMatrixCount) * 48);
    DCStoreRange(instance->skinMatrices, paletteBytes);
    if (bLockedCache && paletteBytes <= kPaletteCacheBytes) LCLoadData(bLockedCache, instance->skinMatrices, paletteBytes);
    if (s.vertexData) DCStoreRange(s.vertexData, roundUp32(uint32_t(s.positionCount) * 32));
  }
  bActorInstEnvMatrixCacheFlag = 0;
  if (!cpu && instance->skinMatrices) {
    // The hardware block belongs to the instance's own memory, and an earlier draw of this frame
    // may still be fetching matrices from it.
    bWaitGXDrawSync(a);
    // Real texture matrices are built only when environment mapping is the sole mode and sits in
    // the first slot; otherwise buildHardwareBlock writes identities.
    if (instance->renderModes[0] == BACTRENDERMODE_ENVIRONMENT && !instance->renderModes[1] && !instance->renderModes[2])
      bActorInstEnvMatrixCacheFlag = (s.flags & BSOFTSKINFLAG_ENVMATRICES) ? 1 : 0;
    buildHardwareBlock(instance);
  }
  // The pose or view may have changed since the last draw, so nothing skinned earlier counts.
  // Clearing here and not per slot lets the passes below share one skinning.
  s.flags &= static_cast<uint16_t>(
      ~(BSOFTSKINFLAG_POSITIONSSKINNED | BSOFTSKINFLAG_NORMALSSKINNED | BSOFTSKINFLAG_EXTRUDED));

  const bool list = (s.flags & BSOFTSKINFLAG_DISPLAYLIST) != 0;
  for (int slot = 0; slot < 3; ++slot) {
    const int mode = instance->renderModes[slot];
    const _TSoftSkinRenderModeState* row = rowOf(mode);
    if (!row) continue;
    // Remembered so that the stages added by the shader's setup can be dropped again after the
    // pass.
    basicStages = bRenderState.stageAfterTextures;
    if (shader[mode].setup) shader[mode].setup(instance, slot);
    bSetNumberOfActiveStages(bRenderState.stageAfterTextures, 1);
    bSetupVtxDesc(a->vertexType, bColourChannels > 1 ? 3 : 2);
    const int tex1 = (a->flags & BACTORFLAG_NOTEXTURE) ? 0 : (bRenderState.stageEnable[0] && row->stage0Texture);
    const int tex2 = (a->flags & BACTORFLAG_SINGLESTAGETEX) ? 0 : (bRenderState.stageEnable[1] && row->stage1Texture);
    if (!tex1) bdSetTexture(0, nullptr);
    if (!tex2) bdSetTexture(1, nullptr);
    const int complex = (a->flags & BACTORFLAG_TILING) && !bRenderState.lock[BDRENDERSTATE_TEXTUREWRAP] ? 1 : 0;
    // Two textures without tiling give 2 * 2 + 0 = 4. Both texture values are 0 or 1, so the index
    // stays between 0 and 5.
    const int entry = (tex1 + tex2) * 2 + complex;
    const TBSoftSkinBatchRoutine routine = list ? drawSkinFuncDLIndexedLUT[entry] : drawSkinFuncLUT[entry];
    // A global alpha scale other than 127 makes even the solid and colour-key groups blend.
    const uint32_t blend = bGlobalActorAlphaScale != 127 ? 1 : 0;
    if ((mask & BDRAWMASK_SOLID) && s.solidCount) {
      bDLSegmentAt = 0;
      bdSetRenderState(BDRENDERSTATE_BLENDING, blend, 0);
      routine(instance, row, unsigned(s.solidCount), s.batches, s.prims, 0, 0, s.vertexBuffer);
    }
    if ((mask & BDRAWMASK_CKEY) && s.ckeyCount) {
      // The same start value serves both kinds of skin: the list routines count segments from
      // bDLSegmentAt, while the blended-vertex routine uses the start vertex. The batches lie
      // solid, colour-key, alpha in one array, so this group begins after solidCount.
      bDLSegmentAt = s.ckeyStart;
      bdSetRenderState(BDRENDERSTATE_BLENDING, blend, 0);
      routine(instance, row, unsigned(s.ckeyCount), s.batches + s.solidCount, s.prims + s.firstCkeyPrim, s.ckeyStart, 0,
              s.vertexBuffer);
    }
    if ((mask & BDRAWMASK_ALPHA) && s.alphaCount) {
      bDLSegmentAt = s.alphaStart;
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      // Alpha surfaces are tested against depth but do not write it, so they cannot hide what is
      // drawn behind them later. Depth writing is turned on again right after the group.
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      routine(instance, row, unsigned(s.alphaCount), s.batches + s.solidCount + s.ckeyCount, s.prims + s.firstAlphaPrim,
              s.alphaStart, 1, s.vertexBuffer);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    }
    // The token follows the pass's draws in the command stream, so reading it back means they are
    // finished. The frame count is stored with it because the wait ignores tokens of other frames.
    // The counter then moves on, giving the next pass its own token.
    a->skinDrawCount = bFlipCount;
    a->skinDrawWord = uint16_t(bDrawSyncID);
    GXSetDrawSync(uint16_t(bDrawSyncID));
    if (bRvlEarlyDrawSyncEnabled) bWaitGXDrawSync(a);
    ++bDrawSyncID;
    if (shader[mode].shutdown) shader[mode].shutdown(instance, slot);
    bRenderState.stageAfterTextures = basicStages;
    bSetNumberOfActiveStages(basicStages, 2);
  }
  if (forced) bForceCPUSkinning = 0;
  // Selects slot 0 again and gives back the caller's object matrix, with the total matrix
  // recomputed from it, so later draws do not inherit this actor's transform.
  GXSetCurrentMtx(0);
  bdSetObjectMatrix(saved);
  bCalcTotalMatrix();
}
