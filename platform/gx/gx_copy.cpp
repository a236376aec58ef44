// Copies out of the embedded frame buffer: to an external frame buffer in
// YUV 4:2:2 for the video host, or to a texture in the tiled layout of the
// copy format; either may clear the copied rectangle afterwards.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

// The display copy's vector helpers are always inlined into their copy, so the calling
// convention of 32-byte vectors outside AVX never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_texel.h"
#include "platform/gx/gx_workers.h"

using gxh::g;

namespace gxh {

namespace {

// A clear of rows y0 … y1 − 1, taken by threads in bands.
struct ClearBands {
  int x0, x1, y0, y1;
  uint32_t mask, word, z;
  bool depth;
  std::atomic<int> next{0};
};
constexpr int kClearBand = 16;

void clearBands(int, void* context) {
  ClearBands& c = *static_cast<ClearBands*>(context);
  for (int band; (band = c.next.fetch_add(1, std::memory_order_relaxed)) * kClearBand < c.y1 - c.y0;) {
    const int yEnd = std::min(c.y1, c.y0 + (band + 1) * kClearBand);
    for (int y = c.y0 + band * kClearBand; y < yEnd; ++y) {
      uint32_t* row = efbColor + static_cast<size_t>(y) * kEfbWidth;
      uint32_t* zrow = efbDepth + static_cast<size_t>(y) * kEfbWidth;
      if (c.mask)
        for (int x = c.x0; x < c.x1; ++x) row[x] = (row[x] & ~c.mask) | (c.word & c.mask);
      if (c.depth)
        for (int x = c.x0; x < c.x1; ++x) zrow[x] = c.z;
    }
  }
}

}  // namespace

void clearRect(int left, int top, int width, int height, GXColor color, uint32_t z) {
  flushRaster();
  const int x0 = left < 0 ? 0 : left, y0 = top < 0 ? 0 : top;
  const int x1 = left + width > kEfbWidth ? kEfbWidth : left + width;
  const int y1 = top + height > kEfbHeight ? kEfbHeight : top + height;
  int c[4] = {color.r, color.g, color.b, color.a};
  switch (g.pixelFmt) {
    case GX_PF_RGBA6_Z24:
      for (int& v : c) v = (v & 0xFC) | (v >> 6);
      break;
    case GX_PF_RGB565_Z16:
      c[0] = (c[0] & 0xF8) | (c[0] >> 5);
      c[1] = (c[1] & 0xFC) | (c[1] >> 6);
      c[2] = (c[2] & 0xF8) | (c[2] >> 5);
      c[3] = 255;
      break;
    case GX_PF_RGB8_Z24: c[3] = 255; break;
    default: break;
  }
  uint32_t mask = 0;
  if (g.colorUpdate) mask |= 0x00FFFFFFu;
  if (g.alphaUpdate) mask |= 0xFF000000u;
  const uint32_t word = static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 |
                        static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[3]) << 24;
  if (x0 >= x1 || y0 >= y1) return;
  ClearBands bands{x0, x1, y0, y1, mask, word, z & 0xFFFFFF, g.zUpdate != 0};
  // A thread for every 64K pixels, as a big flush of the raster has.
  const int64_t pixels = int64_t{x1 - x0} * (y1 - y0);
  runParallel(static_cast<int>(std::min<int64_t>(rasterThreads(), 1 + (pixels >> 16))), clearBands, &bands);
}

}  // namespace gxh

namespace {

inline void rgbaOf(uint32_t v, int* c) {
  c[0] = v & 255;
  c[1] = (v >> 8) & 255;
  c[2] = (v >> 16) & 255;
  c[3] = v >> 24;
}

inline uint8_t clampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The EFB texel under (x, y) of a copy source, clamped to the buffer.
uint32_t efbAt(int x, int y, bool depth) {
  x = x < 0 ? 0 : (x >= gxh::kEfbWidth ? gxh::kEfbWidth - 1 : x);
  y = y < 0 ? 0 : (y >= gxh::kEfbHeight ? gxh::kEfbHeight - 1 : y);
  const size_t i = static_cast<size_t>(y) * gxh::kEfbWidth + x;
  return depth ? gxh::efbDepth[i] : gxh::efbColor[i];
}

uint32_t dispLines(int srcHeight, float scale) {
  if (scale <= 0) return 0;
  const uint32_t stepFixed = static_cast<uint32_t>(256.0f / scale);  // source lines per output line, 8.8
  if (stepFixed == 0 || srcHeight <= 0) return 0;
  return static_cast<uint32_t>(srcHeight - 1) * 256 / stepFixed + 1;
}

}  // namespace

