// Test controls of the graphics host: direct access to the embedded frame
// buffer (the recording of calls is in gx_record.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gx/gx.h"

/// Width and height of the embedded frame buffer in pixels.
constexpr int kHostGxEfbWidth = 640;
constexpr int kHostGxEfbHeight = 576;

/// The colour of an EFB pixel.
GXColor hostGxEfbPixel(int x, int y);
/// The 24-bit depth of an EFB pixel.
uint32_t hostGxEfbDepth(int x, int y);
/// Copies a rectangle of the EFB out as RGBA bytes, row after row.
std::vector<uint8_t> hostGxReadEfb(int x, int y, int width, int height);
/// Draws every triangle still queued, so that nothing of one caller's drawing is left for the next.
void hostGxFinish();
/// Fills the whole EFB with a colour and depth, ignoring every mask.
void hostGxFillEfb(GXColor color, uint32_t depth);
/// Threads that draw (each takes tiles of the screen in turn); the picture is the same for any count.
/// Default: TESS_GX_THREADS, else the machine's cores (at most 16).
void hostGxSetThreads(int threads);
/// The threads a TESS_GX_THREADS value asks for (null: the default); one that is not a count (0, negative,
/// text) keeps the default, with a line in the log.
int hostGxThreadsFrom(const char* setting);
/// Bytes held by the decoded-texture cache (decoded texels and the source bytes they are checked against).
size_t hostGxTextureCacheBytes();
/// Most bytes the decoded-texture cache keeps; the least recently loaded textures go first (default 128 MB).
void hostGxSetTextureCacheLimit(size_t bytes);
/// While on, draw-sync tokens are never reached: GXReadDrawSync keeps the last token reached before.
void hostGxWithholdDrawSync(bool on);
