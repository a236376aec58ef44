// How the game draws flat pictures over the whole screen (the legal page,
// the cutscene bars).
#pragma once

/// Orthographic projection, blending on (mode 0), no lighting, no depth writes, the depth test always passing,
/// the identity object matrix.
void UtilSetScreenPictureStates();
