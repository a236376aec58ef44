/*
 * Turns stored big-endian texture records into single heap blocks and binds them to the GX texture
 * stages. Loading checks the record against its entry, copies pixels, palette and durations, and
 * releases the entry. Binding goes through bSetTexture, which compares the request with
 * bRenderState, programs the stage, runs the callbacks and calls bUploadTexture when the hardware
 * copy is out of date. Frame changes and unlocks set uploadNeeded, which the next bind consumes,
 * while lastUsedFrame tells lock and release when to wait for the graphics processor. The texture
 * generation functions share the same per-stage state, so bTextureInit has to set it up before
 * textures are bound.
 */
#include "display/texture.h"

#include <cstring>

#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture_handle.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"

namespace {

// Stands for "something" where a forced unbind must count as a change.
_TBTexture* const kForcedMarker = reinterpret_cast<_TBTexture*>(static_cast<uintptr_t>(1));

// Offsets of the stored record.
using namespace texr;
constexpr int kMaxTextureSize = 1024;  // the graphics processor's largest texture side

// The stage computes (d + a*(1-c) + b*c) * scale, clamped. Passing only d therefore hands one
// input through, while b and c with zeros elsewhere multiply two inputs.
void setStageColour(GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevScale scale) {
  GXSetTevColorIn(GX_TEVSTAGE0, a, b, c, d);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}
void setStageAlpha(GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d, GXTevScale scale) {
  GXSetTevAlphaIn(GX_TEVSTAGE0, a, b, c, d);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}

// One past the highest stage with a generator, at least 1: the count the graphics processor is given.
uint8_t texGenCount() {
  // The count comes from the highest set bit, not from the number of set bits, because the
  // hardware takes generators from 0 upward. Stages 0 and 2 give mask 101, 29 leading zeros and a
  // count of 3. Zero is handled apart because __builtin_clz is undefined for it.
  const uint32_t stages = bRenderState.texGenStages;
  return static_cast<uint8_t>(stages ? 32 - __builtin_clz(stages) : 1);
}

void recountTexGens() { GXSetNumTexGens(texGenCount()); }

// The translation rows (1 0 0 u / 0 1 0 v / 0 0 1 0), each written whole: the load copies them a row at a time,
// and a row put together from narrower stores cannot be forwarded to it (the load waits for the stores to land).
void scrollRows(Mtx rows, float u, float v) {
  typedef float Row __attribute__((vector_size(16)));
  const Row r0 = {1.0f, 0.0f, 0.0f, u};
  const Row r1 = {0.0f, 1.0f, 0.0f, v};
  const Row r2 = {0.0f, 0.0f, 1.0f, 0.0f};
  std::memcpy(rows[0], &r0, sizeof r0);
  std::memcpy(rows[1], &r1, sizeof r1);
  std::memcpy(rows[2], &r2, sizeof r2);
}

// Callers pass bit 1 of the stage's wrap setting for the S direction and bit 2 for T; a clear bit
// means clamping.
GXTexWrapMode wrapOf(uint32_t bits, uint32_t bit) { return (bits & bit) ? GX_REPEAT : GX_CLAMP; }

// The upload facts of a format: hardware format, palette and bits per pixel; false when it cannot be uploaded.
struct UploadFormat {
  uint32_t hardware;  // GXTexFmt or GXCITexFmt
  int bitsPerPixel;
  // Zero marks a format without a palette; paletteFormat is then only a filler that nobody reads.
  int paletteEntries;
  GXTlutFmt paletteFormat;
};

// Leaves f untouched when it returns false, so a caller that goes on regardless has to start from
// a zeroed one, as StoredTexture::read does.
bool uploadFormat(int32_t format, UploadFormat& f) {
  switch (format) {
    case BTEXFMT_RGBA8: f = {GX_TF_RGBA8, 32, 0, GX_TL_RGB565}; return true;
    case BTEXFMT_RGB5A3: f = {GX_TF_RGB5A3, 16, 0, GX_TL_RGB565}; return true;
    case BTEXFMT_C8_RGB565: f = {GX_TF_C8, 8, 256, GX_TL_RGB565}; return true;
    case BTEXFMT_C8_RGB5A3: f = {GX_TF_C8, 8, 256, GX_TL_RGB5A3}; return true;
    case BTEXFMT_C4_RGB565: f = {GX_TF_C4, 4, 16, GX_TL_RGB565}; return true;
    case BTEXFMT_C4_RGB5A3: f = {GX_TF_C4, 4, 16, GX_TL_RGB5A3}; return true;
    case BTEXFMT_CMPR: f = {GX_TF_CMPR, 4, 0, GX_TL_RGB565}; return true;
    case BTEXFMT_I4: f = {GX_TF_I4, 4, 0, GX_TL_RGB565}; return true;
    case BTEXFMT_RGB565: f = {GX_TF_RGB565, 16, 0, GX_TL_RGB565}; return true;
    case BTEXFMT_I8: case BTEXFMT_I8_ALPHA: f = {GX_TF_I8, 8, 0, GX_TL_RGB565}; return true;
    default: return false;
  }
}

// Bytes of the tiled levels the graphics processor reads for an uploadable format.
uint64_t tiledBytes(uint32_t hardware, int width, int height, int levels) {
  // Texture memory is read in whole tiles, so partial tiles at the edges count in full. A 10 x 10
  // CMPR level takes 2 x 2 tiles of 32 bytes, 128 bytes, although its pixels alone would need only
  // 50.
  int bw = 4, bh = 4, bytes = 32;
  switch (hardware) {
    case GX_TF_I4: case GX_TF_C4: case GX_TF_CMPR: bw = 8; bh = 8; break;
    case GX_TF_I8: case GX_TF_C8: bw = 8; bh = 4; break;
    case GX_TF_RGBA8: bytes = 64; break;
    default: break;
  }
  uint64_t total = 0;
  for (int l = 0; l < levels; ++l) {
    total += static_cast<uint64_t>((width + bw - 1) / bw) * ((height + bh - 1) / bh) * bytes;
    // The 1 x 1 level is the last one there is; a larger level count adds nothing more.
    if (width == 1 && height == 1) break;
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return total;
}

// Bytes of one frame: pixels per frame times the format's bits per pixel.
uint64_t frameBytesOf(int32_t format, int32_t pixelsPerFrame) {
  // An unknown format or a negative pixel count gives 0. The product is taken in 64 bits so that a
  // large stored pixel count cannot overflow before the division.
  int bits = 0;
  if (!bdGetTextureFormatInfo(static_cast<EBTextureFormat>(format), &bits, nullptr) || pixelsPerFrame < 0) return 0;
  return static_cast<uint64_t>(pixelsPerFrame) * bits / 8;
}

// Returns false in every case, so that a failed check can log its reason and leave read in one
// statement.
bool refuse(unsigned int crc, const char* why) {
  bkPrintf("bLoadTextureByCRC: ERROR - texture 0x%08X %s\n", crc, why);
  return false;
}

// The stored record's fields, checked against the entry.
struct StoredTexture {
  int32_t width, height, format, totalDuration, pixelsPerFrame;
  uint8_t mipCount, frameCount;
  uint32_t paletteOffset, pixelOffset, durationOffset;
  float scrollU, scrollV;
  uint64_t frameBytes;
  uint32_t paletteBytes;

  // Reads the fields first and judges them afterwards, from cheap range checks to those that
  // combine several fields. Later code relies on the result: bDecodeTexture copies from these
  // offsets without checking them again. A record that fails any test yields no texture at all.
  bool read(const BEReader& in, unsigned int crc) {
    if (in.size() < kStoredHeaderSize) return refuse(crc, "is shorter than its header");
    BEReader r = in;
    auto s32 = [&r](size_t at) { r.seek(at); return r.s32(); };
    auto u32 = [&r](size_t at) { r.seek(at); return r.u32(); };
    width = s32(kWidth);
    height = s32(kHeight);
    format = s32(kFormat);
    r.seek(kMipCount);
    mipCount = r.u8();
    r.seek(kFrameCount);
    frameCount = r.u8();
    totalDuration = s32(kTotalDuration);
    pixelsPerFrame = s32(kPixelsPerFrame);
    paletteOffset = u32(kPaletteOffset);
    pixelOffset = u32(kPixelOffset);
    durationOffset = u32(kDurationOffset);
    r.seek(kScrollU);
    scrollU = r.f32();
    r.seek(kScrollV);
    scrollV = r.f32();
    if (!r.ok()) return refuse(crc, "is shorter than its header");

    // The limit also keeps the tile arithmetic small and lets bUploadTexture narrow both sides to
    // 16 bits without loss.
    if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize)
      return refuse(crc, "has a size the graphics processor cannot take");
    int bits = 0;
    if (format < 0 || format >= BTEXFMT_COUNT || !bdGetTextureFormatInfo(static_cast<EBTextureFormat>(format), &bits,
                                                                         nullptr))
      return refuse(crc, "has an unknown format");
    if (frameCount < 1) return refuse(crc, "has no frames");
    int levels = 1;
    // Counts the halvings down to 1 x 1, with the shorter side staying at 1. A 64 x 16 texture has
    // 7 levels: 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1. A stored count of 0 passes and is
    // treated as a single level.
    for (int w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) ++levels;
    if (mipCount > levels) return refuse(crc, "has more mip levels than its size allows");
    if (pixelsPerFrame < 1) return refuse(crc, "has no pixels");
    // The stored pixel count sets the distance between frames, so it has to cover the tiles of the
    // whole mip chain; otherwise the graphics processor would read past the frame. Formats that
    // uploadFormat does not know skip this comparison, since their tile layout is not known here.
    frameBytes = frameBytesOf(format, pixelsPerFrame);
    UploadFormat up{};
    if (uploadFormat(format, up) && frameBytes < tiledBytes(up.hardware, width, height, mipCount > 1 ? mipCount : 1))
      return refuse(crc, "has frames smaller than its size, format and mip levels need");
    // An offset inside the header is refused too, because the pixels would then overlap the
    // record's own fields.
    if (pixelOffset < kStoredHeaderSize || !in.fitsArray(pixelOffset, frameCount, frameBytes))
      return refuse(crc, "has pixels outside its data");
    // An offset of 0 means no palette. That is an error only for formats uploaded with one; for
    // others paletteBytes drops to 0, so that bDecodeTexture reserves and copies nothing.
    paletteBytes = static_cast<uint32_t>(bdGetPaletteSize(static_cast<EBTextureFormat>(format)));
    if (paletteBytes && up.paletteEntries && paletteOffset == 0) return refuse(crc, "has no palette");
    if (paletteOffset == 0) paletteBytes = 0;
    if (paletteOffset && (paletteOffset < kStoredHeaderSize || paletteBytes == 0 ||
                          !in.fits(paletteOffset, paletteBytes)))
      return refuse(crc, "has a palette outside its data");
    // The duration table is optional, with offset 0 for none; when present it needs one 4-byte
    // value per frame.
    if (durationOffset && (durationOffset < kStoredHeaderSize || !in.fitsArray(durationOffset, frameCount, 4)))
      return refuse(crc, "has frame durations outside its data");
    return true;
  }
};

// Round up to the 32-byte alignment texture data wants.
constexpr uint64_t align32(uint64_t n) { return (n + 31) & ~uint64_t(31); }

// Goes through bSetTexture with a null texture, keeping the stage's channel, so that the hardware
// order and the recorded state change together.
void unbindEverywhere(_TBTexture* texture) {
  for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s)
    if (bRenderState.stageEnable[s] && bRenderState.stageTexture[s] == texture)
      bSetTexture(s, nullptr, static_cast<GXChannelID>(bRenderState.stageChannel[s]), 0);
}

