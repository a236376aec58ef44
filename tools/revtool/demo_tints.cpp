/*
 * Paints a sheet of coin frames pixel by pixel, builds one sphere as two meshes that differ in
 * normals and winding, and writes them beside two flat pictures. The texture names handed to the
 * meshes are the stems of those pictures, so the two must change together. The writes run in a
 * chain that stops at the first failure and leaves its message in error.
 */
#include "tools/revtool/demo_tints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/vi/png_io.h"
#include "tools/manifest.h"
#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

bool save(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) {
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

// Frame k of 8 shows the coin turned k / 8 of a half turn: an ellipse of width |cos| with a rim.
std::vector<uint8_t> coins() {
  constexpr int w = 128, h = 64, cell = 32;
  std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Frames run left to right, then down: the pixel at x 70, y 40 lies in column 2 of row 1, so
      // k is 6.
      const int k = (y / cell) * 4 + x / cell;
      // At k 4 the coin is edge-on and the cosine is practically 0; the floor of 0.08 keeps a
      // sliver visible and the division by half below within bounds.
      const double half = std::max(0.08, std::fabs(std::cos(k * kPi / 8.0)));
      const double u = ((x % cell) + 0.5) / cell * 2.0 - 1.0, v = ((y % cell) + 0.5) / cell * 2.0 - 1.0;
      // Dividing by 0.9 ends the coin at nine tenths of the half cell, so neighbouring frames
      // never touch.
      const double r = std::hypot(u / half, v) / 0.9;
      if (r >= 1.0) continue;
      uint8_t* p = &rgba[(size_t(y) * w + size_t(x)) * 4];
      const bool rim = r > 0.8;
      p[0] = rim ? 200 : 255, p[1] = rim ? 140 : 210, p[2] = rim ? 20 : 60, p[3] = 255;
    }
  return rgba;
}

std::string sphere(bool inward, const std::string& texture) {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  constexpr int kRings = 16, kSegments = 24;
  constexpr float kRadius = 500.0f;
  for (int r = 0; r <= kRings; ++r) {
    const float v = float(r) / kRings, phi = v * float(kPi);
    // The last column repeats the first one's positions with u 1 instead of 0; sharing them would
    // squeeze the whole texture backwards into the last segment.
    for (int s = 0; s <= kSegments; ++s) {
      const float u = float(s) / kSegments, theta = u * 2.0f * float(kPi);
      const float n[3] = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      for (int k = 0; k < 3; ++k) {
        positions.push_back(kRadius * n[k]);
        normals.push_back(inward ? -n[k] : n[k]);
      }
      uvs.push_back(u);
      uvs.push_back(v);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const uint16_t a = uint16_t(r * (kSegments + 1) + s), b = uint16_t(a + kSegments + 1);
      // The same two triangles in opposite corner order, to match the normals flipped above.
      if (inward)
        indices.insert(indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
      else
        indices.insert(indices.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
    }
  // The bounds are plain text and must follow kRadius when it changes.
  return texturedMeshGltf("sphere", inward ? "sphereback" : "spherefront", texture, positions, normals, uvs,
                          indices, ",\"min\":[-500,-500,-500],\"max\":[500,500,500]");
}

bool writeText(const std::string& path, const std::string& text, std::string* error) {
  if (tools::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()))) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

bool writeDemoTints(const std::string& dir, std::string* error) {
  const std::vector<uint8_t> white(16 * 16 * 4, 255);
  std::vector<uint8_t> clear(16 * 16 * 4, 0);
  return save(dir + "/coins.png", 128, 64, coins(), error) && save(dir + "/tintwhite.png", 16, 16, white, error) &&
         save(dir + "/tintclear.png", 16, 16, clear, error) &&
         writeText(dir + "/spherefront.gltf", sphere(false, "tintwhite"), error) &&
         writeText(dir + "/sphereback.gltf", sphere(true, "tintclear"), error);
}

}  // namespace revtool
