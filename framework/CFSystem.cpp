/*
 * Turns configuration settings into display parameters, opens the display with them, and converts
 * timer readings into the static frame times once per frame. fInitialise has to run before
 * fStartup, which opens the display from the fields it fills, and before the first fUpdate, which
 * measures from the stamp it takes. A change between 50 and 60 Hz is only requested through
 * requestedPal50; fTogglePALMode carries it out by closing and reopening the display. The
 * fatal-error screen and the colour conversions use no CFSystem object.
 */
#include "framework/CFSystem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>


#include "display/font.h"
#include "display/gcDisplay.h"
#include "framework/CFEnvVars.h"
#include "kernel/debug.h"
#include "kernel/gcKernel.h"
#include "kernel/strings.h"
#include "kernel/timer.h"
#include "platform/host/host_options.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_system.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi.h"


CFSystem* feSystem = nullptr;

float CFSystem::deltaTSeconds = 1.0f / 60.0f;
float CFSystem::deltaT60ths = 1.0f;
float CFSystem::deltaTDebugSeconds = 1.0f / 60.0f;
float CFSystem::deltaTDebug60ths = 1.0f;
float CFSystem::timeRunningSeconds = 0.0f;
float CFSystem::timeRunning60ths = 0.0f;

// The timing values are static, so constructing another object also restarts the running time for
// every reader.
CFSystem::CFSystem() {
  deltaTSeconds = 1.0f / 60.0f;
  deltaT60ths = 1.0f;
  deltaTDebugSeconds = 1.0f / 60.0f;
  deltaTDebug60ths = 1.0f;
  timeRunningSeconds = 0.0f;
  timeRunning60ths = 0.0f;
}

namespace {
constexpr int kLowestRate = 1, kHighestRate = 240;

// A rate of 0 or less would hold every frame for ever; such a setting is refused and the default kept.
float rateSetting(const char* longName, const char* shortName, int defaultRate) {
  const int rate = feEnvGetInt(longName, shortName, defaultRate);
  // Both bounds are accepted: 1 and 240 pass, while 0 and 241 are logged and replaced by the
  // default.
  if (rate >= kLowestRate && rate <= kHighestRate) return static_cast<float>(rate);
  bkPrintf("CFSystem::fInitialise: ERROR - %s %d is outside %d to %d; %d is used\n", longName, rate, kLowestRate,
           kHighestRate, defaultRate);
  return static_cast<float>(defaultRate);
}
}  // namespace

void CFSystem::fInitialise() {
  frameRates[0] = rateSetting("fps", "f", 60);
  frameRateCount = 1;
  minFrameRate = rateSetting("minfps", "m", 30);
  width = feEnvGetInt("xres", "x", 640);
  height = feEnvGetInt("yres", "y", 448);
  bitsPerPixel = feEnvGetInt("bpp", "b", 32);
  depthBits = feEnvGetInt("zdepth", "z", 32);
  displayFlags = static_cast<uint32_t>(feEnvGetInt("dispflags", "df", 0));
  // Kept within what a vertex buffer of four vertices a character can hold.
  BMAX_PRINT_CHARS = std::clamp(feEnvGetInt("fontbuffersize", "fntbs", 1024), 1, 16384);
  if (feEnvGetInt("pspclipping", "pspclip", 0)) displayFlags |= 0x400000;
  timeout = feEnvGetInt("timeout", "to", 0);
  halfWidth = static_cast<float>(width) * 0.5f;
  halfHeight = static_cast<float>(height) * 0.5f;
  if (feEnvGetInt("refraster", "ref", 0)) displayFlags |= 0x10000000;
  pal50 = feEnvGetInt("palmode", "pal", 0);
  displayFlags |= pal50 ? 0x4 : 0x2;
  // Starting out equal, the two fields make fTogglePALMode return at once until a client changes
  // the request.
  requestedPal50 = pal50;
  supportedLanguages = static_cast<uint32_t>(feEnvGetInt("langs", "langs", 0xC1F));
  const char* language = feEnvGetText("language", "lang", "us");
  int chosen = -1;
  // The loop ends at the first match, ignoring case; an unknown code leaves chosen at -1 and the
  // system language is used.
  for (int i = 0; i < BLANGUAGE_NONE && chosen < 0; ++i)
    if (language && strcasecmp(language, bLanguageCode[i]) == 0) chosen = i;
  bkSetLanguage(chosen >= 0 ? static_cast<EBLanguageID>(chosen) : bkGetSystemLanguage());
  previousStamp = currentStamp = startStamp = bkTimerRead();
}

