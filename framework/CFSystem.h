// The system object: the display parameters the display is opened with, the
// frame-rate settings, the quit flag, and the frame timing that every client
// reads from the statics once per frame. Also the colour-space conversions.
#pragma once
#include <cstdint>

#include "framework/CFSharedVertexBuffer.h"

struct TFColour {
  uint8_t r, g, b, a;  // 0-255
};
struct TFColourHSV {
  float h, s, v;  // each 0-1
};

class CFSystem {
 public:
  CFSystem();

  /// Reads the configuration into the fields, sets the language and takes the time stamps.
  void fInitialise();
  /// Opens the display with the stored parameters and reads back what it opened; 0 on failure.
  int fStartup();
  /// Closes the display.
  void fShutdown();
  /// Releases the shared vertex buffers.
  void fFree();
  /// Frame timing, once per frame after the flip: holds a fast frame back, publishes the statics.
  void fUpdate();
  /// Applies a requested change between 50 Hz and 60 Hz.
  void fTogglePALMode();

  uint64_t previousStamp = 0;
  uint64_t currentStamp = 0;
  uint64_t startStamp = 0;
  float minFrameRate = 30.0f;   // the frame time is never taken as longer than one frame at this rate
  float frameRates[8] = {60.0f};  // allowed frame rates, frames per second
  int32_t frameRateCount = 1;
  int32_t limiterOn = 1;
  int32_t timeout = 0;           // seconds of scaled running time before quitting; 0 or less: never
  float timeScale = 1.0f;
  int32_t timeScaleOn = 0;
  int32_t fixedStep = 0;         // the frame time is always one frame at the first listed rate
  int32_t width = 640, height = 448;
  int32_t bitsPerPixel = 32, depthBits = 32;
  uint32_t displayFlags = 0x2;
  int32_t pal50 = 0;             // the display runs at 50 Hz
  int32_t requestedPal50 = 0;    // a client sets it to ask for a change of rate
  float halfWidth = 320.0f, halfHeight = 224.0f;
  const char* systemName = "OrlixEngine";
  int32_t quit = 0;              // ends the frame loop
  uint8_t pollsSuspended = 0;    // the mode stack skips every Input and Update poll
  uint32_t supportedLanguages = 0xC1F;
  int32_t framesDone = 0;        // frames timed so far (the host's --frames count)
  CFSharedVertexBuffer vertices2D;  // transient 2D vertices, emptied every frame (destroyed with the object)
  CFSharedVertexBuffer vertices3D;  // transient 3D vertices, emptied every frame (destroyed with the object)

  static float deltaTSeconds;       // game frame time, scaled when the time scale is on; usually 1/60
  static float deltaT60ths;         // the same in sixtieths; usually 1
  static float deltaTDebugSeconds;  // unscaled frame time in seconds
  static float deltaTDebug60ths;    // unscaled frame time in sixtieths
  static float timeRunningSeconds;  // sum of the scaled frame times
  static float timeRunning60ths;
};

extern CFSystem* feSystem;

/// Logs the printf-style message and shows it with the first loaded font on a dark blue screen, for ever;
/// a headless run ends there with a failed status instead.
[[noreturn]] void fuFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// RGB to HSV; alpha is neither read nor written.
void fuRGBtoHSV(TFColourHSV& out, TFColour& in);
/// HSV to RGB, channels truncated toward zero; alpha is neither read nor written.
void fuHSVtoRGB(TFColour& out, TFColourHSV& in);
