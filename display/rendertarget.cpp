/*
 * Keeps off-screen targets in a circular list and moves what was drawn from the one embedded frame
 * buffer into their memory. A target gets its image only when bSetRenderTarget leaves it: copyOut
 * then fills the buffers, so a target bound while it is still current shows its earlier contents.
 * bCurrentRenderTarget is null for the screen, while bDisplayInfo.currentRenderTarget points at
 * the list's sentinel in that case; both change together. Deleting a target first removes it as
 * destination, stage texture and depth texture, because the render state holds plain pointers into
 * it.
 */
#include "display/rendertarget.h"

#include <cstring>

#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "kernel/heap.h"
#include "kernel/revHeap.h"

_TBRenderTarget bRenderTargetList;
_TBRenderTarget* bCurrentRenderTarget = nullptr;

namespace {

constexpr int kTag = BHEAPTAG_MALLOC_DISPLAY;

// The depth-texture object in use, dropped when its target is deleted.
const GXTexObj* depthTextureLoaded = nullptr;

// The two 8-bit formats differ in format but share one hardware size; bRenderTargetCopyFormat
// later picks the channel that is copied.
struct ColourFormat {
  int32_t format;     // EBTextureFormat of the texture part
  uint32_t hardware;  // texture format the buffer is sized for
};

// Returns false, leaving f untouched, for a combination that cannot be made. Bit counts other than
// 32, 8 and 4 end as 16-bit texels, so a request for 24 without flags gives RGB565.
bool chooseColourFormat(int bits, unsigned int flags, ColourFormat& f) {
  switch (bits) {
    case 32:
      if (flags & BRENDERTARGET_KEEPRED) return false;
      f = {BTEXFMT_RGBA8, GX_TF_RGBA8};
      return true;
    case 8:
      f = {(flags & BRENDERTARGET_KEEPRED) ? BTEXFMT_I8 : BTEXFMT_I8_ALPHA, GX_TF_I8};
      return true;
    case 4:
      if (flags & BRENDERTARGET_RGB5A3) return false;
      f = {BTEXFMT_I4, GX_TF_I4};
      return true;
    default:
      f = (flags & BRENDERTARGET_RGB5A3) ? ColourFormat{BTEXFMT_RGB5A3, GX_TF_RGB5A3}
                                         : ColourFormat{BTEXFMT_RGB565, GX_TF_RGB565};
      return true;
  }
}

// Depth format and the bits recorded for the requested bits; false for no depth buffer.
bool chooseDepthFormat(int bits, GXTexFmt& format, int& recorded) {
  if (bits == 0) return false;
  switch (bits) {
    case 8: format = GX_TF_Z8; recorded = 8; break;
    // A request for 32 is recorded as 24, which depthFormatOf turns back into the same Z24X8.
    case 24: case 32: format = GX_TF_Z24X8; recorded = 24; break;
    default: format = GX_TF_Z16; recorded = 16; break;
  }
  return true;
}

// Undoes chooseDepthFormat for a recorded 8, 16 or 24. A recorded 0 would also come out as Z24X8,
// so callers check for a depth buffer first.
GXTexFmt depthFormatOf(int recordedBits) {
  return recordedBits == 8 ? GX_TF_Z8 : (recordedBits == 16 ? GX_TF_Z16 : GX_TF_Z24X8);
}

// A buffer from the second arena when render targets use it, else from the kernel heap.
uint8_t* allocBuffer(uint32_t size) {
  // A failed arena allocation falls through to the kernel heap, and the counter goes up only for
  // buffers the arena supplied.
  if (bRvlMem2UseForRenderTargets) {
    if (void* p = bRvlMem2Alloc(size, 32)) {
      ++bRvlMem2NoofRenderTargetAllocs;
      return static_cast<uint8_t*>(p);
    }
  }
  return static_cast<uint8_t*>(bkMalloc(size, kTag));
}

// Also serves half-built targets, because creation zeroes the record before allocating its
// buffers. It does not unlink, so a listed target must leave the list first.
void freeTarget(_TBRenderTarget* t) {
  if (t->colourBuffer) bkHeapFree(t->colourBuffer);
  if (t->depthBuffer) bkHeapFree(t->depthBuffer);
  bkHeapFree(t);
}

_TBRenderTarget* currentDestination() {
  _TBRenderTarget* t = bDisplayInfo.currentRenderTarget;
  return t ? t : &bRenderTargetList;
}

// Copies the current target out of the frame buffer into its buffers.
void copyOut(_TBRenderTarget* t, bool clear) {
  // Marks the buffers as used in this frame, which makes bdDeleteRenderTarget wait for the
  // graphics processor before freeing them.
  t->texture.lastUsedFrame = bFlipCount;
  const bool noFilter = t->flags & BRENDERTARGET_NOAAFILTER;
  if (noFilter) bSetCopyFilterOff();
  const uint16_t w = static_cast<uint16_t>(t->width), h = static_cast<uint16_t>(t->height);
  GXSetTexCopySrc(0, 0, w, h);
  // Depth goes first and without clearing: the colour copy below may clear the frame buffer, and a
  // depth copy made after it would read cleared values.
  if (t->depthBuffer) {
    GXSetTexCopyDst(w, h, depthFormatOf(t->depthBits), GX_FALSE);
    GXCopyTex(t->depthBuffer, GX_FALSE);
  }
  GXSetTexCopyDst(w, h, bRenderTargetCopyFormat(t->texture.format), GX_FALSE);
  GXCopyTex(t->colourBuffer, clear ? GX_TRUE : GX_FALSE);
  // Holds back later graphics commands until the copy has gone through the pixel engine, so that
  // they do not overtake it.
  GXPixModeSync();
  // Only 16-bit depth has the two bytes of each value exchanged: 0x12 0x34 becomes 0x34 0x12. The
  // bound i + 1 keeps the last pair inside the buffer.
  if (t->depthBuffer && t->depthBits == 16) {
    GXFlush();
    for (uint32_t i = 0; i + 1 < t->depthBufferSize; i += 2) {
      const uint8_t b = t->depthBuffer[i];
      t->depthBuffer[i] = t->depthBuffer[i + 1];
      t->depthBuffer[i + 1] = b;
    }
  }
  if (noFilter) bRestoreCopyFilter();
  // The host keeps decoded texels by buffer address: the new contents must be decoded again.
  GXInvalidateTexAll();
  // Makes bdSetRenderTargetAsTexture bind in full the next time, even when this texture is already
  // on the stage.
  t->texture.uploadNeeded = 1;
}

}  // namespace