// The order matters: drawing that may still read the pixels has to finish, and the stages have to
// let go of the pointer, before the block is freed. The wait is skipped when the texture was not
// bound in the current frame.
void releaseTexture(_TBTexture* texture, bool free) {
  if (!texture) return;
  bReleaseTextureHandle(texture);
  if (texture->lastUsedFrame == bFlipCount) GXDrawDone();
  unbindEverywhere(texture);
  if (free) bkHeapFree(texture);
}

}  // namespace

// The entry's bytes can be released straight after decoding, whether it worked or not, because a
// decoded texture holds its own copies. Null comes back for a null package, an entry that cannot
// be loaded or a record that is refused.
_TBTexture* bLoadTextureByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) {
    bkPrintf("failed\n");
    return nullptr;
  }
  _TBTexture* t = bDecodeTexture(data, size, package->id, crc);
  bkReleaseEntry(package, data);
  return t;
}

// Decodes a record already in memory; data stays the caller's. A negative size counts as 0 and is
// then refused as shorter than the header.
_TBTexture* bDecodeTexture(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc) {
  if (!data) return nullptr;
  const BEReader in(data, static_cast<size_t>(size > 0 ? size : 0));
  StoredTexture st{};
  if (!st.read(in, crc)) return nullptr;
  // One block: the record, the pixels, the palette, the durations.
  const uint64_t pixelsAt = align32(sizeof(_TBTexture));
  const uint64_t pixelBytes = st.frameBytes * st.frameCount;
  // Each part starts on a 32-byte boundary relative to the block. If the pixels began at 256 and
  // took 100 bytes, they would end at 356 and the palette would start at 384.
  const uint64_t paletteAt = align32(pixelsAt + pixelBytes);
  const uint64_t durationsAt = align32(paletteAt + st.paletteBytes);
  const uint64_t total = durationsAt + (st.durationOffset ? uint64_t(st.frameCount) * 4 : 0);
  // One allocation holds everything, so freeing the texture pointer also frees pixels, palette and
  // durations; these must not be freed on their own. Totals beyond 31 bits are reported as out of
  // memory.
  auto* block = total <= 0x7FFFFFFFu ? static_cast<uint8_t*>(bkMalloc(total, BHEAPTAG_MALLOC_DISPLAY)) : nullptr;
  if (!block) {
    bkPrintf("bLoadTextureByCRC: ERROR - out of memory for texture 0x%08X\n", crc);
    return nullptr;
  }
  auto* t = reinterpret_cast<_TBTexture*>(block);
  // Clearing the record leaves palette, frameDurations and both callbacks null, which the rest of
  // the code reads as absent.
  std::memset(t, 0, sizeof *t);
  t->info.package = packageWord;
  t->width = st.width;
  t->height = st.height;
  t->format = st.format;
  t->mipCount = st.mipCount;
  t->frameCount = st.frameCount;
  t->blendMode = 0xFF;
  t->totalDuration = st.totalDuration;
  t->currentFrame = 0;
  t->pixelsPerFrame = st.pixelsPerFrame;
  // One frame back, so that a texture that was never bound does not make a lock or a release in
  // this frame wait for the graphics processor.
  t->lastUsedFrame = bFlipCount - 1;
  t->scrollU = st.scrollU;
  t->scrollV = st.scrollV;
  t->pixels = block + pixelsAt;
  // Pixels and palette stay in their stored big-endian form, which is what the graphics processor
  // and the palette functions read. Only the durations below are converted, because the processor
  // adds them up itself.
  std::memcpy(t->pixels, data + st.pixelOffset, pixelBytes);
  if (st.paletteBytes) {
    t->palette = block + paletteAt;
    std::memcpy(t->palette, data + st.paletteOffset, st.paletteBytes);
  }
  if (st.durationOffset) {
    t->frameDurations = reinterpret_cast<int32_t*>(block + durationsAt);
    for (int i = 0; i < st.frameCount; ++i)
      t->frameDurations[i] = static_cast<int32_t>(beGet32(data + st.durationOffset + 4 * static_cast<size_t>(i)));
  }
  return t;
}

