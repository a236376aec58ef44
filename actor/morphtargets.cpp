/*
 * Deforms a mesh node or a soft skin by adding weighted offsets to its base shape and writing the
 * result into the vertex store that drawing reads. baSetMorphTargetList trims the weight list,
 * then hands it to the mesh or the skin path, which picks the blend that fits the store. The four
 * blends differ just in the vertex layout they write; the arithmetic is in one template. After a
 * blend the changed bytes are flushed from the processor cache, since the graphics processor reads
 * main memory. BNODEINST_MORPHED remembers that a store holds a morph, so an empty list restores
 * the base shape once and then costs nothing.
 */
#include "actor/morphtargets.h"

#include "actor/actorinstance.h"
#include "actor/softskin.h"
#include "kernel/maths/vector.h"
#include "platform/gx/gd.h"
#include "platform/gx/gx.h"

namespace {

// The blocks of the listed targets; a target number outside 1 to the morph's count gives none.
unsigned pickTargets(const _TBMorphHeader* m, unsigned count, const unsigned char* targets, const float* weights,
                     const _TBMorphRecord* blocks[BMAX_MORPH_TARGETS], float picked[BMAX_MORPH_TARGETS]) {
  // Skipped entries close up, so blocks[k] and picked[k] stay paired although k no longer matches
  // the caller's index.
  unsigned n = 0;
  if (count > BMAX_MORPH_TARGETS) count = BMAX_MORPH_TARGETS;
  for (unsigned k = 0; k < count; ++k) {
    if (targets[k] < 1 || targets[k] > m->targetCount) continue;
    // Block 0 is the base shape and target t starts t * vertexCount records later: with 100
    // vertices, target 2 starts at record 200. That is why valid numbers begin at 1.
    blocks[n] = m->blocks + size_t(targets[k]) * m->vertexCount;
    picked[n++] = weights[k];
  }
  return n;
}

// Six fraction bits: 1.0 becomes 64 and -0.5 becomes -32.
int8_t dlNormalByte(float v) {
  // Normalised components lie within ±1; a vector from bad data may not.
  const float scaled = v * 64.0f;
  // The negated comparison also catches NaN, which fails every ordering test and so ends as -128
  // instead of reaching an undefined cast.
  if (!(scaled > -128.0f)) return -128;
  if (!(scaled < 127.0f)) return 127;
  return static_cast<int8_t>(scaled);
}

// Base plus the weighted offsets of record i, position and (with normals) normalised normal.
struct Blended {
  int32_t vertex;
  float position[3];
  float normal[3];
};
// Walks the morph's records and hands each finished one to write, which knows the vertex layout.
// With no valid target the sums stay at the base, which is how a morph gets removed. Without morph
// data write is not called at all.
template <typename Write>
void blend(const _TBMorphHeader* m, unsigned count, const unsigned char* targets, const float* weights, Write write) {
  if (!m || !m->blocks) return;
  const _TBMorphRecord* blocks[BMAX_MORPH_TARGETS];
  float w[BMAX_MORPH_TARGETS];
  const unsigned n = pickTargets(m, count, targets, weights, blocks, w);
  for (uint32_t i = 0; i < m->vertexCount; ++i) {
    const _TBMorphRecord& base = m->blocks[i];
    Blended b{base.vertex, {base.position[0], base.position[1], base.position[2]},
              {base.normal[0], base.normal[1], base.normal[2]}};
    // Targets are stored as offsets from the base, so they add up in any number, and weights need
    // not sum to 1.
    for (unsigned k = 0; k < n; ++k)
      for (int c = 0; c < 3; ++c) {
        b.position[c] += w[k] * blocks[k][i].position[c];
        b.normal[c] += w[k] * blocks[k][i].normal[c];
      }
    // Adding offsets changes the length of the normal, so it is brought back to unit length in
    // place.
    bmVanillaVectorNorm(b.normal, b.normal);
    write(b);
  }
}

// lastVertex is an exclusive end: first 10 and last 14 at 12 bytes each give 48 bytes, vertices 10
// to 13.
uint32_t touched(const _TBMorphHeader* m, uint32_t bytesPerVertex) {
  return uint32_t(m->lastVertex - m->firstVertex) * bytesPerVertex;
}

}  // namespace

