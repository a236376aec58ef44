/*
 * Brings up the video and graphics hardware, picks and applies a video mode, and presents frames.
 * bInitDisplay runs first, since it starts GX and finds out whether progressive mode is available;
 * bdOpenDisplay then has bChooseDisplay fill in the render mode and bStartDisplay program it. A
 * frame runs from bdBeginScene through drawing and bdEndScene to bdFlip, where bFlip waits for the
 * graphics processor, copies the picture out and shows it, and the timing and statistics are
 * folded afterwards. The steps share bDisplayInfo, whose started field gates scenes, clears and
 * flips, and whose open flag keeps a second open out.
 */
#include "display/gcDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/actor_hooks.h"
#include "display/console.h"
#include "display/displayeffect.h"
#include "display/font.h"
#include "display/lightmatrix.h"
#include "display/movie.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/renderstats.h"
#include "display/rendertarget.h"
#include "display/screentexture.h"
#include "display/splash.h"
#include "display/subtitle.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/reset.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "kernel/revHeap.h"
#include "kernel/timer.h"
#include "platform/gx/gx.h"
#include "platform/os/os_system.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"


_TBDisplayInfo bDisplayInfo;
BDActorHooks bdActorHooks = {};
uint32_t bFlipCount = 0;
uint32_t bDrawSyncID = 0;
int bRvlDisplayBlackOnGXDrawError = 1;
int bRvlEarlyDrawSyncEnabled = 1;
int bProgressiveModeAvailable = 0;
int bEnableLockedCache = 1;
void* bLockedCache = nullptr;
// Advanced by vsyncCallback and polled by the wait loop in bFlip; volatile makes the loop read it
// afresh each time round.
volatile uint32_t bVsyncCount = 0;
// Timer values from bkTimerRead and bkTimerDelta, not seconds. bRenderDuration is the time bFlip
// spends waiting for the graphics processor, bIdleDuration the time it then waits for the retrace;
// the latter keeps its old value while BDISPLAYFLAG_NOVSYNC is set.
uint64_t bFrameStartTime = 0, bLastFrameDuration = 0, bRenderDuration = 0, bIdleDuration = 0;
float bFPS = 0.0f;
_TBStopwatch bFpsStopwatch;
CBGraphBase* timeGraph = nullptr;
CBGraphBase* memGraph[2] = {nullptr, nullptr};
CBGraphBase* processorGraph[8] = {};
// Read when bdOpenDisplay allocates vbText and globalGlyphs, so a change while they exist does not
// resize them. At 1024 characters they hold 4096 vertices and 57344 bytes.
int BMAX_PRINT_CHARS = 1024;
// vbText and globalGlyphs are created by bdOpenDisplay when null and released by bdCloseDisplay,
// so text can be laid out only between the two.
_TBVertexBuffer* vbText = nullptr;
void* globalGlyphs = nullptr;
int bFrameMissThreshold = 1;

namespace {

// Must not be less than sizeof(_TBFontGlyph), which display/font.h asserts against the same
// number; change both together.
constexpr int kGlyphRecordBytes = 56;
// The processor's locked cache: a fast scratch area of its own, not part of main memory.
constexpr size_t kLockedCacheBytes = 16 * 1024;

// The kernel's frame buffer holds 640 KB, less than a PAL picture needs (640 × 528 or 574 lines
// at 2 bytes a pixel); such modes use this buffer instead of overrunning the kernel's.
alignas(32) uint8_t largeFrameBuffer[640 * 576 * 2];

// Set by bChooseDisplay: 574 for PAL, 480 for the others. It limits the height and centres the
// picture vertically.
int maxLines = 480;          // of the chosen mode
uint32_t frameMissCount = 0;  // retraces while waiting for a hung frame

bool renderTargetIsScreen() { return bCurrentRenderTarget == nullptr; }

void waitRetraces(int n) {
  for (int i = 0; i < n; ++i) VIWaitForRetrace();
}

// Closes the frame's statistics. The sums are stored in the current counters first, so that the
// copy loop carries them into both the last-frame and the running totals; the reset has to come
// last because it starts the counters for the next frame.
void foldRenderStats() {
  uint32_t* c = bRenderStatCurr;
  c[BRS_TOTAL_TRIANGLES] = c[BRS_DEFAULT_TRIANGLES] + c[BRS_SKINNED_TRIANGLES] + c[BRS_ASYNC_TRIANGLES] +
                           c[BRS_DRAW_PRIMITIVE_TRIANGLES];
  c[BRS_TOTAL_TEXTURES_SIZE] = c[BRS_DEFAULT_TEXTURES_SIZE] + c[BRS_ASYNC_TEXTURES_SIZE];
  c[BRS_TOTAL_ACTORS] = c[BRS_DEFAULT_ACTORS] + c[BRS_SKINNED_ACTORS] + c[BRS_ASYNC_ACTORS];
  c[BRS_ACTOR_VERTS] = c[BRS_ACTOR_SKINNED_VERTS] + c[BRS_ACTOR_MESH_VERTS] + c[BRS_ACTOR_ASYNC_VERTS];
  for (int i = 0; i < BRENDERSTAT_COUNT; ++i) {
    bRenderStat[i] = c[i];
    bRenderStatTotal[i] += c[i];
  }
  bdResetRenderStats(bLastFrameDuration);
}

}  // namespace

