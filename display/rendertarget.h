// Render targets: textures that receive a copy of the embedded frame buffer.
// Selecting a target makes drawing go to the frame buffer with the target's
// viewport and clip rectangle; selecting another destination first copies
// the drawn area (colour, and depth when the target has a depth buffer) out
// into the target's buffers, after which it can be bound like a texture or
// used as a depth texture. The list's sentinel stands for the screen.
#pragma once
#include <cstdint>

#include "display/texture.h"
#include "display/view.h"
#include "platform/gx/gx.h"

// Creation flags.
enum {
  BRENDERTARGET_USEBITS = 0x1,     // the given colour and depth bits, else the display's
  BRENDERTARGET_NOAAFILTER = 0x4,  // copy out without the anti-aliasing copy filter
  BRENDERTARGET_KEEPRED = 0x10,    // 8 bits: keep red (format 29) instead of alpha (30); refused with 32
  BRENDERTARGET_RGB5A3 = 0x20,     // 16 or 24 bits: RGB5A3 (16) instead of RGB565 (23); refused with 4
};

// Flags of bdSetRenderTarget.
enum {
  BSETTARGET_CLEARCOLOUR = 0x1,
  BSETTARGET_CLEARDEPTH = 0x2,
  BSETTARGET_KEEPEFB = 0x4,  // the copy of the previous target leaves the frame buffer uncleared
};

struct _TBRenderTarget {
  _TBTexture texture;  // first, so that a target goes wherever a texture is expected
  _TBRenderTarget* next;
  _TBRenderTarget* prev;
  int32_t width, height;  // pixels
  int32_t colourBits, depthBits;
  uint32_t flags;
  _TBViewRect viewport, clip;  // kept while another destination is current
  uint8_t* colourBuffer;
  uint8_t* depthBuffer;  // null without depth
  uint32_t colourBufferSize, depthBufferSize;
  GXTexObj depthTexObj;
};

/// The list's sentinel: the screen (width and height 0, the screen's rectangles).
extern _TBRenderTarget bRenderTargetList;
/// The target drawn into, null for the screen.
extern _TBRenderTarget* bCurrentRenderTarget;

/// Empties the list and makes the screen the destination (display start-up).
void bInitRenderTargets();
/// A target of at most the display's size; null when out of memory or for a refused format.
_TBRenderTarget* bdCreateRenderTarget(int width, int height, int colourBits, int depthBits, unsigned int flags);
/// Deletes a target (returning to the screen when it is current); null deletes every target.
void bdDeleteRenderTarget(_TBRenderTarget* target);
/// Selects the destination (null: the screen); colour 0-255, alpha 0-127, depth usually 1.0; 1.
int bdSetRenderTarget(_TBRenderTarget* target, int red, int green, int blue, int alpha, float depth,
                      unsigned int flags);
/// bdSetRenderTarget's work: copies the current target out, restores the new one's rectangles, clears.
int bSetRenderTarget(_TBRenderTarget* target, int red, int green, int blue, int alpha, float depth,
                     unsigned int flags);
/// Size and bits of a target, or of the current destination for null; each output only when not null.
void bdGetRenderTargetInfo(_TBRenderTarget* target, int* width, int* height, int* colourBits, int* depthBits);
/// Frame 0 of the target's colour buffer; bits per pixel of its format.
unsigned char* bdLockRenderTarget(_TBRenderTarget* target, int* bitsPerPixel, int* width, int* height, int* pitch,
                                  EBTextureFormat* format, unsigned char** palette);
/// Binds the target's colour buffer on a stage like a texture; 0 for a disabled stage.
int bdSetRenderTargetAsTexture(_TBRenderTarget* target, int stage);
/// Sets the target's depth buffer as the depth texture (stage -1: after the texture stages); null drops it.
int bSetRenderTargetAsZTexture(_TBRenderTarget* target, int stage);
/// The copy-out format of a target's colour format (the display copies into it).
uint32_t bRenderTargetCopyFormat(int32_t format);
/// Switches the copy filter off (no anti-aliasing, no vertical filter) for an exact copy.
void bSetCopyFilterOff();
/// Restores the display's copy filter from its render mode.
void bRestoreCopyFilter();
