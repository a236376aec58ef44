#include "tools/revtool/demo_react.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/vi/png_io.h"
#include "tools/manifest.h"
#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

struct Mesh {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  float top = 0.0f;
};

/// A box of the given half sizes about (cx, cy, cz), each face mapped whole.
void addBox(Mesh* m, float cx, float cy, float cz, float hx, float hy, float hz) {
  const float half[3] = {hx, hy, hz};
  for (int face = 0; face < 6; ++face) {
    const uint16_t first = uint16_t(m->positions.size() / 3);
    for (int corner = 0; corner < 4; ++corner) {
      float p[3], n[3];
      boxCorner(face, corner, half, p, n);
      p[0] += cx, p[1] += cy, p[2] += cz;
      m->positions.insert(m->positions.end(), p, p + 3);
      m->normals.insert(m->normals.end(), n, n + 3);
      m->uvs.push_back((corner & 1) ? 1.0f : 0.0f);
      m->uvs.push_back((corner & 2) ? 1.0f : 0.0f);
    }
    m->indices.insert(m->indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first,
                                         uint16_t(first + 3), uint16_t(first + 2)});
  }
  if (cy + hy > m->top) m->top = cy + hy;
}

std::string gltf(const std::string& name, const Mesh& m) {
  char bounds[96];
  std::snprintf(bounds, sizeof bounds, ",\"min\":[-0.5,0,-0.5],\"max\":[0.5,%g,0.5]", double(m.top));
  return texturedMeshGltf(name, name, "cratedamage", m.positions, m.normals, m.uvs, m.indices, bounds);
}

// Stage 1: the whole crate, a unit cube resting on y = 0.
Mesh stage1() {
  Mesh m;
  addBox(&m, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f);
  return m;
}

// Stage 2: its lid knocked askew: a shorter body and a lid slab shifted to one side.
Mesh stage2() {
  Mesh m;
  addBox(&m, 0.0f, 0.4f, 0.0f, 0.5f, 0.4f, 0.5f);
  addBox(&m, 0.12f, 0.86f, 0.0f, 0.4f, 0.06f, 0.45f);
  return m;
}

// Stage 3: the lid gone and a corner post standing up out of a lower body.
Mesh stage3() {
  Mesh m;
  addBox(&m, 0.0f, 0.3f, 0.0f, 0.5f, 0.3f, 0.5f);
  addBox(&m, -0.4f, 0.75f, -0.4f, 0.08f, 0.15f, 0.08f);
  return m;
}

// Broken: four boards lying in a low heap.
Mesh broken() {
  Mesh m;
  addBox(&m, -0.25f, 0.04f, 0.0f, 0.12f, 0.04f, 0.6f);
  addBox(&m, 0.25f, 0.04f, 0.05f, 0.12f, 0.04f, 0.55f);
  addBox(&m, 0.0f, 0.12f, -0.2f, 0.6f, 0.04f, 0.12f);
  addBox(&m, 0.05f, 0.12f, 0.25f, 0.5f, 0.04f, 0.12f);
  return m;
}

// A 32×32 crate side in lighter planks, with frame f's cracks: none in frame 0, then one more dark crack
// across the planks per frame.
bool writeDamageFrame(const std::string& path, int f, std::string* error) {
  constexpr int kSize = 32;
  std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool frame = x < 3 || y < 3 || x > 28 || y > 28;
      const bool seam = y % 8 == 0;
      bool crack = false;
      for (int c = 0; c < f; ++c) {
        // Crack c runs diagonally, each from its own corner.
        const int d = c % 2 ? x + y - (20 + 6 * c) : x - y + (c - 1) * 7;
        crack = crack || (d >= -1 && d <= 1 && !frame);
      }
      const uint32_t colour = crack   ? 0x201008FFu
                              : frame ? 0x6A4424FFu
                              : seam  ? 0x7B5630FFu
                              : (x / 4 + y / 8) % 2 ? 0xD0A060FFu : 0xC49454FFu;
      uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
      p[0] = uint8_t(colour >> 24), p[1] = uint8_t(colour >> 16), p[2] = uint8_t(colour >> 8), p[3] = 255;
    }
  if (hostPngWrite(path, kSize, kSize, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

bool writeDemoReactCrate(const std::string& dir, std::string* error) {
  const std::pair<const char*, Mesh> models[] = {
      {"reactcrate1", stage1()}, {"reactcrate2", stage2()}, {"reactcrate3", stage3()}, {"reactbroken", broken()}};
  for (const auto& [name, mesh] : models) {
    const std::string text = gltf(name, mesh), path = dir + "/" + name + ".gltf";
    if (!tools::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()))) {
      *error = "cannot write " + path;
      return false;
    }
  }
  for (int f = 0; f < 4; ++f)
    if (!writeDamageFrame(dir + "/cratedamage" + std::to_string(f) + ".png", f, error)) return false;
  return true;
}

}  // namespace revtool