// Installed by bdOpenDisplay as the post-retrace callback. The hang check in bFlip measures time
// by this count, so without the callback its loop could end only when the graphics processor
// answers.
void vsyncCallback(uint32_t) { bVsyncCount = bVsyncCount + 1; }

// Format 0 holds positions, normals and texture coordinates as floats, at the cost of larger
// vertices; colours are four bytes.
void bSetupVtxAttrFmt0() {
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
}

// Format 1 differs from format 0 only in its one-byte normal components. Format 7 is the compact
// one: 16-bit positions with 4 fraction bits, so a stored 160 means 10.0, and whole-number texture
// coordinates without fraction bits.
void bSetupVtxAttrFmts() {
  bSetupVtxAttrFmt0();
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
}

// Hands the kernel the loaders and deleters of the display's resource types and the hooks through
// which it reaches the display. It has to run before a resource of these types is requested, hence
// its place at the start of bInitDisplay.
void bdRegisterWithKernel() {
  bkRegisterResourceType(EBRESTYPE_TEXTURE, bLoadTextureResource, bDeleteTextureResource);
  bkRegisterResourceType<_TBFont, bLoadFontByCRC, bDeleteFont>(EBRESTYPE_FONT);
  bkRegisterResourceType<_TBSplash, bLoadSplashByCRC, bDeleteSplash>(EBRESTYPE_SPLASH);
  bkRegisterResourceType(EBRESTYPE_LIGHTMATRIX, bLoadLightMatrixResource, bDeleteLightMatrixResource);
  bkRegisterResourceType<_TBSubtitle, bLoadSubtitleByCRC, bDeleteSubtitle>(EBRESTYPE_SUBTITLE);
  // The text goes through a "%s" format, so a percent sign in a console message is printed and not
  // taken for a conversion.
  bkConsoleWindowHooks = {bdEnableConsoleWindow, [](const char* text) { bdConsoleWindowPrintf("%s", text); }};
  bkResetHooks.stopVideo = [] { bStopVideo = 1; };
  bkFileHooks.videoPause = bVideoPause;
  bkFileHooks.videoContinue = bVideoContinue;
  bdRegisterMovieFiles();
}

// Returns 0 only when the texture system fails to start; the draw sync, locked cache and display
// effects are then not set up. GXInit comes before the other graphics calls because they write
// into the command queue it creates.
int bInitDisplay() {
  bdRegisterWithKernel();
  VIInit();
  std::memset(&bDisplayInfo, 0, sizeof bDisplayInfo);
  bDisplayInfo.fifoMemory = bRvlFifoQueue;
  bDisplayInfo.fifo = GXInit(bDisplayInfo.fifoMemory, bRvlGXFifoSize);
  bInitViewDefaults();
  bFlipCount = 0;
  bResetVertexBufferLists();
  bInitRenderTargets();
  std::memset(&bFpsStopwatch, 0, sizeof bFpsStopwatch);
  // The frame rate is averaged over 30 flips, so bFPS follows a sudden change with a delay.
  bFpsStopwatch.runsPerAverage = 30;
  timeGraph = nullptr;
  memGraph[0] = memGraph[1] = nullptr;
  for (CBGraphBase*& g : processorGraph) g = nullptr;
  bInitRenderStats();
  if (!bTextureInit()) return 0;
  GXSetDrawSync(1);
  bDrawSyncID = 2;
  // Kept across a second call, so the block is not allocated twice. The size, 16384, is a multiple
  // of the 32-byte alignment, as aligned_alloc requires. A failed allocation leaves the pointer
  // null and does not fail the start-up.
  if (bEnableLockedCache && !bLockedCache) bLockedCache = std::aligned_alloc(32, kLockedCacheBytes);
  bInitDisplayEffects();
  bProgressiveModeAvailable = VIGetDTVStatus() ? 1 : 0;
  if (bProgressiveModeAvailable)
    bkPrintf("Digital AV Cable connected. Progressive display mode is available\n");
  else
    bkPrintf("Digital AV Cable not connected. Progressive display mode isn't available\n");
  return 1;
}

