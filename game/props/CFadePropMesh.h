// A prop's fade state: the alpha its own fade gives the actor, and the
// camera's factor on top of it (1 visible, 0 faded), which fades out or back
// in over a time when a camera asks.
#pragma once
#include <cstdint>

enum EFadeCameraState : int32_t {
  FADECAMERA_FADED = 0,
  FADECAMERA_FADINGIN = 1,
  FADECAMERA_VISIBLE = 2,
  FADECAMERA_FADINGOUT = 3,
};

struct CFadePropMesh {
  float actorAlpha = 0.0f;
  int32_t actorFadeState = 0;  // 0: the actor's alpha stays
  float cameraFactor = 0.0f;
  int32_t cameraFadeState = FADECAMERA_FADED;
  float cameraFadeTime = 0.0f;  // seconds of the running camera fade
  int32_t enabled = 0;

  /// Out (1) or back in (0) over time seconds; a fade already going that way keeps going.
  void FadeCameraAlpha(int out, float time);
  /// Advances the camera fade by dt seconds.
  void Update(float dt);
};
