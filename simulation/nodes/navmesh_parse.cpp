// Reading a "navmesh" node record. World data is untrusted: counts are bounded
// by the data left before anything is sized, every index is checked, and the
// mesh's block is sized from the zone edge lists actually read. A record that
// does not make a mesh is logged and leaves a mesh that answers no lookups.
#include <cstring>

#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_source.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

constexpr unsigned short kTag = 0x2001;

/// A header class reference: the class token and the private flag; the parser's own reference, or null.
CFEntityClass* readClassReference(CFWorldFileParser* p, int32_t* isPrivate) {
  char name[64];
  p->fGetNextToken(name, sizeof name);
  *isPrivate = p->fGetNextInt();
  if (std::strcmp(name, "<noentclass>") == 0) return nullptr;
  return frGetEntityClass(bkStringLwrCRC(name, 0), 0);
}

void skipValues(CFWorldFileParser* p, int32_t n) {
  for (int32_t i = 0; i < n && !p->fFailed(); ++i) p->fSkipNextToken();
}

/// An element's class: a reference to the shared one, or a replica filled from the private block that follows.
CFEntityClass* readElementClass(CFWorldFileParser* p, CFEntityClass* cls, int32_t isPrivate) {
  if (!isPrivate) {
    if (cls) ++cls->referenceCount;
    return cls;
  }
  const uint32_t nameCrc = p->fGetNextHex8(0);
  const uint32_t signature = p->fGetNextHex8(0);
  const int32_t n = p->fGetNextInt();
  CFEntityClass* replica = cls ? cls->ReplicateEntityClass() : nullptr;
  if (!replica) {
    skipValues(p, n);
    return nullptr;
  }
  replica->flags &= ~FENTCLASS_SHARED;
  replica->nameCrc = nameCrc;
  if (signature == cls->layoutSignature) {
    if (replica->Parse(p)) replica->flags |= FENTCLASS_PARSEFAILED;
  } else {
    replica->InitEntityClass();
    skipValues(p, n);
  }
  return replica;
}

/// Bytes of script left after the cursor.
size_t bytesLeft(const CFWorldFileParser* p) {
  return p->cursor && p->scriptEnd > p->cursor ? static_cast<size_t>(p->scriptEnd - p->cursor) : 0;
}

/// Whether count items of at least perItem values each can still be in the script (each value takes a byte).
bool fits(const CFWorldFileParser* p, int64_t count, int64_t perItem) {
  return count >= 0 && count * perItem <= static_cast<int64_t>(bytesLeft(p));
}

uint32_t kindFlags(int32_t kind) {
  switch (kind) {
    case 0: return FNAVEDGE_KIND0;
    case 1: return FNAVEDGE_KIND1;
    case 2: return FNAVEDGE_KIND0 | FNAVEDGE_KIND1;
    case 5: return FNAVEDGE_KIND5;
    default: return 0;
  }
}

}  // namespace