// A texture whose package word carries BPACKAGE_IMAGE is unbound and loses its handle, but its
// memory is not freed here.
void bDeleteTexture(_TBTexture* texture) {
  if (!texture) return;
  releaseTexture(texture, (texture->info.package & BPACKAGE_IMAGE) == 0);
}

_TBResourceInfo* bLoadTextureResource(_TBPackageIndex* package, unsigned int crc) {
  _TBTexture* t = bLoadTextureByCRC(package, crc);
  return t ? &t->info : nullptr;
}

// The cast back to a texture relies on info standing at the start of _TBTexture. Unlike
// bDeleteTexture, this frees the block whatever the package word says.
void bDeleteTextureResource(_TBResourceInfo* resource) {
  releaseTexture(reinterpret_cast<_TBTexture*>(resource), true);
}

// Puts the hardware and bRenderState into the same starting state: nothing bound, and stage 0
// passing the vertex colour through. bSetTexture skips calls it believes redundant, so the two
// must agree from the outset. Stage enable and wrap settings are not touched here.
int bTextureInit() {
  bResetTextureHandles();
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  setStageColour(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CS_SCALE_1);
  setStageAlpha(GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CS_SCALE_1);
  for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) {
    bRenderState.stageTexture[s] = nullptr;
    bRenderState.stageFilter[s] = 0;
    bRenderState.stageChannel[s] = GX_COLOR_NULL;
    bRenderState.stageTexGenType[s] = 0;
    bRenderState.stageTexMatrix[s] = 0;
    // Each stage starts on the coordinate with its own number, the same pairing
    // bDisableTextureGeneration returns to.
    bRenderState.stageTexCoord[s] = static_cast<uint32_t>(s);
    bRenderState.stageAlphaModulation[s] = 1;
  }
  bRenderState.texGenStages = 0;
  GXSetTevColor(GX_TEVREG1, GXColor{255, 255, 255, 255});
  for (int s = 0; s < 16; ++s) {
    GXSetTevKColorSel(static_cast<GXTevStageID>(s), GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(static_cast<GXTevStageID>(s), GX_TEV_KASEL_1);
  }
  GXSetTevKColor(GX_KCOLOR1, GXColor{255, 255, 255, 255});
  GXSetNumTexGens(1);
  GXSetNumTevStages(1);
  return 1;
}

