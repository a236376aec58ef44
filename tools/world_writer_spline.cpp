/*
 * Writes a spline's values to a script writer and builds the nodes that carry them. writeSpline
 * emits the length, two class headers, then counted knots and segments, with local helpers for the
 * optional parts. splineManagerNode puts that record into a node's own stream behind the advanced
 * record, and nodes from splineTriggerNode can be passed to it as children.
 */
#include "tools/world_writer_spline.h"

#include <utility>

#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"

namespace tools {

namespace {
void header(WorldScriptWriter& w, const WorldClassRecord& c) {
  if (c.name.empty()) {
    w.noEntityClass();
  } else {
    w.entityClass(c.name, c.mode, c.nodeClassCrc, c.signature, c.valueCount);
  }
}

// An absent record leaves no mark in the output, not even a zero count.
void parameters(WorldScriptWriter& w, const std::optional<WorldSplineParameters>& p) {
  if (!p) return;
  w.hex8(p->nodeClassCrc).hex8(p->signature).integer(p->valueCount).append(p->values);
}
}  // namespace

WorldScriptWriter& writeSpline(WorldScriptWriter& w, const WorldSplineRecord& r) {
  w.real(r.splineLength);
  header(w, r.knotClass);
  header(w, r.segmentClass);
  // A set knotCount changes only the number written, not the loop: three knots with knotCount 5
  // give a 5 followed by three knots.
  w.integer(r.knotCount.value_or(static_cast<int32_t>(r.knots.size())));
  for (const WorldSplineKnot& k : r.knots) {
    for (float v : k.position) w.real(v);
    parameters(w, k.parameters);
  }
  w.integer(r.segmentCount.value_or(static_cast<int32_t>(r.segments.size())));
  for (const WorldSplineSegment& s : r.segments) {
    w.integer(s.type).integer(s.startKnot).integer(s.endKnot);
    for (float v : s.controlPoint1) w.real(v);
    // The type written first decides the layout: type 0 has nine values before its parameters,
    // other types twelve.
    if (s.type != 0)
      for (float v : s.controlPoint2) w.real(v);
    w.real(s.length).real(s.twist).real(s.speedScale);
    parameters(w, s.parameters);
  }
  return w;
}

WorldNode splineManagerNode(const std::string& name, const WorldSplineRecord& record,
                            const WorldSplineManagerClass& values, std::vector<WorldNode> children) {
  WorldNode n;
  n.keyword = "spline";
  n.name = name;
  n.className = fSplineManagerDescriptor.nodeClassName;
  n.entityClass.name = fSplineManagerDescriptor.name;
  n.entityClass.mode = 1;
  n.entityClass.nodeClassCrc = fSplineManagerDescriptor.nodeClassCrc;
  n.entityClass.signature = fSplineManagerDescriptor.signature;
  // Must match the number of values appended on the next line.
  n.entityClass.valueCount = 3;
  n.entityClass.values.hex8(worldNameCrc(values.next)).hex8(worldNameCrc(values.previous)).integer(values.endMode);
  n.record.transformKind = 1;
  n.own.advanced(WorldAdvancedRecord{});
  writeSpline(n.own, record);
  n.children = std::move(children);
  return n;
}

// actionCount is stored as given and not checked against the list.
WorldNode splineTriggerNode(const std::string& name, float x, float y, float z, int32_t actionCount,
                            const WorldScriptWriter* actions) {
  WorldNode n = placedNode("refpoint", name, x, y, z);
  n.className = "CRefPointSplineTrigger";
  n.record.actionCount = actionCount;
  n.record.actions = actions;
  n.own.advanced(WorldAdvancedRecord{});
  return n;
}

}  // namespace tools
