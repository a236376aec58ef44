// Debug cameras for looking around a world while developing: a free-flying
// spectator camera and a camera orbiting a pivot point. Each reads its own
// controller (eight channels, enabled while the camera is active) and the
// configuration keys "debuginvertxaxis", "debuginvertyaxis", "debugswapsticks".
#pragma once
#include <cstdint>

#include "framework/CFCamera.h"
#include "framework/CFController.h"

// Channels of both debug cameras.
enum {
  FDEBUGCAM_LEFTRIGHT = 0,     // rotate left/right (stick x)
  FDEBUGCAM_ROTATEUPDOWN = 1,  // rotate up/down (stick y)
  FDEBUGCAM_MOVEUPDOWN = 2,    // d-pad up minus d-pad down
  FDEBUGCAM_FORWARDBACK = 3,   // second stick y
  FDEBUGCAM_STRAFE = 4,        // second stick x
  FDEBUGCAM_TURBO = 5,
  FDEBUGCAM_SLOW = 6,
  FDEBUGCAM_TOGGLEINPUT = 7,
  FDEBUGCAM_CHANNELS = 8,
};

/// The fly camera's pitch limit: 0.01 rad short of a right angle.
constexpr float FDEBUGCAM_PITCH_LIMIT = 1.5607964f;

/// A spectator camera: turns, moves forward and sideways, rises and sinks.
class CFFlyAroundCamera : public CFCamera {
 public:
  /// Reads the configuration and builds the controller's map for `player`'s port.
  explicit CFFlyAroundCamera(int player);
  void Activate() override;
  void Deactivate() override;
  /// Steers by the frame's unscaled time (CFSystem::deltaTDebug60ths); the argument is not used.
  void Input(float dt) override;
  /// "Free Camera".
  void GetName(char* out, int size) override;
  /// Copies the rates and settings into `dst` (a new fly camera for the same player when null).
  CFCamera* ReplicateCamera(CFCamera* dst) override;
  /// Rebuilds the controller's map for `player`, leaving it disabled.
  virtual void SetupBindings(int player);

  CFController controller;
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;  // radians, Euler order YXZ
  float moveRate = 0.00015262516f;  // 5 / 32760: world units per sixtieth per channel unit
  float turnRate = 9.1575102e-06f;  // 0.3 / 32760: radians per sixtieth per channel unit
  int32_t invertY;
  int32_t swapSticks;
  int32_t inputOn = 1;
};

/// A camera orbiting a pivot point at a distance.
class CFPivotCamera : public CFCamera {
 public:
  /// Reads the configuration and builds the controller's map for `player`'s port.
  explicit CFPivotCamera(int player);
  void Activate() override;
  void Deactivate() override;
  /// Steers by the frame's unscaled time (CFSystem::deltaTDebug60ths); the argument is not used.
  void Input(float dt) override;
  /// "Pivot Camera".
  void GetName(char* out, int size) override;
  /// Copies the rates and settings into `dst` (a new pivot camera for the same player when null).
  CFCamera* ReplicateCamera(CFCamera* dst) override;
  /// Rebuilds the controller's map for `player`, leaving it disabled.
  virtual void SetupBindings(int player);

  CFController controller;
  float moveRate = 0.00030525032f;     // 10 / 32760
  float secondRate = 3.0525032e-05f;  // 1 / 32760; copied, not used by the input
  int32_t invertX;
  int32_t invertY;
  int32_t swapSticks;
  int32_t inputOn = 1;
  float distance = 500.0f;  // to the pivot
  float minDistance = 1.0f;
  float maxDistance = 100000.0f;
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
};

/// The registry's factories: a debug camera for player 0.
CFFactoryClass* ClassFactory_CFFlyAroundCamera();
CFFactoryClass* ClassFactory_CFPivotCamera();
