/*
 * Builds nodes for four trail-like effects and for splines joined into chains. The effect
 * functions share one path: recordOf turns a parameter block into a class record and effectNode
 * wraps it. On the spline side, splineManagerChain computes knot positions and names and calls
 * splineManagerNode for each link, which derives straight segments from the knots and writes them
 * through writeSpline. Links refer to each other by name CRC.
 */
#include "tools/world_writer_trails.h"

#include <algorithm>
#include <cmath>

#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"
#include "tools/world_writer_spline.h"

namespace tools {

namespace {
// No scale is set here, so the node keeps the one placedNode gave it.
WorldNode effectNode(const std::string& name, const char* className, WorldClassRecord entityClass, float x, float y,
                     float z, bool enabled) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = std::move(entityClass);
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}

template <class Block>
Block defaultsOf(const TFEntityClassDescriptor& d) {
  Block b{};
  fInitValues(reinterpret_cast<uint8_t*>(&b), d.values);
  return b;
}

template <class Block>
WorldClassRecord recordOf(const TFEntityClassDescriptor& d, const Block& values) {
  return worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
}
}  // namespace

TECProjectileTrailEffectParameters projectileTrailDefaults() {
  return defaultsOf<TECProjectileTrailEffectParameters>(fProjectileTrailEffectDescriptor);
}
TECHotRodSmokeEffectParameters hotRodSmokeDefaults() {
  return defaultsOf<TECHotRodSmokeEffectParameters>(fHotRodSmokeEffectDescriptor);
}
TECSplineTubeEffectParameters splineTubeDefaults() {
  return defaultsOf<TECSplineTubeEffectParameters>(fSplineTubeEffectDescriptor);
}
TECSkidmarkEffectParameters skidmarkDefaults() {
  return defaultsOf<TECSkidmarkEffectParameters>(fSkidmarkEffectDescriptor);
}

WorldNode projectileTrailNode(const std::string& name, const TECProjectileTrailEffectParameters& values, float x,
                              float y, float z, bool enabled) {
  return effectNode(name, "CFxProjectileTrail", recordOf(fProjectileTrailEffectDescriptor, values), x, y, z, enabled);
}
WorldNode hotRodSmokeNode(const std::string& name, const TECHotRodSmokeEffectParameters& values, float x, float y,
                          float z, bool enabled) {
  return effectNode(name, "CFxHotRodSmoke", recordOf(fHotRodSmokeEffectDescriptor, values), x, y, z, enabled);
}
WorldNode splineTubeNode(const std::string& name, const TECSplineTubeEffectParameters& values, float x, float y,
                         float z, bool enabled) {
  return effectNode(name, "CFxSplineTube", recordOf(fSplineTubeEffectDescriptor, values), x, y, z, enabled);
}
WorldNode skidmarkNode(const std::string& name, const TECSkidmarkEffectParameters& values, float x, float y, float z,
                       bool enabled) {
  return effectNode(name, "CFxSkidMarks", recordOf(fSkidmarkEffectDescriptor, values), x, y, z, enabled);
}

WorldNode splineManagerNode(const std::string& name, const std::vector<std::vector<float>>& knots,
                            const std::string& next) {
  WorldSplineRecord r;
  for (const std::vector<float>& k : knots) {
    WorldSplineKnot w;
    // Missing coordinates stay 0 and extra ones are ignored: {5} becomes (5, 0, 0).
    for (size_t c = 0; c < 3 && c < k.size(); ++c) w.position[c] = k[c];
    r.knots.push_back(w);
  }
  // Starts at 1 because each segment joins knot i - 1 to knot i. With no knots or one there are no
  // segments and the spline length stays 0.
  for (size_t i = 1; i < r.knots.size(); ++i) {
    WorldSplineSegment s;
    s.type = 0;
    s.startKnot = int(i) - 1;
    s.endKnot = int(i);
    float d[3];
    for (int c = 0; c < 3; ++c) d[c] = r.knots[i].position[c] - r.knots[i - 1].position[c];
    // The offset is not normalised: from (0, 0, 0) to (3, 4, 0) it is (3, 4, 0), giving length 5.
    for (int c = 0; c < 3; ++c) s.controlPoint1[c] = d[c];
    s.length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    r.splineLength += s.length;
    r.segments.push_back(s);
  }
  TECSplineManagerParameters values{};
  // Fills in the defaults first; the next link is set afterwards so that they cannot overwrite it.
  fInitValues(reinterpret_cast<uint8_t*>(&values), fSplineManagerDescriptor.values);
  values.nextSpline.crc = next.empty() ? 0u : worldNameCrc(next);
  WorldNode n;
  n.entityClass = worldClassRecordOf(fSplineManagerDescriptor, 1, reinterpret_cast<const uint8_t*>(&values));
  n.keyword = "spline";
  n.name = name;
  n.className = "CSplineManager";
  n.record.transformKind = 1;
  n.own.advanced(WorldAdvancedRecord{});
  writeSpline(n.own, r);
  return n;
}

std::vector<WorldNode> splineManagerChain(const std::string& prefix, int count, float length, int knots) {
  std::vector<WorldNode> out;
  // One knot would make the divisor knots - 1 zero below.
  knots = std::max(knots, 2);
  for (int i = 0; i < count; ++i) {
    std::vector<std::vector<float>> points;
    // With length 10 and 3 knots, link 0 has x at 0, 5, 10 and link 1 at 10, 15, 20, so the ends
    // meet.
    for (int k = 0; k < knots; ++k)
      points.push_back({length * (float(i) + float(k) / float(knots - 1)), 0.0f, 0.0f});
    // Names count from 1 while i counts from 0, so the link after i is named i + 2. The last link
    // gets an empty name, which becomes CRC 0.
    const std::string next = i + 1 < count ? prefix + std::to_string(i + 2) : std::string();
    out.push_back(splineManagerNode(prefix + std::to_string(i + 1), points, next));
  }
  return out;
}

}  // namespace tools
