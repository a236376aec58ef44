/*
 * Builds two glTF models as text and paints two 32 × 32 pictures, then saves all four into one
 * directory. Both models are built before the first file is written, and the pictures are painted
 * only once the models are saved. A failure stops the chain there with its message in error, and
 * files already written stay.
 */
#include "tools/revtool/demo_pool.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/vi/png_io.h"
#include "tools/manifest.h"
#include "tools/revtool/alpha_picture.h"
#include "tools/revtool/demo_crate.h"
#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

std::string floatingCrateGltf() {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  const float half[3] = {0.5f, 0.5f, 0.5f};
  for (int face = 0; face < 6; ++face) {
    const uint16_t first = uint16_t(positions.size() / 3);
    for (int corner = 0; corner < 4; ++corner) {
      float p[3], n[3];
      boxCorner(face, corner, half, p, n);
      positions.insert(positions.end(), p, p + 3);
      normals.insert(normals.end(), n, n + 3);
      uvs.push_back((corner & 1) ? 1.0f : 0.0f);
      uvs.push_back((corner & 2) ? 1.0f : 0.0f);
    }
    // Bit 0 of corner picks u and bit 1 picks v, so the way round a face is 0, 1, 3, 2 and its two
    // triangles share the diagonal from 0 to 3. Face 2 starts at vertex 8 and gives 8, 9, 11 and
    // 8, 11, 10.
    indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                   uint16_t(first + 2)});
  }
  // These bounds are fixed text and must change together with half.
  return texturedMeshGltf("floatcrate", "floatcrate", "cratewood", positions, normals, uvs, indices,
                          ",\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]");
}

/// A thin ring that fades toward its inside, as a ripple spreading on water.
double ripple(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) * 2.0;
  if (r >= 1.0) return 0.0;
  // By r = 1 the ring has sunk to exp(-6.25), about 0.002, so the cut above leaves no visible
  // step.
  const double edge = std::exp(-std::pow((r - 0.8) / 0.08, 2.0));
  return std::min(1.0, edge + 0.25 * r * r * (r < 0.8 ? 1.0 : 0.0));
}

/// 32×32 of green-blue water with soft lighter bands.
bool writeWater(const std::string& path, std::string* error) {
  constexpr int kSize = 32;
  constexpr double kPi = 3.14159265358979;
  std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Two waves of 16 texels fill the width and one full sway, 2 texels to either side, fills
      // the height, so the picture tiles both ways.
      const double wave = 0.5 + 0.5 * std::sin(2.0 * kPi * (x + 0.5 * std::sin(2.0 * kPi * y / kSize) * 4.0) / 16.0);
      uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
      p[0] = uint8_t(20 + 30 * wave), p[1] = uint8_t(90 + 50 * wave), p[2] = uint8_t(140 + 60 * wave), p[3] = 255;
    }
  if (hostPngWrite(path, kSize, kSize, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

bool writeDemoPool(const std::string& dir, std::string* error) {
  for (const auto& [name, model] : {std::pair{"/floatcrate.gltf", floatingCrateGltf()},
                                     std::pair{"/pool.gltf", demoCrateGltf("water")}}) {
    if (!tools::writeFile(dir + name, std::vector<uint8_t>(model.begin(), model.end()))) {
      *error = std::string("cannot write ") + dir + name;
      return false;
    }
  }
  return saveAlphaPicture(dir + "/ripple.png", 32, 32, ripple, error) && writeWater(dir + "/water.png", error);
}

}  // namespace revtool
