// Display context: how the screen is prepared before a mode draws — the
// viewport, fog range and colour, depth and colour clears, and the flip
// colour (which the main driver also flips with). Each value changes at once
// or over a time along an easing curve, advanced by the per-frame update.
#pragma once
#include <cstdint>

#include "framework/CFClassRegistry.h"

/// Curve of a timed change of a context value.
enum EFChangeType : int32_t {
  FCHANGE_NONE = 0,       // a setter ignores it; as a state, nothing runs
  FCHANGE_LINEAR = 1,
  FCHANGE_EASEIN = 2,
  FCHANGE_EASEOUT = 3,
  FCHANGE_EASEINOUT = 4,
  FCHANGE_IMMEDIATE = 5,
};

/// Weight of the target (0 to 1) after `elapsed` of `duration`; unknown curves, a progress above 1
/// and a duration of 0 or less give 1.
float fChangeWeight(EFChangeType type, float elapsed, float duration);

// Flags of a display context (set by its owner).
enum : uint32_t {
  FDISPLAY_FOG = 0x80000000u,
  FDISPLAY_CLEARCOLOUR = 0x40000000u,  // with the flip colour
  FDISPLAY_CLEARDEPTH = 0x20000000u,
  FDISPLAY_VIEWPORT = 0x10000000u,
  FDISPLAY_OVERLAY = 0x08000000u,  // with FDISPLAY_CLEARCOLOUR: a translucent flip colour is laid over the frame
};

class CFDisplayContext : public CFFactoryClass {
 public:
  /// The registry part, the initial values, then fUpdate(1.0) to fill the applied fields.
  explicit CFDisplayContext(const char* name);
  /// Clears feCurrentDisplayContext when it points here.
  virtual ~CFDisplayContext();

  /// Flip colour 0-255 per channel (alpha 127 or more is opaque); duration in sixtieths of a second.
  void SetFlipColour(int r, int g, int b, int a, EFChangeType type, float duration);
  /// Fog colour 0-255 per channel.
  void SetFogColour(int r, int g, int b, EFChangeType type, float duration);
  /// Fog range in view distances (usually 10 to 10000).
  void SetFogDistance(float fogNear, float fogFar, EFChangeType type, float duration);
  /// Viewport in display pixels; a negative width or height follows the system's size.
  void SetViewport(int x, int y, int width, int height, EFChangeType type, float duration);
  /// Advances the changes by `dt` sixtieths of a second and refreshes the applied fields.
  void fUpdate(float dt);
  /// Applies the context to the display and makes it the current one.
  void fSetupDisplay();

  struct FogRangeChange {
    float targetNear, targetFar, startNear, startFar, duration, elapsed;
    int32_t state;
  } fogRangeChange;
  struct FogColourChange {
    float current[3];
    int32_t target[3], start[3];
    float duration, elapsed;
    int32_t state;
  } fogColourChange;
  struct FlipColourChange {
    float current[4];
    int32_t target[4], start[4];
    float duration, elapsed;
    int32_t state;
  } flipColourChange;
  struct ViewportChange {
    float current[4];  // x, y, width, height
    int32_t target[4], start[4];
    float duration, elapsed;
    int32_t state;
  } viewportChange;
  int32_t flipColour[4];  // applied: red, green, blue, alpha, 0 to 255 each
  int32_t fogColour[3];   // applied
  float fogNear, fogFar;  // applied
  int32_t viewport[4];    // applied x, y, width, height in pixels
  uint32_t flags;
};

/// Makes a CFDisplayContext named "CFDisplayContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFDisplayContext();

/// The display context applied last.
extern CFDisplayContext* feCurrentDisplayContext;
/// The display context applied whenever the scene begins; created by the main driver.
extern CFDisplayContext* feGlobalDisplayContext;
