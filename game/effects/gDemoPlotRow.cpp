#include "game/effects/gDemoPlotRow.h"

#include <cmath>

#include "demo/DemoPlotRow.h"
#include "game/effects/UtilPlotting.h"

namespace {
// The row lies 1000 ahead of the eye, low in the frame between the status lines and the ball, a shape every
// 200 across.
constexpr float kDepth = 1000.0f, kHeight = -400.0f, kHalfSize = 45.0f;

void plotRow(DemoPlotRow* row, int frame) {
  const float t = float(frame);
  // A square standing on its corner, swung about the vertical.
  const float swing = 0.6f * std::sin(t * 0.03f);
  const float turned[4][4] = {{std::cos(swing), 0.0f, -std::sin(swing), 0.0f},
                              {0.0f, 1.0f, 0.0f, 0.0f},
                              {std::sin(swing), 0.0f, std::cos(swing), 0.0f},
                              {0.0f, 0.0f, 0.0f, 1.0f}};
  const float squareAt[3] = {-300.0f, kHeight, kDepth};
  UtilPlotRotatedQuad3D(squareAt, turned, kHalfSize, 0.7853982f, 0, 0, 127, 127, 127, 127, row->turnedSquare);
  // A rectangle turning in the view's plane.
  const float rectangleAt[3] = {-100.0f, kHeight, kDepth};
  UtilPlotFlatSprite3D(rectangleAt, 1.4f * kHalfSize, 0.6f * kHalfSize, t * 0.02f, 0, 0, 127, 100, 60, 127,
                       row->rectangle);
  // A decal on a slope tipped towards the eye.
  const float decalAt[3] = {100.0f, kHeight, kDepth};
  const float slope[3] = {0.0f, 0.8f, -0.6f};
  UtilDrawDecal(decalAt, slope, kHalfSize, 60, 127, 90, 127, row->decal, 0.0f, 1.0f);
  // A ribbon round seven of a ring's eight points, its gap going round.
  float ring[kDemoPlotRingPoints][4];
  for (int i = 0; i < kDemoPlotRingPoints; ++i) {
    const float a = float(i) * (6.2831853f / float(kDemoPlotRingPoints));
    ring[i][0] = 300.0f + kHalfSize * std::cos(a);
    ring[i][1] = kHeight + kHalfSize * std::sin(a);
    ring[i][2] = kDepth;
    ring[i][3] = 1.0f;
  }
  const float width[1] = {8.0f};
  const int colour[1][4] = {{127, 90, 20, 127}};
  row->ribbonVertices = UtilPlotMultiStreak3D(kDemoPlotRingPoints - 1, ring, width, colour, row->ribbon, 1,
                                              kDemoPlotRingPoints, (frame / 8) % kDemoPlotRingPoints, 1);
}
}  // namespace

void gLendDemoPlotRow() { demoPlotHooks.plot = plotRow; }