// Pointers are cleared as their objects go, so a later start finds null and not a stale address.
// Deleting a null graph does nothing.
void bShutdownDisplay() {
  delete timeGraph;
  timeGraph = nullptr;
  for (CBGraphBase*& g : memGraph) {
    delete g;
    g = nullptr;
  }
  for (CBGraphBase*& g : processorGraph) {
    delete g;
    g = nullptr;
  }
  std::free(bLockedCache);
  bLockedCache = nullptr;
  bDeleteResourceGroup(1, 0xffff);
  bFreeAllVertexBuffers();
  // bFreeAllVertexBuffers has already released the text buffer; clearing the pointer lets the next
  // bdOpenDisplay create a new one.
  vbText = nullptr;
  bDisplayInfo.fifoMemory = nullptr;
}

// Turns the requested size and flags into bDisplayInfo.renderMode without touching the video
// hardware. The two unnamed depth parameters are ignored: the depths follow from antialiasing, 16
// bits with it and 24 without. Unsupported requests are adjusted and not refused, so callers
// should read the result through bdGetDisplayInfo.
void bChooseDisplay(int width, int height, int, int, unsigned int flags) {
  _TBDisplayInfo& d = bDisplayInfo;
  d.flags = flags;
  const unsigned int standards = BDISPLAYFLAG_NTSC | BDISPLAYFLAG_PAL | BDISPLAYFLAG_MPAL;
  if (!(d.flags & standards)) {
    switch (VIGetTvFormat()) {
      case VI_NTSC:
        d.flags |= BDISPLAYFLAG_NTSC;
        bkPrintf("bChooseDisplay: Auto selecting NTSC mode\n");
        break;
      case VI_PAL:
        d.flags |= BDISPLAYFLAG_PAL;
        bkPrintf("bChooseDisplay: Auto selecting PAL mode\n");
        break;
      case VI_MPAL:
        d.flags |= BDISPLAYFLAG_MPAL;
        bkPrintf("bChooseDisplay: Auto selecting MPAL mode\n");
        break;
      // Another TV format adds no flag, which leaves the choice to the BDISPLAYFLAG_EURGB60 branch
      // below or, failing that, to the NTSC default.
      default:
        break;
    }
  }
  // Dropping the flag here makes the choice below fall through to the interlaced mode of the TV
  // standard. The availability comes from bInitDisplay.
  if ((d.flags & BDISPLAYFLAG_PROGRESSIVE) && !bProgressiveModeAvailable) {
    bkPrintf("bChooseDisplay: Progressive display mode requested but Digital AV not connected\n");
    d.flags &= ~static_cast<uint32_t>(BDISPLAYFLAG_PROGRESSIVE);
  }
  const bool aa = d.flags & BDISPLAYFLAG_ANTIALIAS;
  const bool progressive = d.flags & BDISPLAYFLAG_PROGRESSIVE;
  // Progressive wins over the standard flags and forces 480 lines whatever height was asked for.
  // The mode is copied by value here and in the other branches, so the edits below leave the
  // library's own mode tables unchanged.
  if (progressive) {
    bkPrintf("bChooseDisplay: Progressive display mode set\n");
    d.renderMode = GXNtsc480Prog;
    height = 480;
    maxLines = 480;
  } else if (d.flags & BDISPLAYFLAG_NTSC) {
    d.renderMode = aa ? GXNtsc480IntAa : GXNtsc480IntDf;
    maxLines = 480;
  } else if (d.flags & BDISPLAYFLAG_PAL) {
    d.renderMode = aa ? GXPal524IntAa : GXPal528IntDf;
    maxLines = 574;
  } else if (d.flags & BDISPLAYFLAG_MPAL) {
    d.renderMode = aa ? GXMpal480IntAa : GXMpal480IntDf;
    maxLines = 480;
  } else if (d.flags & BDISPLAYFLAG_EURGB60) {
    d.renderMode = aa ? GXEurgb60Hz480IntAa : GXEurgb60Hz480IntDf;
    maxLines = 480;
  } else {
    bkPrintf("bChooseDisplay: NTSC & PAL flags both unset, defaulting to NTSC\n");
    d.renderMode = aa ? GXNtsc480IntAa : GXNtsc480IntDf;
    d.flags |= BDISPLAYFLAG_NTSC;
    maxLines = 480;
  }
  const int maxWidth = 720;
  if (d.flags & BDISPLAYFLAG_WRITEEURGB60) SCSetEuRgb60Mode((d.flags & BDISPLAYFLAG_EURGB60) ? 1 : 0);
  // The limits also bound the frame buffer: 640 by 574 at 2 bytes a pixel is 734720 bytes, which
  // fits in the 737280 of largeFrameBuffer.
  if (height > maxLines) {
    bkPrintf("bChooseDisplay: Unsupported Y-res (%d), defaulting to max: %d\n", height, maxLines);
    height = maxLines;
  }
  if (width > 640) {
    bkPrintf("bChooseDisplay: Unsupported X-res (%d), defaulting to max: %d [hardware max = %d]\n", width, 640,
             maxWidth);
    width = 640;
  }
  // A size of nothing cannot be drawn into; treat it as one pixel.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  GXRenderModeObj& m = d.renderMode;
  // The progressive mode keeps the heights of its table. Otherwise an antialiased mode renders
  // half the lines plus two, so 480 gives 242, and the external buffer gets the full height only
  // in double-field mode, else half of it.
  if (!progressive) {
    m.efbHeight = static_cast<uint16_t>(m.aa ? height / 2 + 2 : height);
    m.xfbHeight = static_cast<uint16_t>(m.xFBmode == VI_XFBMODE_DF ? height : height / 2);
  }
  m.fbWidth = static_cast<uint16_t>(width);
  m.viXOrigin = static_cast<uint16_t>((720 - 640) / 2);
  // Centres the picture: 480 lines in a 574-line PAL mode start at (574 - 480) / 2 = 47.
  m.viYOrigin = static_cast<uint16_t>((maxLines - height) / 2);
  m.viWidth = 640;
  m.viHeight = static_cast<uint16_t>(height);
  d.colourDepth = m.aa ? 16 : 24;
  d.depthBits = m.aa ? 16 : 24;
  d.width = width;
  d.height = height;
}

