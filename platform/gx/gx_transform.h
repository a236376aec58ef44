// The graphics host's transform stage: a vertex as the attributes gave it,
// turned into clip position, channel colours and texture coordinates.
#pragma once
#include <cstdint>

#include "platform/gx/gx_internal.h"

namespace gxh {

struct RawVertex {
  uint8_t pnMtx;
  uint8_t texMtx[kMaxTexCoords];
  float pos[3];
  float nrm[3];
  uint8_t clr[2][4];
  float tex[kMaxTexCoords][2];
};

/// The values a vertex holds before its data: the current matrices, position 0,
/// normal +z, white, coordinates 0.
const RawVertex& blankVertex();
/// Transforms, lights and generates the texture coordinates of one vertex.
void processVertex(const RawVertex& raw, ProcVertex& out);
/// What the transform derives once from the state (lit channels, matrices, the
/// blank vertex) is up to date.
extern bool transformPlanValid;
/// Marks it out of date; the next vertex derives it again. Inline: every matrix and
/// generator load calls it.
inline void invalidateTransform() { transformPlanValid = false; }

}  // namespace gxh
