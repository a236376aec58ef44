// How the game draws flat pictures over the whole screen (the health and
// legal pages, the cutscene bars).
#pragma once

struct _TBTexture;

/// Orthographic projection, blending on (mode 0), no lighting, no depth writes, the depth test always passing,
/// the identity object matrix.
void UtilSetScreenPictureStates();
/// `texture` over the whole screen at full intensity, in those states; nothing without a texture.
void UtilDrawScreenPicture(_TBTexture* texture);