int CFSystem::fStartup() {
  if (!bdOpenDisplay(width, height, bitsPerPixel, depthBits, displayFlags)) return 0;
  bdGetDisplayInfo(&width, &height, &bitsPerPixel, &depthBits);
  return 1;
}

void CFSystem::fShutdown() { bdCloseDisplay(); }

void CFSystem::fFree() {
  // A capacity of zero means there is nothing to destroy, so this can run on buffers that were not
  // set up.
  if (vertices2D.capacity) vertices2D.Destroy();
  if (vertices3D.capacity) vertices3D.Destroy();
}

void CFSystem::fUpdate() {
  vertices2D.Flip();
  vertices3D.Flip();
  previousStamp = currentStamp;
  currentStamp = bkTimerRead();
  // Timing is handled as a rate, so a larger number means a shorter frame.
  float rate = bkTimerToFPS(bkTimerDelta(previousStamp, currentStamp));
  if (limiterOn && frameRateCount > 0) {
    int count = frameRateCount < 8 ? frameRateCount : 8;
    // Picks the first listed rate that the frame exceeds, so the list has to run from high to low.
    // With 60 and 30, a frame at 70 is held to 60 and one at 45 to 30; one at 20 exceeds neither
    // and is not held.
    float limit = frameRates[count - 1];
    for (int i = 0; i < count; ++i) {
      if (rate > frameRates[i]) {
        limit = frameRates[i];
        break;
      }
    }
    // previousStamp stays fixed while currentStamp advances, so the measured rate falls with each
    // pass until it reaches the limit. The wait thus becomes part of this frame's time.
    while (rate > limit) {
      bkSleep(0, 1);
      // In a repeatable run the clock moves only at retraces: the frame is held for whole retraces.
      if (hostClockIsFake() && bkTimerRead() == currentStamp) VIWaitForRetrace();
      currentStamp = bkTimerRead();
      rate = bkTimerToFPS(bkTimerDelta(previousStamp, currentStamp));
    }
  }
  // The fixed step replaces the measured rate even after a hold. Otherwise a slow frame is raised
  // to the minimum: 100 ms is 10 frames per second, which at a minimum of 30 counts as 1/30 s, so
  // the game slows down rather than jumping ahead.
  if (fixedStep) rate = frameRates[0];
  else if (rate < minFrameRate) rate = minFrameRate;
  float dt = 1.0f / rate;
  deltaTDebugSeconds = dt;
  // A scale of 0 counts as no scaling, so it does not stop time. At 60 frames per second and scale
  // 0.5, deltaT60ths is 0.5 while deltaTDebug60ths stays 1.
  deltaTSeconds = (timeScaleOn && timeScale != 0.0f) ? dt * timeScale : dt;
  deltaTDebug60ths = 60.0f * dt;
  deltaT60ths = 60.0f * deltaTSeconds;
  timeRunning60ths += deltaT60ths;
  timeRunningSeconds += deltaTSeconds;
  // Scaled time is compared, so at scale 0.5 a timeout of 10 takes about 20 unscaled seconds.
  if (timeout > 0 && timeRunningSeconds > static_cast<float>(timeout)) quit = 1;
  // The host ends the run after --frames frames, or when the console was told to restart or power off.
  if (hostOsEndRequested(++framesDone)) quit = 1;
}

