// Soft skins for the ACTR writer, built from a plain triangle mesh whose
// vertices name up to three bones (palette entries) with weights: a
// display-list skin (primitives of at most ten bones, each a display-list
// segment over indexed arrays, with the source records the processor skins
// from) or a skin of blended vertices. Vertices are given in actor space at
// bind time.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/actr_writer.h"

namespace tools {

struct SkinVertex {
  float position[3] = {0, 0, 0};
  float normal[3] = {0, 1, 0};
  float uv[2] = {0, 0};
  uint8_t colour[4] = {128, 128, 128, 255};
  uint8_t bone[3] = {0, 0, 0};
  float weight[3] = {1, 0, 0};
};
struct SkinMesh {
  std::vector<SkinVertex> vertices;
  std::vector<uint32_t> triangles;  // three vertex indices each
  int weights = 1;                  // 1 to 3 bones a vertex
  uint32_t texture = 0;             // stage-0 texture CRC, 0 none
  uint8_t wrap = 0;                 // wrap bits of every primitive
};

/// The vertex type of a display-list skin of that many weights (matrix indices in the list for one).
int actrDLSkinVertexType(int weights);
/// A display-list skin; an empty optional's worth (no batches) when a triangle names more than ten bones.
ActrSoftSkin actrDLSkin(const SkinMesh& mesh);
/// A skin of 52-byte blended vertices (vertex type 8).
ActrSoftSkin actrBlendedSkin(const SkinMesh& mesh);

}  // namespace tools