void CFWorldNodeNavMesh::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  if (currentTransform) {
    currentTransform->GetBothMatrices(matrix, inverse);
  } else {
    std::memcpy(matrix, bIdentityMatrix, sizeof matrix);
    std::memcpy(inverse, bIdentityMatrix, sizeof inverse);
  }
  TFNavMeshSource s;
  const int32_t points = p->fGetNextInt();
  const int32_t soft = p->fGetNextInt();
  const int32_t hard = p->fGetNextInt();
  const int32_t rectangles = p->fGetNextInt();
  const int32_t triangles = p->fGetNextInt();
  unused[0] = p->fGetNextFloat();
  unused[1] = p->fGetNextFloat();
  heuristicWeight = p->fGetNextFloat();
  unused[2] = p->fGetNextFloat();
  toleranceAbove = p->fGetNextFloat();
  toleranceBelow = p->fGetNextFloat();
  if (p->fGetNextInt()) {
    navFlags |= FNAVMESH_WORLDSPACE;
    if (currentTransform) {
      static const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      static const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      std::memcpy(currentTransform->position, origin, sizeof origin);
      std::memcpy(currentTransform->rotation, identity, sizeof identity);
      currentTransform->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
      if (nextTransform && nextTransform != currentTransform) {
        std::memcpy(nextTransform->position, origin, sizeof origin);
        std::memcpy(nextTransform->rotation, identity, sizeof identity);
        nextTransform->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
      }
    }
  }
  int32_t zonePrivate = 0, edgePrivate = 0;
  CFEntityClass* zoneClass = readClassReference(p, &zonePrivate);
  CFEntityClass* edgeClass = readClassReference(p, &edgePrivate);

  // Each point is two values, each edge at least four, each zone at least five plus a count per side.
  const bool sane = fits(p, points, 2) && fits(p, soft, 4) && fits(p, hard, 4) &&
                    fits(p, int64_t(soft) + hard, 4) && fits(p, rectangles, 10) && fits(p, triangles, 8) &&
                    fits(p, int64_t(points) * 2 + (int64_t(soft) + hard) * 4 + int64_t(rectangles) * 10 +
                                int64_t(triangles) * 8,
                         1);
  if (!sane) {
    bkPrintf("CFWorldNodeNavMesh::ParseNode: ERROR - counts %d/%d/%d/%d/%d do not fit the script\n", points, soft,
             hard, rectangles, triangles);
    p->failed = 1;
    p->cursor = p->scriptEnd;
  } else if (s.Reserve(points, soft + hard, rectangles + triangles)) {
    s.softCount = soft;
    for (int32_t i = 0; i < points && !p->fFailed(); ++i) {
      s.points[i].x = p->fGetNextFloat();
      s.points[i].z = p->fGetNextFloat();
    }
    for (int32_t i = 0; i < soft + hard && !p->fFailed(); ++i) {
      TFNavMeshSource::Edge& e = s.edges[i];
      e.a = p->fGetNextInt();
      e.b = p->fGetNextInt();
      e.flags = kindFlags(p->fGetNextInt());
      e.value = p->fGetNextFloat();
      e.entityClass = readElementClass(p, edgeClass, edgePrivate);
    }
    for (int32_t i = 0; i < rectangles + triangles && !p->fFailed(); ++i) {
      TFNavMeshSource::Zone& z = s.zones[i];
      z.corners = i < rectangles ? 4 : 3;
      for (int c = 0; c < z.corners; ++c) z.corner[c] = p->fGetNextInt();
      z.cost = p->fGetNextFloat();
      z.height = p->fGetNextFloat();
      z.firstListed = s.listedCount;
      for (int side = 0; side < z.corners && !p->fFailed(); ++side) {
        const int32_t n = p->fGetNextInt();
        if (!fits(p, n, 1)) {
          p->failed = 1;
          p->cursor = p->scriptEnd;
          break;
        }
        for (int32_t k = 0; k < n && !p->fFailed(); ++k)
          if (!s.List(p->fGetNextInt())) p->failed = 1;
      }
      z.listed = s.listedCount - z.firstListed;
      z.entityClass = readElementClass(p, zoneClass, zonePrivate);
      ++s.zoneCount;
    }
    const int32_t linkTotal = p->fGetNextInt();
    if (!fits(p, linkTotal, 3)) {
      if (!p->fFailed())
        bkPrintf("CFWorldNodeNavMesh::ParseNode: ERROR - %d links do not fit the script\n", linkTotal);
      p->failed = 1;
      p->cursor = p->scriptEnd;
    } else if (linkTotal > 0) {
      links = static_cast<_TFNavMeshLink*>(bkMalloc(sizeof(_TFNavMeshLink) * size_t(linkTotal), kTag));
      linkCount = links ? linkTotal : 0;
      for (int32_t i = 0; i < linkTotal && !p->fFailed(); ++i) {
        const int32_t edge = p->fGetNextInt();
        const int32_t zone = p->fGetNextInt();
        const uint32_t crc = p->fGetNextHex8(0);
        if (i < linkCount) links[i] = {nullptr, nullptr, nullptr, crc, zone, edge};
      }
    }
    if (!p->fFailed() && !build(s)) releaseBuiltData();
  }
  s.Release();
  frReleaseEntityClass(zoneClass);
  frReleaseEntityClass(edgeClass);
}
