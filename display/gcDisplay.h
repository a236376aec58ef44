// Display start-up, modes and frames: the video interface and graphics
// processor brought up at kernel start-up, the video mode chosen and started
// when the display opens, and the frame (scene, clear, flip).
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

struct _TBRenderTarget;
struct _TBVertexBuffer;
class CBGraphBase;

// Display flags given to bdOpenDisplay (bChooseDisplay adds the TV standard it picks).
enum {
  BDISPLAYFLAG_OPEN = 0x1,
  BDISPLAYFLAG_NTSC = 0x2,
  BDISPLAYFLAG_PAL = 0x4,
  BDISPLAYFLAG_ANTIALIAS = 0x40,
  BDISPLAYFLAG_NOVSYNC = 0x100,
  BDISPLAYFLAG_EURGB60 = 0x2000,
  BDISPLAYFLAG_WRITEEURGB60 = 0x8000,
  BDISPLAYFLAG_MPAL = 0x10000,
  BDISPLAYFLAG_PROGRESSIVE = 0x20000,
};

struct _TBDisplayInfo {
  int32_t width, height;          // at most 640 by 480 or 574
  int32_t halfWidth, halfHeight;
  uint32_t flags;
  int32_t colourDepth, depthBits;  // 24 and 24, or 16 and 16 anti-aliased
  int32_t started;
  int32_t inScene;
  _TBRenderTarget* currentRenderTarget;  // the screen while it points at the list's head
  int32_t lastFlipColour[4];
  void* frameBuffer0;
  void* frameBuffer1;
  void* currentFrameBuffer;
  void* fifoMemory;
  int32_t blackUntilFlip;
  GXRenderModeObj renderMode;
  GXFifoObj* fifo;
};

/// Debug graph (frame time, memory, processor); drawn at the end of each scene.
class CBGraphBase {
 public:
  virtual ~CBGraphBase() = default;
  virtual void Render() = 0;
};

/// Characters the font system prints at once: its text buffers are made this size when
/// the display opens ("fontbuffersize"), so it changes only before that.
extern int BMAX_PRINT_CHARS;
constexpr int BRENDERSTAT_COUNT = 71;

extern _TBDisplayInfo bDisplayInfo;
extern uint32_t bFlipCount;
extern uint32_t bDrawSyncID;
extern int bRvlDisplayBlackOnGXDrawError;  // 1: blank the video when a draw-sync wait fails
extern int bRvlEarlyDrawSyncEnabled;       // 1: wait for the graphics processor right after each skin draw
extern int bProgressiveModeAvailable;
extern int bEnableLockedCache;
extern void* bLockedCache;  // the locked cache: 16 KB of scratch while the display is up (bEnableLockedCache)
extern volatile uint32_t bVsyncCount;
extern uint64_t bFrameStartTime, bLastFrameDuration, bRenderDuration, bIdleDuration;
extern float bFPS;
extern uint32_t bRenderStatCurr[BRENDERSTAT_COUNT], bRenderStat[BRENDERSTAT_COUNT],
    bRenderStatTotal[BRENDERSTAT_COUNT];
extern CBGraphBase* timeGraph;
extern CBGraphBase* memGraph[2];
extern CBGraphBase* processorGraph[8];
extern _TBVertexBuffer* vbText;
extern void* globalGlyphs;
extern int bFrameMissThreshold;

/// Display start-up, called once by the kernel; 1 on success, 0 if the texture layer could not be set up.
int bInitDisplay();
/// Puts the display into the kernel's tables: its resource types (textures, fonts, splash screens, light
/// matrices, subtitles), the console window, and the movie's stop and pause; from bInitDisplay.
void bdRegisterWithKernel();
/// Display shutdown, called by the kernel (also when its start-up fails).
void bShutdownDisplay();
/// Opens the display at the size (clamped to the mode); 1 opened, 0 when already open.
int bdOpenDisplay(int width, int height, int colourDepth, int depthBits, unsigned int flags);
void bdCloseDisplay();
/// Picks the render mode for the size and flags (the depth arguments are not used).
void bChooseDisplay(int width, int height, int colourDepth, int depthBits, unsigned int flags);
/// Starts the render mode: video, copy, pixel format, viewport.
void bStartDisplay(GXRenderModeObj* mode);
/// Each output is written only when its pointer is not null.
void bdGetDisplayInfo(int* width, int* height, int* colourDepth, int* depthBits);
/// 0 while no mode is started, else 1.
int bdBeginScene();
void bdEndScene();
/// Ends the frame; red, green, blue 0-255, alpha 0-127; flags bit 0 runs the kernel's frame service first.
void bdFlip(int red, int green, int blue, int alpha, int flags);
/// The presentation step of bdFlip (the fifth argument is ignored).
void bFlip(int red, int green, int blue, int alpha, int unused);
/// Clears a rectangle (display pixels from the left and bottom); flags bits 0-3 channels, bit 4 depth.
void bClear(int red, int green, int blue, int alpha, float depth, int unused, unsigned int flags, int x, int y,
            int width, int height);
/// Clears the whole display; flags as bClear (15 the colour channels, 16 depth); the stencil is ignored.
void bdClear(int red, int green, int blue, int alpha, float depth, int stencil, unsigned int flags);
/// Moves the picture on the TV; with wait, waits two retraces.
void bdSetScreenOffset(int x, int y, int wait);
/// The post-retrace callback: counts retraces.
void vsyncCallback(uint32_t retraceCount);
/// Logs what the graphics processor seems to be stuck on.
void bDiagnoseHang();
void bSetGPHangMetric(unsigned char enable);
/// The vertex attribute formats 0, 1 and 7.
void bSetupVtxAttrFmts();
/// Format 0 alone (float positions, normals and texture coordinates, two colours), as the engine draws with it.
void bSetupVtxAttrFmt0();
