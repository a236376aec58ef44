/*
 * Sends world points through one replaceable function pointer, which starts out as the display's
 * own projection.
 */
#include "game/hud/overlays/WorldOverlayProjection.h"

#include "display/view.h"

namespace {
void displayProjection(float* out, const float* in, int* clipFlags) {
  // Mode and matrix are set again on each call, so the result does not depend on what was drawn
  // before.
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  if (clipFlags) {
    bdProjectClipVertices(out, in, 1, nullptr, clipFlags);
  } else {
    bdProjectVertices(out, in, 1);
  }
}

TWorldOverlayProjection sProjection = displayProjection;
}  // namespace

void fProjectWorldOverlayPoint(float* out, const float* in, int* clipFlags) { sProjection(out, in, clipFlags); }

void fSetWorldOverlayProjection(TWorldOverlayProjection projection) {
  sProjection = projection ? projection : displayProjection;
}
