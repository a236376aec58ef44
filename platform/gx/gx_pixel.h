// The per-pixel half of the rasteriser: planes of a triangle's values and the
// span shader that runs the combiner and the pixel engine over one row.
#pragma once
#include "platform/gx/gx_internal.h"

namespace gxh {

// f(x, y) = f0 + dx·(x − originX) + dy·(y − originY), x and y at pixel centres.
struct Plane {
  float f0 = 0, dx = 0, dy = 0;
};

struct TriSetup {
  float originX = 0, originY = 0;
  double z0 = 0, zdx = 0, zdy = 0;  // screen depth, linear on the screen
  Plane invW;
  int numColors = 0;
  bool useColor[2] = {false, false};
  Plane color[2][4];  // colour ÷ w
  bool useTex[kMaxTexCoords] = {};
  bool useLod[kMaxTexCoords] = {};
  Plane tex[kMaxTexCoords][3];  // s, t, q ÷ w
};

// A span function's thread owns whole aligned runs of this many columns of every row it
// draws (the tiles' width): a group of lanes aligned to its width may load and store the
// neighbours of a span there.
constexpr int kOwnedColumnsShift = 7;
static_assert(kEfbWidth % (1 << kOwnedColumnsShift) == 0, "whole runs across the frame buffer");

// The single-stage combiner forms computed without the general combiner.
enum { kFastNone = 0, kFastRas, kFastTex, kFastProduct };

struct PixelState;
/// Shades rows y0 … y1 of a triangle: row y from xl[y − y0] to xr[y − y0], inclusive (none where xl > xr).
using SpanFn = void (*)(const PixelState& ps, const TriSetup& t, int y0, int y1, const int* xl, const int* xr);

// What the pixel half reads of the hardware state, taken when a triangle is
// queued so that queued triangles are drawn with the state of their time.
struct PixelState {
  uint8_t numTevStages;
  TevStage tev[kMaxStages];
  int16_t tevReg[4][4];
  GXColor kColor[4];
  int konst[kMaxStages][4];  // each stage's selected constant colour
  uint8_t rasSwizzle[kMaxStages][4], texSwizzle[kMaxStages][4];  // source channel of r, g, b, a
  uint8_t swizzled;  // some stage reads through a swap table other than the identity
  // A single stage of one of the usual forms (pass the rasterised value, replace by the
  // texture, or their product), computed without the general combiner: 1 + form for
  // colour and alpha, 0 when the general combiner is needed.
  uint8_t fastColour, fastAlpha, fastColourShift, fastAlphaShift;
  TexMap texMap[GX_MAX_TEXMAP];
  uint8_t alphaComp[2], alphaRef[2], alphaOp;
  uint8_t zEnable, zFunc, zUpdate, zBeforeTex;
  uint8_t blendType, blendSrc, blendDst, logicOp;
  uint8_t colorUpdate, alphaUpdate, dstAlphaEnable, dstAlpha;
  uint8_t pixelFmt, fogType, projType;
  float fogStart, fogEnd, fogNear, fogFar;
  GXColor fogColor;
  uint8_t fogRangeAdj;
  uint16_t fogRangeCenter;
  uint16_t fogRangeTable[10];
  float vpHalfWidth;
  SpanFn span;  // the span function for this state
};

// A triangle's values at the start of one row, shared by the row's pixels. Only
// what begin sets is read: the colours and coordinates the triangle uses.
struct SpanRow {
  int y;
  double zRow;
  float iwRow;
  float colRow[2][4];
  float texRow[kMaxTexCoords][3];
  void begin(const TriSetup& t, int row);
};

/// The pixel state as the hardware state has it now.
void capturePixelState(PixelState& ps);
/// A SpanFn for any state, one pixel at a time.
void shadeSpans(const PixelState& ps, const TriSetup& t, int y0, int y1, const int* xl, const int* xr);
/// Shades pixel x of a row begun with SpanRow::begin, any state.
void shadePixel(const PixelState& ps, const TriSetup& t, const SpanRow& row, int x);
/// A span function shading lanes (4 or 8) pixels at a time for the state, or null when the
/// state is not one of the forms it knows; its pixels are the same as shadeSpans'.
SpanFn packedSpan(const PixelState& ps, int lanes);
/// The lanes the machine's packed spans use: 8 with AVX2, else 4.
int packedLanes();
/// Samples a decoded texture at normalised s, t; deriv holds ds/dx, dt/dx, ds/dy, dt/dy
/// for the level of detail. out is RGBA.
void sampleTexture(const TexMap& map, float s, float t, const float* deriv, int out[4]);

}  // namespace gxh
