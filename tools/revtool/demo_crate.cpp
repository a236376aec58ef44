#include "tools/revtool/demo_crate.h"

#include <cmath>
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
    indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                   uint16_t(first + 2)});
  }
  return texturedMeshGltf("crate", "crate", texture, positions, normals, uvs, indices,
                          ",\"min\":[-0.5,0,-0.5],\"max\":[0.5,1,0.5]");
}

std::string demoBubbleGltf(const std::string& texture) {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  constexpr int kRings = 12, kSegments = 16;
  constexpr float kPi = 3.14159265f;
  for (int r = 0; r <= kRings; ++r) {
    const float v = float(r) / kRings, phi = v * kPi;
    for (int s = 0; s <= kSegments; ++s) {
      const float u = float(s) / kSegments, theta = u * 2.0f * kPi;
      const float n[3] = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      for (int k = 0; k < 3; ++k) {
        positions.push_back(0.5f * n[k]);
        normals.push_back(n[k]);
      }
      uvs.push_back(u);
      uvs.push_back(v);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const uint16_t a = uint16_t(r * (kSegments + 1) + s), b = uint16_t(a + kSegments + 1);
      indices.insert(indices.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
    }
  return texturedMeshGltf("joint1", "bubble", texture, positions, normals, uvs, indices,
                          ",\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]");
}

}  // namespace revtool
