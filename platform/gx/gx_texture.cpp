// Texture objects, palettes and sampling. Texel data is in the console's
// tiled, big-endian layouts; a load decodes every level once into linear RGBA.
// Decoded textures are kept across loads and frames, but only while the bytes
// they came from are unchanged: a texture edited in place, or a new one at a
// freed one's address, is decoded again.
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <tuple>

#include "platform/gx/gx_host.h"
#include "platform/gx/gx_pixel.h"
#include "platform/gx/gx_texel.h"

using gxh::g;

namespace {

struct BlockShape {
  int w, h, bytes;  // block size in texels and bytes
};

// An unknown format returns false and leaves b unset, so a caller must give up before reading it.
// The formats are grouped by texel width: 4-bit ones pack 8 × 8 texels into 32 bytes, 8-bit ones 8
// × 4, 16-bit ones 4 × 4.
bool blockShape(uint32_t fmt, BlockShape& b) {
  switch (fmt) {
    case GX_TF_I4: case GX_TF_C4: case GX_TF_CMPR: case GX_CTF_R4: b = {8, 8, 32}; return true;
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: case GX_TF_Z8: case GX_CTF_RA4: case GX_CTF_A8: case GX_CTF_R8:
    case GX_CTF_G8: case GX_CTF_B8:
      b = {8, 4, 32}; return true;
    case GX_TF_IA8: case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_C14X2: case GX_TF_Z16: case GX_CTF_RA8:
    case GX_CTF_RG8: case GX_CTF_GB8:
      b = {4, 4, 32}; return true;
    case GX_TF_RGBA8: case GX_TF_Z24X8: b = {4, 4, 64}; return true;
    default: return false;
  }
}

// Partial blocks count as whole ones, because the data is stored in full blocks. A 5 × 5 RGB565
// level needs 2 × 2 blocks, 128 bytes, and a 1 × 1 level still takes 32.
uint32_t levelSize(int w, int h, const BlockShape& b) {
  return static_cast<uint32_t>((w + b.w - 1) / b.w) * static_cast<uint32_t>((h + b.h - 1) / b.h) * b.bytes;
}

using gxh::from565;
using gxh::from5A3;
using gxh::rgba;

// Assembled byte by byte, so the result depends on neither the host's byte order nor the pointer's
// alignment.
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t fromIA8(uint16_t v) {
  const int a = v >> 8, i = v & 255;
  return rgba(i, i, i, a);
}

// The index comes straight from texel data and may lie past the table, so such an index, like a
// missing table, gives transparent black instead of a read out of bounds.
uint32_t paletteEntry(const GXTlutObj& t, uint32_t index) {
  if (!t.data || index >= t.entries) return 0;
  const uint16_t v = be16(static_cast<const uint8_t*>(t.data) + index * 2);
  switch (t.format) {
    case GX_TL_RGB565: return from565(v);
    case GX_TL_RGB5A3: return from5A3(v);
    default: return fromIA8(v);
  }
}

// Decodes one 8-byte CMPR sub-block into 4×4 texels.
void decodeDxt(const uint8_t* p, uint32_t out[16]) {
  const uint16_t c0 = be16(p), c1 = be16(p + 2);
  uint32_t pal[4];
  pal[0] = from565(c0);
  pal[1] = from565(c1);
  auto ch = [](uint32_t v, int k) { return static_cast<int>((v >> (8 * k)) & 255); };
  // The order of the raw 16-bit words, not of the decoded colours, picks the mode. With c0 =
  // 0xF800 (red) and c1 = 0x001F (blue), c0 is greater, so entry 2 is (170, 0, 85) and entry 3 is
  // (85, 0, 170), both opaque.
  if (c0 > c1) {
    pal[2] = rgba((2 * ch(pal[0], 0) + ch(pal[1], 0)) / 3, (2 * ch(pal[0], 1) + ch(pal[1], 1)) / 3,
                  (2 * ch(pal[0], 2) + ch(pal[1], 2)) / 3, 255);
    pal[3] = rgba((ch(pal[0], 0) + 2 * ch(pal[1], 0)) / 3, (ch(pal[0], 1) + 2 * ch(pal[1], 1)) / 3,
                  (ch(pal[0], 2) + 2 * ch(pal[1], 2)) / 3, 255);
  } else {
    pal[2] = rgba((ch(pal[0], 0) + ch(pal[1], 0)) / 2, (ch(pal[0], 1) + ch(pal[1], 1)) / 2,
                  (ch(pal[0], 2) + ch(pal[1], 2)) / 2, 255);
    // In this mode entry 3 is the transparent texel: its alpha is zero as well as its colour.
    pal[3] = 0;
  }
  // One byte serves a row, with the leftmost texel in the top two bits: 0x1B picks entries 0, 1,
  // 2, 3 from left to right.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) out[y * 4 + x] = pal[(p[4 + y] >> (6 - 2 * x)) & 3];
}

// Decodes one level of w × h texels from src into dst (linear, w per row).
void decodeLevel(const uint8_t* src, int w, int h, uint32_t fmt, const GXTlutObj* tlut, uint32_t* dst) {
  BlockShape b;
  if (!blockShape(fmt, b)) return;
  const int bw = (w + b.w - 1) / b.w, bh = (h + b.h - 1) / b.h;
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      // Blocks follow each other row by row, and the edge blocks are stored whole, so the stride
      // is bw blocks and not w texels.
      const uint8_t* blk = src + (static_cast<size_t>(by) * bw + bx) * b.bytes;
      // Sized for the largest block, 8 × 8. The block is decoded whole here and cropped when it is
      // copied out.
      uint32_t texel[64];
      const int n = b.w * b.h;
      for (int i = 0; i < n; ++i) {
        switch (fmt) {
          case GX_TF_I4: case GX_CTF_R4: {
            // The high nibble is the left texel of a pair, hence the shift of 4 for even i.
            const int v = (blk[i >> 1] >> ((i & 1) ? 0 : 4)) & 15;
            // Multiplying by 17 spreads 0…15 evenly over 0…255, since 15 × 17 = 255.
            texel[i] = rgba(v * 17, v * 17, v * 17, v * 17);
            break;
          }
          // The palette formats dereference tlut unchecked; GXLoadTexObj passes a pointer for
          // exactly these three formats and null for the others.
          case GX_TF_C4: texel[i] = paletteEntry(*tlut, (blk[i >> 1] >> ((i & 1) ? 0 : 4)) & 15); break;
          case GX_TF_I8: case GX_TF_Z8: case GX_CTF_A8: case GX_CTF_R8: case GX_CTF_G8: case GX_CTF_B8:
            texel[i] = rgba(blk[i], blk[i], blk[i], blk[i]);
            break;
          case GX_TF_IA4: case GX_CTF_RA4: {
            const int a = blk[i] >> 4, v = blk[i] & 15;
            texel[i] = rgba(v * 17, v * 17, v * 17, a * 17);
            break;
          }
          case GX_TF_C8: texel[i] = paletteEntry(*tlut, blk[i]); break;
          case GX_TF_IA8: case GX_CTF_RA8: texel[i] = fromIA8(be16(blk + 2 * i)); break;
          case GX_TF_RGB565: texel[i] = from565(be16(blk + 2 * i)); break;
          case GX_TF_RGB5A3: texel[i] = from5A3(be16(blk + 2 * i)); break;
          case GX_TF_C14X2: texel[i] = paletteEntry(*tlut, be16(blk + 2 * i) & 0x3FFF); break;
          case GX_TF_Z16: case GX_CTF_RG8: case GX_CTF_GB8: {
            const int hi = blk[2 * i], lo = blk[2 * i + 1];
            texel[i] = rgba(hi, lo, 0, 255);
            break;
          }
          case GX_TF_RGBA8: case GX_TF_Z24X8:
            // The 64-byte block is split in two halves: alpha and red pairs in the first 32 bytes,
            // green and blue pairs in the second.
            texel[i] = rgba(blk[2 * i + 1], blk[32 + 2 * i], blk[32 + 2 * i + 1], blk[2 * i]);
            break;
          default: texel[i] = 0; break;
        }
      }
      // CMPR texels cannot be decoded one at a time, so the loop above only zeroed them. The four
      // 4 × 4 sub-blocks are placed left to right, then top to bottom: sub 2 lands at column 0,
      // row 4.
      if (fmt == GX_TF_CMPR) {
        for (int sub = 0; sub < 4; ++sub) {
          uint32_t q[16];
          decodeDxt(blk + sub * 8, q);
          const int ox = (sub & 1) * 4, oy = (sub >> 1) * 4;
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) texel[(oy + y) * 8 + ox + x] = q[y * 4 + x];
        }
      }
      for (int y = 0; y < b.h; ++y) {
        const int ty = by * b.h + y;
        // Texels beyond the level's height or width are block padding; writing them would spill
        // into the next row or past the level's part of dst.
        if (ty >= h) break;
        for (int x = 0; x < b.w; ++x) {
          const int tx = bx * b.w + x;
          if (tx < w) dst[static_cast<size_t>(ty) * w + tx] = texel[y * b.w + x];
        }
      }
    }
  }
}

