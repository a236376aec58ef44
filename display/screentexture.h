// Screen textures: render targets that receive a copy of the finished screen
// image, bound on a stage for full-screen effects; the u and v scales give
// the part of the texture that the screen image covers.
#pragma once
#include <cstdint>

struct _TBRenderTarget;

// Flags of bdBeginScreenAsTexture.
enum {
  BSCREENTEX_GIVENSIZE = 0x2,  // the info's width and height, else the display's
  BSCREENTEX_16BITS = 0x4,
  BSCREENTEX_32BITS = 0x8,
};

struct _TBScreenAsTextureInfo {
  int32_t width, height;                // requested
  int32_t textureWidth, textureHeight;  // of the target
  float uScale, vScale;                 // fraction of the texture the screen covers, at most 1
  uint32_t flags;
  _TBRenderTarget* target;
};

/// Creates the info's target (no depth); 0 when it could not be created, else 1.
int bdBeginScreenAsTexture(unsigned int flags, _TBScreenAsTextureInfo* info);
/// Copies the screen into the info's target and binds it on stage; 0 when the copy failed.
int bdSetScreenAsTexture(int stage, _TBScreenAsTextureInfo* info);
/// Binds the info's target on stage and sets the u and v scales; 1 (0 without a target).
int bMakeScreenTextureActive(int stage, _TBScreenAsTextureInfo* info);
/// Deletes the info's target and forgets it.
void bdEndScreenAsTexture(_TBScreenAsTextureInfo* info);
/// Copies the top-left of the screen, the target's size, into its colour buffer without clearing; 1 (0 without one).
int bCopyScreenIntoBuffer(int unused, _TBScreenAsTextureInfo* info);
/// Runs the screen-to-texture copies queued for the flip; none are ever queued in this system.
void bProcessScreenToTexture();
