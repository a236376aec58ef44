/*
 * Turns RGBA pictures into a complete texture in one big-endian byte buffer. writeTexture checks
 * the recipe first, then settles one palette for all the frames, since every frame's indices refer
 * to the same table. Each frame passes through texrEncodeLevel and halve once per mip level, and
 * the tiles are appended in that order. Palette and durations follow, and the head is filled last
 * because their offsets are known only then. The three format tables (tile, bits, palette size)
 * must agree with each other when a format is added.
 */
#include "tools/texr_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "kernel/bereader.h"

namespace tools {

namespace {

struct Block {
  int w, h, bytes;  // texels and bytes of one tile
};

// Serves as the test for a writable format too: on false b is left unset, so callers must return
// before they use it. Width × height × bits / 8 has to equal the bytes, as in 8 × 4 × 8 / 8 = 32.
bool blockOf(int format, Block& b) {
  switch (format) {
    case BTEXFMT_RGBA8: b = {4, 4, 64}; return true;
    case BTEXFMT_RGB5A3: case BTEXFMT_RGB565: b = {4, 4, 32}; return true;
    case BTEXFMT_C8_RGB565: case BTEXFMT_C8_RGB5A3: case BTEXFMT_I8: case BTEXFMT_I8_ALPHA:
      b = {8, 4, 32};
      return true;
    case BTEXFMT_C4_RGB565: case BTEXFMT_C4_RGB5A3: case BTEXFMT_CMPR: case BTEXFMT_I4:
      b = {8, 8, 32};
      return true;
    default: return false;
  }
}

// Whatever is not listed counts as 4 bits, so the result means something only for a format that
// blockOf has accepted.
int bitsOf(int format) {
  switch (format) {
    case BTEXFMT_RGBA8: return 32;
    case BTEXFMT_RGB5A3: case BTEXFMT_RGB565: return 16;
    case BTEXFMT_C8_RGB565: case BTEXFMT_C8_RGB5A3: case BTEXFMT_I8: case BTEXFMT_I8_ALPHA: return 8;
    default: return 4;
  }
}

// Zero doubles as the mark of a format without a palette; callers test the result as a flag.
int paletteEntries(int format) {
  switch (format) {
    case BTEXFMT_C8_RGB565: case BTEXFMT_C8_RGB5A3: return 256;
    case BTEXFMT_C4_RGB565: case BTEXFMT_C4_RGB5A3: return 16;
    default: return 0;
  }
}
bool palette5A3(int format) { return format == BTEXFMT_C8_RGB5A3 || format == BTEXFMT_C4_RGB5A3; }

struct Rgba {
  int r, g, b, a;
};

// Coordinates outside the picture repeat its last column or row. This fills the unused part of a
// tile, so a picture 5 wide gives column 4 for x = 5 to 7, and lets halve read pairs from a side
// of length 1. The picture must have at least one texel.
Rgba texel(const TexrImage& im, int x, int y) {
  x = std::clamp(x, 0, im.width - 1);
  y = std::clamp(y, 0, im.height - 1);
  const uint8_t* p = im.rgba.data() + (static_cast<size_t>(y) * im.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

Rgba fromWord(uint32_t w) {
  return {int(w >> 24), int(w >> 16 & 255), int(w >> 8 & 255), int(w & 255)};
}

uint16_t to565(const Rgba& c) { return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }
uint16_t to5A3(const Rgba& c) {
  // The top bit selects the layout: set, the texel is opaque with 5 bits per colour; clear, it has
  // 3 bits of alpha and 4 per colour. Alpha 254 already takes the second layout and loses colour
  // precision, although its 3 bits expand back to 255.
  if (c.a == 255) return uint16_t(0x8000 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
  return uint16_t((c.a >> 5) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
}
Rgba from565(uint16_t v) {
  const int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
  // The high bits are repeated in the low ones so that the full range is reached: 31 becomes 248 |
  // 7 = 255 and 0 stays 0.
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255};
}
// The weights add up to 256, so white stays 255 and the shift replaces a division.
int luminance(const Rgba& c) { return (c.r * 77 + c.g * 150 + c.b * 29 + 128) >> 8; }

int distance(const Rgba& p, const Rgba& q) {
  const int dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b, da = p.a - q.a;
  return dr * dr + dg * dg + db * db + da * da;
}

// An equal distance keeps the lower index. An empty palette also yields 0, so callers have to rule
// that out.
int nearest(const std::vector<Rgba>& palette, const Rgba& c) {
  int best = 0, bestD = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int d = distance(palette[i], c);
    if (d < bestD) bestD = d, best = int(i);
  }
  return best;
}

// One 4 × 4 sub-block of CMPR: two RGB565 end points and 2-bit indices.
void encodeDxt(const Rgba in[16], uint8_t out[8]) {
  bool transparent = false;
  // The bounds start inside out, so the first opaque texel sets both. If there is none, they give
  // c0 = 0 and c1 = 0xFFFF, which is already the order for transparency, and every index becomes
  // 3.
  Rgba lo{255, 255, 255, 255}, hi{0, 0, 0, 255};
  for (int i = 0; i < 16; ++i) {
    if (in[i].a < 128) {
      transparent = true;
      continue;
    }
    lo = {std::min(lo.r, in[i].r), std::min(lo.g, in[i].g), std::min(lo.b, in[i].b), 255};
    hi = {std::max(hi.r, in[i].r), std::max(hi.g, in[i].g), std::max(hi.b, in[i].b), 255};
  }
  uint16_t c0 = to565(hi), c1 = to565(lo);
  // The order of the end points is the mode switch: c0 > c1 gives four colours, otherwise there
  // are three and index 3 is transparent. A block with any texel below alpha 128 therefore needs
  // the smaller word first.
  if (transparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  // A flat block of 0xF800 gets 0xF7FF as its second end and uses index 0 throughout. Black cannot
  // go lower, so it stays in three-colour mode, where the nearest entry is still index 0.
  if (!transparent && c0 == c1) c1 = c0 > 0 ? uint16_t(c0 - 1) : c1;  // keep four-colour mode
  std::vector<Rgba> pal = {from565(c0), from565(c1)};
  const Rgba a = pal[0], b = pal[1];
  if (c0 > c1) {
    pal.push_back({(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255});
    pal.push_back({(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255});
  } else {
    pal.push_back({(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255});
  }
  bePut16(out, c0);
  bePut16(out + 2, c1);
  for (int y = 0; y < 4; ++y) {
    uint8_t row = 0;
    for (int x = 0; x < 4; ++x) {
      const Rgba& c = in[y * 4 + x];
      // Alpha is set to 255 so that only colour counts in the distance. In three-colour mode the
      // list has three entries, so nearest cannot return the transparent index by accident.
      const int index = (c0 <= c1 && c.a < 128) ? 3 : nearest(pal, {c.r, c.g, c.b, 255});
      // The leftmost texel takes the top two bits: indices 0, 1, 2, 3 make 0x1B.
      row = uint8_t(row | index << (6 - 2 * x));
    }
    out[4 + y] = row;
  }
}

// Averages 2 × 2 texels, with 2 added to round to nearest. An odd side drops its last line, so 5
// becomes 2 and reads columns 0 to 3. A side of 1 stays 1 and its texels are read twice.
TexrImage halve(const TexrImage& im) {
  TexrImage out;
  out.width = std::max(1, im.width / 2);
  out.height = std::max(1, im.height / 2);
  out.rgba.resize(size_t(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const Rgba p[4] = {texel(im, 2 * x, 2 * y), texel(im, 2 * x + 1, 2 * y), texel(im, 2 * x, 2 * y + 1),
                         texel(im, 2 * x + 1, 2 * y + 1)};
      uint8_t* q = out.rgba.data() + (size_t(y) * out.width + x) * 4;
      q[0] = uint8_t((p[0].r + p[1].r + p[2].r + p[3].r + 2) / 4);
      q[1] = uint8_t((p[0].g + p[1].g + p[2].g + p[3].g + 2) / 4);
      q[2] = uint8_t((p[0].b + p[1].b + p[2].b + p[3].b + 2) / 4);
      q[3] = uint8_t((p[0].a + p[1].a + p[2].a + p[3].a + 2) / 4);
    }
  return out;
}

// The palette's colours as the hardware will show them, so that indices are chosen against those.
Rgba stored(int format, const Rgba& c) {
  if (!palette5A3(format)) return from565(to565(c));
  const uint16_t v = to5A3(c);
  if (v & 0x8000) {
    const int r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
    return {r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2, 255};
  }
  const int a = v >> 12 & 7, r = v >> 8 & 15, g = v >> 4 & 15, b = v & 15;
  // Four bits times 17 map 15 to 255. The three alpha bits are repeated downwards, so 5 becomes
  // 160 + 20 + 2 = 182.
  return {r * 17, g * 17, b * 17, a << 5 | a << 2 | a >> 1};
}

// A palette for the pictures: their colours when few enough, else the most frequent of a coarser set.
std::vector<uint32_t> buildPalette(int format, const std::vector<TexrImage>& frames) {
  const size_t limit = size_t(paletteEntries(format));
  std::map<uint32_t, size_t> exact, coarse;
  std::vector<uint32_t> order;
  for (const TexrImage& im : frames)
    for (size_t i = 0; i + 3 < im.rgba.size(); i += 4) {
      // Colours are reduced to their stored form before counting, so shades that the format cannot
      // tell apart take one entry.
      const Rgba c = stored(format, {im.rgba[i], im.rgba[i + 1], im.rgba[i + 2], im.rgba[i + 3]});
      const uint32_t w = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | uint32_t(c.a);
      // A count of zero marks a first sighting; order thus keeps the colours as they appear in the
      // pictures instead of in the map's sorted order.
      if (exact[w]++ == 0) order.push_back(w);
      ++coarse[w & 0xE0E0E0E0u];
    }
  if (order.size() <= limit) return order;
  std::vector<std::pair<size_t, uint32_t>> byCount;
  // The coarse key keeps the top three bits of each channel, and 0x10 moves it to the middle of
  // its range of 32. The word 0x2A5FC3FF is counted under 0x2040C0E0 and yields 0x3050D0F0.
  for (const auto& [w, n] : coarse) byCount.push_back({n, w | 0x10101010u});
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<uint32_t> out;
  for (size_t i = 0; i < byCount.size() && out.size() < limit; ++i) out.push_back(byCount[i].second);
  return out;
}

}  // namespace

uint32_t texrLevelBytes(int format, int width, int height) {
  Block b;
  if (!blockOf(format, b) || width < 1 || height < 1) return 0;
  // Partly covered tiles count in full: 10 × 10 in CMPR takes 2 × 2 tiles of 32 bytes, 128 in all.
  return uint32_t((width + b.w - 1) / b.w) * uint32_t((height + b.h - 1) / b.h) * uint32_t(b.bytes);
}

std::vector<uint8_t> texrEncodeLevel(int format, const TexrImage& im, const std::vector<uint32_t>& paletteWords) {
  Block b;
  if (!blockOf(format, b) || im.width < 1 || im.height < 1 ||
      im.rgba.size() < size_t(im.width) * im.height * 4)
    return {};
  std::vector<Rgba> palette;
  // The words are compared as they will look after storage, the same way buildPalette counted
  // them.
  for (uint32_t w : paletteWords) palette.push_back(stored(format, fromWord(w)));
  if (paletteEntries(format) && palette.empty()) return {};
  std::vector<uint8_t> out(texrLevelBytes(format, im.width, im.height), 0);
  const int bw = (im.width + b.w - 1) / b.w, bh = (im.height + b.h - 1) / b.h;
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx) {
      uint8_t* blk = out.data() + (size_t(by) * bw + bx) * b.bytes;
      if (format == BTEXFMT_CMPR) {
        for (int sub = 0; sub < 4; ++sub) {
          Rgba q[16];
          // The four sub-blocks go top left, top right, bottom left, bottom right; sub = 2 starts
          // at x + 0, y + 4 within the tile.
          const int ox = bx * 8 + (sub & 1) * 4, oy = by * 8 + (sub >> 1) * 4;
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) q[y * 4 + x] = texel(im, ox + x, oy + y);
          encodeDxt(q, blk + sub * 8);
        }
        continue;
      }
      for (int i = 0; i < b.w * b.h; ++i) {
        // i walks the tile row by row: with tiles 8 wide, i = 13 is column 5 of row 1.
        const Rgba c = texel(im, bx * b.w + i % b.w, by * b.h + i / b.w);
        switch (format) {
          case BTEXFMT_RGBA8:
            // The tile is split into 32 bytes of alpha and red pairs, then 32 of green and blue.
            // Texel 3 has its parts at bytes 6, 7, 38 and 39.
            blk[2 * i] = uint8_t(c.a);
            blk[2 * i + 1] = uint8_t(c.r);
            blk[32 + 2 * i] = uint8_t(c.g);
            blk[32 + 2 * i + 1] = uint8_t(c.b);
            break;
          case BTEXFMT_RGB5A3: bePut16(blk + 2 * i, to5A3(c)); break;
          case BTEXFMT_RGB565: bePut16(blk + 2 * i, to565(c)); break;
          case BTEXFMT_I8: case BTEXFMT_I8_ALPHA: blk[i] = uint8_t(luminance(c)); break;
          // Two texels share a byte, the even one in the high half. The OR relies on out having
          // been zeroed.
          case BTEXFMT_I4: blk[i >> 1] = uint8_t(blk[i >> 1] | (luminance(c) >> 4) << ((i & 1) ? 0 : 4)); break;
          case BTEXFMT_C8_RGB565: case BTEXFMT_C8_RGB5A3: blk[i] = uint8_t(nearest(palette, c)); break;
          case BTEXFMT_C4_RGB565: case BTEXFMT_C4_RGB5A3:
            // An index has to be below 16 to fit its half byte, which writeTexture ensures by
            // limiting the palette to the format's entries.
            blk[i >> 1] = uint8_t(blk[i >> 1] | nearest(palette, c) << ((i & 1) ? 0 : 4));
            break;
          default: break;
        }
      }
    }
  return out;
}

std::vector<uint8_t> writeTexture(const TexrSpec& recipe, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return std::vector<uint8_t>();
  };
  Block blk;
  if (!blockOf(recipe.format, blk)) return fail("format " + std::to_string(recipe.format) + " cannot be written");
  // The count is stored in a single byte.
  if (recipe.frames.empty() || recipe.frames.size() > 255) return fail("a texture has 1 to 255 frames");
  const int w = recipe.frames[0].width, h = recipe.frames[0].height;
  if (w < 1 || h < 1 || w > 1024 || h > 1024) return fail("a texture is 1 to 1024 pixels each way");
  // The head holds one size and one pixel count for all frames, so a frame of another size could
  // not be described.
  for (const TexrImage& f : recipe.frames)
    if (f.width != w || f.height != h || f.rgba.size() != size_t(w) * h * 4)
      return fail("every frame must be a whole picture of the first frame's size");
  int maxLevels = 1;
  // Counts halvings the way halve does them, until both sides are 1: 8 × 2, 4 × 1, 2 × 1, 1 × 1
  // makes four levels.
  for (int x = w, y = h; x > 1 || y > 1; x = std::max(1, x / 2), y = std::max(1, y / 2)) ++maxLevels;
  if (recipe.mipLevels < 1 || recipe.mipLevels > maxLevels)
    return fail("a " + std::to_string(w) + " x " + std::to_string(h) + " texture has 1 to " +
                std::to_string(maxLevels) + " mip levels");
  if (!recipe.durations.empty() && recipe.durations.size() != recipe.frames.size())
    return fail("give one duration per frame or none");
  const int entries = paletteEntries(recipe.format);
  if (!entries && !recipe.palette.empty()) return fail("the format has no palette");
  if (recipe.palette.size() > size_t(entries)) return fail("the palette has more entries than the format holds");
  const std::vector<uint32_t> palette =
      entries ? (recipe.palette.empty() ? buildPalette(recipe.format, recipe.frames) : recipe.palette) : std::vector<uint32_t>();

  std::vector<uint8_t> out(texr::kHeadSize, 0);
  uint32_t frameBytes = 0;
  for (const TexrImage& frame : recipe.frames) {
    TexrImage level = frame;
    uint32_t bytes = 0;
    for (int l = 0; l < recipe.mipLevels; ++l) {
      const std::vector<uint8_t> tiles = texrEncodeLevel(recipe.format, level, palette);
      out.insert(out.end(), tiles.begin(), tiles.end());
      bytes += uint32_t(tiles.size());
      level = halve(level);
    }
    frameBytes = bytes;
  }
  // Pads with zeros to a multiple of a, counted from the start of the texture: 70 bytes aligned to
  // 32 become 96.
  auto align = [&out](size_t a) { out.resize((out.size() + a - 1) / a * a, 0); };
  uint32_t paletteAt = 0, durationsAt = 0;
  if (entries) {
    align(32);
    paletteAt = uint32_t(out.size());
    // The table has the format's full size even when fewer colours are used; the entries left over
    // stay zero.
    out.resize(out.size() + size_t(entries) * 2, 0);
    for (size_t i = 0; i < palette.size(); ++i) {
      const Rgba c = fromWord(palette[i]);
      bePut16(out.data() + paletteAt + 2 * i, palette5A3(recipe.format) ? to5A3(c) : to565(c));
    }
  }
  if (!recipe.durations.empty()) {
    align(4);
    durationsAt = uint32_t(out.size());
    out.resize(out.size() + recipe.durations.size() * 4, 0);
    for (size_t i = 0; i < recipe.durations.size(); ++i)
      bePut32(out.data() + durationsAt + 4 * i, uint32_t(recipe.durations[i]));
  }
  int32_t total = recipe.totalDuration;
  // A negative total asks for the sum, which is 0 when no durations are given.
  if (total < 0) {
    total = 0;
    for (int32_t d : recipe.durations) total += d;
  }
  // Taken only after the last resize, since growing the vector can move its bytes.
  uint8_t* p = out.data();
  bePut32(p + texr::kWidth, uint32_t(w));
  bePut32(p + texr::kHeight, uint32_t(h));
  bePut32(p + texr::kFormat, uint32_t(recipe.format));
  p[texr::kMipCount] = uint8_t(recipe.mipLevels);
  p[texr::kFrameCount] = uint8_t(recipe.frames.size());
  bePut32(p + texr::kTotalDuration, uint32_t(total));
  // Counts texels over all mip levels of a frame, tile padding included: a single 4 × 4 CMPR level
  // has 32 bytes and therefore counts as 64.
  bePut32(p + texr::kPixelsPerFrame, uint32_t(uint64_t(frameBytes) * 8 / bitsOf(recipe.format)));
  bePut32(p + texr::kPaletteOffset, paletteAt);
  bePut32(p + texr::kPixelOffset, texr::kHeadSize);
  bePut32(p + texr::kDurationOffset, durationsAt);
  uint32_t u, v;
  static_assert(sizeof u == sizeof recipe.scrollU);
  std::memcpy(&u, &recipe.scrollU, 4);
  std::memcpy(&v, &recipe.scrollV, 4);
  bePut32(p + texr::kScrollU, u);
  bePut32(p + texr::kScrollV, v);
  return out;
}

int texrFormatByName(const std::string& name) {
  static const std::pair<const char*, int> names[] = {
      {"RGBA8", BTEXFMT_RGBA8},         {"RGB5A3", BTEXFMT_RGB5A3},       {"C8_RGB565", BTEXFMT_C8_RGB565},
      {"C8_RGB5A3", BTEXFMT_C8_RGB5A3}, {"C4_RGB565", BTEXFMT_C4_RGB565}, {"C4_RGB5A3", BTEXFMT_C4_RGB5A3},
      {"CMPR", BTEXFMT_CMPR},           {"I4", BTEXFMT_I4},               {"RGB565", BTEXFMT_RGB565},
      {"I8", BTEXFMT_I8},               {"I8A", BTEXFMT_I8_ALPHA}};
  // The match is exact and case matters, so "rgba8" is unknown.
  for (const auto& [n, f] : names)
    if (name == n) return f;
  return -1;
}

}  // namespace tools
