// A prop's fade record: the alpha its own fade gives the actor, and the
// camera's factor on top of it (1 visible, 0 faded). A prop that blocks a
// camera is asked to fade out every frame it blocks; it stays faded for a
// hold after the last request, then fades back in. A fade reversed midway
// goes on from the factor it had.
#pragma once
#include <cstdint>

enum EFadeCameraState : int32_t {
  FADECAMERA_VISIBLE = 2,
  FADECAMERA_FADED = 3,  // and holding
  FADECAMERA_FADINGIN = 4,
  FADECAMERA_FADINGOUT = 5,
};

/// Seconds a faded prop stays faded after the last request.
constexpr float FADECAMERA_HOLD_TIME = 0.5f;
/// Items of the saved record.
constexpr int FADEPROPMESH_SAVED_ITEMS = 16;

class CFadePropMesh {
 public:
  /// Out (1) or back in (0) over duration seconds.
  void FadeCameraAlpha(int fadeOut, float duration);
  /// The camera fade and its hold by the frame's seconds. Inline: every prop asks each frame, and most fade
  /// neither way.
  void UpdateCameraAlphaFade() {
    if (cameraFadeState == FADECAMERA_FADED || cameraFadeState == FADECAMERA_FADINGIN ||
        cameraFadeState == FADECAMERA_FADINGOUT)
      stepCameraFade();
  }
  /// The actor's alpha from where it stands to `target` over `duration` seconds (0: at once).
  void FadeActorAlpha(float target, float duration);
  /// The actor fade by the frame's seconds.
  void UpdateActorAlphaFade() {
    if (actorFadeState == 0)
      actorFadeStarted = 0;
    else if (actorFadeState == 1)
      stepActorFade();
  }
  /// Writes the whole record at the stream cursor; 0.
  int UserFunction1(void*);
  /// Reads it back (zeroed first); 0.
  int UserFunction2(void*);

  float actorAlpha = 0.0f;
  float actorFadeStart = 0.0f;
  float actorFadeDelta = 0.0f;
  float actorFadeElapsed = 0.0f;
  float actorFadeDuration = 0.0f;
  int32_t actorFadeState = 0;  // 0 idle, 1 fading
  int32_t actorFadeStarted = 0;
  float cameraFactor = 0.0f;
  float cameraFadeStart = 0.0f;
  float cameraFadeDelta = 0.0f;
  float cameraFadeElapsed = 0.0f;
  float cameraFadeDuration = 0.0f;
  int32_t cameraFadeState = 0;
  int32_t cameraFadeRequested = 0;
  float holdTime = 0.0f;
  int32_t enabled = 0;  // the prop has an actor

 private:
  void stepCameraFade();
  void stepActorFade();
};