// Programs the video interface and the graphics pipeline from a mode that bChooseDisplay has
// completed. Setting started comes last, as it opens the way for scenes, clears and flips.
void bStartDisplay(GXRenderModeObj* mode) {
  _TBDisplayInfo& d = bDisplayInfo;
  bkPrintf("bStartDisplay: Setting (%dx%d) %d bpp %d Z\n", d.width, d.height, d.colourDepth, d.depthBits);
  VIConfigure(mode);
  VIFlush();
  // Flushed video settings take effect at a retrace, so the new mode is given two of them before
  // work goes on.
  waitRetraces(2);
  GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
  GXSetDispCopySrc(0, 0, mode->fbWidth, mode->efbHeight);
  const uint32_t lines =
      GXSetDispCopyYScale(static_cast<float>(mode->xfbHeight) / static_cast<float>(mode->efbHeight));
  GXSetDispCopyDst(mode->fbWidth, static_cast<uint16_t>(lines));
  GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
  // The copy writes rows padded to 16 pixels, at 2 bytes a pixel. For 640 by 480 that is 614400
  // bytes, within 640 KB (655360); 640 by 528 needs 675840 and goes to largeFrameBuffer.
  const size_t needed = static_cast<size_t>((mode->fbWidth + 15) & ~15) * lines * 2;
  d.frameBuffer0 = bRvlFrameBuffer && needed <= bRvlFrameBufferSize ? bRvlFrameBuffer : largeFrameBuffer;
  // With no second buffer, bFlip's swap is skipped and each frame is copied into the one being
  // shown.
  d.frameBuffer1 = nullptr;
  d.currentFrameBuffer = d.frameBuffer0;
  // The 16-bit format has no alpha channel, so effects that read destination alpha do not work in
  // antialiased modes.
  if (mode->aa) {
    bkPrintf("Anti alias mode used .... no alpha in EFB: RGB565\n");
    GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
    d.depthBits = 16;
  } else {
    bkPrintf("Non anti alias mode used alpha present in EFB: RGBA6\n");
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    d.depthBits = 24;
  }
  // The second argument is true when each buffer line covers two lines on screen, as with a
  // viHeight of 480 and an xfbHeight of 240.
  GXSetFieldMode(mode->field_rendering, mode->viHeight == 2 * mode->xfbHeight ? GX_TRUE : GX_FALSE);
  GXSetViewport(0.0f, 0.0f, mode->fbWidth, mode->xfbHeight, 0.0f, 1.0f);
  GXSetDispCopyGamma(0);
  bkPrintf("bStartDisplay: Set (%dx%d) %d bpp %d Z\n", mode->fbWidth, mode->xfbHeight, d.colourDepth, d.depthBits);
  GXSetNumTevStages(1);
  GXSetNumTexGens(1);
  GXSetZCompLoc(GX_FALSE);
  bSetupVtxAttrFmts();
  if (bdActorHooks.initShaderSelector) bdActorHooks.initShaderSelector();
  // Only sets the value in the system configuration; bdOpenDisplay repeats SCFlush until it
  // returns 0.
  SCSetProgressiveMode((d.flags & BDISPLAYFLAG_PROGRESSIVE) ? 1 : 0);
  d.started = 1;
  d.inScene = 0;
}

