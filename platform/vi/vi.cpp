// The video interface: retraces paced by the OS clock (real time with a
// window, at once headless, along the fake clock in tests), and the picture:
// the YUV 4:2:2 frame buffer converted to RGB at the mode's position on a TV
// canvas of 640 × 480 (574 lines in PAL), shown in the window and captured.
// Headless and not capturing, VIFlush keeps a copy of the shown frame buffer
// and the picture is built only if something asks for it.
#include "platform/vi/vi.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"
#include "platform/gx/gx_record.h"
#include "platform/host/host_options.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_time.h"
#include "platform/sc/sc.h"
#include "platform/sdl/sdl_host.h"
#include "platform/vi/png_io.h"
#include "platform/vi/vi_host.h"
#include "platform/vi/vi_window.h"

namespace {

struct ViState {
  GXRenderModeObj pending{};
  GXRenderModeObj mode{};
  bool configured = false;
  void* nextFb = nullptr;
  void* currentFb = nullptr;
  bool newFb = false;
  int blackPending = 1;
  bool black = true;
  uint32_t retraceCount = 0;
  OSTime lastRetrace = 0;
  VIRetraceCallback post = nullptr;
  VIRetraceCallback pre = nullptr;
};
ViState vi;

// Host settings.
bool headless = true;
bool headlessSet = false;
std::string captureDir;
int captureEvery = 1;
bool captureSet = false;
int realTime = -1;  // -1: follow the window
uint32_t tvFormat = VI_NTSC;
bool dtvConnected = false;
int shownFrames = 0;
std::vector<uint8_t> picture;
int pictureW = 640, pictureH = 480;
// What the picture is built from: the shown frame buffer as VIFlush latched it.
std::vector<uint8_t> shownFb;
GXRenderModeObj shownMode{};
bool shownBlack = true;
bool dimming = false;
int shownLines = 480;
bool pictureStale = false;
// TESS_FRAME_TIMES=FILE: each retrace writes the host's microseconds since the one before, for the
// frame benchmark (the fake clock of a headless run says nothing of the host's speed).
FILE* frameTimes = nullptr;
std::chrono::steady_clock::time_point lastHostRetrace;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureH = 0;

uint32_t modeFormat(uint32_t tvMode) { return tvMode / 4; }
bool fiftyHz() { return vi.configured && modeFormat(vi.mode.viTVmode) == VI_PAL; }
OSTime retracePeriod() { return OS_TIMER_CLOCK / (fiftyHz() ? 50 : 60); }
int canvasLines() { return fiftyHz() ? 574 : 480; }

bool pacedInRealTime() { return realTime >= 0 ? realTime != 0 : window != nullptr; }

bool wideTv() { return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9; }

// F11 or Alt+Enter: fullscreen on the desktop's own mode, or back to the window.
void onWindowKey(const SDL_Event& e, void*) {
  if (e.type != SDL_KEYDOWN || e.key.repeat || !window) return;
  const SDL_Scancode k = e.key.keysym.scancode;
  const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
  if (k != SDL_SCANCODE_F11 && !(alt && (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER))) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void openWindow() {
  if (window || headless) return;
  if (!hostSdlInitVideo()) {
    headless = true;
    return;
  }
  window = SDL_CreateWindow("tessary", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wideTv() ? 854 : 640, 480,
                            SDL_WINDOW_RESIZABLE);
  if (!window) {
    headless = true;
    return;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  hostSdlAddListener(onWindowKey, nullptr);
}

void closeWindow() {
  if (window) hostSdlRemoveListener(onWindowKey, nullptr);
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  textureH = 0;
}

inline uint8_t clampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The bytes of a frame buffer of the mode (YUV 4:2:2, rows of a multiple of 16 pixels).
size_t frameBufferBytes(const GXRenderModeObj& m) {
  if (m.fbWidth <= 0 || m.xfbHeight <= 0) return 0;
  return static_cast<size_t>((m.fbWidth + 15) & ~15) * 2 * m.xfbHeight;
}

// Takes what the next picture shows: a copy of the frame buffer, the mode and the black switch.
void latchPicture() {
  shownMode = vi.mode;
  shownLines = canvasLines();
  shownBlack = vi.black || !vi.currentFb || !vi.configured;
  const size_t bytes = shownBlack ? 0 : frameBufferBytes(shownMode);
  const uint8_t* fb = static_cast<const uint8_t*>(vi.currentFb);
  if (bytes) shownFb.assign(fb, fb + bytes);
  else shownFb.clear();
  pictureStale = true;
}

// Builds the TV picture from the latched frame buffer.
void buildPicture() {
  if (!pictureStale) return;
  pictureStale = false;
  pictureW = 640;
  pictureH = shownLines;
  picture.assign(static_cast<size_t>(pictureW) * pictureH * 3, 0);
  if (shownBlack || shownFb.empty()) return;
  const GXRenderModeObj& m = shownMode;
  const int fbW = m.fbWidth, fbH = m.xfbHeight;
  if (fbW <= 0 || fbH <= 0 || m.viWidth == 0 || m.viHeight == 0) return;
  const int stride = ((fbW + 15) & ~15) * 2;
  const int ox = static_cast<int>(m.viXOrigin) - 40, oy = m.viYOrigin;
  // The source column of each picture column, worked out once rather than divided per pixel.
  std::vector<int> column(m.viWidth);
  for (int x = 0; x < m.viWidth; ++x) column[x] = x * fbW / m.viWidth;
  const int xFirst = ox < 0 ? -ox : 0, xEnd = ox + m.viWidth > pictureW ? pictureW - ox : m.viWidth;
  for (int y = 0; y < m.viHeight; ++y) {
    const int py = oy + y;
    if (py < 0 || py >= pictureH) continue;
    const int sy = y * fbH / m.viHeight;
    const uint8_t* row = shownFb.data() + static_cast<size_t>(sy) * stride;
    uint8_t* out = picture.data() + static_cast<size_t>(py) * pictureW * 3;
    for (int x = xFirst; x < xEnd; ++x) {
      const int px = ox + x, sx = column[x];
      const uint8_t* pair = row + (sx & ~1) * 2;
      const int Y = (sx & 1 ? pair[2] : pair[0]) - 16, U = pair[1] - 128, V = pair[3] - 128;
      out[px * 3 + 0] = clampByte((298 * Y + 409 * V + 128) >> 8);
      out[px * 3 + 1] = clampByte((298 * Y - 100 * U - 208 * V + 128) >> 8);
      out[px * 3 + 2] = clampByte((298 * Y + 516 * U + 128) >> 8);
    }
  }
}

void showPicture() {
  if (!renderer) return;
  if (!texture || textureH != pictureH) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, pictureW, pictureH);
    textureH = pictureH;
  }
  if (!texture) return;
  SDL_UpdateTexture(texture, nullptr, picture.data(), pictureW * 3);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // The picture keeps the TV's shape (the aspect setting, read each frame as the settings may change).
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const HostViRect r = hostViPictureRect(outW, outH, wideTv());
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
  SDL_RenderPresent(renderer);
}

// Captures that could not be written (a full file system): said at the first, counted at the end.
int capturesLost = 0;

void reportCapturesLost() {
  if (capturesLost == 0) return;
  std::fprintf(stderr, "video: %d frames could not be written into %s\n", capturesLost, captureDir.c_str());
  hostOsFailRun(HOST_EXIT_OUTPUT, "--capture: %d frames could not be written into %s", capturesLost,
                captureDir.c_str());
}

void captureFrame(int index) {
  // The last picture captured is the last frame the game drew, not the empty flips of its shutdown.
  if (captureDir.empty() || index % captureEvery != 0 || hostOsRunEnded()) return;
  buildPicture();
  std::error_code ignored;
  std::filesystem::create_directories(captureDir, ignored);
  char name[64];
  std::snprintf(name, sizeof name, "/frame%05d.png", index);
  errno = 0;
  if (hostPngWrite(captureDir + name, pictureW, pictureH, 3, picture.data(), true)) return;
  if (capturesLost++ == 0) {
    std::fprintf(stderr, "video: cannot write %s%s (%s); frames that cannot be written are counted\n",
                 captureDir.c_str(), name, errno ? std::strerror(errno) : "write failed");
    hostOsAtOrderedEnd(reportCapturesLost);
  }
}

void noteFrameTime() {
  static bool opened = false;
  if (!opened) {
    opened = true;
    if (const char* path = std::getenv("TESS_FRAME_TIMES"); path && *path) {
      frameTimes = std::fopen(path, "w");
      if (!frameTimes) std::fprintf(stderr, "video: cannot write frame times to %s (%s)\n", path, std::strerror(errno));
      else setvbuf(frameTimes, nullptr, _IOLBF, 0);  // the lines stay when the run ends without a flush
    }
    lastHostRetrace = std::chrono::steady_clock::now();
  }
  if (!frameTimes) return;
  const auto now = std::chrono::steady_clock::now();
  std::fprintf(frameTimes, "%lld\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now - lastHostRetrace).count()));
  lastHostRetrace = now;
}

void retrace() {
  noteFrameTime();
  ++vi.retraceCount;
  if (vi.pre) vi.pre(vi.retraceCount);
  if (vi.post) vi.post(vi.retraceCount);
}

}  // namespace

void VIInit() {
  GX_RECORD("VIInit()");
  const HostOptions& o = hostOptions();
  if (!headlessSet) headless = o.headless;
  if (!captureSet) {
    captureDir = o.captureDir;
    captureEvery = o.captureEvery > 0 ? o.captureEvery : 1;
    // After a restart the pictures go on being numbered from where the last process left them.
    static bool resumed = false;
    if (!resumed) shownFrames = o.resumePictures;
    resumed = true;
  }
  const ViState keep = vi;
  vi = ViState();
  vi.post = keep.post;
  vi.pre = keep.pre;
  vi.retraceCount = keep.retraceCount;
  vi.lastRetrace = OSGetTime();
}

void VIConfigure(const GXRenderModeObj* mode) {
  GX_RECORD("VIConfigure(%u, %u, %u, %u, %u, %u, %u, %u, %u)", mode->viTVmode, mode->fbWidth, mode->efbHeight,
            mode->xfbHeight, mode->viXOrigin, mode->viYOrigin, mode->viWidth, mode->viHeight, mode->xFBmode);
  vi.pending = *mode;
  openWindow();
}

void VIFlush() {
  GX_RECORD("VIFlush()");
  vi.mode = vi.pending;
  vi.configured = true;
  vi.black = vi.blackPending != 0;
  const bool fresh = vi.newFb;
  vi.newFb = false;
  if (vi.nextFb) vi.currentFb = vi.nextFb;
  if (fresh || !window) {
    latchPicture();
    if (fresh && !vi.black) captureFrame(shownFrames++);
  }
  if (window) {
    buildPicture();
    showPicture();
  }
  hostSdlPumpEvents();
}

void VIWaitForRetrace() {
  GX_RECORD("VIWaitForRetrace()");
  const OSTime period = retracePeriod();
  const OSTime now = OSGetTime();
  OSTime next = vi.lastRetrace + period;
  if (hostClockIsFake()) {
    // A repeatable run: disc reads and flash-memory operations begun in the frame end within it, whatever
    // the host's speed.
    hostDvdWaitIdle();
    hostNandWaitIdle();
    if (next <= now) next = now + period - (now - vi.lastRetrace) % period;
    hostClockAdvance(next - now);
  } else if (pacedInRealTime()) {
    if (next <= now) next = now + period - (now - vi.lastRetrace) % period;
    std::this_thread::sleep_for(std::chrono::microseconds(OSTicksToMicroseconds(next - now)));
  } else {
    next = now;
  }
  vi.lastRetrace = next;
  retrace();
}

void VISetNextFrameBuffer(void* frameBuffer) {
  GX_RECORD("VISetNextFrameBuffer()");
  vi.nextFb = frameBuffer;
  vi.newFb = true;
}
void* VIGetCurrentFrameBuffer() { return vi.currentFb; }
void VISetBlack(int black) {
  GX_RECORD("VISetBlack(%d)", black);
  vi.blackPending = black;
}
void VIEnableDimming(int enable) {
  GX_RECORD("VIEnableDimming(%d)", enable);
  dimming = enable != 0;
}
int hostViDimmingEnabled() { return dimming ? 1 : 0; }
uint32_t VIGetTvFormat() { return tvFormat; }
uint32_t VIGetDTVStatus() { return dtvConnected ? 1u : 0u; }
uint32_t VIGetRetraceCount() { return vi.retraceCount; }
uint32_t VIGetNextField() { return (vi.retraceCount & 1) ? VI_FIELD_BELOW : VI_FIELD_ABOVE; }
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
  const VIRetraceCallback old = vi.post;
  vi.post = callback;
  return old;
}
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) {
  const VIRetraceCallback old = vi.pre;
  vi.pre = callback;
  return old;
}

