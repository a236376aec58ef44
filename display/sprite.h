// Single textured rectangles: a rotated 2D sprite in the current projection,
// and camera-facing flat sprites at a world point, sized in world units
// (shrinking with distance) or in display pixels (fixed). The flat sprites
// can instead only compute their four screen vertices for a caller's batch.
#pragma once

#include "display/primitive.h"

struct _TBTexture;

/// Stands for "keep what is bound on stage 0" in bdDrawSprite2D.
inline _TBTexture* const BDSPRITE_KEEPTEXTURE = reinterpret_cast<_TBTexture*>(static_cast<unsigned long>(1));

/// A w × h rectangle from corner (x, y), turned by angle (radians) about its centre; (u, v) the far texture corner.
void bdDrawSprite2D(_TBTexture* texture, float x, float y, float width, float height, float angle, int red,
                    int green, int blue, int alpha, float u, float v);
/// A camera-facing sprite at position (x, y, z, w) with half sizes in world units; 1 drawn (or written to out), 0
/// not visible.
int bdDrawFlatSprite(float* position, float halfWidth, float halfHeight, float angle, _TBTexture* texture,
                     int mirrorU, int mirrorV, int red, int green, int blue, int alpha, _TBPrimVertex2D* out,
                     float depthOffset);
/// As bdDrawFlatSprite with half sizes in display pixels of a full-display viewport.
int bdDrawFixedFlatSprite(float* position, float halfWidth, float halfHeight, float angle, _TBTexture* texture,
                          int mirrorU, int mirrorV, int red, int green, int blue, int alpha, _TBPrimVertex2D* out,
                          float depthOffset);
