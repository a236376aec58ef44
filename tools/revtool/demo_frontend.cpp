#include "tools/revtool/demo_frontend.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/vi/png_io.h"
#include "tools/manifest.h"
#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
  uint8_t r, g, b, a;
};

// A w × h picture whose texels `paint` gives from their centre in -1..1 (y up).
bool savePainted(const std::string& path, int w, int h, const std::function<Rgba(float, float)>& paint,
                 std::string* error) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = paint(2.0f * (float(x) + 0.5f) / float(w) - 1.0f, 1.0f - 2.0f * (float(y) + 0.5f) / float(h));
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

constexpr Rgba kClear{0, 0, 0, 0};

// The shell's skin by longitude and latitude: sea blue, lighter toward the top, a small white glint high on the
// front, see-through enough to show the picture inside.
Rgba skin(float x, float y) {
  const float gx = (x - 0.4f) / 0.1f, gy = (y + 0.4f) / 0.14f;
  if (gx * gx + gy * gy < 1.0f) return {255, 255, 255, 255};
  return {0x30, uint8_t(184 - 64 * (y + 1.0f) / 2.0f), 230, 150};
}

// The pictures a bubble shows inside: a shape in one colour on a clear ground.
Rgba level(float x, float y) {
  if ((x - 0.45f) * (x - 0.45f) + (y - 0.45f) * (y - 0.45f) < 0.04f) return {255, 220, 60, 255};
  return y < 0.3f - 1.3f * std::fabs(x + 0.1f) ? Rgba{60, 200, 80, 255} : kClear;
}
Rgba options(float x, float y) {
  const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
  const float outer = 0.7f + 0.15f * (std::cos(8.0f * a) > 0.0f ? 1.0f : 0.0f);
  return r < outer && r > 0.3f ? Rgba{250, 150, 40, 255} : kClear;
}
Rgba load(float x, float y) {
  const bool shaft = std::fabs(x) < 0.18f && y > -0.1f && y < 0.75f;
  const bool head = y <= -0.1f && y > -0.75f && std::fabs(x) < (y + 0.75f) * 0.9f;
  return shaft || head ? Rgba{80, 140, 255, 255} : kClear;
}
Rgba more(float x, float y) {
  for (float cx : {-0.55f, 0.0f, 0.55f})
    if ((x - cx) * (x - cx) + y * y < 0.04f) return {255, 255, 255, 255};
  return kClear;
}
Rgba shop(float x, float y) {
  const float r2 = x * x + y * y;
  if (r2 > 0.6f) return kClear;
  return r2 > 0.45f ? Rgba{200, 140, 20, 255} : Rgba{255, 210, 50, 255};
}
Rgba credits(float x, float y) {
  const float r = std::sqrt(x * x + y * y), a = std::atan2(x, y);
  const float t = std::fabs(std::fmod(a + 2.0f * kPi + kPi / 5.0f, 2.0f * kPi / 5.0f) - kPi / 5.0f) / (kPi / 5.0f);
  return r < 0.3f + 0.45f * (1.0f - t) ? Rgba{230, 80, 220, 255} : kClear;
}
Rgba lock(float x, float y) {
  const bool body = std::fabs(x) < 0.55f && y > -0.75f && y < 0.1f;
  const float r = std::sqrt(x * x + (y - 0.1f) * (y - 0.1f));
  const bool shackle = y >= 0.1f && r < 0.45f && r > 0.28f;
  const bool hole = x * x + (y + 0.3f) * (y + 0.3f) < 0.02f;
  return (body && !hole) || shackle ? Rgba{170, 170, 180, 255} : kClear;
}
// The minigames' bubble: four small squares, one per game.
Rgba minigames(float x, float y) {
  const bool cell = std::fabs(std::fabs(x) - 0.4f) < 0.25f && std::fabs(std::fabs(y) - 0.4f) < 0.25f;
  return cell ? Rgba{255, 120, 60, 255} : kClear;
}
// Asteroids: a lumpy rock.
Rgba asteroids(float x, float y) {
  const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
  return r < 0.6f + 0.12f * std::sin(5.0f * a) ? Rgba{150, 120, 100, 255} : kClear;
}
// Wakey shakey: a bell.
Rgba shakey(float x, float y) {
  const bool dome = y > -0.4f && std::fabs(x) < 0.2f + 0.45f * (0.6f - y) / 1.0f && y < 0.6f;
  const bool clapper = x * x + (y + 0.6f) * (y + 0.6f) < 0.03f;
  return dome || clapper ? Rgba{240, 200, 40, 255} : kClear;
}
// Scrap scramble: a bin.
Rgba junk(float x, float y) {
  const bool body = y > -0.7f && y < 0.45f && std::fabs(x) < 0.4f + 0.15f * (y + 0.7f) / 1.15f;
  const bool lid = y >= 0.5f && y < 0.65f && std::fabs(x) < 0.65f;
  return body || lid ? Rgba{90, 170, 90, 255} : kClear;
}
// Sneaky sneaky: an eye.
Rgba sneaky(float x, float y) {
  if (x * x + y * y < 0.06f) return {20, 20, 40, 255};
  return x * x / 0.64f + y * y / 0.16f < 1.0f ? Rgba{230, 230, 250, 255} : kClear;
}
// The band: a note.
Rgba band(float x, float y) {
  const bool head = (x + 0.2f) * (x + 0.2f) / 0.09f + (y + 0.45f) * (y + 0.45f) / 0.04f < 1.0f;
  const bool stem = x > 0.02f && x < 0.12f && y > -0.45f && y < 0.7f;
  const bool flag = y > 0.4f && y < 0.7f && x >= 0.12f && x < 0.12f + 0.5f * (y - 0.4f);
  return head || stem || flag ? Rgba{120, 80, 230, 255} : kClear;
}
// The templates as drawn where no picture replaces them: a faint grey.
Rgba insideTemplate(float, float) { return {128, 128, 128, 60}; }
Rgba outsideTemplate(float, float) { return {200, 200, 200, 80}; }
// The background's wave: a pale band that swells and thins along its length.
Rgba wave(float x, float y) {
  const float centre = 0.35f * std::sin(kPi * 2.0f * x), half = 0.2f + 0.1f * std::cos(kPi * 3.0f * x);
  const float d = std::fabs(y - centre) / half;
  return d < 1.0f ? Rgba{120, 200, 255, uint8_t(255.0f * (1.0f - d))} : kClear;
}
// The second logo: a rounded plate with a bar.
Rgba shorl(float x, float y) {
  if (x * x * 0.6f + y * y * 2.5f > 0.9f) return kClear;
  return std::fabs(y) < 0.12f ? Rgba{255, 255, 255, 255} : Rgba{40, 90, 170, 230};
}
// The attached set's star.
Rgba star(float x, float y) { return credits(x, y).a ? Rgba{255, 250, 160, 255} : kClear; }