// Decoded textures by where and how they were read; an entry serves a load only
// when the source and palette bytes are those it was decoded from.
using CacheKey = std::tuple<const void*, uint32_t, int, int, int, uint32_t, uint32_t>;
// The source and palette bytes are copies, because the originals may be edited in place and must
// still be comparable at the next load. The texels are shared, so a texture map holding them keeps
// them alive after the entry is dropped.
struct CacheEntry {
  CacheKey key;
  std::vector<uint8_t> source, palette;  // the bytes decoded
  std::shared_ptr<const std::vector<uint32_t>> texels;
  // Reads through texels, which must not be null. The size must stay the same while the entry is
  // listed, as dropEntry subtracts what the insertion added.
  size_t bytes() const { return source.size() + palette.size() + texels->size() * sizeof(uint32_t); }
};
std::list<CacheEntry> cacheOrder;  // most recently used first
// Holds one iterator for each entry in cacheOrder, so the two must change together. List iterators
// survive splicing and the removal of other entries, which lets them be stored here.
std::map<CacheKey, std::list<CacheEntry>::iterator> cacheIndex;
size_t cacheBytes = 0;
size_t cacheLimit = size_t{128} << 20;

// The list node goes last, since the byte count and the key are both read from it.
void dropEntry(std::list<CacheEntry>::iterator it) {
  cacheBytes -= it->bytes();
  cacheIndex.erase(it->key);
  cacheOrder.erase(it);
}