// Returns 0 and changes nothing when the display is already open, else 1. The mode must be chosen
// before the viewport and half sizes are set, because bChooseDisplay may have reduced the
// requested size.
int bdOpenDisplay(int width, int height, int colourDepth, int depthBits, unsigned int flags) {
  _TBDisplayInfo& d = bDisplayInfo;
  if (d.flags & BDISPLAYFLAG_OPEN) {
    bkPrintf("bbOpenDisplay: Display is already open\n");
    return 0;
  }
  bViewInfo.totalMatrixDirty = 1;
  bChooseDisplay(width, height, colourDepth, depthBits, flags);
  bStartDisplay(&d.renderMode);
  VISetNextFrameBuffer(d.frameBuffer0);
  d.currentFrameBuffer = d.frameBuffer1 ? d.frameBuffer1 : d.frameBuffer0;
  VISetPostRetraceCallback(vsyncCallback);
  VIFlush();
  waitRetraces(2);
  // Four vertices a character, one quad each. The null tests keep buffers that already exist.
  if (!vbText) bdVertexBufferCreate(&vbText, 4 * BMAX_PRINT_CHARS, BVERTTYPE_SINGLE, 4, 0);
  if (!globalGlyphs) globalGlyphs = bkMalloc(BMAX_PRINT_CHARS * kGlyphRecordBytes, BHEAPTAG_MALLOC_DISPLAY);
  d.halfWidth = d.width / 2;
  d.halfHeight = d.height / 2;
  bdSetViewport(0, 0, d.width, d.height);
  bViewInfo.nearClip = 10.0f;
  bViewInfo.farClip = 10000.0f;
  bdSetFOV(1.2217305f, 0.9162979f);
  bCalcOrthoProjectionMatrix();
  bCalcPerspProjectionMatrix();
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  bSetDefaultRenderStates();
  bRenderState.fogStart = 8000.0f;
  bRenderState.fogEnd = 10000.0f;
  // The reciprocal of the fog range: 1 / (10000 - 8000) = 0.0005.
  bRenderState.fogScale = 1.0f / (bRenderState.fogEnd - bRenderState.fogStart);
  bRenderState.fogColour[0] = bRenderState.fogColour[1] = bRenderState.fogColour[2] = 0;
  bRenderState.fogColour[3] = 255;
  if (bRenderState.current[BDRENDERSTATE_FOG].value) bSetRenderState(BDRENDERSTATE_FOG, 1, 0);
  if (bViewInfo.objectIsIdentity) {
    bViewInfo.objectIsIdentity = 0;  // identity by value now, then the combined matrices
    bdSetIdentityObjectMatrix();
  }
  // Read by bFlip, which lifts the blanking once the first frame has been copied, so no leftover
  // buffer contents are uncovered.
  d.blackUntilFlip = 1;
  // Set only now because bChooseDisplay overwrites the flags with the caller's.
  d.flags |= BDISPLAYFLAG_OPEN;
  bLastVtxFormat = -1;
  bLastVtxFlags = -1;
  bSetupVtxDesc(BVERTTYPE_SINGLE, 0);
  while (SCFlush() != 0) bkSleep(1, 1);
  return 1;
}

// The order matters: the screen goes black and a retrace passes for it to take effect, then
// GXDrawDone waits until the graphics processor has finished. Only after that are the frame buffer
// wiped and the text buffers freed, since queued commands may still use them.
void bdCloseDisplay() {
  _TBDisplayInfo& d = bDisplayInfo;
  if (!(d.flags & BDISPLAYFLAG_OPEN)) {
    bkPrintf("bdCloseDisplay: Display is not open\n");
    return;
  }
  VISetBlack(1);
  VIFlush();
  d.blackUntilFlip = 1;
  waitRetraces(1);
  GXDrawDone();
  if (d.frameBuffer0)
    std::memset(d.frameBuffer0, 0, d.frameBuffer0 == largeFrameBuffer ? sizeof largeFrameBuffer : bRvlFrameBufferSize);
  if (vbText) {
    bdVertexBufferDestroy(vbText);
    vbText = nullptr;
  }
  if (globalGlyphs) {
    bkHeapFree(globalGlyphs);
    globalGlyphs = nullptr;
  }
  d.started = 0;
  d.flags &= ~static_cast<uint32_t>(BDISPLAYFLAG_OPEN);
}

// Gives the size and depths actually in use, after the limits of bChooseDisplay. Outputs passed as
// null are skipped.
void bdGetDisplayInfo(int* width, int* height, int* colourDepth, int* depthBits) {
  if (width) *width = bDisplayInfo.width;
  if (height) *height = bDisplayInfo.height;
  if (colourDepth) *colourDepth = bDisplayInfo.colourDepth;
  if (depthBits) *depthBits = bDisplayInfo.depthBits;
}

