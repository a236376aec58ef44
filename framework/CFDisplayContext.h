// Display context: how the screen is prepared before a mode draws. This is the
// least the modes and the mode stack need (the applied flip colour, the update
// and the set-up call); the timed changes, fog, clears and viewport come with
// the display context's own work.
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

class CFDisplayContext : public CFFactoryClass {
 public:
  /// The registry part, then the initial values (flip colour 0, 0, 0, 127).
  explicit CFDisplayContext(const char* name);
  /// Clears feCurrentDisplayContext when it points here.
  virtual ~CFDisplayContext();

  /// Advances the context's changes by `dt` sixtieths of a second.
  void fUpdate(float dt);
  /// Applies the context to the display and makes it the current one.
  void fSetupDisplay();

  int32_t flipColour[4];  // red, green, blue, alpha, 0 to 255 each
  uint32_t flags;
};

/// Makes a CFDisplayContext named "CFDisplayContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFDisplayContext();

/// The display context applied last.
extern CFDisplayContext* feCurrentDisplayContext;
/// The display context applied whenever the scene begins; created by the main driver.
extern CFDisplayContext* feGlobalDisplayContext;