void bBlendMorphTargetMesh(_TBMorphHeader* morph, _TBPrimVertex* vertices, unsigned count, unsigned char* targets,
                           float* weights, unsigned flags) {
  blend(morph, count, targets, weights, [&](const Blended& b) {
    _TBPrimVertex& v = vertices[b.vertex];
    v.x = b.position[0], v.y = b.position[1], v.z = b.position[2];
    // Without BMORPH_NORMALS the store keeps the normals it has. A caller that morphed normals
    // must therefore pass the flag again when it clears the morph, or the bent normals stay.
    if (flags & BMORPH_NORMALS) v.nx = b.normal[0], v.ny = b.normal[1], v.nz = b.normal[2];
  });
}

void bBlendMorphTargetSkin(_TBMorphHeader* morph, _TBBlendedPrimVertex* vertices, unsigned count,
                           unsigned char* targets, float* weights, unsigned flags) {
  blend(morph, count, targets, weights, [&](const Blended& b) {
    _TBBlendedPrimVertex& v = vertices[b.vertex];
    v.x = b.position[0], v.y = b.position[1], v.z = b.position[2];
    if (flags & BMORPH_NORMALS) v.nx = b.normal[0], v.ny = b.normal[1], v.nz = b.normal[2];
  });
}

void bBlendMorphTargetDLIndexed(_TBMorphHeader* morph, _TDLPosition* positions, _TDLNormal* normals,
                                unsigned count, unsigned char* targets, float* weights, unsigned flags) {
  blend(morph, count, targets, weights, [&](const Blended& b) {
    _TDLPosition& p = positions[b.vertex];
    p.x = b.position[0], p.y = b.position[1], p.z = b.position[2];
    if (!(flags & BMORPH_NORMALS)) return;
    _TDLNormal& n = normals[b.vertex];
    n.x = dlNormalByte(b.normal[0]), n.y = dlNormalByte(b.normal[1]), n.z = dlNormalByte(b.normal[2]);
  });
}

void bBlendMorphTargetDLExtraIndexed(_TBMorphHeader* morph, _TDLVertexExtraIndexedPosGCUBE* positions,
                                     _TDLVertexExtraIndexedNormGCUBE* normals, unsigned count,
                                     unsigned char* targets, float* weights, unsigned flags) {
  blend(morph, count, targets, weights, [&](const Blended& b) {
    _TDLVertexExtraIndexedPosGCUBE& p = positions[b.vertex];
    p.x = b.position[0], p.y = b.position[1], p.z = b.position[2];
    if (!(flags & BMORPH_NORMALS)) return;
    _TDLVertexExtraIndexedNormGCUBE& n = normals[b.vertex];
    n.x = b.normal[0], n.y = b.normal[1], n.z = b.normal[2];
  });
}

// Recurses for a null node and for descendants. The vertex store belongs to the actor's node, not
// to the instance, so instances that share an actor also share the blended shape.
void bSetMorphTargetMesh(_TBActorInstance* instance, _TBActorNodeInstance* node, unsigned count,
                         unsigned char* targets, float* weights, unsigned flags) {
  if (!node) {
    _TBActorNodeInstance* first = instance->nodes;
    if (!first) return;
    _TBActorNodeInstance* n = first;
    do {
      bSetMorphTargetMesh(instance, n, count, targets, weights, flags);
      // Sibling lists may end in null or close into a ring; the loop stops on either.
      n = n->next;
    } while (n && n != first);
    return;
  }
  _TBActorNode* actorNode = node->actorNode;
  _TBMorphHeader* m = actorNode ? actorNode->morph : nullptr;
  // An empty list is blended just when this node still shows a morph, so repeated clearing does no
  // work.
  const bool blendNow = m && m->blocks && (count > 0 || (node->flags & BNODEINST_MORPHED));
  if (blendNow) {
    if (count) node->flags |= BNODEINST_MORPHED;
    else node->flags &= ~BNODEINST_MORPHED;
    _TBMesh& mesh = actorNode->mesh;
    if (mesh.flags & BMESHFLAG_DISPLAYLIST) {
      bBlendMorphTargetDLIndexed(m, reinterpret_cast<_TDLPosition*>(mesh.dl.positions),
                                 reinterpret_cast<_TDLNormal*>(mesh.dl.normals), count, targets, weights, flags);
      // The processor wrote through its cache, so the touched range is stored to memory. Entries
      // are 12 bytes per position and 3 per normal.
      DCStoreRange(mesh.dl.positions + 12 * size_t(m->firstVertex), touched(m, 12));
      DCStoreRange(mesh.dl.normals + 3 * size_t(m->firstVertex), touched(m, 3));
      // The graphics processor caches indexed vertex arrays and could otherwise go on drawing the
      // old values.
      GXInvalidateVtxCache();
    } else {
      auto* v = static_cast<_TBPrimVertex*>(mesh.vertexBuffer ? bdVertexBufferLock(mesh.vertexBuffer, 0) : mesh.vertexData);
      bBlendMorphTargetMesh(m, v, count, targets, weights, flags);
      DCStoreRange(v + m->firstVertex, touched(m, sizeof(_TBPrimVertex)));
      if (mesh.vertexBuffer) bdVertexBufferUnlock(mesh.vertexBuffer);
    }
  }
  // Children are visited even when this node has no morph of its own.
  if ((flags & BMORPH_DESCENDANTS) && node->children) {
    _TBActorNodeInstance* child = node->children;
    do {
      bSetMorphTargetMesh(instance, child, count, targets, weights, flags);
      child = child->next;
    } while (child && child != node->children);
  }
}