// Intensity formats take a single channel from the frame buffer: red for I4 and I8, alpha for
// I8_ALPHA. Unlisted formats are copied as RGB565.
uint32_t bRenderTargetCopyFormat(int32_t format) {
  switch (format) {
    case BTEXFMT_RGBA8: return GX_TF_RGBA8;
    case BTEXFMT_RGB5A3: return GX_TF_RGB5A3;
    case BTEXFMT_I4: return GX_CTF_R4;
    case BTEXFMT_I8: return GX_CTF_R8;
    case BTEXFMT_I8_ALPHA: return GX_CTF_A8;
    default: return GX_TF_RGB565;
  }
}

void bSetCopyFilterOff() {
  const GXRenderModeObj& m = bDisplayInfo.renderMode;
  GXSetCopyFilter(GX_FALSE, m.sample_pattern, GX_FALSE, m.vfilter);
}

// Goes back to the render mode's settings with the vertical filter on, not to whatever was set
// before bSetCopyFilterOff.
void bRestoreCopyFilter() {
  const GXRenderModeObj& m = bDisplayInfo.renderMode;
  GXSetCopyFilter(m.aa, m.sample_pattern, GX_TRUE, m.vfilter);
}

// Targets still listed are forgotten, not freed. The zeroed sentinel matters: its zero size makes
// bdGetRenderTargetInfo report the display, and a null next is how other functions recognise that
// this has not run yet.
void bInitRenderTargets() {
  std::memset(&bRenderTargetList, 0, sizeof bRenderTargetList);
  bRenderTargetList.next = bRenderTargetList.prev = &bRenderTargetList;
  bCurrentRenderTarget = nullptr;
  bDisplayInfo.currentRenderTarget = &bRenderTargetList;
  depthTextureLoaded = bRenderState.extraTexture = nullptr;
}

