/*
 * Paints the shop's pictures in memory with integer tests on each texel's position and saves them
 * as PNG. The painters return bare RGBA bytes without a size, so the width and height given to
 * save must match those fixed inside the painter. Saving stops at the first failure, with the path
 * in error.
 */
#include "tools/revtool/demo_shop.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {
namespace {

bool save(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) {
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

// gallery must be 0 or 1, the rows of base. picture counts from 0, and the width has room for six
// bars, so it may go up to 5.
std::vector<uint8_t> conceptPicture(int gallery, int picture) {
  constexpr int w = 64, h = 48;
  const uint8_t base[2][3] = {{60, 110, 200}, {200, 90, 60}};
  const uint8_t* c = base[gallery];
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + size_t(x)) * 4];
      // Bands are 8 texels wide and each picture shifts them by 9, a band and a texel, so light
      // and dark nearly swap from one picture to the next.
      const bool band = ((x + y + picture * 9) / 8) % 2 == 0;
      // The picture's number as that many bars along the bottom.
      const bool bar = y >= 38 && y < 44 && x >= 4 && x < 4 + 10 * (picture + 1) && (x - 4) % 10 < 7;
      for (int k = 0; k < 3; ++k) p[k] = bar ? 255 : uint8_t(band ? c[k] : c[k] / 2);
      p[3] = 255;
    }
  return rgba;
}

// A grey card with a darker border: a gallery without pictures of its own.
std::vector<uint8_t> card() {
  constexpr int w = 64, h = 48;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + size_t(x)) * 4];
      const uint8_t v = x < 3 || x >= w - 3 || y < 3 || y >= h - 3 ? 70 : 150;
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  return rgba;
}

// A 32 x 32 icon: a frame (or a note) in grey or in colour.
std::vector<uint8_t> icon(bool note, bool colour) {
  constexpr int s = 32;
  std::vector<uint8_t> rgba(size_t(s) * s * 4, 0);
  const uint8_t tint[3] = {uint8_t(colour ? 255 : 140), uint8_t(colour ? 200 : 140), uint8_t(colour ? 40 : 140)};
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      bool on;
      if (note) {
        const int dx = x - 11, dy = y - 23;
        // The head is a disc of radius 5 about (11, 23); the stem starts at x = 15, inside the
        // disc's reach, so the two join, and the flag runs right from the stem's top.
        on = dx * dx + dy * dy <= 25 || (x >= 15 && x <= 17 && y >= 5 && y <= 23) || (y >= 5 && y <= 8 && x >= 15 && x <= 25);
      } else {
        // An outline 3 texels thick, with a thin diagonal line through the inside at every seventh
        // step of x + y.
        on = x >= 3 && x < 29 && y >= 6 && y < 26 && (x < 6 || x >= 26 || y < 9 || y >= 23 || (x + y) % 7 == 0);
      }
      // The buffer starts as zeros, so a skipped texel stays transparent.
      if (!on) continue;
      uint8_t* p = &rgba[(size_t(y) * s + size_t(x)) * 4];
      p[0] = tint[0], p[1] = tint[1], p[2] = tint[2], p[3] = 255;
    }
  return rgba;
}

}  // namespace

bool writeDemoShop(const std::string& dir, std::string* error) {
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 5; ++i) {
      char name[32];
      // The names count from 1 and the 0 before the digit is literal, so g = 1, i = 4 gives
      // L2_Concept05; a tenth picture would come out as 010.
      std::snprintf(name, sizeof name, "/L%d_Concept0%d.png", g + 1, i + 1);
      if (!save(dir + name, 64, 48, conceptPicture(g, i), error)) return false;
    }
  return save(dir + "/concept_card.png", 64, 48, card(), error) &&
         save(dir + "/concept_gray.png", 32, 32, icon(false, false), error) &&
         save(dir + "/concept_colour.png", 32, 32, icon(false, true), error) &&
         save(dir + "/music_note_gray.png", 32, 32, icon(true, false), error) &&
         save(dir + "/music_note_colour.png", 32, 32, icon(true, true), error);
}

}  // namespace revtool
