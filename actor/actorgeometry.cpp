// The geometry query: vertex records copied out of an instance's meshes
// through a mesh's geometry descriptor, positions transformed and vectors
// rotated by the node's matrix. Source records stay big-endian as stored;
// output records are native.
#include <cstring>

#include "actor/actorinstance.h"
#include "kernel/bereader.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"

namespace {

// A descriptor offset with this value means the source record has no such field; the readers then
// deliver zero.
constexpr uint8_t kAbsent = 0xFF;

// Reads the stored big-endian bits as a native integer and copies them into the float unchanged,
// so no numeric conversion takes place.
float sourceFloat(const uint8_t* record, uint8_t at) {
  if (at == kAbsent) return 0.0f;
  const uint32_t v = beGet32(record + at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

void readVector(float* v, const uint8_t* record, const uint8_t* at) {
  for (int c = 0; c < 3; ++c) v[c] = sourceFloat(record, at[c]);
}

// Computes v * m for a row vector, with the translation in row 3. Normals pass translate = false,
// so they turn and scale with the matrix but do not move; they are not normalised again.
void transform(float* out, const float m[4][4], const float* v, bool translate) {
  for (int c = 0; c < 3; ++c) out[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + (translate ? m[3][c] : 0.0f);
}

// One output record from one source record.
void writeRecord(uint8_t* out, const uint8_t* record, const _TBGeometryDescriptor& d, const float m[4][4],
                 int runningCount) {
  float vectors[10][3];  // simple: position, normal; extended: normal, three positions, three vectors
  if (!d.form) {
    float p[3], n[3];
    readVector(p, record, d.simple);
    readVector(n, record, d.simple + 3);
    transform(vectors[0], m, p, true);
    transform(vectors[1], m, n, false);
  } else {
    for (int v = 0; v < 7; ++v) {
      float raw[3];
      readVector(raw, record, d.extended + 3 * v);
      // Only vectors 1 to 3 are positions and take the translation; 0 and 4 to 6 are directions.
      transform(vectors[v], m, raw, v >= 1 && v <= 3);
    }
  }
  // Each element writes four bytes at its own offset. A kind that matches no case writes nothing,
  // so those output bytes keep what the buffer held.
  for (int e = 0; e < d.elementCount; ++e) {
    const uint8_t kind = d.kind[e];
    uint8_t* at = out + d.offset[e];
    if (!d.form) {
      if (kind >= 1 && kind <= 3) std::memcpy(at, &vectors[0][kind - 1], 4);
      else if (kind >= 4 && kind <= 6) std::memcpy(at, &vectors[1][kind - 4], 4);
      continue;
    }
    if (kind >= 7 && kind <= 9) {
      // A 16-bit vertex index (integers 0-2) counted on from the vertices written before.
      const uint8_t src = d.extended[21 + kind - 7];
      // A stored index of 5 with 100 vertices already written becomes 105, which keeps indices
      // valid across the appended meshes.
      const int32_t index = (src == kAbsent ? 0 : beGet16(record + src)) + runningCount;
      std::memcpy(at, &index, 4);
    } else if (kind >= 10 && kind <= 30) {
      // Kind 17 gives v = 2 and component 1: the y of the second position.
      const int v = (kind - 10) / 3;
      std::memcpy(at, &vectors[v][(kind - 10) % 3], 4);
    } else if (kind >= 31 && kind <= 36) {
      // Kinds 31 to 33 read the same descriptor offsets as 7 to 9, but copy a whole 32-bit value
      // and add no running count.
      const uint8_t src = d.extended[21 + kind - 31];
      const uint32_t value = src == kAbsent ? 0 : beGet32(record + src);
      std::memcpy(at, &value, 4);
    } else if (kind == 37) {
      const float f = sourceFloat(record, d.extended[27]);
      std::memcpy(at, &f, 4);
    }
  }
}

// Flag 0x4 turns the filter on: alone it passes only nodes that are not hidden, with 0x8 only
// hidden ones. Without 0x4, 0x8 has no effect.
bool qualifies(const _TBActorNodeInstance* n, unsigned int flags) {
  if (!(flags & 0x4)) return true;
  const bool hidden = (n->flags & BNODEINST_HIDDEN) == BNODEINST_HIDDEN;
  return (flags & 0x8) ? hidden : !hidden;
}

char* nodeGeometry(_TBActorInstance* instance, _TBActorNodeInstance* node, int descriptor, char* out, char* end,
                   int* vertexCount, unsigned int flags) {
  const _TBActorNode* a = node->actorNode;
  const bool meshKind = a && (a->kind == BACTORNODE_MESH || a->kind == BACTORNODE_ASYNCMESH ||
                              a->kind == BACTORNODE_PATCHES || a->kind == BACTORNODE_PATCHESANDMESH);
  const _TBGeometryDescriptor* d = meshKind && descriptor >= 0 && descriptor < 4 ? a->mesh.descriptors[descriptor]
                                                                                  : nullptr;
  // A mesh is written whole or not at all. The 64-bit product cannot wrap for 32-bit factors, and
  // a mesh that does not fit leaves both out and the vertex count unchanged while the walk goes
  // on.
  if (d && qualifies(node, flags) &&
      uint64_t(d->recordCount) * d->stride <= uint64_t(end - out)) {
    float m[4][4];
    // 0x10000 gives world space and wins over 0x20000, which leaves the coordinates as stored;
    // with neither, the result is in actor space.
    if (flags & 0x10000) bmGCMatMultiply44(m, instance->worldMatrix, node->objectMatrix);
    else if (flags & 0x20000) std::memcpy(m, bIdentityMatrix, sizeof m);
    else std::memcpy(m, node->objectMatrix, sizeof m);
    for (uint32_t r = 0; r < d->recordCount; ++r) {
      // The count passed here stays the same for all records of one mesh; it advances only after
      // the loop, by the mesh's vertex count rather than its record count.
      writeRecord(reinterpret_cast<uint8_t*>(out), d->records + size_t(r) * d->stride, *d, m, *vertexCount);
      out += d->stride;
    }
    *vertexCount += a->mesh.geometryVertexCount;
  }
  // Children are visited even when their parent was filtered out or did not fit. Each call hands
  // back the new write position for the next sibling.
  _TBActorNodeInstance* child = node->children;
  if (child) do {
      out = nodeGeometry(instance, child, descriptor, out, end, vertexCount, flags);
      child = child->next;
    } while (child != node->children);
  return out;
}

}  // namespace

char* GetActorGeometry(_TBActorInstance* instance, _TBActorNodeInstance* node, int descriptor, char* out,
                       size_t capacity, int* vertexCount, unsigned int flags) {
  // The vertex count is added to, not reset, so the caller sets its start value and can chain
  // several calls into one buffer. Siblings of node are not visited.
  if (!instance || !node || !out || !vertexCount) return out;
  return nodeGeometry(instance, node, descriptor, out, out + capacity, vertexCount, flags);
}