// Returns 0 until bStartDisplay has run; the caller should then skip drawing the frame.
int bdBeginScene() {
  if (!bDisplayInfo.started) return 0;
  bDisplayInfo.inScene = 1;
  return 1;
}

// Draws the performance monitor, console window and graphs after the scene, so they end up on top
// of it and in the same flip.
void bdEndScene() {
  if (!bDisplayInfo.started) return;
  bDisplayInfo.inScene = 0;
  bPerfMonDraw();
  bdRenderConsoleWindow();
  if (timeGraph) timeGraph->Render();
  for (CBGraphBase* g : memGraph)
    if (g) g->Render();
  for (CBGraphBase* g : processorGraph)
    if (g) g->Render();
}

// Presents the frame and then does the bookkeeping. Times run from one flip to the next, so
// bLastFrameDuration covers game work as well as drawing. Bit 0 of flags runs the kernel update
// first.
void bdFlip(int red, int green, int blue, int alpha, int flags) {
  if (!bDisplayInfo.started) return;
  if (flags & 1) bkUpdate(0xffff);
  bDisplayInfo.lastFlipColour[0] = red;
  bDisplayInfo.lastFlipColour[1] = green;
  bDisplayInfo.lastFlipColour[2] = blue;
  bDisplayInfo.lastFlipColour[3] = alpha;
  bFlip(red, green, blue, alpha, flags);
  const uint64_t now = bkTimerRead();
  bLastFrameDuration = bkTimerDelta(bFrameStartTime, now);
  // Ends the run started at the previous flip; bFPS changes only when the stopwatch reports a
  // result. The next run starts from the same reading, so no time is lost between runs.
  if (bkStopStopwatchEnd(&bFpsStopwatch)) bFPS = bkTimerToFPS(bFpsStopwatch.average);
  bFpsStopwatch.startTime = now;
  bFrameStartTime = now;
  ++bFlipCount;
  // Comes after the duration is computed, because the statistics reset is given
  // bLastFrameDuration.
  foldRenderStats();
}

