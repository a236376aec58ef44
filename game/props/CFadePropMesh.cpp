#include "game/props/CFadePropMesh.h"

void CFadePropMesh::FadeCameraAlpha(int out, float time) {
  if (out) {
    if (cameraFadeState == FADECAMERA_FADED || cameraFadeState == FADECAMERA_FADINGOUT) return;
    cameraFadeState = FADECAMERA_FADINGOUT;
  } else {
    if (cameraFadeState == FADECAMERA_VISIBLE || cameraFadeState == FADECAMERA_FADINGIN) return;
    cameraFadeState = FADECAMERA_FADINGIN;
  }
  cameraFadeTime = time;
}

void CFadePropMesh::Update(float dt) {
  const float step = cameraFadeTime > 0.0f ? dt / cameraFadeTime : 1.0f;
  if (cameraFadeState == FADECAMERA_FADINGOUT) {
    cameraFactor -= step;
    if (cameraFactor <= 0.0f) {
      cameraFactor = 0.0f;
      cameraFadeState = FADECAMERA_FADED;
    }
  } else if (cameraFadeState == FADECAMERA_FADINGIN) {
    cameraFactor += step;
    if (cameraFactor >= 1.0f) {
      cameraFactor = 1.0f;
      cameraFadeState = FADECAMERA_VISIBLE;
    }
  }
}
