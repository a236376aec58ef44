// Camera context: a mode's set of cameras with one active camera. This is the
// least the modes need, the three operations a mode drives; the cameras, the
// active camera and the wobble come with the camera context's own work, and
// the game derives its own context from this class.
#pragma once

#include "framework/CFClassRegistry.h"

class CFCameraContext : public CFFactoryClass {
 public:
  explicit CFCameraContext(const char* name);
  virtual ~CFCameraContext();
  /// Gives the cameras their input; `dt` in sixtieths of a second.
  virtual void fInput(float dt);
  /// Advances the cameras; `dt` in sixtieths of a second.
  virtual void fUpdate(float dt);
  /// Lets the active camera set up the display's view.
  virtual void SetupView();
};

/// Makes a CFCameraContext named "CFCameraContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFCameraContext();
