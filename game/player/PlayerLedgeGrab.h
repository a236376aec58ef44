// The ledge test's record: the caller fills the probe's place, orientation
// and height; the test fills the ledge it finds.
#pragma once
#include <cstdint>

struct TLedgeGrabData {
  float ledgePoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // where the downward probe met the ledge's top
  float ledgeNormal[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // of the wall below the ledge
  float probePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float probeOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the probe looks along local -Z turned by it
  float topNormal[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float topOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // looking along the top normal, Y up
  float probeHeight = 0.0f;  // added to the probe's height for the lower forward probe
  int32_t ledgeKind = 0;     // 0 none, 1 a ledge, 2 one to shimmy along
};