void GXSetCopyClear(GXColor color, uint32_t z) {
  GX_RECORD("GXSetCopyClear(%u %u %u %u, 0x%x)", color.r, color.g, color.b, color.a, z);
  g.copyClearColor = color;
  g.copyClearZ = z & 0xFFFFFF;
}
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
  GX_RECORD("GXSetDispCopySrc(%u, %u, %u, %u)", left, top, width, height);
  g.copySrc[0] = left;
  g.copySrc[1] = top;
  g.copySrc[2] = width;
  g.copySrc[3] = height;
}
void GXSetDispCopyDst(uint16_t width, uint16_t height) {
  GX_RECORD("GXSetDispCopyDst(%u, %u)", width, height);
  g.dispDstWidth = width;
  g.dispDstHeight = height;
}
uint32_t GXSetDispCopyYScale(float scale) {
  GX_RECORD("GXSetDispCopyYScale(%g)", scale);
  g.dispYScale = scale;
  return dispLines(g.copySrc[3], scale);
}
void GXSetDispCopyGamma(uint32_t gamma) { GX_RECORD("GXSetDispCopyGamma(%u)", gamma); }
void GXSetCopyFilter(GXBool aa, const uint8_t samplePattern[12][2], GXBool vf, const uint8_t vfilter[7]) {
  (void)samplePattern;
  GX_RECORD("GXSetCopyFilter(%u, %u, %u %u %u %u %u %u %u)", aa, vf, vf ? vfilter[0] : 0, vf ? vfilter[1] : 0,
            vf ? vfilter[2] : 0, vf ? vfilter[3] : 0, vf ? vfilter[4] : 0, vf ? vfilter[5] : 0, vf ? vfilter[6] : 0);
}