// Waits for drawing to end, copies the picture to the frame buffer, shows it and puts back the
// state the copy disturbed. The clear colour and depth are set even when the display is not
// started; they take effect at a copy that clears.
void bFlip(int red, int green, int blue, int alpha, int) {
  _TBDisplayInfo& d = bDisplayInfo;
  GXSetCopyClear(GXColor{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                         bConvertColour127(alpha)},
                 0xFFFFFF);
  if (!d.started) return;
  // The copy below takes what is in the embedded frame buffer, so an off-screen target is finished
  // first and the screen made current again.
  if (!renderTargetIsScreen()) bSetRenderTarget(nullptr, 0, 0, 0, 127, 1.0f, 0);
  uint64_t t0 = bkTimerRead();
  // The token can be read back once the graphics processor has worked through everything queued
  // before it, so reading 0xFFFF means the frame is drawn.
  GXSetDrawSync(0xFFFF);
  if (bRenderState.hangCheck) {
    frameMissCount = 0;
    const uint32_t startVsync = bVsyncCount;
    while (GXReadDrawSync() != 0xFFFF) {
      frameMissCount = bVsyncCount - startVsync;
      // Counts retraces since the wait began; the unsigned subtraction stays right when the
      // counter wraps. With the default threshold of 1, the first retrace that arrives during the
      // wait gives the frame up, though the flip still goes on to copy the picture.
      if (frameMissCount >= static_cast<uint32_t>(bFrameMissThreshold)) {
        OSReport("---------WARNING : ABORTING FRAME----------\n");
        bDiagnoseHang();
        bSetGPHangMetric(1);
        break;
      }
    }
  } else {
    GXDrawDone();
  }
  bRenderDuration = bkTimerDelta(t0, bkTimerRead());
  bProcessScreenToTexture();
  if (!(d.flags & BDISPLAYFLAG_NOVSYNC)) {
    t0 = bkTimerRead();
    VIWaitForRetrace();
    bIdleDuration = bkTimerDelta(t0, bkTimerRead());
  }
  // Chooses what the copy clears behind it. Any of the low four bits clears both colour and alpha,
  // and 0x10 clears depth: 0x10 alone leaves the colours for the next frame, and 0 clears nothing.
  const uint32_t mask = bdGetRenderState(BDRENDERSTATE_FLIPCLEARMASK, nullptr);
  if (mask == 0) {
    GXCopyDisp(d.currentFrameBuffer, GX_FALSE);
  } else {
    const GXBool colour = (mask & 0xF) ? GX_TRUE : GX_FALSE;
    // The clear obeys the current write enables, so these are set to match the mask. The calls
    // bypass the tracked render states, which is why those are applied again below.
    GXSetColorUpdate(colour);
    GXSetAlphaUpdate(colour);
    if (mask & 0x10) GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    else GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXCopyDisp(d.currentFrameBuffer, GX_TRUE);
  }
  GXFlush();
  VISetNextFrameBuffer(d.currentFrameBuffer);
  if (d.blackUntilFlip) {
    VISetBlack(0);
    d.blackUntilFlip = 0;
  }
  VIFlush();
  // Replaces the 0xFFFF token, so the next flip cannot take this frame's for its own and stop
  // waiting too early.
  GXSetDrawSync(1);
  ++bDrawSyncID;
  if (mask != 0) {
    bSetRenderState(BDRENDERSTATE_COLOURWRITE, bRenderState.current[BDRENDERSTATE_COLOURWRITE].value,
                    bRenderState.current[BDRENDERSTATE_COLOURWRITE].param);
    bSetRenderState(BDRENDERSTATE_DEPTHWRITE, bRenderState.current[BDRENDERSTATE_DEPTHWRITE].value,
                    bRenderState.current[BDRENDERSTATE_DEPTHWRITE].param);
  }
  if (d.frameBuffer1) d.currentFrameBuffer = d.currentFrameBuffer == d.frameBuffer0 ? d.frameBuffer1 : d.frameBuffer0;
  bPerfMonFinish();
  bPerfMonPrepare();
  const GXRenderModeObj& m = d.renderMode;
  // Interlaced field rendering shifts the viewport according to the field shown next, so
  // successive frames supply the alternate lines.
  if (m.field_rendering)
    GXSetViewportJitter(0.0f, 0.0f, m.fbWidth, m.efbHeight, 0.0f, 1.0f, VIGetNextField());
  else
    GXSetViewport(0.0f, 0.0f, m.fbWidth, m.efbHeight, 0.0f, 1.0f);
  // Vertex arrays may be rewritten in memory between frames; without this the graphics processor
  // could draw from old cached vertices.
  GXInvalidateVtxCache();
  // Decoded textures stay: the graphics host checks a texture's bytes whenever it is loaded.
  if (bRenderState.depthTextureInUse) {
    GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z8, 0);
    bRenderState.shaderFeatures &= ~0x8u;
    bRenderState.depthTextureInUse = 0;
  }
}

// Clears a rectangle by drawing a plain quad over it, so part of the screen can be cleared in
// mid-scene. Bits 0 to 3 of flags choose the colour channels and 0x10 the depth; without 0x10 the
// depth argument is ignored. The states are pushed so that the caller's come back afterwards.
void bClear(int red, int green, int blue, int alpha, float depth, int, unsigned int flags, int x, int y, int width,
            int height) {
  _TBDisplayInfo& d = bDisplayInfo;
  if (!d.started) return;
  unsigned int mask = 0;
  // Colour write bits sit one place higher than the flag bits: flags 0xF gives 2 + 4 + 8 + 16 =
  // 30.
  if (flags & 1) mask |= 2;
  if (flags & 2) mask |= 4;
  if (flags & 4) mask |= 8;
  if (flags & 8) mask |= 16;
  bdPushRenderState(BDRENDERSTATE_COLOURWRITE, mask, 0);
  if (flags & 0x10) {
    bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  } else {
    bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    depth = 0.0f;
  }
  // The quad has to pass whatever depth is already there, or nearer pixels would survive the
  // clear.
  bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdPushRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
  _TBTexture* remembered = nullptr;
  if (bRenderState.stageEnable[0]) {
    remembered = bRenderState.stageTexture[0];
    bSetTexture(0, nullptr, bdMainColourChannel(), 0);
  }
  if (bRenderState.current[BDRENDERSTATE_BLENDING].value) bSetAlphaBlendMode(4);
  else GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
  // Moves the origin from the corner to the centre, as this projection expects: on a 640-wide
  // display a full-width clear runs from -320 to 320.
  const float x0 = static_cast<float>(x - d.halfWidth), x1 = x0 + static_cast<float>(width);
  const float y0 = static_cast<float>(y - d.halfHeight), y1 = y0 + static_cast<float>(height);
  const uint8_t r = static_cast<uint8_t>(red), g = static_cast<uint8_t>(green), b = static_cast<uint8_t>(blue),
                a = static_cast<uint8_t>(alpha);
  _TBPrimVertex quad[4] = {
      {x0, y0, depth, 0, 0, 0, r, g, b, a, 0, 0},
      {x0, y1, depth, 0, 0, 0, r, g, b, a, 0, 1},
      {x1, y0, depth, 0, 0, 0, r, g, b, a, 1, 0},
      {x1, y1, depth, 0, 0, 0, r, g, b, a, 1, 1},
  };
  bdPushProjectionMode(BDPROJECTION_ORTHO);
  // Turns the alpha test off for the quad, as a clear colour of low alpha could otherwise be
  // rejected. It bypasses the tracked state, so the test is applied again after the draw.
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
  bSetRenderState(BDRENDERSTATE_ALPHATEST, bRenderState.current[BDRENDERSTATE_ALPHATEST].value,
                  bRenderState.current[BDRENDERSTATE_ALPHATEST].param);
  bdPopProjectionMode();
  bSetAlphaBlendMode(bRenderState.current[BDRENDERSTATE_BLENDMODE].value);
  bdPopRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX);
  bdPopRenderState(BDRENDERSTATE_COLOURWRITE);
  bdPopRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPopRenderState(BDRENDERSTATE_DEPTHCOMPARE);
  if (bRenderState.stageEnable[0] && remembered) bSetTexture(0, remembered, bdMainColourChannel(), 0);
}

