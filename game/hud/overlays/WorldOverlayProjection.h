// How the overlays tied to the world project a world point to the screen:
// the display's perspective projection with an identity object matrix, into
// HUD screen space (origin at the centre, y up). Tests put a recorded
// projection in its place.
#pragma once

/// out: x, y, depth, 1/w of the point in (four floats); *clipFlags (may be null) the OR of its clip flags.
typedef void (*TWorldOverlayProjection)(float* out, const float* in, int* clipFlags);

/// The point through the current projection (the display's unless a test set another).
void fProjectWorldOverlayPoint(float* out, const float* in, int* clipFlags);
/// Sets the projection; null puts the display's back.
void fSetWorldOverlayProjection(TWorldOverlayProjection projection);
