// The world-script record of a spline node after its advanced record: the
// spline length, the knot and segment class headers, the knots, then the
// segments, each element followed by its parameter record when it has one;
// and the game's spline managers over such a record with their trigger
// children.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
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

/// A spline manager's class values: the next and previous managers by name (none when empty), the end mode.
struct WorldSplineManagerClass {
  std::string next, previous;
  int32_t endMode = 3;
};

/// A "spline" node of class CSplineManager at the origin over the record, its private "Spline Manager" class
/// the values given, the children (its triggers) below it.
WorldNode splineManagerNode(const std::string& name, const WorldSplineRecord& record,
                            const WorldSplineManagerClass& values = {}, std::vector<WorldNode> children = {});
/// A spline trigger (a "refpoint" node of class CRefPointSplineTrigger) placed at (x, y, z), for a spline
/// manager's children; its action list, when given, holds `actionCount` entries.
WorldNode splineTriggerNode(const std::string& name, float x, float y = 0.0f, float z = 0.0f,
                            int32_t actionCount = 0, const WorldScriptWriter* actions = nullptr);

}  // namespace tools
