/*
 * Gives full-screen effects a texture holding the current frame buffer image.
 * bdBeginScreenAsTexture creates the target, bdSetScreenAsTexture copies and binds it as often as
 * needed, and bdEndScreenAsTexture frees it. The caller owns the info record that carries the
 * target between these calls.
 */
#include "display/screentexture.h"

#include "display/gcDisplay.h"
#include "display/rendertarget.h"

int bdBeginScreenAsTexture(unsigned int flags, _TBScreenAsTextureInfo* info) {
  if (!info) return 0;
  int width = bDisplayInfo.width, height = bDisplayInfo.height;
  if (flags & BSCREENTEX_GIVENSIZE) {
    width = info->width;
    height = info->height;
  }
  int bits = bDisplayInfo.colourDepth;
  // With both flags set, 16 bits wins.
  if (flags & BSCREENTEX_16BITS) bits = 16;
  else if (flags & BSCREENTEX_32BITS) bits = 32;
  _TBRenderTarget* target = bdCreateRenderTarget(width, height, bits, 0, BRENDERTARGET_USEBITS);
  if (!target) return 0;
  info->target = target;
  info->textureWidth = target->width;
  info->textureHeight = target->height;
  info->width = width;
  info->height = height;
  info->flags = flags;
  return 1;
}

int bCopyScreenIntoBuffer(int, _TBScreenAsTextureInfo* info) {
  if (!info || !info->target) return 0;
  _TBRenderTarget* t = info->target;
  // The target is never larger than the display: its own size is what fits its buffer.
  const uint16_t w = static_cast<uint16_t>(t->width), h = static_cast<uint16_t>(t->height);
  bSetCopyFilterOff();
  GXSetTexCopySrc(0, 0, w, h);
  GXSetTexCopyDst(w, h, bRenderTargetCopyFormat(t->texture.format), GX_FALSE);
  // No clearing, so the screen image stays in place for further drawing.
  GXCopyTex(t->colourBuffer, GX_FALSE);
  GXPixModeSync();
  bRestoreCopyFilter();
  GXInvalidateTexAll();
  t->texture.uploadNeeded = 1;
  // An end in this same frame then waits for the graphics processor before freeing.
  t->texture.lastUsedFrame = bFlipCount;
  return 1;
}

int bMakeScreenTextureActive(int stage, _TBScreenAsTextureInfo* info) {
  if (!info || !info->target) return 0;
  bdSetRenderTargetAsTexture(info->target, stage);
  // A request of 800 on a 640-wide display gives 800 / 640 = 1.25, which is limited to 1 below.
  const float u = info->textureWidth > 0 ? static_cast<float>(info->width) / info->textureWidth : 1.0f;
  const float v = info->textureHeight > 0 ? static_cast<float>(info->height) / info->textureHeight : 1.0f;
  info->uScale = u < 1.0f ? u : 1.0f;
  info->vScale = v < 1.0f ? v : 1.0f;
  return 1;
}

int bdSetScreenAsTexture(int stage, _TBScreenAsTextureInfo* info) {
  if (!bCopyScreenIntoBuffer(0, info)) return 0;
  return bMakeScreenTextureActive(stage, info);
}

void bdEndScreenAsTexture(_TBScreenAsTextureInfo* info) {
  if (!info) return;
  if (info->target) bdDeleteRenderTarget(info->target);
  // Makes a second end harmless and later copies return 0.
  info->target = nullptr;
}

void bProcessScreenToTexture() {}