// Binds on the main colour channel and takes a short path when the texture is already there. The
// bind callback still runs on that path, but its result is ignored and no replace callback is
// called. A disabled stage returns 0 and keeps its binding.
int bdSetTexture(int stage, _TBTexture* texture) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES || !bRenderState.stageEnable[stage]) return 0;
  // Bound already and unchanged since: nothing to load (an unlocked edit must load again).
  if (texture && bRenderState.stageTexture[stage] == texture && !texture->uploadNeeded) {
    if (texture->bindCallback) texture->bindCallback(texture, stage, texture->bindData);
    return 1;
  }
  return bSetTexture(stage, texture, bdMainColourChannel(), 0);
}

int bForceSetTexture(int stage, _TBTexture* texture, GXChannelID channel) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES || !bRenderState.stageEnable[stage]) return 0;
  return bSetTexture(stage, texture, channel, 1);
}

// Binds a texture, or unbinds with null, and returns 1 for any valid stage. It does not look at
// stageEnable; bdSetTexture and bForceSetTexture do that before calling.
int bSetTexture(int stage, _TBTexture* texture, GXChannelID channel, int force) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES) return 0;
  _TBRenderState& rs = bRenderState;
  _TBTexture* previous = rs.stageTexture[stage];
  // The change tests below use compared, while callbacks get the real previous. Forcing a texture
  // makes compared null, so the stage looks empty and is fully programmed again. Forcing null
  // makes it non-null, so stage 0 is set back even if nothing was bound; kForcedMarker is only
  // tested and not dereferenced.
  _TBTexture* compared = previous;
  if (force) compared = texture ? nullptr : (previous ? previous : kForcedMarker);
  const GXTevStageID tev = static_cast<GXTevStageID>(stage);

  if (!texture) {
    // A set flag means that an earlier texture loaded a scroll matrix here; generation has to be
    // undone, or the next user of the stage would inherit the offset.
    if (rs.stageTexMatrix[stage]) {
      bDisableTextureGeneration(stage);
      rs.stageTexMatrix[stage] = 0;
    }
    GXSetTevOrder(tev, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, channel);
    if (stage == 0 && compared && rs.stageAlphaModulation[0]) {
      setStageColour(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CS_SCALE_1);
      if (previous && previous->replaceCallback) previous->replaceCallback(previous, 0, previous->replaceData);
      setStageAlpha(GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CS_SCALE_2);
    }
    rs.stageTexture[stage] = nullptr;
    rs.stageChannel[stage] = channel;
    return 1;
  }

  const bool scrolls = texture->scrollU != 0 || texture->scrollV != 0;
  const GXTexCoordID coord = static_cast<GXTexCoordID>(rs.stageTexCoord[stage]);
  // Without a leftover scroll matrix, the stage order is rewritten only for a first texture or a
  // changed channel, which spares a hardware call on plain texture swaps.
  if (!rs.stageTexMatrix[stage] || scrolls) {
    if (!compared || channel != rs.stageChannel[stage]) GXSetTevOrder(tev, coord, static_cast<uint32_t>(stage), channel);
  } else {
    // This resets the stage's coordinate and channel, so the coordinate is read again below
    // instead of using coord, and the order is written once more with the requested channel.
    bDisableTextureGeneration(stage);
    GXSetTevOrder(tev, static_cast<GXTexCoordID>(rs.stageTexCoord[stage]), static_cast<uint32_t>(stage), channel);
    rs.stageTexMatrix[stage] = 0;
  }
  // A render mode that programs stage 0 itself clears the stage's flag.
  if (stage == 0 && !compared && rs.stageAlphaModulation[0]) {
    // With the state on, the result is texture times vertex colour times 2, so a vertex value of
    // 128 leaves the texture about unchanged and higher values brighten it up to the clamp. With
    // it off, the vertex colour is ignored.
    if (rs.current[BDRENDERSTATE_TEXTUREBYVERTEX].value)
      setStageColour(GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
    else
      setStageColour(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1);
    // Alpha is multiplied by the vertex alpha in both cases, again doubled: 128 counts as fully
    // opaque and 64 as about half.
    setStageAlpha(GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_CS_SCALE_2);
  }
  if (scrolls) {
    // An existing generator is left as it is. The call clears stageTexMatrix, so the flag can be
    // set only after it.
    if (rs.stageTexGenType[stage] == 0) bEnableTextureGeneration(stage, BTEXGEN_TEXCOORD, stage);
    Mtx m = {{1, 0, 0, texture->scrollU}, {0, 1, 0, texture->scrollV}, {0, 0, 1, 0}};
    // A texture matrix takes three rows of matrix memory, hence the step of 3 per stage.
    GXLoadTexMtxImm(m, static_cast<uint32_t>(GX_TEXMTX0 + 3 * stage), GX_MTX2x4);
    rs.stageTexMatrix[stage] = 1;
  }
  // A scrolled coordinate runs past the edge of the texture, so both directions must repeat
  // whatever the stage's wrap setting says.
  const GXTexWrapMode s = scrolls ? GX_REPEAT : wrapOf(rs.stageWrap[stage], 1);
  const GXTexWrapMode t = scrolls ? GX_REPEAT : wrapOf(rs.stageWrap[stage], 2);
  // The texture object remembers the wrap modes of its last upload, so a texture used on another
  // stage with different wrapping is loaded again. A forced bind gets here with compared null and
  // so uploads as well.
  bool upload = texture != compared || rs.current[BDRENDERSTATE_TEXTUREFILTER].value != rs.stageFilter[stage] ||
                GXGetTexObjWrapS(&texture->texObj) != s || GXGetTexObjWrapT(&texture->texObj) != t;
  if (texture->uploadNeeded) {
    upload = true;
    texture->uploadNeeded = 0;
  }
  texture->lastUsedFrame = bFlipCount;
  // The outgoing texture's callback runs while the stage still records it, and the incoming one's
  // after the record has changed. When a texture replaces itself, as in a forced frame change,
  // both of its callbacks run.
  if (previous && previous->replaceCallback) previous->replaceCallback(previous, stage, previous->replaceData);
  rs.stageTexture[stage] = texture;
  rs.stageChannel[stage] = channel;
  if (texture->bindCallback) {
    // A bind callback that returns 0 suppresses the upload; the texture still counts as bound and
    // the call still succeeds.
    if (texture->bindCallback(texture, stage, texture->bindData) == 0) return 1;
  }
  if (upload) {
    bUploadTexture(stage, texture, s, t);
    rs.stageFilter[stage] = rs.current[BDRENDERSTATE_TEXTUREFILTER].value;
  }
  return 1;
}

