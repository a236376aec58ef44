// The world-script record of a spline node after its advanced record: the
// spline length, the knot and segment class headers, the knots, then the
// segments, each element followed by its parameter record when it has one.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/world_writer.h"

namespace tools {

/// One element's parameter record: the node-class CRC, the layout signature and its values.
struct WorldSplineParameters {
  uint32_t nodeClassCrc = 0;
  uint32_t signature = 0;
  int32_t valueCount = 0;
  WorldScriptWriter values;
};

struct WorldSplineKnot {
  float position[3] = {};
  std::optional<WorldSplineParameters> parameters;  // written after the position when present
};

struct WorldSplineSegment {
  int32_t type = 0;  // 0 linear, else Bezier
  int32_t startKnot = 0;
  int32_t endKnot = 1;
  float controlPoint1[3] = {};  // a linear segment's direction
  float controlPoint2[3] = {};  // written for a Bezier segment only
  float length = 0.0f;
  float twist = 0.0f;  // degrees
  float speedScale = 1.0f;
  std::optional<WorldSplineParameters> parameters;
};

struct WorldSplineRecord {
  float splineLength = 0.0f;
  WorldClassRecord knotClass;     // only the header is written: name empty for "<noentclass>"
  WorldClassRecord segmentClass;
  std::vector<WorldSplineKnot> knots;
  std::vector<WorldSplineSegment> segments;
  std::optional<int32_t> knotCount;     // written in place of the number of knots when set
  std::optional<int32_t> segmentCount;  // the same for the segments
};

WorldScriptWriter& writeSpline(WorldScriptWriter& w, const WorldSplineRecord& record);

}  // namespace tools