// Covers the whole display at the size chosen when it was opened.
void bdClear(int red, int green, int blue, int alpha, float depth, int stencil, unsigned int flags) {
  bClear(red, green, blue, alpha, depth, stencil, flags, 0, 0, bDisplayInfo.width, bDisplayInfo.height);
}

// Moves the picture on the TV. The origin is worked out from the centred position each time, so
// calls do not add up and (0, 0) centres it again. For PAL with 528 lines the centred top is (574
// - 528) / 2 = 23.
void bdSetScreenOffset(int x, int y, int wait) {
  _TBDisplayInfo& d = bDisplayInfo;
  const unsigned int standards = BDISPLAYFLAG_NTSC | BDISPLAYFLAG_PAL | BDISPLAYFLAG_MPAL;
  bool pal = d.flags & BDISPLAYFLAG_PAL;
  if (!(d.flags & standards)) pal = VIGetTvFormat() == VI_PAL;
  const int lines = pal ? 574 : 480;
  GXRenderModeObj& m = d.renderMode;
  m.viXOrigin = static_cast<uint16_t>(x + (720 - m.viWidth) / 2);
  m.viYOrigin = static_cast<uint16_t>(y + (lines - m.viHeight) / 2);
  VIConfigure(&m);
  VIFlush();
  if (wait) waitRetraces(2);
}

// Reads the counters twice and judges by which ones moved in between. The tests run from the top
// and the first match is reported. Each named verdict needs a changed ras count, so two equal
// readings end as an unknown state.
void bDiagnoseHang() {
  uint32_t top0, bot0, ras0, clk0, top1, bot1, ras1, clk1;
  GXReadXfRasMetric(&bot0, &top0, &ras0, &clk0);
  GXReadXfRasMetric(&bot1, &top1, &ras1, &clk1);
  GXBool overhi, underlow, readIdle, cmdIdle, brkpt;
  GXGetGPStatus(&overhi, &underlow, &readIdle, &cmdIdle, &brkpt);
  const bool botSame = bot0 == bot1, topSame = top0 == top1;
  const bool rasChanged = ras0 != ras1, setupChanged = clk0 != clk1;
  bkPrintf("GP status %d%d%d%d%d%d --> ", readIdle, cmdIdle, botSame, topSame, rasChanged, setupChanged);
  if (!topSame && rasChanged) bkPrintf("GP hang due to XF stall bug.\n");
  else if (!botSame && topSame && rasChanged) bkPrintf("GP hang due to unterminated primitive.\n");
  else if (!cmdIdle && topSame && botSame && rasChanged) bkPrintf("GP hang due to illegal instruction.\n");
  else if (readIdle && cmdIdle && topSame && botSame && rasChanged && setupChanged)
    bkPrintf("GP appears to be not hung (waiting for input).\n");
  else bkPrintf("GP is in unknown state.\n");
}

// Enabling first switches the ordinary performance counters off, then writes the measuring
// registers directly. The top byte of a BP command selects the register, so disabling writes zero
// to the same two BP registers, 0x24 and 0x23, and to the same XF register.
void bSetGPHangMetric(unsigned char enable) {
  if (enable) {
    GXSetGPMetric(GX_PERF0_NONE, GX_PERF1_NONE);
    GXWriteBPCommand(0x2402C004);
    GXWriteBPCommand(0x23000020);
    GXWriteXFCommand(0x1006, 0x00084400);
  } else {
    GXWriteBPCommand(0x24000000);
    GXWriteBPCommand(0x23000000);
    GXWriteXFCommand(0x1006, 0);
  }
}