// Evicts from the least recently used end. An entry larger than the limit by itself is evicted
// too, even when it was just added.
void trimCache() {
  while (cacheBytes > cacheLimit && !cacheOrder.empty()) dropEntry(std::prev(cacheOrder.end()));
}

// Empty ranges compare equal without calling memcmp, which must not be given a null pointer even
// for zero bytes.
bool sameBytes(const std::vector<uint8_t>& kept, const void* p, size_t n) {
  return kept.size() == n && (n == 0 || std::memcmp(kept.data(), p, n) == 0);
}

}  // namespace

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
  // Clears what is not set below, among it minLod, lodBias, isCI and tlut. Only the image pointer
  // is stored, so the texel data has to outlive the object's use in loads.
  std::memset(obj, 0, sizeof *obj);
  obj->data = image;
  obj->width = width;
  obj->height = height;
  obj->format = static_cast<uint8_t>(format);
  obj->wrapS = static_cast<uint8_t>(wrapS);
  obj->wrapT = static_cast<uint8_t>(wrapT);
  obj->mipmap = mipmap;
  obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
  obj->magFilter = GX_LINEAR;
  // Level 10 is the last of a full 1024-texel chain; GXLoadTexObj stops earlier when a smaller
  // texture reaches 1 × 1.
  obj->maxLod = mipmap ? 10.0f : 0.0f;
  obj->edgeLod = 0;
  obj->anisotropy = GX_ANISO_1;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlut) {
  // Has to run before the palette fields are set, because it zeroes the whole object.
  GXInitTexObj(obj, image, width, height, static_cast<GXTexFmt>(format), wrapS, wrapT, mipmap);
  obj->isCI = 1;
  // A slot number out of range falls back to slot 0, so the index is valid when GXLoadTexObj uses
  // it.
  obj->tlut = static_cast<uint8_t>(tlut < GX_MAX_TLUT ? tlut : 0);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy aniso) {
  obj->minFilter = static_cast<uint8_t>(minFilter);
  obj->magFilter = static_cast<uint8_t>(magFilter);
  obj->minLod = minLod;
  obj->maxLod = maxLod;
  obj->lodBias = lodBias;
  obj->biasClamp = biasClamp;
  obj->edgeLod = edgeLod;
  obj->anisotropy = static_cast<uint8_t>(aniso);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
  obj->wrapS = static_cast<uint8_t>(wrapS);
  obj->wrapT = static_cast<uint8_t>(wrapT);
}
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* obj) { return static_cast<GXTexWrapMode>(obj->wrapS); }
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* obj) { return static_cast<GXTexWrapMode>(obj->wrapT); }

