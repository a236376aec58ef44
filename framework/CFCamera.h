// Cameras: a placement (a shared transform), a field of view that can change
// over time, clip planes, and a blend from the camera that was active before.
// A camera sets up the display's view when its mode renders; the game derives
// its own cameras from this class.
#pragma once
#include <cstdint>

#include "framework/CFClassRegistry.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFTransform.h"

class CFCameraContext;

// Camera flags.
constexpr uint32_t FCAMERA_MANAGES_FOV = 0x80000000u;         // field-of-view changes advance; SetupView sets it
constexpr uint32_t FCAMERA_SETS_CLIP_PLANES = 0x40000000u;    // SetupView sets the clip planes
constexpr uint32_t FCAMERA_UPDATE_WHEN_ACTIVE = 0x20000000u;  // updated while active, input while the active one
constexpr uint32_t FCAMERA_UPDATE_ALWAYS = 0x10000000u;       // updated and given input always
constexpr uint32_t FCAMERA_DEFAULT_FLAGS = 0xE0000000u;

/// The field of view a camera starts with and that a camera not managing its own gets (degrees).
constexpr float FCAMERA_DEFAULT_FOV = 70.0f;

class CFCamera : public CFFactoryClass {
 public:
  /// The registry part and the initial values: 70° field of view, clip planes 50 and 50000, its own transform.
  explicit CFCamera(const char* name = "CFCamera", unsigned int flags = FCAMERA_DEFAULT_FLAGS);
  /// Deactivates, drops the blend source and the transform, frees the context's active slot, leaves the ring.
  ~CFCamera() override;

  /// Active count + 1.
  virtual void Activate();
  /// Active count - 1.
  virtual void Deactivate();
  virtual void SetAsCurrentCamera();
  virtual void UnsetAsCurrentCamera();
  /// Steering; `dt` in the context's time unit (sixtieths of a second from a mode).
  virtual void Input(float dt);
  /// Advances the blend (in CFSystem::deltaTSeconds) and the field-of-view change (in `dt`).
  virtual void Update(float dt);
  /// Sets up the display's view from the placement (blended while a blend runs) and the context's wobble.
  virtual void SetupView(CFCameraContext* context);
  virtual void ResetCamera();
  /// Fills `out` with this placement blended with the blend source's; weight 1 is this camera's.
  virtual void Blend(CFTransform* out, float weight);
  /// The camera's display name ("Default Camera"), at most `size` bytes with the terminator.
  virtual void GetName(char* out, int size);
  /// Copies the camera's settings into `dst` (a new CFCamera when null) and returns it.
  virtual CFCamera* ReplicateCamera(CFCamera* dst);

  /// Degrees; a negative vertical angle is derived from the horizontal one; code 5 or no duration applies at once.
  void SetFov(float horizontal, float vertical, EFChangeType type, float duration);
  /// View-space distances (usually 50 and 50000).
  void SetClipPlanes(float nearClip, float farClip);
  /// Uses `t` as the placement, holding a reference on it (null allowed).
  void SetTransform(CFTransform* t);
  /// Blends from `source` over `duration` seconds (code 5 copies its placement, code 0 does nothing).
  void fBlendFrom(CFCamera* source, EFChangeType type, float duration);

  int32_t userWord = 0;
  int32_t activeCount = 0;
  CFCameraContext* context = nullptr;
  CFCamera* next;
  CFCamera* previous;
  CFCamera* blendSource = nullptr;  // held with a reference
  EFChangeType blendState = FCHANGE_NONE;
  float blendDuration = 0.0f;  // seconds
  float blendElapsed = 0.0f;
  float hFov = FCAMERA_DEFAULT_FOV;  // degrees; a vertical angle of 0 follows from the aspect ratio
  float vFov = 0.0f;
  float targetHFov = FCAMERA_DEFAULT_FOV;
  float targetVFov = 0.0f;
  float startHFov = FCAMERA_DEFAULT_FOV;
  float startVFov = 0.0f;
  float fovDuration = 0.0f;  // in the update's time unit
  float fovElapsed = 0.0f;
  EFChangeType fovState = FCHANGE_NONE;
  float nearClip = 50.0f;
  float farClip = 50000.0f;
  uint32_t cameraFlags;
  CFTransform ownTransform;  // the default placement; its counts start at 2 so releases never free it
  CFTransform* transform;    // the placement in use; change it with SetTransform

  /// Receives the blended placement while a camera blends.
  static CFTransform tempTransform;

 private:
  // The transform this camera holds a reference on; direct writes to `transform` take none.
  CFTransform* heldTransform;
};

/// The camera whose view was set up last, or null.
extern CFCamera* fCurrentCamera;

/// Makes a CFCamera named "CFCamera" with the flags 0xE0000000; null when out of memory.
CFFactoryClass* ClassFactory_CFCamera();
