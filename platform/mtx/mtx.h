// The console's matrix library: the few builders the game calls. Matrices are
// row-major with column vectors, as GXSetProjection takes them.
#pragma once
#include "platform/gx/gx.h"

/// An orthographic projection of the box top..bottom, left..right, near..far (eye space looks down −z):
/// x and y to −1..1, eye depth −near..−far to clip depth −1..0.
void C_MTXOrtho(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ);