// Builds the record, then the depth buffer, then the colour buffer, and links the target only once
// everything exists, so a failure path just frees what is there. The new target is not selected.
_TBRenderTarget* bdCreateRenderTarget(int width, int height, int colourBits, int depthBits, unsigned int flags) {
  if (!bRenderTargetList.next) bInitRenderTargets();
  auto* t = static_cast<_TBRenderTarget*>(bkMalloc(sizeof(_TBRenderTarget), kTag));
  if (!t) return nullptr;
  std::memset(t, 0, sizeof *t);
  // The frame buffer cannot supply more than the display's area: 800 by 600 on a 640 by 480
  // display becomes 640 by 480. Zero and negative sizes pass through here and are refused below.
  if (width > bDisplayInfo.width) width = bDisplayInfo.width;
  if (height > bDisplayInfo.height) height = bDisplayInfo.height;
  // The creation flags still apply to the display's bits, so BRENDERTARGET_KEEPRED is refused on a
  // 32-bit display unless other bits are given.
  if (!(flags & BRENDERTARGET_USEBITS)) {
    colourBits = bDisplayInfo.colourDepth;
    depthBits = bDisplayInfo.depthBits;
  }
  // Nothing can be copied into a target without pixels.
  if (width < 1 || height < 1) {
    bkHeapFree(t);
    return nullptr;
  }
  const uint16_t w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  GXTexFmt depthFormat = GX_TF_Z16;
  int recordedDepth = 0;
  if (chooseDepthFormat(depthBits, depthFormat, recordedDepth)) {
    t->depthBufferSize = GXGetTexBufferSize(w, h, depthFormat, GX_FALSE, 0);
    t->depthBuffer = allocBuffer(t->depthBufferSize);
    if (!t->depthBuffer) {
      freeTarget(t);
      return nullptr;
    }
  }
  ColourFormat cf{};
  if (!chooseColourFormat(colourBits, flags, cf)) {
    freeTarget(t);
    return nullptr;
  }
  t->colourBufferSize = GXGetTexBufferSize(w, h, cf.hardware, GX_FALSE, 0);
  t->colourBuffer = allocBuffer(t->colourBufferSize);
  if (!t->colourBuffer) {
    freeTarget(t);
    return nullptr;
  }
  _TBTexture& tex = t->texture;
  tex.width = width;
  tex.height = height;
  tex.format = cf.format;
  tex.mipCount = 1;
  tex.frameCount = 1;
  tex.pixelsPerFrame = width * height;
  // One frame back, so that a target deleted in the frame of its creation without being used does
  // not cause a wait.
  tex.lastUsedFrame = bFlipCount - 1;
  // A second pointer to the same memory; freeTarget releases it through colourBuffer.
  tex.pixels = t->colourBuffer;
  t->width = width;
  t->height = height;
  // Keeps the request while depthBits keeps the choice: 24 colour bits stay 24 although the texels
  // hold 16, but 32 depth bits are stored as 24.
  t->colourBits = colourBits;
  t->depthBits = recordedDepth;
  t->flags = flags;
  t->viewport = t->clip = {0, 0, width, height};
  // Appends at the tail, just before the sentinel; an empty list needs no special case because the
  // sentinel is its own neighbour.
  t->prev = bRenderTargetList.prev;
  t->next = &bRenderTargetList;
  bRenderTargetList.prev->next = t;
  bRenderTargetList.prev = t;
  return t;
}