void GXInitTlutObj(GXTlutObj* obj, const void* table, GXTlutFmt format, uint16_t entries) {
  obj->data = table;
  obj->format = static_cast<uint8_t>(format);
  obj->entries = entries;
}

void GXLoadTlut(const GXTlutObj* obj, uint32_t tlut) {
  GX_RECORD("GXLoadTlut(%d, %u, %u)", obj->format, obj->entries, tlut);
  // Copies the descriptor but not the table it points to. Colours are read when a texture is
  // loaded, so the palette must be in its slot before GXLoadTexObj and its table must still exist
  // then.
  if (tlut < GX_MAX_TLUT) g.tlut[tlut] = *obj;
}

uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod) {
  BlockShape b;
  if (!blockShape(format, b)) return 0;
  uint32_t total = 0;
  int w = width, h = height;
  // Here maxLod is a number of levels, not the highest level. An 8 × 8 RGB565 chain of 4 gives 128
  // + 32 + 32 + 32 = 224 bytes, and larger counts add nothing after 1 × 1.
  const int levels = mipmap ? maxLod : 1;
  for (int l = 0; l < levels; ++l) {
    total += levelSize(w, h, b);
    if (w == 1 && h == 1) break;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return total;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id) {
  GX_RECORD("GXLoadTexObj(0x%x, %u, %u, %d, %d, %d, %d, %d, %g, %g, %g, %d)", obj->format, obj->width, obj->height,
            obj->wrapS, obj->wrapT, obj->mipmap, obj->minFilter, obj->magFilter, obj->minLod, obj->maxLod,
            obj->lodBias, id);
  if (id >= GX_MAX_TEXMAP) return;
  gxh::TexMap& m = g.texMap[id];
  // Reset before the checks, so a load refused below leaves the slot in its default state instead
  // of keeping the former texture.
  m = gxh::TexMap();
  BlockShape b;
  if (!obj->data || obj->width == 0 || obj->height == 0 || !blockShape(obj->format, b)) return;
  const bool ci = obj->format == GX_TF_C4 || obj->format == GX_TF_C8 || obj->format == GX_TF_C14X2;
  const GXTlutObj* tlut = ci ? &g.tlut[obj->tlut] : nullptr;
  if (ci && !tlut->data) return;
  int levels = 1;
  if (obj->mipmap) {
    // The highest level becomes a count, then the chain cuts it short. A 64 × 16 texture with
    // maxLod 10 wants 11 levels but reaches 1 × 1 at the seventh.
    const int wanted = static_cast<int>(std::floor(obj->maxLod)) + 1;
    int w = obj->width, h = obj->height;
    while (levels < wanted && levels < 11 && (w > 1 || h > 1)) {
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
      ++levels;
    }
  }
  m.levels = levels;
  uint32_t texels = 0;
  {
    int w = obj->width, h = obj->height;
    for (int l = 0; l < levels; ++l) {
      m.width[l] = w;
      m.height[l] = h;
      // Offsets count texels, not bytes, into the one array that holds all levels back to back.
      m.offset[l] = texels;
      // Zero means no mask: 64 gives 63, 48 gives 0. A size of 1 also gives 0 and takes the slower
      // path in wrapFast, with the same result.
      m.wmask[l] = (w & (w - 1)) == 0 ? w - 1 : 0;
      m.hmask[l] = (h & (h - 1)) == 0 ? h - 1 : 0;
      texels += static_cast<uint32_t>(w) * h;
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
  }
  size_t sourceBytes = 0;
  for (int l = 0; l < levels; ++l) sourceBytes += levelSize(m.width[l], m.height[l], b);
  const size_t paletteBytes = tlut ? size_t{tlut->entries} * 2 : 0;
  // The palette's address is left out, as its bytes are compared below: an equal palette elsewhere
  // in memory still hits.
  const CacheKey key{obj->data, obj->format, obj->width, obj->height, levels, tlut ? tlut->format : 0u,
                     tlut ? tlut->entries : 0u};
  auto found = cacheIndex.find(key);
  if (found != cacheIndex.end() && sameBytes(found->second->source, obj->data, sourceBytes) &&
      (!tlut || sameBytes(found->second->palette, tlut->data, paletteBytes))) {
    // Moves the node to the front without copying it, so the iterator in cacheIndex remains valid.
    cacheOrder.splice(cacheOrder.begin(), cacheOrder, found->second);
    m.texels = found->second->texels;
  } else {
    // Same key but changed bytes: the stale entry must go first, or its list node and its share of
    // cacheBytes would be left behind when the index is overwritten.
    if (found != cacheIndex.end()) dropEntry(found->second);
    auto data = std::make_shared<std::vector<uint32_t>>(texels);
    const uint8_t* src = static_cast<const uint8_t*>(obj->data);
    for (int l = 0; l < levels; ++l) {
      decodeLevel(src, m.width[l], m.height[l], obj->format, tlut, data->data() + m.offset[l]);
      src += levelSize(m.width[l], m.height[l], b);
    }
    // The map takes its share before trimCache runs, so the texels survive even if the new entry
    // is evicted at once.
    m.texels = data;
    const uint8_t* source = static_cast<const uint8_t*>(obj->data);
    const uint8_t* palette = tlut ? static_cast<const uint8_t*>(tlut->data) : nullptr;
    cacheOrder.push_front(CacheEntry{key, std::vector<uint8_t>(source, source + sourceBytes),
                                     palette ? std::vector<uint8_t>(palette, palette + paletteBytes)
                                             : std::vector<uint8_t>(),
                                     data});
    cacheIndex[key] = cacheOrder.begin();
    cacheBytes += cacheOrder.front().bytes();
    trimCache();
  }
  m.wrapS = obj->wrapS;
  m.wrapT = obj->wrapT;
  m.minFilter = obj->minFilter;
  m.magFilter = obj->magFilter;
  m.minLod = obj->minLod;
  // Keeps the sampler's level of detail within the decoded levels: with 7 levels it stops at 6.
  m.maxLod = std::fmin(obj->maxLod, static_cast<float>(levels - 1));
  m.lodBias = obj->lodBias;
  m.valid = true;
  gxh::invalidateRasterCache();
}

void gxh::invalidateTexturesIn(const void* data, size_t bytes) {
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  for (auto it = cacheOrder.begin(); it != cacheOrder.end();) {
    // Taken before the drop, which invalidates it. The ranges are half-open, so a write starting
    // exactly where a texture ends leaves that entry alone. Palette ranges are not tested; the
    // comparison at load catches changes there.
    const auto next = std::next(it);
    const uint8_t* source = static_cast<const uint8_t*>(std::get<0>(it->key));
    if (source < begin + bytes && begin < source + it->source.size()) dropEntry(it);
    it = next;
  }
}

void gxh::keepCopiedTexture(const void* data, uint32_t format, int width, int height, std::vector<uint8_t> source,
                             std::shared_ptr<const std::vector<uint32_t>> texels) {
  // Must equal the key GXLoadTexObj builds for a single level without a palette, or the copy is
  // never found. A later load also compares source with memory at data, so it has to hold exactly
  // the level's bytes, padding blocks included.
  const CacheKey key{data, format, width, height, 1, 0u, 0u};
  if (auto found = cacheIndex.find(key); found != cacheIndex.end()) dropEntry(found->second);
  cacheOrder.push_front(CacheEntry{key, std::move(source), {}, std::move(texels)});
  cacheIndex[key] = cacheOrder.begin();
  cacheBytes += cacheOrder.front().bytes();
  trimCache();
}

// The console's texture cache is dropped so that the processor's writes are read; here every load
// compares the bytes it decoded, so what is decoded stays.
void GXInvalidateTexAll() { GX_RECORD("GXInvalidateTexAll()"); }

size_t hostGxTextureCacheBytes() { return cacheBytes; }

void hostGxSetTextureCacheLimit(size_t bytes) {
  cacheLimit = bytes;
  // Applies the new limit at once. A limit of 0 empties the cache, while loaded maps keep their
  // own share of the texels.
  trimCache();
}

namespace gxh {

namespace {
inline int wrapCoord(int i, int n, uint8_t mode) {
  switch (mode) {
    // The remainder takes the sign of i, so negative results are lifted by n: -1 in 48 texels
    // becomes 47.
    case GX_REPEAT: { const int r = i % n; return r < 0 ? r + n : r; }
    // The period is 2n, and its second half runs backwards. For n = 4, coordinate 4 gives 3, 5
    // gives 2, and -1 becomes 7 and then 0.
    case GX_MIRROR: {
      int r = i % (2 * n);
      if (r < 0) r += 2 * n;
      return r < n ? r : 2 * n - 1 - r;
    }
    default: return i < 0 ? 0 : (i >= n ? n - 1 : i);
  }
}

// The cast truncates towards zero, so a negative fraction needs one less: -0.25 casts to 0 and is
// corrected to -1. The value has to fit an int.
inline int fastFloor(float v) {
  const int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i) ? 1 : 0);
}

// Wraps with a mask where the size is a power of two and the mode repeats.
inline int wrapFast(int i, int n, int mask, uint8_t mode) {
  // The mask also handles negative coordinates, thanks to two's complement: -1 & 63 is 63.
  if (mode == GX_REPEAT && mask) return i & mask;
  if (mode == GX_CLAMP) return i < 0 ? 0 : (i >= n ? n - 1 : i);
  return wrapCoord(i, n, mode);
}

inline void unpack(uint32_t v, int out[4]) {
  out[0] = v & 255;
  out[1] = (v >> 8) & 255;
  out[2] = (v >> 16) & 255;
  out[3] = v >> 24;
}

void sampleLevel(const TexMap& m, int level, float s, float t, bool linear, int out[4]) {
  const int w = m.width[level], h = m.height[level];
  const uint32_t* tex = m.texels->data() + m.offset[level];
  const int wm = m.wmask[level], hm = m.hmask[level];
  if (!linear) {
    const int x = wrapFast(fastFloor(s * w), w, wm, m.wrapS);
    const int y = wrapFast(fastFloor(t * h), h, hm, m.wrapT);
    unpack(tex[static_cast<size_t>(y) * w + x], out);
    return;
  }
  // Texel centres lie at half coordinates, so the shift makes the whole part name the left or
  // upper neighbour. With w = 4 and s = 0.5, u is 1.5: texels 1 and 2, each at weight 128 of 256.
  const float u = s * w - 0.5f, v = t * h - 0.5f;
  const int iu = fastFloor(u), iv = fastFloor(v);
  const int au = static_cast<int>((u - static_cast<float>(iu)) * 256.0f);
  const int av = static_cast<int>((v - static_cast<float>(iv)) * 256.0f);
  // Each neighbour is wrapped by itself, so a repeating texture blends its last column with its
  // first.
  const int x0 = wrapFast(iu, w, wm, m.wrapS), x1 = wrapFast(iu + 1, w, wm, m.wrapS);
  const int y0 = wrapFast(iv, h, hm, m.wrapT), y1 = wrapFast(iv + 1, h, hm, m.wrapT);
  int c00[4], c10[4], c01[4], c11[4];
  unpack(tex[static_cast<size_t>(y0) * w + x0], c00);
  unpack(tex[static_cast<size_t>(y0) * w + x1], c10);
  unpack(tex[static_cast<size_t>(y1) * w + x0], c01);
  unpack(tex[static_cast<size_t>(y1) * w + x1], c11);
  for (int k = 0; k < 4; ++k) {
    const int top = c00[k] * (256 - au) + c10[k] * au;
    const int bot = c01[k] * (256 - au) + c11[k] * au;
    // The four weights add up to 65536, so adding 32768 rounds to nearest and the result cannot
    // exceed 255.
    out[k] = (top * (256 - av) + bot * av + 32768) >> 16;
  }
}
}  // namespace

void sampleTexture(const TexMap& m, float s, float t, const float* d, int out[4]) {
  if (!std::isfinite(s) || !std::isfinite(t)) s = t = 0;
  // Keep coordinates in a range where the texel arithmetic stays exact.
  if (std::fabs(s) > 32768.0f) s = std::fmod(s, 32768.0f);
  if (std::fabs(t) > 32768.0f) t = std::fmod(t, 32768.0f);
  float lod = 0;
  const bool mip = m.levels > 1;
  // The derivatives in d are read only in this branch; otherwise lod stays 0 and magFilter is
  // used.
  if (m.needsLod()) {
    const float w = static_cast<float>(m.width[0]), h = static_cast<float>(m.height[0]);
    const float x2 = d[0] * w * d[0] * w + d[1] * h * d[1] * h;
    const float y2 = d[2] * w * d[2] * w + d[3] * h * d[3] * h;
    const float rho2 = std::fmax(x2, y2);
    // Half the logarithm of the square saves a root: a footprint of 4 texels has rho2 = 16 and lod
    // 2. A zero footprint has no logarithm, so it gets a strongly magnifying value.
    lod = rho2 > 0 ? 0.5f * std::log2(rho2) : -16.0f;
    lod += m.lodBias;
  }
  // Decided on the biased lod before clamping, so minLod and maxLod affect the level chosen but
  // not which filter applies.
  const bool magnify = lod <= 0;
  const uint8_t filter = magnify ? m.magFilter : m.minFilter;
  const float clamped = std::fmin(std::fmax(lod, m.minLod), m.maxLod);
  switch (filter) {
    case GX_NEAR: sampleLevel(m, 0, s, t, false, out); return;
    case GX_LINEAR: sampleLevel(m, 0, s, t, true, out); return;
    case GX_NEAR_MIP_NEAR:
    case GX_LIN_MIP_NEAR: {
      // Rounds to the nearest level: 1.5 selects level 2.
      const int level = mip ? static_cast<int>(clamped + 0.5f) : 0;
      sampleLevel(m, level, s, t, filter == GX_LIN_MIP_NEAR, out);
      return;
    }
    default: {
      const bool linear = filter == GX_LIN_MIP_LIN;
      if (!mip) { sampleLevel(m, 0, s, t, linear, out); return; }
      const int l0 = static_cast<int>(std::floor(clamped));
      // The last level has no successor and is blended with itself.
      const int l1 = l0 + 1 < m.levels ? l0 + 1 : l0;
      // The fraction becomes a weight out of 256: a clamped lod of 1.25 gives f = 64, three
      // quarters of level 1 and one quarter of level 2.
      const int f = static_cast<int>((clamped - static_cast<float>(l0)) * 256.0f);
      int a[4], b[4];
      sampleLevel(m, l0, s, t, linear, a);
      sampleLevel(m, l1, s, t, linear, b);
      for (int k = 0; k < 4; ++k) out[k] = (a[k] * (256 - f) + b[k] * f + 128) >> 8;
      return;
    }
  }
}

}  // namespace gxh
