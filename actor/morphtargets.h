// Morph targets: a mesh node or a soft skin deformed by weighted position
// (and optionally normal) offsets, for faces and lip sync. The weights are
// blended once into the vertex store the drawing reads whenever they are set,
// not every frame; one blend routine per kind of vertex store.
#pragma once
#include <cstdint>

#include "actor/actor.h"
#include "display/primitive.h"

struct _TBActorInstance;
struct _TBActorNodeInstance;

/// The 52-byte vertex of a blended-vertex soft skin (type 8): position, weights, palette bytes, normal.
struct _TBBlendedPrimVertex {
  float x, y, z;
  float weight[3];
  uint8_t matrix[4];
  float nx, ny, nz;
  uint8_t r, g, b, a;
  float u, v;
};
static_assert(sizeof(_TBBlendedPrimVertex) == 52, "blended vertices are 52 bytes");
/// Display-list array entries: positions as floats, normals as signed bytes with 6 fraction bits.
struct _TDLPosition {
  float x, y, z;
};
struct _TDLNormal {
  int8_t x, y, z;
};
/// The 32-byte source records a multi-weight display-list skin is skinned from on the processor.
struct _TDLVertexExtraIndexedPosGCUBE {
  float x, y, z;
  uint8_t matrix[4];
  float weight[3];
  uint32_t unused;
};
struct _TDLVertexExtraIndexedNormGCUBE {
  float x, y, z;
  uint8_t matrix[4];
  float weight[3];
  uint32_t unused;
};
static_assert(sizeof(_TDLVertexExtraIndexedPosGCUBE) == BSKINSOURCE_LONG, "source records are 32 bytes");

// Flags of the blends and of baSetMorphTargetList.
enum : unsigned { BMORPH_DESCENDANTS = 0x1, BMORPH_NORMALS = 0x2 };
/// Targets of one blend at most.
constexpr unsigned BMAX_MORPH_TARGETS = 6;

/// Sets the weight list of the node (null: every top-level node) or of the soft skin and blends it: entries of
/// target 0 get weight 0, trailing zero weights are trimmed, more than six entries are cut to six.
void baSetMorphTargetList(_TBActorInstance* instance, _TBActorNodeInstance* node, unsigned count,
                          unsigned char* targets, float* weights, unsigned flags);
/// Blends the node's mesh (null: each top-level node); count 0 restores a node showing a morph.
void bSetMorphTargetMesh(_TBActorInstance* instance, _TBActorNodeInstance* node, unsigned count,
                         unsigned char* targets, float* weights, unsigned flags);
/// Blends the instance's soft skin into the store its drawing reads.
void bSetMorphTargetSkin(_TBActorInstance* instance, unsigned count, unsigned char* targets, float* weights,
                         unsigned flags);

// The four blends: base shape plus the weighted targets, written at each record's vertex index.
void bBlendMorphTargetMesh(_TBMorphHeader* morph, _TBPrimVertex* vertices, unsigned count,
                           unsigned char* targets, float* weights, unsigned flags);
void bBlendMorphTargetSkin(_TBMorphHeader* morph, _TBBlendedPrimVertex* vertices, unsigned count,
                           unsigned char* targets, float* weights, unsigned flags);
void bBlendMorphTargetDLIndexed(_TBMorphHeader* morph, _TDLPosition* positions, _TDLNormal* normals,
                                unsigned count, unsigned char* targets, float* weights, unsigned flags);
void bBlendMorphTargetDLExtraIndexed(_TBMorphHeader* morph, _TDLVertexExtraIndexedPosGCUBE* positions,
                                     _TDLVertexExtraIndexedNormGCUBE* normals, unsigned count,
                                     unsigned char* targets, float* weights, unsigned flags);