void bdDeleteRenderTarget(_TBRenderTarget* target) {
  if (!bRenderTargetList.next) return;
  // Each inner call unlinks the first target, so the loop ends when the sentinel follows itself.
  if (!target) {
    while (bRenderTargetList.next != &bRenderTargetList) bdDeleteRenderTarget(bRenderTargetList.next);
    return;
  }
  if (target == &bRenderTargetList) return;
  // Commands issued in this frame may still read or write the buffers.
  if (target->texture.lastUsedFrame == bFlipCount) GXDrawDone();
  // Leaving the target still copies the frame buffer into it, so this must come before its buffers
  // are freed.
  if (bCurrentRenderTarget == target) bSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, 0);
  for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s)
    if (bRenderState.stageEnable[s] && bRenderState.stageTexture[s] == &target->texture)
      bSetTexture(s, nullptr, static_cast<GXChannelID>(bRenderState.stageChannel[s]), 0);
  // The depth texture object lives inside the target and would dangle after the free.
  if (depthTextureLoaded == &target->depthTexObj) bSetRenderTargetAsZTexture(nullptr, 0);
  target->prev->next = target->next;
  target->next->prev = target->prev;
  freeTarget(target);
}

int bdSetRenderTarget(_TBRenderTarget* target, int red, int green, int blue, int alpha, float depth,
                      unsigned int flags) {
  return bSetRenderTarget(target, red, green, blue, alpha, depth, flags);
}

// Copies out the old destination before switching, then restores the new one's rectangles and
// clears last. Selecting the target that is already current still copies it out, and clears the
// frame buffer unless BSETTARGET_KEEPEFB is given.
int bSetRenderTarget(_TBRenderTarget* target, int red, int green, int blue, int alpha, float depth,
                     unsigned int flags) {
  if (!bRenderTargetList.next) bInitRenderTargets();
  // The sentinel has no buffers, so it must never become bCurrentRenderTarget and reach copyOut.
  if (target == &bRenderTargetList) target = nullptr;
  if (bCurrentRenderTarget) copyOut(bCurrentRenderTarget, !(flags & BSETTARGET_KEEPEFB));
  bCurrentRenderTarget = target;
  _TBRenderTarget* dest = target ? target : &bRenderTargetList;
  bDisplayInfo.currentRenderTarget = dest;
  // Taken by value, so the stored clip survives even if setting the viewport changes it.
  const _TBViewRect vp = dest->viewport, clip = dest->clip;
  if (vp.width > 0 && vp.height > 0) bdSetViewport(vp.x, vp.y, vp.width, vp.height);
  if (clip.width > 0 && clip.height > 0) bdSetClipRectangle(clip.x, clip.y, clip.width, clip.height);
  // Both clear flags together give 0x1F; with neither, bClear is skipped.
  unsigned int mask = 0;
  if (flags & BSETTARGET_CLEARCOLOUR) mask |= 0xF;
  if (flags & BSETTARGET_CLEARDEPTH) mask |= 0x10;
  if (mask) bClear(red, green, blue, alpha, depth, 0, mask, 0, 0, bDisplayInfo.width, bDisplayInfo.height);
  return 1;
}

void bdGetRenderTargetInfo(_TBRenderTarget* target, int* width, int* height, int* colourBits, int* depthBits) {
  const _TBRenderTarget* t = target ? target : currentDestination();
  // Only the sentinel has a zero size, since creation refuses one.
  if (t->width == 0 || t->height == 0) {
    bdGetDisplayInfo(width, height, colourBits, depthBits);
    return;
  }
  if (width) *width = t->width;
  if (height) *height = t->height;
  if (colourBits) *colourBits = t->colourBits;
  if (depthBits) *depthBits = t->depthBits;
}

unsigned char* bdLockRenderTarget(_TBRenderTarget* target, int* bitsPerPixel, int* width, int* height, int* pitch,
                                  EBTextureFormat* format, unsigned char** palette) {
  if (!target) return nullptr;
  unsigned char* pixels = bdLockTexture(&target->texture, 0, width, height, pitch, format, palette);
  // Follows the texel format rather than colourBits, so an RGB565 target requested with 24 bits
  // reports 16. A format not listed leaves the output unchanged.
  if (bitsPerPixel) {
    switch (target->texture.format) {
      case 15: *bitsPerPixel = 32; break;
      case 16: case 23: *bitsPerPixel = 16; break;
      case 17: case 18: case 29: case 30: *bitsPerPixel = 8; break;
      case 19: case 20: case 21: case 22: *bitsPerPixel = 4; break;
      default: break;
    }
  }
  return pixels;
}

