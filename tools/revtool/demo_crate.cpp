/*
 * Builds a cube face by face into parallel vertex arrays and an index list, which texturedMeshGltf
 * turns into the text.
 */
#include "tools/revtool/demo_crate.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {

std::string demoCrateGltf(const std::string& texture) {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  const float half[3] = {0.5f, 0.5f, 0.5f};
  for (int face = 0; face < 6; ++face) {
    // Faces share no vertices, so each keeps its own normals and picture corners; face 2 starts at
    // 24 / 3 = 8.
    const uint16_t first = uint16_t(positions.size() / 3);
    for (int corner = 0; corner < 4; ++corner) {
      float p[3], n[3];
      boxCorner(face, corner, half, p, n);
      p[1] += 0.5f;  // resting on y = 0
      positions.insert(positions.end(), p, p + 3);
      normals.insert(normals.end(), n, n + 3);
      uvs.push_back((corner & 1) ? 1.0f : 0.0f);
      uvs.push_back((corner & 2) ? 1.0f : 0.0f);
    }
    // Two triangles sharing the diagonal from corner 0 to 3, wound alike.
    indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                   uint16_t(first + 2)});
  }
  // The bounds are literals, so they must follow any change to `half` or the lift.
  return texturedMeshGltf("crate", "crate", texture, positions, normals, uvs, indices,
                          ",\"min\":[-0.5,0,-0.5],\"max\":[0.5,1,0.5]");
}

}  // namespace revtool