namespace {

// A display copy: the source rectangle, the lines it becomes and where they go.
struct DispCopy {
  int sx, sy, width, stride;
  bool contiguous;  // the source columns are sx, sx + 1, … (none clamped)
  uint32_t lines, stepFixed;
  const uint32_t* column;  // source column of each pixel, clamped; the last of an odd width pairs with itself
  uint8_t* out;
  std::atomic<uint32_t> nextBand{0};
};
constexpr uint32_t kDispBand = 16;  // lines a thread takes at a time

typedef int32_t Words __attribute__((vector_size(32)));

inline __attribute__((always_inline)) void clampBytes(Words& v) {
  const Words zero = {}, most = zero + 255;
  v = v < zero ? zero : v;
  v = v > most ? most : v;
}

// Sixteen pixels, a run of the source row, into eight YUYV words: the same sums as one pair at a time.
inline __attribute__((always_inline)) void yuvSixteen(const uint32_t* src, uint8_t* out) {
  Words lo, hi;
  std::memcpy(&lo, src, sizeof lo);
  std::memcpy(&hi, src + 8, sizeof hi);
  const Words a = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
  const Words b = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
  const Words ar = a & 255, ag = (a >> 8) & 255, ab = (a >> 16) & 255;
  const Words br = b & 255, bg = (b >> 8) & 255, bb = (b >> 16) & 255;
  const Words r = (ar + br) >> 1, gg = (ag + bg) >> 1, bl = (ab + bb) >> 1;
  Words y0 = 16 + ((66 * ar + 129 * ag + 25 * ab + 128) >> 8);
  Words u = 128 + ((-38 * r - 74 * gg + 112 * bl + 128) >> 8);
  Words y1 = 16 + ((66 * br + 129 * bg + 25 * bb + 128) >> 8);
  Words v = 128 + ((112 * r - 94 * gg - 18 * bl + 128) >> 8);
  clampBytes(y0);
  clampBytes(u);
  clampBytes(y1);
  clampBytes(v);
  const Words word = y0 | u << 8 | y1 << 16 | v << 24;
  std::memcpy(out, &word, sizeof word);
}

inline __attribute__((always_inline)) void copyLines(DispCopy& c) {
  for (uint32_t band; (band = c.nextBand.fetch_add(1, std::memory_order_relaxed)) * kDispBand < c.lines;)
    for (uint32_t y = band * kDispBand; y < c.lines && y < (band + 1) * kDispBand; ++y) {
      int srcY = c.sy + static_cast<int>(y * c.stepFixed >> 8);
      srcY = srcY < 0 ? 0 : (srcY >= gxh::kEfbHeight ? gxh::kEfbHeight - 1 : srcY);
      const uint32_t* src = gxh::efbColor + static_cast<size_t>(srcY) * gxh::kEfbWidth;
      uint8_t* row = c.out + static_cast<size_t>(y) * c.stride;
      int x = 0;
      if (c.contiguous)
        for (; x + 16 <= c.width; x += 16) yuvSixteen(src + c.sx + x, row + x * 2);
      for (; x < c.width; x += 2) {
        const uint32_t a = src[c.column[x]], b = src[c.column[x + 1]];
        const int ar = a & 255, ag = (a >> 8) & 255, ab = (a >> 16) & 255;
        const int br = b & 255, bg = (b >> 8) & 255, bb = (b >> 16) & 255;
        const int r = (ar + br) >> 1, gg = (ag + bg) >> 1, bl = (ab + bb) >> 1;
        row[x * 2 + 0] = clampByte(16 + ((66 * ar + 129 * ag + 25 * ab + 128) >> 8));
        row[x * 2 + 1] = clampByte(128 + ((-38 * r - 74 * gg + 112 * bl + 128) >> 8));
        if (x + 1 < c.width) {
          row[x * 2 + 2] = clampByte(16 + ((66 * br + 129 * bg + 25 * bb + 128) >> 8));
          row[x * 2 + 3] = clampByte(128 + ((112 * r - 94 * gg - 18 * bl + 128) >> 8));
        }
      }
    }
}

void copyDispLines(int, void* c) { copyLines(*static_cast<DispCopy*>(c)); }

// The same with AVX2's multiplies of whole words, where the machine has them.
__attribute__((target("avx2"))) void copyDispLinesAvx2(int, void* c) { copyLines(*static_cast<DispCopy*>(c)); }

}  // namespace

void GXCopyDisp(void* dest, GXBool clear) {
  GX_RECORD("GXCopyDisp(%u)", clear);
  gxh::flushRaster();
  const int sx = g.copySrc[0], sy = g.copySrc[1], sw = g.copySrc[2], sh = g.copySrc[3];
  const uint32_t lines = dispLines(sh, g.dispYScale);
  const int width = sw < g.dispDstWidth ? sw : g.dispDstWidth;
  if (dest && width > 0) {
    std::vector<uint32_t> column(static_cast<size_t>(width) + 1);
    for (int x = 0; x <= width; ++x) {
      const int cx = sx + (x < width ? x : width - 1);
      column[x] = static_cast<uint32_t>(cx >= gxh::kEfbWidth ? gxh::kEfbWidth - 1 : cx);
    }
    DispCopy c;
    c.sx = sx;
    c.contiguous = sx >= 0 && sx + width <= gxh::kEfbWidth;
    c.sy = sy;
    c.width = width;
    c.stride = ((g.dispDstWidth + 15) & ~15) * 2;
    c.lines = lines < static_cast<uint32_t>(g.dispDstHeight) ? lines : g.dispDstHeight;
    c.stepFixed = g.dispYScale > 0 ? static_cast<uint32_t>(256.0f / g.dispYScale) : 256;
    c.column = column.data();
    c.out = static_cast<uint8_t*>(dest);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // A thread for every 64K pixels: the lines are apart in the frame buffer.
    const int64_t pixels = int64_t{width} * c.lines;
    gxh::runParallel(static_cast<int>(std::min<int64_t>(gxh::rasterThreads(), 1 + (pixels >> 16))),
                     avx2 ? copyDispLinesAvx2 : copyDispLines, &c);
  }
  if (clear) gxh::clearRect(sx, sy, sw, sh, g.copyClearColor, g.copyClearZ);
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
  GX_RECORD("GXSetTexCopySrc(%u, %u, %u, %u)", left, top, width, height);
  g.texCopySrc[0] = left;
  g.texCopySrc[1] = top;
  g.texCopySrc[2] = width;
  g.texCopySrc[3] = height;
}
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap) {
  GX_RECORD("GXSetTexCopyDst(%u, %u, 0x%x, %u)", width, height, format, mipmap);
  g.texCopyDst[0] = width;
  g.texCopyDst[1] = height;
  g.texCopyFmt = format;
  g.texCopyMip = mipmap;
}