void bSetMorphTargetSkin(_TBActorInstance* instance, unsigned count, unsigned char* targets, float* weights,
                         unsigned flags) {
  _TBActor* a = instance->actor;
  _TBSoftSkin& s = a->skin;
  _TBMorphHeader* m = s.morph;
  if (!m || !m->blocks) return;
  // The graphics processor may still read what the last draw of the skin left.
  bWaitGXDrawSync(a);
  if (s.flags & BSOFTSKINFLAG_DISPLAYLIST) {
    // A single-weight skin is blended straight into its display-list arrays. With more weights the
    // blend goes into the source records that skinning reads later, so the vertex cache is left
    // alone here.
    if (s.maxWeights == 1) {
      bBlendMorphTargetDLIndexed(m, reinterpret_cast<_TDLPosition*>(s.dl.positions),
                                 reinterpret_cast<_TDLNormal*>(s.dl.normals), count, targets, weights, flags);
      DCStoreRange(s.dl.positions + 12 * size_t(m->firstVertex), touched(m, 12));
      DCStoreRange(s.dl.normals + 3 * size_t(m->firstVertex), touched(m, 3));
      GXInvalidateVtxCache();
    } else {
      auto* p = static_cast<_TDLVertexExtraIndexedPosGCUBE*>(s.vertexData);
      auto* n = reinterpret_cast<_TDLVertexExtraIndexedNormGCUBE*>(s.sourceNormals);
      bBlendMorphTargetDLExtraIndexed(m, p, n, count, targets, weights, flags);
      DCStoreRange(p + m->firstVertex, touched(m, BSKINSOURCE_LONG));
      DCStoreRange(n + m->firstVertex, touched(m, BSKINSOURCE_LONG));
    }
    return;
  }
  auto* v = static_cast<_TBBlendedPrimVertex*>(s.vertexBuffer ? bdVertexBufferLock(s.vertexBuffer, 0) : s.vertexData);
  bBlendMorphTargetSkin(m, v, count, targets, weights, flags);
  DCStoreRange(v + m->firstVertex, touched(m, sizeof(_TBBlendedPrimVertex)));
  if (s.vertexBuffer) bdVertexBufferUnlock(s.vertexBuffer);
}

// Writes into the caller's weights array. Targets {3, 0, 5, 0} with weights {0.5, 0.2, 0, 0.7}
// become weights {0.5, 0, 0, 0}, and trimming leaves count 1. Zero weights in the middle stay,
// since removing them would shift the pairing.
void baSetMorphTargetList(_TBActorInstance* instance, _TBActorNodeInstance* node, unsigned count,
                          unsigned char* targets, float* weights, unsigned flags) {
  if (!instance || !instance->actor) return;
  if (count > BMAX_MORPH_TARGETS) count = BMAX_MORPH_TARGETS;
  for (unsigned k = 0; k < count; ++k)
    if (targets[k] == 0) weights[k] = 0.0f;
  while (count > 0 && weights[count - 1] == 0.0f) --count;
  if (!(instance->actor->flags & BACTORFLAG_SOFTSKIN)) {
    bSetMorphTargetMesh(instance, node, count, targets, weights, flags);
    return;
  }
  if (!node) node = instance->nodes;  // the skin's morph flag is kept on the first node
  if (!node) return;
  if (count == 0) {
    // A skin that shows no morph is left untouched, which also avoids the wait for the graphics
    // processor.
    if (!(node->flags & BNODEINST_MORPHED)) return;
    bSetMorphTargetSkin(instance, 0, targets, weights, flags);
    node->flags &= ~BNODEINST_MORPHED;
    return;
  }
  bSetMorphTargetSkin(instance, count, targets, weights, flags);
  node->flags |= BNODEINST_MORPHED;
}
