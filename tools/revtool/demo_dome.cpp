#include "tools/revtool/demo_dome.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vi/png_io.h"
#include "tools/manifest.h"
#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

struct Mesh {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};

  uint16_t vertex(const float p[3], const float n[3], float u, float v) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
    positions.insert(positions.end(), p, p + 3);
    normals.insert(normals.end(), n, n + 3);
    // The importer turns v over (glTF's v runs down the picture), so the pictures below are written upright.
    uvs.push_back(u);
    uvs.push_back(1.0f - v);
    return uint16_t(positions.size() / 3 - 1);
  }
  // A quad of four vertices (a, b along one edge, c, d along the next row), both triangles.
  void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) { indices.insert(indices.end(), {a, b, d, a, d, c}); }
};

std::string gltf(const Mesh& m, const std::string& name, const std::string& texture) {
  const std::string bounds = ",\"min\":" + list({m.lo[0], m.lo[1], m.lo[2]}) + ",\"max\":" + list({m.hi[0], m.hi[1], m.hi[2]});
  return texturedMeshGltf(name, name, texture, m.positions, m.normals, m.uvs, m.indices, bounds);
}

// A shell of the given radius from elevation `low` to `high` (radians), seen from inside: u runs round it
// `wraps` times, v from the top (0) to the bottom (1).
Mesh shell(float radius, double low, double high, int wraps) {
  constexpr int kAround = 24, kUp = 8;
  Mesh m;
  for (int j = 0; j <= kUp; ++j) {
    const double e = high + (low - high) * j / kUp;
    for (int i = 0; i <= kAround; ++i) {
      const double a = 2.0 * kPi * i / kAround;
      const float d[3] = {float(std::cos(e) * std::cos(a)), float(std::sin(e)), float(std::cos(e) * std::sin(a))};
      const float p[3] = {radius * d[0], radius * d[1], radius * d[2]}, n[3] = {-d[0], -d[1], -d[2]};
      m.vertex(p, n, float(wraps) * float(i) / kAround, float(j) / kUp);
    }
  }
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAround; ++i) {
      const uint16_t a = uint16_t(j * (kAround + 1) + i);
      m.quad(a, uint16_t(a + kAround + 1), uint16_t(a + 1), uint16_t(a + kAround + 2));
    }
  return m;
}

// Seven blades round the origin, each a quad 0.16 wide at its root on a ring of radius 0.1, narrowing and
// leaning out to radius 0.4 at y = 1, drawn from both sides.
Mesh tuft() {
  Mesh m;
  for (int b = 0; b < 7; ++b) {
    const double a = 2.0 * kPi * b / 7.0;
    const float ox = float(std::cos(a)), oz = float(std::sin(a));  // outward
    const float c = -oz * 0.08f, s = ox * 0.08f;                      // half the root, along the ring
    for (int side = 0; side < 2; ++side) {
      const float sign = side ? -1.0f : 1.0f;
      const float n[3] = {ox * sign, 0.0f, oz * sign};
      const float p0[3] = {0.1f * ox - c, 0, 0.1f * oz - s}, p1[3] = {0.1f * ox + c, 0, 0.1f * oz + s},
                  p2[3] = {0.4f * ox - 0.2f * c, 1, 0.4f * oz - 0.2f * s},
                  p3[3] = {0.4f * ox + 0.2f * c, 1, 0.4f * oz + 0.2f * s};
      const uint16_t v0 = m.vertex(p0, n, 0, 1), v1 = m.vertex(p1, n, 1, 1), v2 = m.vertex(p2, n, 0, 0),
                     v3 = m.vertex(p3, n, 1, 0);
      if (side)
        m.quad(v1, v0, v3, v2);
      else
        m.quad(v0, v1, v2, v3);
    }
  }
  return m;
}

using Texel = std::function<void(double u, double v, uint8_t* rgba)>;

bool picture(const std::string& path, int w, int h, const Texel& texel, std::string* error) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) texel((x + 0.5) / w, (y + 0.5) / h, &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]);
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

uint8_t byte(double v) { return uint8_t(std::lround(255.0 * std::clamp(v, 0.0, 1.0))); }

// The line of the hills as a fraction of the dome's height down from its top (v), round the sky (u).
double hillLine(double u) {
  return 0.80 - 0.05 * std::sin(2 * kPi * 3 * u) - 0.03 * std::sin(2 * kPi * 7 * u + 1.0);
}

// The sky: deep blue at the top to pale at the horizon; below the hill line dark and opaque in alpha, the
// mask through which the horizon band is added.
void domeSky(double u, double v, uint8_t* p) {
  const bool hill = v > hillLine(u);
  const double t = std::clamp(v / 0.8, 0.0, 1.0);
  p[0] = byte(hill ? 0.08 : 0.20 + 0.55 * t);
  p[1] = byte(hill ? 0.12 : 0.35 + 0.50 * t);
  p[2] = byte(hill ? 0.10 : 0.80 + 0.15 * t);
  p[3] = hill ? 255 : 0;
}

// The hills' face: green bands with light ridges.
void horizon(double u, double v, uint8_t* p) {
  const double ridge = 0.5 + 0.5 * std::sin(2 * kPi * (9 * u + 4 * v));
  p[0] = byte(0.10 + 0.15 * ridge);
  p[1] = byte(0.35 + 0.25 * ridge * (1.0 - v));
  p[2] = byte(0.12);
  p[3] = 255;
}

// White clouds in soft patches, clear near the top of the sky.
void clouds(double u, double v, uint8_t* p) {
  const double patches = std::sin(2 * kPi * (3 * u + 0.3 * std::sin(2 * kPi * 2 * v))) *
                         std::sin(2 * kPi * (3 * v + 0.2 * std::sin(2 * kPi * 5 * u)));
  const double band = std::clamp((v - 0.15) / 0.35, 0.0, 1.0);
  p[0] = p[1] = p[2] = 255;
  p[3] = byte(std::sqrt(std::max(0.0, patches)) * band * 1.2);
}

// Blades dark at the root, light at the tip.
void grass(double, double v, uint8_t* p) {
  p[0] = byte(0.25 + 0.35 * (1.0 - v));
  p[1] = byte(0.45 + 0.45 * (1.0 - v));
  p[2] = byte(0.10);
  p[3] = 255;
}

bool model(const std::string& path, const std::string& text, std::string* error) {
  if (tools::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()))) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

bool writeDemoDome(const std::string& dir, std::string* error) {
  const double degrees = kPi / 180.0;
  return picture(dir + "/domesky.png", 128, 64, domeSky, error) &&
         picture(dir + "/horizon.png", 64, 32, horizon, error) &&
         picture(dir + "/clouds.png", 128, 64, clouds, error) && picture(dir + "/grass.png", 8, 32, grass, error) &&
         model(dir + "/skydome.gltf", gltf(shell(3000.0f, -20 * degrees, 90 * degrees, 1), "skydome", "domesky"), error) &&
         model(dir + "/horizonband.gltf", gltf(shell(2800.0f, -10 * degrees, 25 * degrees, 4), "horizonband", "horizon"),
               error) &&
         model(dir + "/cloudshell.gltf", gltf(shell(2500.0f, 0.0, 90 * degrees, 2), "cloudshell", "clouds"), error) &&
         model(dir + "/grasstuft.gltf", gltf(tuft(), "grasstuft", "grass"), error);
}

}  // namespace revtool