// Bonus icon i: a disc of its own hue with i + 1 notches round its rim.
Rgba bonusIcon(int i, float x, float y) {
  const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x) + kPi;
  if (r > 0.9f) return kClear;
  const float hue = float(i) / 29.0f * 6.0f;
  const float part = hue - std::floor(hue);
  const uint8_t up = uint8_t(255.0f * part), down = uint8_t(255.0f * (1.0f - part));
  const Rgba colours[6] = {{255, up, 0, 255}, {down, 255, 0, 255}, {0, 255, up, 255},
                           {0, down, 255, 255}, {up, 0, 255, 255}, {255, 0, down, 255}};
  const int notch = int(a / (2.0f * kPi) * float(i + 1)) % 2;
  if (r > 0.7f && notch) return {255, 255, 255, 255};
  return colours[int(hue) % 6];
}

// The inside: a disc of radius 0.36 through the centre, facing -z (the camera), its picture upright.
std::string insideGltf() {
  std::vector<float> positions{0.0f, 0.0f, 0.0f}, normals{0.0f, 0.0f, -1.0f}, uvs{0.5f, 0.5f};
  std::vector<uint16_t> indices;
  constexpr int kSegments = 24;
  for (int s = 0; s <= kSegments; ++s) {
    const float a = float(s) / kSegments * 2.0f * kPi, c = std::cos(a), n = std::sin(a);
    positions.insert(positions.end(), {0.36f * c, 0.36f * n, 0.0f});
    normals.insert(normals.end(), {0.0f, 0.0f, -1.0f});
    uvs.insert(uvs.end(), {0.5f + 0.5f * c, 0.5f + 0.5f * n});
    if (s > 0) indices.insert(indices.end(), {0, uint16_t(s), uint16_t(s + 1)});
  }
  return texturedMeshGltf("joint1", "bubble", "bubble_inside", positions, normals, uvs, indices,
                          ",\"min\":[-0.36,-0.36,0],\"max\":[0.36,0.36,0]");
}

// The shell: a sphere of radius 0.5 about the origin.
std::string outerGltf() {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  constexpr int kRings = 12, kSegments = 16;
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
      // Wound so that the half facing away is culled: the outside pass draws the near half over the picture.
      indices.insert(indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
    }
  return texturedMeshGltf("joint1", "bubbleouter", "bubble_outside", positions, normals, uvs, indices,
                          ",\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]");
}

}  // namespace

bool writeDemoFrontEnd(const std::string& dir, std::string* error) {
  struct Named {
    const char* name;
    int width, height;
    Rgba (*paint)(float, float);
  };
  const Named pictures[] = {{"bubble_inside", 8, 8, insideTemplate}, {"bubble_outside", 8, 8, outsideTemplate},
                            {"bubbleskin", 64, 32, skin},            {"fe_level", 32, 32, level},
                            {"fe_options", 32, 32, options},         {"fe_load", 32, 32, load},
                            {"fe_more", 32, 32, more},               {"fe_shop", 32, 32, shop},
                            {"fe_credits", 32, 32, credits},         {"fe_lock", 32, 32, lock},
                            {"fe_wave", 64, 16, wave},               {"fe_shorl", 64, 32, shorl},
                            {"fe_star", 16, 16, star},               {"fe_minigames", 32, 32, minigames},
                            {"fe_asteroids", 32, 32, asteroids},     {"fe_shakey", 32, 32, shakey},
                            {"fe_junk", 32, 32, junk},               {"fe_sneaky", 32, 32, sneaky},
                            {"fe_band", 32, 32, band}};
  for (const Named& p : pictures)
    if (!savePainted(dir + "/" + p.name + ".png", p.width, p.height, p.paint, error)) return false;
  for (int i = 0; i < 29; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/bonus_icon_%02d.png", i);
    if (!savePainted(dir + name, 16, 16, [i](float x, float y) { return bonusIcon(i, x, y); }, error)) return false;
  }
  for (const auto& [name, model] : {std::pair{"/bubble.gltf", insideGltf()}, std::pair{"/bubbleouter.gltf", outerGltf()}})
    if (!tools::writeFile(dir + name, std::vector<uint8_t>(model.begin(), model.end()))) {
      *error = std::string("cannot write ") + dir + name;
      return false;
    }
  return true;
}

}  // namespace revtool
