// Writing effect geometry straight into vertex arrays: camera-facing sprites
// (square, rectangle, positions only), a quad in a given orientation, a decal
// lying on a surface, and camera-facing ribbons through runs of points; and a
// random colour about a base colour for per-particle variation. Quads are four
// vertices in strip order; ribbons are triangle strips. Colours are on the
// display's 0-127 scale. Only the colour variation draws random numbers.
#pragma once
#include <cstdint>

#include "display/primitive.h"

struct TColourVariation;

/// A camera-facing square of half size s about p, turned by theta (radians): positions, colour and u, v.
void UtilPlotFlatSprite3D(const float* p, float s, float theta, int flipU, int flipV, int red, int green, int blue,
                          int alpha, _TBPrimVertex* out);
/// A camera-facing rectangle of half width w and half height h about p, turned by theta.
void UtilPlotFlatSprite3D(const float* p, float w, float h, float theta, int flipU, int flipV, int red, int green,
                          int blue, int alpha, _TBPrimVertex* out);
/// The square's four positions alone.
void UtilPlotFlatSprite3D_Reduced(const float* p, float s, float theta, _TBPrimVertex* out);
/// The square with the first three rows of m in place of the camera's right, up and view axes.
void UtilPlotRotatedQuad3D(const float* p, const float (*m)[4], float s, float theta, int flipU, int flipV, int red,
                           int green, int blue, int alpha, _TBPrimVertex* out);
/// A square of half size s lying on the surface of normal n at p, u running from u0 over du.
void UtilDrawDecal(const float* p, const float* n, float s, int red, int green, int blue, int alpha, _TBPrimVertex* out,
                   float u0, float du);
/// A camera-facing ribbon through count points (a ring of ringSize from first when ringSize > 0), two vertices
/// a point; sameForAll takes the first width and colour for every point; writeUV writes u along it and v across.
/// The vertices written: 2 × count, none for fewer than 2 points.
int UtilPlotMultiStreak3D(int count, const float (*points)[4], const float* widths, const int (*colours)[4],
                          _TBPrimVertex* out, int sameForAll, int ringSize, int first, int writeUV);
/// The ribbon through points 0 to count - 1 with a width and colour each; the end tangents are the end segments
/// scaled by tangentFactors[0] and tangentFactors[count - 2]. Positions and colours only.
int UtilPlotMultiStreak3D_Reduced(int count, const float (*points)[4], const float* widths, const int (*colours)[4],
                                  _TBPrimVertex* out, const float* tangentFactors);
/// Red, green and blue of colour drawn about the record's base (alpha untouched): per channel within its range,
/// or by hue, saturation and value.
void UtilColourVariation(const TColourVariation& variation, uint8_t* colour);
/// A hue brought back into 0-1 by a whole turn.
float UtilWrapHue(float hue);
/// The screen's half width and half height in the orthographic projection: the system object's, else the display's.
void UtilScreenHalfSize(float* halfWidth, float* halfHeight);
/// A quad over the whole screen in the orthographic projection, strip order (-w, -h), (-w, h), (w, -h), (w, h) at
/// depth 0, grey with alpha 127, texture coordinates from (0, 0) to (uMax, vMax).
void UtilPlotScreenQuad(_TBPrimVertex (&quad)[4], float uMax, float vMax, int grey);