namespace {

// A copy to a texture: the source corner, the size, the format's block shape and where the blocks go.
struct TexCopy {
  uint32_t fmt;
  bool depth;
  bool inside;  // the whole source lies in the EFB (nothing clamped)
  int sx, sy, w, h, box, bw, bh, bytes, blocksX;
  uint8_t* out;
  uint8_t* kept;      // a second copy of the bytes, which the decoded texels are checked against, or null
  uint32_t* decoded;  // the texels a load of the bytes decodes to, w per row, or null
  std::atomic<int> nextRow{0};
};

// Formats whose copies leave their decoded texels as well: the screen copies and render targets.
bool keepsDecoded(uint32_t fmt) { return fmt == GX_TF_RGBA8 || fmt == GX_TF_RGB565 || fmt == GX_TF_RGB5A3; }

// Any format, read from the copy (the others are fixed for the compiler).
constexpr uint32_t kAnyFormat = ~0u;

// Writes one texel of the averaged colour c (or depth z) at index i of its block; gives its decoded form for
// the formats that keep it.
template <uint32_t kFmt>
inline __attribute__((always_inline)) uint32_t putTexel(uint32_t fmt, uint8_t* blk, int i, const int c[4],
                                                        uint32_t z) {
  if constexpr (kFmt != kAnyFormat) fmt = kFmt;
  const int lum = (66 * c[0] + 129 * c[1] + 25 * c[2] + 128) / 256 + 16;
  switch (fmt) {
    case GX_TF_I4: blk[i >> 1] |= static_cast<uint8_t>((clampByte(lum) >> 4) << ((i & 1) ? 0 : 4)); break;
    case GX_CTF_R4: blk[i >> 1] |= static_cast<uint8_t>((c[0] >> 4) << ((i & 1) ? 0 : 4)); break;
    case GX_TF_I8: blk[i] = clampByte(lum); break;
    case GX_CTF_R8: blk[i] = static_cast<uint8_t>(c[0]); break;
    case GX_CTF_G8: blk[i] = static_cast<uint8_t>(c[1]); break;
    case GX_CTF_B8: blk[i] = static_cast<uint8_t>(c[2]); break;
    case GX_CTF_A8: blk[i] = static_cast<uint8_t>(c[3]); break;
    case GX_TF_IA4: blk[i] = static_cast<uint8_t>((c[3] >> 4) << 4 | (clampByte(lum) >> 4)); break;
    case GX_CTF_RA4: blk[i] = static_cast<uint8_t>((c[3] >> 4) << 4 | (c[0] >> 4)); break;
    case GX_TF_Z8: blk[i] = static_cast<uint8_t>(z >> 16); break;
    case GX_TF_IA8: blk[2 * i] = static_cast<uint8_t>(c[3]); blk[2 * i + 1] = clampByte(lum); break;
    case GX_CTF_RA8: blk[2 * i] = static_cast<uint8_t>(c[3]); blk[2 * i + 1] = static_cast<uint8_t>(c[0]); break;
    case GX_CTF_RG8: blk[2 * i] = static_cast<uint8_t>(c[0]); blk[2 * i + 1] = static_cast<uint8_t>(c[1]); break;
    case GX_CTF_GB8: blk[2 * i] = static_cast<uint8_t>(c[1]); blk[2 * i + 1] = static_cast<uint8_t>(c[2]); break;
    case GX_TF_Z16: blk[2 * i] = static_cast<uint8_t>(z >> 16); blk[2 * i + 1] = static_cast<uint8_t>(z >> 8); break;
    case GX_TF_RGB565: {
      const uint16_t v = static_cast<uint16_t>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
      blk[2 * i] = static_cast<uint8_t>(v >> 8);
      blk[2 * i + 1] = static_cast<uint8_t>(v);
      return gxh::from565(v);
    }
    case GX_TF_RGB5A3: {
      uint16_t v;
      if (c[3] >= 224) v = static_cast<uint16_t>(0x8000 | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
      else v = static_cast<uint16_t>((c[3] >> 5) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
      blk[2 * i] = static_cast<uint8_t>(v >> 8);
      blk[2 * i + 1] = static_cast<uint8_t>(v);
      return gxh::from5A3(v);
    }
    case GX_TF_Z24X8:
      blk[2 * i] = 0;
      blk[2 * i + 1] = static_cast<uint8_t>(z >> 16);
      blk[32 + 2 * i] = static_cast<uint8_t>(z >> 8);
      blk[32 + 2 * i + 1] = static_cast<uint8_t>(z);
      break;
    default:  // RGBA8
      blk[2 * i] = static_cast<uint8_t>(c[3]);
      blk[2 * i + 1] = static_cast<uint8_t>(c[0]);
      blk[32 + 2 * i] = static_cast<uint8_t>(c[1]);
      blk[32 + 2 * i + 1] = static_cast<uint8_t>(c[2]);
      return gxh::rgba(c[0], c[1], c[2], c[3]);
  }
  return 0;
}

// One row of blocks: the rows are apart in the texture, so threads may take them in any order.
template <uint32_t kFmt>
void copyTexBlockRow(const TexCopy& t, int blockRow) {
  const uint32_t fmt = t.fmt;
  const bool depth = t.depth;
  // The fixed formats' blocks are 4 × 4 texels: the compiler turns their divisions into shifts.
  constexpr bool kFixed = kFmt != kAnyFormat;
  const int box = t.box, bw = kFixed ? 4 : t.bw, bh = kFixed ? 4 : t.bh, blocksX = t.blocksX;
  const int bytes = kFixed ? (kFmt == GX_TF_RGBA8 ? 64 : 32) : t.bytes;
  const size_t rowStart = static_cast<size_t>(blockRow) * blocksX * bytes, rowBytes = static_cast<size_t>(blocksX) * bytes;
  uint8_t* out = t.out;
  std::memset(out + rowStart, 0, rowBytes);
  const int yEnd = (blockRow + 1) * bh < t.h ? (blockRow + 1) * bh : t.h;
  for (int y = blockRow * bh; y < yEnd; ++y) {
    uint8_t* blockLine = out + static_cast<size_t>(y / bh) * blocksX * bytes;
    const int lineIndex = (y % bh) * bw;
    uint32_t* decoded = t.decoded ? t.decoded + static_cast<size_t>(y) * t.w : nullptr;
    if (box == 1 && t.inside) {
      // A plain copy of a line inside the buffer: the line's words in turn.
      const uint32_t* src = (depth ? gxh::efbDepth : gxh::efbColor) + static_cast<size_t>(t.sy + y) * gxh::kEfbWidth + t.sx;
      for (int x = 0; x < t.w; ++x) {
        int c[4];
        rgbaOf(src[x], c);
        const uint32_t texel = putTexel<kFmt>(fmt, blockLine + (x / bw) * bytes, lineIndex + x % bw, c, src[x]);
        if (decoded) decoded[x] = texel;
      }
      continue;
    }
    for (int x = 0; x < t.w; ++x) {
      int c[4] = {0, 0, 0, 0};
      uint32_t z = 0;
      for (int dy = 0; dy < box; ++dy)
        for (int dx = 0; dx < box; ++dx) {
          const uint32_t v = efbAt(t.sx + x * box + dx, t.sy + y * box + dy, depth);
          if (depth) {
            z += v;
          } else {
            int p[4];
            rgbaOf(v, p);
            for (int k = 0; k < 4; ++k) c[k] += p[k];
          }
        }
      for (int& v : c) v /= box * box;
      z /= static_cast<uint32_t>(box * box);
      const uint32_t texel = putTexel<kFmt>(fmt, blockLine + (x / bw) * bytes, lineIndex + x % bw, c, z);
      if (decoded) decoded[x] = texel;
    }
  }
  if (t.kept) std::memcpy(t.kept + rowStart, out + rowStart, rowBytes);
}

template <uint32_t kFmt>
void copyTexRows(int, void* context) {
  TexCopy& t = *static_cast<TexCopy*>(context);
  const int rows = (t.h + t.bh - 1) / t.bh;
  for (int r; (r = t.nextRow.fetch_add(1, std::memory_order_relaxed)) < rows;) copyTexBlockRow<kFmt>(t, r);
}

}  // namespace

void GXCopyTex(void* dest, GXBool clear) {
  GX_RECORD("GXCopyTex(%u)", clear);
  gxh::flushRaster();
  TexCopy t;
  t.fmt = g.texCopyFmt;
  t.depth = t.fmt == GX_TF_Z8 || t.fmt == GX_TF_Z16 || t.fmt == GX_TF_Z24X8;
  t.w = g.texCopyDst[0];
  t.h = g.texCopyDst[1];
  t.sx = g.texCopySrc[0];
  t.sy = g.texCopySrc[1];
  t.box = g.texCopyMip ? 2 : 1;  // a mip copy halves the source with a 2×2 box filter
  t.inside = t.sx >= 0 && t.sy >= 0 && t.sx + t.w * t.box <= gxh::kEfbWidth && t.sy + t.h * t.box <= gxh::kEfbHeight;
  t.bw = 4;
  t.bh = 4;
  t.bytes = 32;
  switch (t.fmt) {
    case GX_TF_I4: case GX_CTF_R4: t.bw = 8; t.bh = 8; break;
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_Z8: case GX_CTF_RA4: case GX_CTF_A8: case GX_CTF_R8: case GX_CTF_G8:
    case GX_CTF_B8:
      t.bw = 8; t.bh = 4; break;
    case GX_TF_RGBA8: case GX_TF_Z24X8: t.bytes = 64; break;
    default: break;
  }
  t.out = static_cast<uint8_t*>(dest);
  t.kept = nullptr;
  t.decoded = nullptr;
  if (t.out && t.w > 0 && t.h > 0) {
    t.blocksX = (t.w + t.bw - 1) / t.bw;
    const int rows = (t.h + t.bh - 1) / t.bh;
    const size_t size = static_cast<size_t>(t.blocksX) * rows * t.bytes;
    gxh::invalidateTexturesIn(t.out, size);
    std::vector<uint8_t> kept;
    std::shared_ptr<std::vector<uint32_t>> decoded;
    if (keepsDecoded(t.fmt)) {
      kept.resize(size);
      decoded = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(t.w) * t.h);
      t.kept = kept.data();
      t.decoded = decoded->data();
    }
    // A thread for every 32K source pixels: the rows of blocks are shared out like the raster's tiles.
    const int64_t pixels = int64_t{t.w} * t.h * t.box * t.box;
    const int threads = static_cast<int>(std::min<int64_t>({gxh::rasterThreads(), rows, 1 + (pixels >> 15)}));
    switch (t.fmt) {
      case GX_TF_RGBA8: gxh::runParallel(threads, copyTexRows<GX_TF_RGBA8>, &t); break;
      case GX_TF_RGB565: gxh::runParallel(threads, copyTexRows<GX_TF_RGB565>, &t); break;
      case GX_TF_RGB5A3: gxh::runParallel(threads, copyTexRows<GX_TF_RGB5A3>, &t); break;
      default: gxh::runParallel(threads, copyTexRows<kAnyFormat>, &t); break;
    }
    if (decoded) gxh::keepCopiedTexture(t.out, t.fmt, t.w, t.h, std::move(kept), std::move(decoded));
  }
  if (clear) gxh::clearRect(t.sx, t.sy, t.w * t.box, t.h * t.box, g.copyClearColor, g.copyClearZ);
}