// Builds the texture object for the current frame and loads it into the map with the stage's
// number. The object points into the texture's own pixels, so these have to stay allocated while
// drawing may use them.
void bUploadTexture(int stage, _TBTexture* texture, GXTexWrapMode s, GXTexWrapMode t) {
  if (!texture || stage < 0 || stage >= BMAX_TEXTURE_STAGES) return;
  UploadFormat f;
  if (!uploadFormat(texture->format, f)) {
    bkPrintf("Unsupported Texture format: %d\n", texture->format);
    // An empty map, so that the stage does not go on showing the texture loaded before.
    GXInitTexObj(&texture->texObj, nullptr, 0, 0, GX_TF_RGBA8, s, t, GX_FALSE);
    GXLoadTexObj(&texture->texObj, static_cast<GXTexMapID>(stage));
    return;
  }
  const uint64_t frameBytes = static_cast<uint64_t>(texture->pixelsPerFrame) * f.bitsPerPixel / 8;
  // Frames lie one after another at equal distances: with 4096 pixels of 8 bits each, frame 3
  // starts 12288 bytes in.
  const uint8_t* pixels = texture->pixels + frameBytes * texture->currentFrame;
  const GXBool mip = texture->mipCount > 1 ? GX_TRUE : GX_FALSE;
  const uint16_t w = static_cast<uint16_t>(texture->width), h = static_cast<uint16_t>(texture->height);
  // The palette goes into the table slot with the stage's number and the object names the same
  // slot, so that paletted textures on different stages do not overwrite each other's colours.
  if (f.paletteEntries) {
    GXInitTlutObj(&texture->tlutObj, texture->palette, f.paletteFormat, static_cast<uint16_t>(f.paletteEntries));
    GXLoadTlut(&texture->tlutObj, static_cast<uint32_t>(stage));
    GXInitTexObjCI(&texture->texObj, pixels, w, h, static_cast<GXCITexFmt>(f.hardware), s, t, mip,
                   static_cast<uint32_t>(stage));
  } else {
    GXInitTexObj(&texture->texObj, pixels, w, h, static_cast<GXTexFmt>(f.hardware), s, t, mip);
  }
  // Both tables are indexed by the filter state, and values above 5 fall back to entry 0. The last
  // three entries differ because mip filtering applies only when shrinking; enlarging can use just
  // near or linear.
  static const GXTexFilter minFilters[6] = {GX_LINEAR, GX_NEAR, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR,
                                            GX_LIN_MIP_LIN};
  static const GXTexFilter magFilters[6] = {GX_LINEAR, GX_NEAR, GX_LINEAR, GX_NEAR, GX_LINEAR, GX_LINEAR};
  const uint32_t filter = bRenderState.current[BDRENDERSTATE_TEXTUREFILTER].value;
  const int fi = filter <= 5 ? static_cast<int>(filter) : 0;
  // The highest level is the count less one, so 5 levels give 4.0; counts of 0 and 1 both stay on
  // the base level.
  const float maxLod = texture->mipCount > 1 ? static_cast<float>(texture->mipCount - 1) : 0.0f;
  GXInitTexObjLOD(&texture->texObj, minFilters[fi], magFilters[fi], 0.0f, maxLod, bRenderState.lodBias, GX_FALSE,
                  GX_TRUE, GX_ANISO_1);
  GXLoadTexObj(&texture->texObj, static_cast<GXTexMapID>(stage));
}

// Brings a new callback up to date with stages that already show the texture. A bind callback is
// installed first and then run for each such stage; for a replace callback, the old pair runs once
// more before the new one takes over. Passing null removes a callback.
void bdSetTextureCallback(_TBTexture* texture, EBTextureCallback which, TBTextureCallback callback, void* data) {
  if (!texture) return;
  auto runBoundCallbacks = [texture] {
    for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) {
      if (bRenderState.stageTexture[s] != texture) continue;
      if (texture->replaceCallback) texture->replaceCallback(texture, s, texture->replaceData);
      if (texture->bindCallback) texture->bindCallback(texture, s, texture->bindData);
    }
  };
  if (which == BTEXCALLBACK_BIND) {
    texture->bindCallback = callback;
    texture->bindData = data;
    runBoundCallbacks();
  } else if (which == BTEXCALLBACK_REPLACE) {
    runBoundCallbacks();
    texture->replaceCallback = callback;
    texture->replaceData = data;
  }
}

