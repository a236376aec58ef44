#include "tools/revtool/demo_sky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {
namespace {

struct Rgba {
  int width, height;
  std::vector<uint8_t> bytes;
  Rgba(int w, int h) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4, 0) {}
  void set(int x, int y, int r, int g, int b, int a) {
    uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = uint8_t(std::clamp(r, 0, 255)), p[1] = uint8_t(std::clamp(g, 0, 255));
    p[2] = uint8_t(std::clamp(b, 0, 255)), p[3] = uint8_t(std::clamp(a, 0, 255));
  }
};

constexpr int kFace = 64;

// A side: blue deepening upward to the top edge (v = 0), pale at the horizon (the middle row), a ridge of hills
// of the side's own colour below it, the ground's brown under them.
Rgba side(int hillR, int hillG, int hillB, int phase) {
  Rgba p(kFace, kFace);
  for (int x = 0; x < kFace; ++x) {
    const double t = (x + phase) * 6.2831853 / kFace;
    const int ridge = kFace / 2 + 2 + int(std::lround(4.0 + 3.0 * std::sin(t) + 2.0 * std::sin(3.0 * t)));
    for (int y = 0; y < kFace; ++y) {
      if (y < kFace / 2) {
        const int up = kFace / 2 - y;  // 1 at the horizon, 32 at the top
        p.set(x, y, 200 - 4 * up, 220 - 3 * up, 255, 255);
      } else if (y < ridge) {
        p.set(x, y, 205, 225, 250, 255);
      } else if (y < ridge + 10) {
        p.set(x, y, hillR, hillG, hillB, 255);
      } else {
        p.set(x, y, 110, 80, 50, 255);
      }
    }
  }
  return p;
}

Rgba flat(int r, int g, int b) {
  Rgba p(kFace, kFace);
  for (int y = 0; y < kFace; ++y)
    for (int x = 0; x < kFace; ++x) p.set(x, y, r, g, b, 255);
  return p;
}

// White-hot middle, yellow rim, fading to nothing.
Rgba sun() {
  Rgba p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5) / 15.5;
      if (d >= 1.0) continue;
      const int a = int(255.0 * (1.0 - d * d));
      p.set(x, y, 255, 255, d < 0.5 ? 240 : 160, a);
    }
  return p;
}

// Four 32×32 cells: a soft disc, a ring, a hexagon and a small bright dot, white so the element colours tint them.
Rgba lens() {
  Rgba p(64, 64);
  for (int cell = 0; cell < 4; ++cell)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const double dx = x - 15.5, dy = y - 15.5, d = std::hypot(dx, dy) / 15.5;
        double a = 0.0;
        if (cell == 0) a = d < 1.0 ? 0.5 * (1.0 - d) : 0.0;
        if (cell == 1) a = std::max(0.0, 1.0 - std::fabs(d - 0.8) * 8.0) * 0.7;
        if (cell == 2) {
          const double hex = std::max(std::fabs(dx) * 0.866 + std::fabs(dy) * 0.5, std::fabs(dy)) / 15.5;
          a = hex < 0.9 ? 0.4 : 0.0;
        }
        if (cell == 3) a = d < 0.4 ? 1.0 - d / 0.4 : 0.0;
        p.set((cell % 2) * 32 + x, (cell / 2) * 32 + y, 255, 255, 255, int(255.0 * a));
      }
  return p;
}

}  // namespace

bool writeDemoSky(const std::string& dir, std::string* error) {
  const struct {
    const char* name;
    Rgba picture;
  } pictures[] = {
      {"sky_top", flat(90, 140, 255)},         {"sky_bottom", flat(110, 80, 50)},
      {"sky_nx", side(60, 150, 60, 0)},        {"sky_px", side(150, 150, 170, 17)},
      {"sky_pz", side(40, 110, 40, 33)},       {"sky_nz", side(170, 120, 60, 49)},
      {"sun", sun()},                          {"lens", lens()},
  };
  for (const auto& p : pictures) {
    const std::string path = dir + "/" + p.name + ".png";
    if (!hostPngWrite(path, p.picture.width, p.picture.height, 4, p.picture.bytes.data())) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace revtool