void CFSystem::fTogglePALMode() {
  if (requestedPal50 == pal50) return;
  bdFlip(0, 0, 0, 127, 1);
  bdFlip(0, 0, 0, 127, 1);
  bdCloseDisplay();
  pal50 = requestedPal50;
  // Swaps only the two rate bits; the other display flags carry over to the reopened display.
  if (pal50) displayFlags = (displayFlags & ~0x2u) | 0x4u;
  else displayFlags = (displayFlags & ~0x4u) | 0x2u;
  if (bdOpenDisplay(width, height, bitsPerPixel, depthBits, displayFlags))
    bdGetDisplayInfo(&width, &height, &bitsPerPixel, &depthBits);
}

void fuFatalError(const char* format, ...) {
  // Longer messages are cut to 1023 characters plus the terminator.
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  bkPrintf("fuFatalError: %s\n", message);
  // Nobody watches a run without a window: it ends with the message and a failed status.
  if (hostOptions().headless) OSPanic(__FILE__, __LINE__, "%s", message);
  unsigned short text[1024];
  bkString8to16(text, reinterpret_cast<const unsigned char*>(message));
  // Without a loaded font the loop still runs and shows an empty screen, which is why the message
  // is logged first.
  const auto* font = reinterpret_cast<const _TBFont*>(bkWalkResourceList(EBRESTYPE_FONT, nullptr));
  const _TBFontFormatting box = {-200.0f, 120.0f, 400.0f, 0.0f, 0, 1, 1, 0.0f};
  const int length = static_cast<int>(std::strlen(message));
  for (;;) {
    bdBeginScene();
    if (font) bdPrintFont(font, text, length, &box, 127, 127, 127, 127, nullptr, nullptr);
    bdEndScene();
    bdFlip(0, 32, 64, 0, 1);
  }
}

void fuRGBtoHSV(TFColourHSV& out, TFColour& in) {
  float r = in.r / 255.0f, g = in.g / 255.0f, b = in.b / 255.0f;
  float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  float delta = max - min;
  out.v = max;
  // Greys leave here, black included, so neither delta nor max is zero in the divisions below.
  if (delta == 0.0f) {
    out.h = out.s = 0.0f;
    return;
  }
  out.s = delta / max;
  float dR = ((max - r) / 6.0f + delta / 2.0f) / delta;
  float dG = ((max - g) / 6.0f + delta / 2.0f) / delta;
  float dB = ((max - b) / 6.0f + delta / 2.0f) / delta;
  float h;
  // The largest channel selects the third of the colour circle. Pure green gives dR and dB of 2/3,
  // so h is 1/3. Red with some blue comes out negative and is wrapped by adding 1.
  if (r == max) h = dB - dG;
  else if (g == max) h = 1.0f / 3.0f + dR - dB;
  else h = 2.0f / 3.0f + dG - dR;
  if (h < 0.0f) h += 1.0f;
  if (h > 1.0f) h -= 1.0f;
  out.h = h;
}

void fuHSVtoRGB(TFColour& out, TFColourHSV& in) {
  float r, g, b;
  float v = in.v;
  if (in.s == 0.0f) {
    r = g = b = v;
  } else {
    // Splits the hue into a sector and the position within it. Hue 0.5 with s and v at 1 gives
    // sector 3 and f 0, so p is 0 and q is 1: cyan.
    float h = in.h * 6.0f;
    int sector = static_cast<int>(h);
    float f = h - static_cast<float>(sector);
    float p = v * (1.0f - in.s);
    float q = v * (1.0f - in.s * f);
    float t = v * (1.0f - in.s * (1.0f - f));
    switch (sector) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  // Clamping comes before the cast, since converting a float outside the range of uint8_t is
  // undefined. 0.5 becomes 127.
  auto channel = [](float c) { return static_cast<uint8_t>(255.0f * (c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c)); };
  out.r = channel(r);
  out.g = channel(g);
  out.b = channel(b);
}
