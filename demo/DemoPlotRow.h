// The row of plotted shapes the demo shows with "plotrow=1": the game's effect
// helpers write the vertices (the demo lies below the game, which fills the
// hook at start-up), the demo draws them in perspective from the origin.
#pragma once
#include "display/primitive.h"

/// Points of the ring the row's ribbon runs round.
constexpr int kDemoPlotRingPoints = 8;

/// One frame's shapes, each in strip order: a quad turned by a matrix, a camera-facing rectangle, a decal on
/// a slope and a ribbon through part of a ring.
struct DemoPlotRow {
  _TBPrimVertex turnedSquare[4];
  _TBPrimVertex rectangle[4];
  _TBPrimVertex decal[4];
  _TBPrimVertex ribbon[2 * kDemoPlotRingPoints];
  int ribbonVertices;
};

/// The camera looks from the origin along +z with x right and y up; frame counts the demo's frames.
struct DemoPlotHooks {
  void (*plot)(DemoPlotRow* row, int frame);
};
extern DemoPlotHooks demoPlotHooks;
