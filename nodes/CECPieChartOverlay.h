// "PieChartOverlay" (class 2): the angles, in degrees from straight up and
// clockwise, between which a pie-chart overlay draws its gauge.
#pragma once
#include <cstddef>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_PIECHARTOVERLAY = 2;

struct TECPieChartOverlayParameters {
  float startAngle;
  float endAngle;
};

inline constexpr TFValueDescriptor fPieChartOverlayValues[] = {
    fValueFloat(offsetof(TECPieChartOverlayParameters, startAngle), 0.0f),
    fValueFloat(offsetof(TECPieChartOverlayParameters, endAngle), 360.0f),
};

inline constexpr TFEntityClassDescriptor fPieChartOverlayDescriptor = fDescribeEntityClass(
    "PieChartOverlay", FENTCLASS_PIECHARTOVERLAY, nullptr, "CFWorldNodePieChartOverlay", 0x87CC467Du,
    fCompiledValueLayout<fPieChartOverlayValues, TECPieChartOverlayParameters>(), sizeof(TECPieChartOverlayParameters));
