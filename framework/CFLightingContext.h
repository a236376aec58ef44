// Lighting context: a mode's lights in an enabled and a disabled ring with an
// ambient colour. Only the active context's enabled lights are switched on in
// the actor system's lighting.
#pragma once
#include <cstdint>

#include "framework/CFClassRegistry.h"
#include "display/actor_lights.h"
#include "framework/CFDisplayContext.h"

/// The actor system's light calls (baCreateLight, baDeleteLight, baEnableLight, baSetAmbientLight), filled by
/// the actor layer's start-up; a call left null does nothing. Tests put recorders in.
struct TFLightingCalls {
  _TBLightsource* (*createLight)(_TBLightsource* light, unsigned int flags);
  void (*deleteLight)(_TBLightsource* light);
  void (*enableLight)(_TBLightsource* light, int on);
  void (*setAmbientLight)(int r, int g, int b);  // 0 to 127 per channel
};
extern TFLightingCalls fLightingCalls;

enum : uint32_t {
  FLIGHTFLAG_ENABLED = 0x20000000,  // the light is in the enabled ring
  FLIGHTFLAG_ACTORFLAGS4 = 0x40000000,  // AddLight creates the actor light with record flags 4
};

class CFLightsource : public _TBLightsource {
 public:
  /// Reference count 1, alone in its ring, record words zero.
  CFLightsource();
  /// Deletes the actor system's light if one was created, then leaves the ring.
  virtual ~CFLightsource();
  /// Lets derived lights animate; `dt` in sixtieths of a second.
  virtual void Update(float dt);
  /// Deletes the light when the count is 1 (returns 0), else returns the lowered count.
  unsigned int Release();

  uint32_t refCount;
  CFLightsource* next;
  CFLightsource* previous;
  uint32_t lightFlags;  // the flags given to AddLight

  /// True once the actor system has filed the record among its lights.
  bool fActorLightCreated() const { return _TBLightsource::next != nullptr; }

  /// Takes the light out of its ring; it is then alone.
  void fUnlink();
  /// Puts the light just after `anchor`.
  void fLinkAfter(CFLightsource* anchor);
};

class CFLightingContext : public CFFactoryClass {
 public:
  /// Empty rings, inactive, ambient 100, 100, 100.
  explicit CFLightingContext(const char* name);
  /// Switches the lights off when active, releases every light.
  virtual ~CFLightingContext();

  /// Adds `light` (taking a reference, or the one of the ring it is taken from) or a new light to the
  /// disabled ring and creates its actor light; flag 0x20000000 without `noEnable` enables it.
  CFLightsource* AddLight(CFLightsource* light, unsigned int flags, int noEnable);
  /// Moves the light to the front of the enabled (`on` non-zero) or disabled ring.
  void Enable(CFLightsource* light, int on);
  /// Disables every enabled light.
  void DisableAllLights();
  /// Code 0 ignored, 5 at once, otherwise a timed change over `duration` sixtieths.
  void SetAmbientColour(int r, int g, int b, EFChangeType type, float duration);
  /// Updates the enabled lights, then advances the ambient change.
  void fUpdate(float dt);
  /// Applies the ambient colour and makes this the active context.
  void fActivate();

  int32_t active;
  CFLightsource enabledLights;   // anchor of the enabled ring
  CFLightsource disabledLights;  // anchor of the disabled ring
  float ambientTarget[3];
  float ambientStart[3];
  float ambientDuration;
  float ambientElapsed;
  int32_t ambientState;  // EFChangeType; 0 when no change runs
  float ambient[3];      // red, green, blue

 private:
  void fSwitchEnabledLights(int on);
};

/// Makes a CFLightingContext named "CFLightingContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFLightingContext();

/// The active lighting context, or null.
extern CFLightingContext* fCurrentLightingContext;