int bdSetRenderTargetAsTexture(_TBRenderTarget* target, int stage) {
  if (!target || stage < 0 || stage >= BMAX_TEXTURE_STAGES || !bRenderState.stageEnable[stage]) return 0;
  _TBTexture& tex = target->texture;
  const int32_t fullHeight = tex.height;
  // An anti-aliased frame buffer holds half the lines.
  if (bDisplayInfo.renderMode.aa) tex.height = fullHeight / 2;
  int result;
  // Already bound with unchanged contents: only the texture's callback runs, which spares a full
  // bind.
  if (bRenderState.stageTexture[stage] == &tex && !tex.uploadNeeded) {
    if (tex.bindCallback) tex.bindCallback(&tex, stage, tex.bindData);
    result = 1;
  } else {
    result = bSetTexture(stage, &tex, bdMainColourChannel(), 0);
  }
  tex.height = fullHeight;
  return result;
}

// Points the hardware at the target's depth buffer through a texture object kept in the target,
// which must therefore outlive its use. A null target, or one without a usable depth buffer,
// switches depth texturing off and gives 0.
int bSetRenderTargetAsZTexture(_TBRenderTarget* target, int stage) {
  _TBRenderState& rs = bRenderState;
  if (!target) {
    if (rs.depthTextureInUse) {
      GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z8, 0);
      rs.shaderFeatures &= ~0x8u;
      rs.depthTextureInUse = 0;
      depthTextureLoaded = rs.extraTexture = nullptr;
      const int last = rs.lastActiveStage;
      // Binds the last active stage's texture again once the depth texture is gone.
      if (last >= 0 && last < BMAX_TEXTURE_STAGES && rs.stageEnable[last] && rs.stageTexture[last])
        bSetTexture(last, rs.stageTexture[last], static_cast<GXChannelID>(rs.stageChannel[last]), 1);
    }
    return 0;
  }
  if (stage == -1) stage = rs.stageAfterTextures;
  const int bits = target->depthBits;
  if (!target->depthBuffer || (bits != 8 && bits != 16 && bits != 24)) {
    GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z8, 0);
    rs.shaderFeatures &= ~0x8u;
    rs.depthTextureInUse = 0;
    depthTextureLoaded = rs.extraTexture = nullptr;
    return 0;
  }
  const GXTexFmt fmt = depthFormatOf(bits);
  GXSetZTexture(GX_ZT_REPLACE, fmt, 0);
  // Bit 0 repeats horizontally and bit 1 vertically, so 2 clamps across and repeats down. A stage
  // out of range clamps both ways.
  const uint32_t wrap = stage >= 0 && stage < BMAX_TEXTURE_STAGES ? rs.stageWrap[stage] : 0;
  GXInitTexObj(&target->depthTexObj, target->depthBuffer, static_cast<uint16_t>(target->texture.width),
               static_cast<uint16_t>(target->texture.height), fmt, (wrap & 1) ? GX_REPEAT : GX_CLAMP,
               (wrap & 2) ? GX_REPEAT : GX_CLAMP, GX_FALSE);
  // Indexed by the texture filter state; values above 5 use entry 0. Entry 4 blends texels within
  // the nearest mip level when minifying and is plain linear when magnifying, which has no mip
  // variants.
  static const GXTexFilter minFilters[6] = {GX_LINEAR, GX_NEAR, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR,
                                            GX_LIN_MIP_LIN};
  static const GXTexFilter magFilters[6] = {GX_LINEAR, GX_NEAR, GX_LINEAR, GX_NEAR, GX_LINEAR, GX_LINEAR};
  const uint32_t filter = rs.current[BDRENDERSTATE_TEXTUREFILTER].value;
  const int fi = filter <= 5 ? static_cast<int>(filter) : 0;
  GXInitTexObjLOD(&target->depthTexObj, minFilters[fi], magFilters[fi], 0.0f, 0.0f, rs.lodBias, GX_FALSE, GX_TRUE,
                  GX_ANISO_1);
  depthTextureLoaded = rs.extraTexture = &target->depthTexObj;
  rs.depthTextureInUse = 1;
  rs.shaderFeatures |= 0x8u;
  target->texture.lastUsedFrame = bFlipCount;
  return 1;
}