// --- host controls ---
void hostViSetHeadless(bool on) {
  headless = on;
  headlessSet = true;
  if (on) closeWindow();
}
void hostViSetCapture(const std::string& dir, int every) {
  captureDir = dir;
  captureEvery = every > 0 ? every : 1;
  captureSet = true;
}
void hostViSetRealTimeRetrace(bool on) { realTime = on ? 1 : 0; }
void hostViSetTvFormat(uint32_t format) { tvFormat = format; }
void hostViSetDTVStatus(bool connected) { dtvConnected = connected; }
void hostViReset() {
  closeWindow();
  vi = ViState();
  headless = true;
  headlessSet = true;
  captureDir.clear();
  captureEvery = 1;
  captureSet = true;
  realTime = -1;
  tvFormat = VI_NTSC;
  dtvConnected = false;
  dimming = false;
  shownFrames = 0;
  capturesLost = 0;
  picture.clear();
  shownFb.clear();
  pictureStale = false;
}
void hostViShutdown() { closeWindow(); }
bool hostViIsBlack() { return vi.black; }
int hostViShownFrames() { return shownFrames; }
const std::vector<uint8_t>& hostViPicture(int* width, int* height) {
  buildPicture();
  if (width) *width = pictureW;
  if (height) *height = pictureH;
  return picture;
}
