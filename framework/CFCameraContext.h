// Camera context: a mode's set of cameras with one active camera. The mode's
// Input, Update and Render drive it; the active camera sets up the display's
// view. The context can also shake the view (Wobble). The game registers its
// own context class under the framework's name "CFCameraContext".
#pragma once
#include <cstdint>

#include "framework/CFCamera.h"
#include "framework/CFClassRegistry.h"

// Wobble types.
enum : int32_t {
  FWOBBLE_NONE = 0,
  FWOBBLE_HORIZONTAL = 1,  // a sine along the camera's x axis
  FWOBBLE_VERTICAL = 2,    // a sine along the camera's y axis
  FWOBBLE_RANDOM = 3,      // random x and y from the global generator
};

class CFCameraContext : public CFFactoryClass {
 public:
  /// The registry part, the anchor of an empty ring, no active camera, no wobble.
  explicit CFCameraContext(const char* name);
  /// Drops the context's reference on every camera; cameras that live on are detached from it.
  ~CFCameraContext() override;
  /// Gives the cameras their input; `dt` in sixtieths of a second.
  virtual void fInput(float dt);
  /// Advances the wobble (in CFSystem::deltaTSeconds) and the cameras; `dt` in sixtieths of a second.
  virtual void fUpdate(float dt);
  /// Makes `camera` (or none) the active camera, blending from the old one unless `type` is 0.
  virtual void SetActiveCamera(CFCamera* camera, EFChangeType type, float duration);
  /// Lets the active camera set up the display's view; it becomes fCurrentCamera.
  virtual void SetupView();
  /// Shakes the view: `amplitude` in world units dying out linearly over `duration` seconds, `frequency` per second.
  virtual void Wobble(float amplitude, float duration, int type, float frequency);

  /// Appends the camera to the ring (walked in the order added) and takes a reference on it.
  void AddCamera(CFCamera* camera);
  /// A camera that goes stops being the blend source of any camera of this context (the active one too).
  void ForgetBlendSource(const CFCamera* camera);

  int32_t word = 3;  // not read by the framework
  CFCamera anchor;   // its links anchor the ring of cameras
  CFCamera* activeCamera = nullptr;
  float wobbleAmplitude = 0.0f;
  float wobbleDecay = 0.0f;      // amplitude lost per second
  float wobbleFrequency = 0.0f;  // cycles per second
  float wobbleTime = 0.0f;       // seconds
  int32_t wobbleType = FWOBBLE_NONE;
  float wobbleOffset[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // camera space, added to the view position
};

/// Makes a CFCameraContext named "CFCameraContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFCameraContext();