// Selects a frame, wrapping in both directions, and returns the one chosen. With 4 frames, 5
// becomes 1, -1 becomes 3 and -4 becomes 0; the outer remainder turns that last result of 4 into
// 0. The 64-bit values let even the lowest int be negated.
int bdSetTextureFrame(_TBTexture* texture, int frame) {
  if (!texture || texture->frameCount == 0) return 0;
  const int64_t count = texture->frameCount;
  int64_t n = frame;
  n = n >= 0 ? n % count : (count - (-n % count)) % count;
  if (n != texture->currentFrame) {
    texture->currentFrame = static_cast<uint8_t>(n);
    // Stage 0 is reloaded at once when it shows this texture; on other stages the new frame
    // appears with their next bind.
    texture->uploadNeeded = 1;
    if (bRenderState.stageTexture[0] == texture && bRenderState.stageEnable[0])
      bSetTexture(0, texture, static_cast<GXChannelID>(bRenderState.stageChannel[0]), 1);
  }
  return static_cast<int>(n);
}

// Finds the frame whose time span contains the wrapped time. With durations 100, 50 and 50, time
// 320 wraps to 120; the sums 100 and 150 then pick frame 1. A time exactly on a border belongs to
// the later frame. Textures without usable timing go to frame 0.
int bdSetTextureFrameByTime(_TBTexture* texture, int time) {
  if (!texture) return 0;
  if (texture->totalDuration <= 0 || texture->frameCount < 2 || !texture->frameDurations)
    return bdSetTextureFrame(texture, 0);
  const int64_t total = texture->totalDuration;
  int64_t t = time;
  t = t >= 0 ? t % total : (total - (-t % total)) % total;
  // The current frame stays when the durations add up to less than totalDuration and the time
  // falls into the gap.
  int frame = texture->currentFrame;
  int64_t sum = 0;
  for (int i = 0; i < texture->frameCount; ++i) {
    sum += texture->frameDurations[i];
    if (sum > t) {
      frame = i;
      break;
    }
  }
  return bdSetTextureFrame(texture, frame);
}

void bdGetTextureInfo(_TBTexture* texture, int* width, int* height, EBTextureFormat* format, int* frames,
                      int* currentFrame) {
  if (!texture) return;
  if (width) *width = texture->width;
  if (height) *height = texture->height;
  if (format) *format = static_cast<EBTextureFormat>(texture->format);
  if (frames) *frames = texture->frameCount;
  if (currentFrame) *currentFrame = texture->currentFrame;
}

// Returns a pointer straight into the texture's pixels, in their stored layout. Changes show only
// after bdUnlockTexture marks the texture and it is bound again. Size, format and palette are
// filled in even when an unknown format or a frame out of range makes the result null; pitch is
// written only on success.
unsigned char* bdLockTexture(_TBTexture* texture, int frame, int* width, int* height, int* pitch,
                             EBTextureFormat* format, unsigned char** palette) {
  if (!texture) return nullptr;
  // Waits for drawing submitted this frame, which may still be reading the pixels the caller is
  // about to change.
  if (texture->lastUsedFrame == bFlipCount) GXDrawDone();
  if (width) *width = texture->width;
  if (height) *height = texture->height;
  if (format) *format = static_cast<EBTextureFormat>(texture->format);
  if (palette) *palette = texture->palette;
  // Simply the width times the bits per pixel: a width of 64 gives 256, 128, 64 or 32 bytes. It
  // does not describe the tile order the pixels are stored in.
  int rowBytes;
  switch (texture->format) {
    case BTEXFMT_RGBA8: rowBytes = texture->width * 4; break;
    case BTEXFMT_RGB5A3: case BTEXFMT_RGB565: rowBytes = texture->width * 2; break;
    case BTEXFMT_C8_RGB565: case BTEXFMT_C8_RGB5A3: case BTEXFMT_I8: case BTEXFMT_I8_ALPHA:
      rowBytes = texture->width;
      break;
    case BTEXFMT_C4_RGB565: case BTEXFMT_C4_RGB5A3: case BTEXFMT_CMPR: case BTEXFMT_I4:
      rowBytes = texture->width / 2;
      break;
    default: return nullptr;
  }
  if (frame < 0 || frame >= texture->frameCount) return nullptr;
  if (pitch) *pitch = rowBytes;
  return texture->pixels + frameBytesOf(texture->format, texture->pixelsPerFrame) * static_cast<uint64_t>(frame);
}

// The host's caches are coherent: marking the texture is all an unlock needs.
void bdUnlockTexture(_TBTexture* texture, int, unsigned int flags) {
  if (!texture) return;
  // Nothing is loaded here; the flag makes the next bind take the full path through bSetTexture
  // and upload again.
  if (flags & BTEXUNLOCK_PIXELS) texture->uploadNeeded = 1;
  if ((flags & BTEXUNLOCK_PALETTE) && texture->palette) texture->uploadNeeded = 1;
}

