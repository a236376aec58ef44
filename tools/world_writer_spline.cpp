#include "tools/world_writer_spline.h"

namespace tools {

namespace {
void header(WorldScriptWriter& w, const WorldClassRecord& c) {
  if (c.name.empty()) {
    w.noEntityClass();
  } else {
    w.entityClass(c.name, c.mode, c.nodeClassCrc, c.signature, c.valueCount);
  }
}

void parameters(WorldScriptWriter& w, const std::optional<WorldSplineParameters>& p) {
  if (!p) return;
  w.hex8(p->nodeClassCrc).hex8(p->signature).integer(p->valueCount).append(p->values);
}
}  // namespace

WorldScriptWriter& writeSpline(WorldScriptWriter& w, const WorldSplineRecord& r) {
  w.real(r.splineLength);
  header(w, r.knotClass);
  header(w, r.segmentClass);
  w.integer(r.knotCount.value_or(static_cast<int32_t>(r.knots.size())));
  for (const WorldSplineKnot& k : r.knots) {
    for (float v : k.position) w.real(v);
    parameters(w, k.parameters);
  }
  w.integer(r.segmentCount.value_or(static_cast<int32_t>(r.segments.size())));
  for (const WorldSplineSegment& s : r.segments) {
    w.integer(s.type).integer(s.startKnot).integer(s.endKnot);
    for (float v : s.controlPoint1) w.real(v);
    if (s.type != 0)
      for (float v : s.controlPoint2) w.real(v);
    w.real(s.length).real(s.twist).real(s.speedScale);
    parameters(w, s.parameters);
  }
  return w;
}

}  // namespace tools