namespace {

// How one palette entry is stored: a 32-bit word with alpha on top, or one of the two 16-bit
// hardware forms. None makes the entry functions do nothing.
enum class PaletteLayout { None, Word32, RGB565, RGB5A3 };

PaletteLayout paletteLayout(EBTextureFormat format) {
  switch (static_cast<int>(format)) {
    case 5: case 7: case 10: case 11: case 35: case 36: return PaletteLayout::Word32;
    case BTEXFMT_C8_RGB565: case BTEXFMT_C4_RGB565: return PaletteLayout::RGB565;
    case BTEXFMT_C8_RGB5A3: case BTEXFMT_C4_RGB5A3: return PaletteLayout::RGB5A3;
    default: return PaletteLayout::None;
  }
}

// Formats without a palette report 0 entries, so no index fits them.
bool paletteIndexFits(EBTextureFormat format, int index) {
  return index >= 0 && index < bdGetNoofIndicesInPalette(format);
}

// Clamps instead of masking, so that 300 becomes 255 and not 44.
int channel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// Writes one entry in big-endian order and ignores a null palette, a format without a known layout
// or an index out of range. For a texture's own palette, bdUnlockTexture with BTEXUNLOCK_PALETTE
// has to follow before the change can be uploaded.
void bdSetPaletteEntry(EBTextureFormat format, unsigned char* palette, int index, int red, int green, int blue,
                       int alpha) {
  const PaletteLayout layout = paletteLayout(format);
  if (!palette || layout == PaletteLayout::None || !paletteIndexFits(format, index)) return;
  const uint32_t r = static_cast<uint32_t>(channel(red)), g = static_cast<uint32_t>(channel(green)),
                 b = static_cast<uint32_t>(channel(blue)), a = static_cast<uint32_t>(channel(alpha));
  switch (layout) {
    case PaletteLayout::Word32: bePut32(palette + 4 * index, a << 24 | r << 16 | g << 8 | b); break;
    // Keeps the top 5, 6 and 5 bits and drops alpha: 255, 128, 0 becomes 0xFC00.
    case PaletteLayout::RGB565:
      bePut16(palette + 2 * index, static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
      break;
    // The top bit chooses the form. Fully opaque colours set it and keep 5 bits per channel;
    // others trade precision for 3 bits of alpha. Alpha 128 with 255, 128, 0 becomes 0x4F80, and
    // alpha 254 already falls into the second form.
    case PaletteLayout::RGB5A3:
      if (a == 255)
        bePut16(palette + 2 * index, static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3));
      else
        bePut16(palette + 2 * index, static_cast<uint16_t>((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4));
      break;
    case PaletteLayout::None: break;
  }
}

// The reverse of bdSetPaletteEntry, but the low bits lost in packing come back as zero: a red of
// 255 kept in 5 bits reads as 248, and a 3-bit alpha reaches at most 224. On refused input the
// outputs are left untouched.
void bdGetPaletteEntry(EBTextureFormat format, unsigned char* palette, int index, int* red, int* green, int* blue,
                       int* alpha) {
  const PaletteLayout layout = paletteLayout(format);
  if (!palette || layout == PaletteLayout::None || !paletteIndexFits(format, index)) return;
  int r = 0, g = 0, b = 0, a = 255;
  if (layout == PaletteLayout::Word32) {
    const uint32_t v = beGet32(palette + 4 * index);
    a = static_cast<int>(v >> 24);
    r = static_cast<int>(v >> 16 & 255);
    g = static_cast<int>(v >> 8 & 255);
    b = static_cast<int>(v & 255);
  } else {
    const uint16_t v = beGet16(palette + 2 * index);
    if (layout == PaletteLayout::RGB565) {
      r = (v >> 11 & 31) << 3;
      g = (v >> 5 & 63) << 2;
      b = (v & 31) << 3;
    } else if (v & 0x8000) {
      r = (v >> 10 & 31) << 3;
      g = (v >> 5 & 31) << 3;
      b = (v & 31) << 3;
    } else {
      a = (v >> 12 & 7) << 5;
      r = (v >> 8 & 15) << 4;
      g = (v >> 4 & 15) << 4;
      b = (v & 15) << 4;
    }
  }
  if (red) *red = r;
  if (green) *green = g;
  if (blue) *blue = b;
  if (alpha) *alpha = a;
}

// Entries times bytes per entry: 256 or 16 entries of 4 or 2 bytes. The numbers have to stay in
// step with bdGetNoofIndicesInPalette, which limits the indices, as the loader copies exactly this
// many bytes.
int bdGetPaletteSize(EBTextureFormat format) {
  switch (static_cast<int>(format)) {
    case 5: case 10: case 35: return 1024;
    case 6: case 17: case 18: case 37: return 512;
    case 7: case 11: case 36: return 64;
    case 8: case 19: case 20: case 38: return 32;
    default: return 0;
  }
}

int bdGetNoofIndicesInPalette(EBTextureFormat format) {
  switch (static_cast<int>(format)) {
    case 5: case 10: case 35: case 6: case 17: case 18: case 37: return 256;
    case 7: case 11: case 36: case 8: case 19: case 20: case 38: return 16;
    default: return 0;
  }
}

// Returns 0 for an unknown format and leaves the outputs alone; the loader uses that as its test
// for a valid one. Either output pointer may be null.
int bdGetTextureFormatInfo(EBTextureFormat format, int* bitsPerPixel, int* second) {
  int bits;
  switch (static_cast<int>(format)) {
    case 41: bits = 64; break;
    case 1: case 2: case 12: case 15: case 32: case 39: case 42: bits = 32; break;
    case 3: case 4: case 9: case 13: case 14: case 16: case 23: case 31: case 33: case 34: bits = 16; break;
    case 5: case 6: case 10: case 17: case 18: case 25: case 26: case 27: case 28: case 29: case 30: case 35:
    case 37:
      bits = 8;
      break;
    case 7: case 8: case 11: case 19: case 20: case 21: case 22: case 24: case 36: case 38: bits = 4; break;
    default: return 0;
  }
  if (bitsPerPixel) *bitsPerPixel = bits;
  if (second) {
    const int f = static_cast<int>(format);
    *second = f == 24 ? 4 : (f >= 25 && f <= 28 ? 8 : 1);
  }
  return 1;
}

// Chooses what the stage's coordinate is computed from: position for types 1 and 3, the normal for
// 2 and 4, the stage's own coordinates for 5 to 7, and the lit colour for 9. Types 3, 4 and 6 use
// a 3x4 matrix and a second, post-transform one, which bdSetTextureMatrix can load. Other types
// return 0.
int bEnableTextureGeneration(int stage, EBTextureMatrixType type, int texCoord) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES || texCoord < 0 || texCoord >= BMAX_TEXTURE_STAGES) return 0;
  _TBRenderState& rs = bRenderState;
  rs.stageTexCoord[stage] = static_cast<uint32_t>(texCoord);
  const GXTexCoordID coord = static_cast<GXTexCoordID>(texCoord);
  const uint32_t mtx = static_cast<uint32_t>(GX_TEXMTX0 + 3 * stage);
  const uint32_t post = static_cast<uint32_t>(GX_PTTEXMTX0 + 3 * stage);
  const GXTexGenSrc own = static_cast<GXTexGenSrc>(GX_TG_TEX0 + stage);
  switch (type) {
    case 1: GXSetTexCoordGen2(coord, GX_TG_MTX2x4, GX_TG_POS, mtx, GX_FALSE, GX_PTIDENTITY); break;
    case 2: GXSetTexCoordGen2(coord, GX_TG_MTX2x4, GX_TG_NRM, mtx, GX_FALSE, GX_PTIDENTITY); break;
    case 3: GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_POS, mtx, GX_TRUE, post); break;
    case 4: GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_NRM, mtx, GX_TRUE, post); break;
    case 5: GXSetTexCoordGen2(coord, GX_TG_MTX2x4, own, mtx, GX_FALSE, GX_PTIDENTITY); break;
    case 6: GXSetTexCoordGen2(coord, GX_TG_MTX3x4, own, mtx, GX_TRUE, post); break;
    case 7: GXSetTexCoordGen2(coord, GX_TG_MTX2x4, own, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY); break;
    case 9: GXSetTexCoordGen2(coord, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY); break;
    default: return 0;
  }
  rs.stageTexGenType[stage] = static_cast<uint32_t>(type);
  // The bit has to be set before recountTexGens, which derives the hardware's count from this
  // mask.
  rs.texGenStages |= 1u << stage;
  // Cleared because this flag stands for a scroll matrix loaded by bSetTexture; that function sets
  // it again after calling here.
  rs.stageTexMatrix[stage] = 0;
  recountTexGens();
  const GXChannelID channel = type == 9 ? GX_COLOR0A0 : bdMainColourChannel();
  GXSetTevOrder(static_cast<GXTevStageID>(stage), coord, static_cast<uint32_t>(stage), channel);
  rs.stageChannel[stage] = channel;
  return 1;
}

// Returns the stage to its own untransformed coordinate rather than leaving it without one, so
// ordinary textures keep working on it. The generator count can shrink: with stages 0 and 2 set,
// turning off 2 lowers it from 3 to 1.
int bDisableTextureGeneration(int stage) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES) return 0;
  _TBRenderState& rs = bRenderState;
  rs.stageTexGenType[stage] = 0;
  rs.texGenStages &= ~(1u << stage);
  rs.stageTexCoord[stage] = static_cast<uint32_t>(stage);
  const GXChannelID channel = bdMainColourChannel();
  rs.stageChannel[stage] = channel;
  // Worked out before the calls: across them only the stage, channel and count are kept.
  const uint8_t count = texGenCount();
  const GXTexCoordID coord = static_cast<GXTexCoordID>(stage);
  GXSetTexCoordGen2(coord, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0 + stage), GX_IDENTITY, GX_FALSE,
                    GX_PTIDENTITY);
  GXSetTevOrder(static_cast<GXTevStageID>(stage), coord, static_cast<uint32_t>(stage), channel);
  GXSetNumTexGens(count);
  return 1;
}

void bdEnableTextureMatrix(int stage, EBTextureMatrixType type) { bEnableTextureGeneration(stage, type, stage); }

void bdDisableTextureMatrix(int stage) { bDisableTextureGeneration(stage); }

// Transposes on the way, since the caller keeps the translation in the last row and the hardware
// wants it in the last column: matrix[3][0] ends up in hw[0][3]. Only three rows are sent, so the
// caller's fourth column is dropped. matrix must not be null; post may be.
int bdSetTextureMatrix(int stage, const float matrix[4][4], const float post[4][4]) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES) return 0;
  float hw[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) hw[i][j] = matrix[j][i];
  GXLoadTexMtxImm(hw, static_cast<uint32_t>(GX_TEXMTX0 + 3 * stage), GX_MTX3x4);
  if (post) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) hw[i][j] = post[j][i];
    GXLoadTexMtxImm(hw, static_cast<uint32_t>(GX_PTTEXMTX0 + 3 * stage), GX_MTX3x4);
  }
  return 1;
}

// Sets up generation from the stage's own coordinates and loads the first offset in one go. Later
// offsets need only bdSetTextureTranslation.
int bdEnableTextureScroll(int stage, float u, float v) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES) return 0;
  _TBRenderState& rs = bRenderState;
  const uint32_t mtx = static_cast<uint32_t>(GX_TEXMTX0 + 3 * stage);
  Mtx rows;
  scrollRows(rows, u, v);
  // The state first, then the same calls in the same order as the two calls this stands for.
  rs.stageTexCoord[stage] = static_cast<uint32_t>(stage);
  rs.stageTexGenType[stage] = BTEXGEN_TEXCOORD;
  rs.texGenStages |= 1u << stage;
  // Left at 0 so that bSetTexture does not take this for a texture's own scrolling and undo it
  // when a still texture is bound. A texture with its own scroll values does overwrite the matrix.
  rs.stageTexMatrix[stage] = 0;
  const GXChannelID channel = bdMainColourChannel();
  rs.stageChannel[stage] = channel;
  const uint8_t count = texGenCount();
  const GXTexCoordID coord = static_cast<GXTexCoordID>(stage);
  GXSetTexCoordGen2(coord, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0 + stage), mtx, GX_FALSE, GX_PTIDENTITY);
  GXSetNumTexGens(count);
  GXSetTevOrder(static_cast<GXTevStageID>(stage), coord, static_cast<uint32_t>(stage), channel);
  GXLoadTexMtxImm(rows, mtx, GX_MTX3x4);
  return 1;
}

// Replaces only the matrix, so it shows just while the stage's generator uses it, as after
// bdEnableTextureScroll. The offset is absolute and in texture sizes: u of 0.25 shifts by a
// quarter of the width, and repeated calls do not add up.
int bdSetTextureTranslation(int stage, float u, float v) {
  if (stage < 0 || stage >= BMAX_TEXTURE_STAGES) return 0;
  Mtx rows;
  scrollRows(rows, u, v);
  GXLoadTexMtxImm(rows, static_cast<uint32_t>(GX_TEXMTX0 + 3 * stage), GX_MTX3x4);
  return 1;
}
