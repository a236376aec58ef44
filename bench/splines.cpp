// A spline manager's two searches along a 50,000-unit zig-zag spline of 50
// straight segments: finding the times of 30 triggers by sampling every unit
// (the trigger sequencing a level does once at load), beside a plain reference
// that projects each trigger exactly onto every segment; and the closest time
// to a point within ±10,000 units of a hint, sampled every 10 units.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "framework/CFTransform.h"
#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/GameNew.h"
#include "kernel/crc.h"
#include "kernel/heap.h"

namespace {

constexpr int kSegments = 50;
constexpr float kSegmentLength = 1000.0f;
constexpr int kTriggers = 30;

// The knot i of the zig-zag: 1000 units apart, turning 60° left and right in turn.
void knotAt(int i, float* out) {
  const float side = kSegmentLength * 0.5f, ahead = kSegmentLength * 0.8660254f;
  out[0] = float(i) * ahead;
  out[1] = 0.0f;
  out[2] = (i % 2) ? side : 0.0f;
}

struct Scene {
  Scene() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    spline = GAME_NEW CSplineManager();
    spline->knotCount = kSegments + 1;
    spline->segmentCount = kSegments;
    spline->InitialiseFromStructure(spline);
    for (int i = 0; i <= kSegments; ++i) knotAt(i, spline->knots[i].position);
    for (int i = 0; i < kSegments; ++i) {
      TFSplineSegment& s = spline->segments[i];
      s.startKnot = &spline->knots[i];
      s.endKnot = &spline->knots[i + 1];
      for (int k = 0; k < 3; ++k) s.controlPoint1[k] = s.endKnot->position[k] - s.startKnot->position[k];
      s.length = kSegmentLength;
      s.speedScale = 1.0f;
      spline->totalLength += s.length;
    }
    spline->splineLength = spline->totalLength;
    for (int t = 0; t < kTriggers; ++t) {
      CRefPointSplineTrigger* trigger = GAME_NEW CRefPointSplineTrigger();
      // Beside the spline, a little off it, spread along its length.
      float at[4];
      spline->EvalSpline(at, nullptr, 1234.5f + float(t) * 1620.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1,
                         nullptr);
      at[1] += 30.0f;
      trigger->currentTransform = bkNew(0x100D) CFTransform(at, 0u);
      spline->triggers.AddEntry(trigger, 1);
      triggers.push_back(trigger);
    }
  }
  CSplineManager* spline;
  std::vector<CRefPointSplineTrigger*> triggers;
};

Scene& scene() {
  static Scene* s = new Scene();
  return *s;
}

void BM_SplineTriggerSequence(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    for (CRefPointSplineTrigger* t : s.triggers) t->bestSampledDistance = -1.0f;
    s.spline->UpdateTriggerSequence();
    benchmark::DoNotOptimize(s.triggers[0]->triggerTime);
  }
}
BENCHMARK(BM_SplineTriggerSequence)->Unit(benchmark::kMillisecond);

// The reference: each trigger projected exactly onto every segment, the nearest projection's distance along.
void BM_PlainTriggerProjection(benchmark::State& state) {
  Scene& s = scene();
  std::vector<float> times(s.triggers.size());
  for (auto _ : state) {
    for (size_t t = 0; t < s.triggers.size(); ++t) {
      const float* p = s.triggers[t]->currentTransform->position;
      float best = 3.4e38f, along = 0.0f, before = 0.0f;
      for (int i = 0; i < kSegments; ++i) {
        const TFSplineSegment& seg = s.spline->segments[i];
        const float* a = seg.startKnot->position;
        const float* v = seg.controlPoint1;
        const float d[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        float f = (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / (seg.length * seg.length);
        f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
        const float e[3] = {d[0] - f * v[0], d[1] - f * v[1], d[2] - f * v[2]};
        const float dd = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (dd < best) {
          best = dd;
          along = before + f * seg.length;
        }
        before += seg.length;
      }
      times[t] = along;
    }
    benchmark::DoNotOptimize(times.data());
  }
  // The sampled times lie within a unit of the exact ones.
  s.spline->UpdateTriggerSequence();
  double worst = 0.0;
  for (size_t t = 0; t < s.triggers.size(); ++t)
    worst = std::fmax(worst, std::fabs(double(s.triggers[t]->triggerTime - times[t])));
  state.counters["worst_sampled_error"] = worst;
}
BENCHMARK(BM_PlainTriggerProjection)->Unit(benchmark::kMillisecond);

void BM_SplineClosestPointNearHint(benchmark::State& state) {
  Scene& s = scene();
  float point[4];
  s.spline->EvalSpline(point, nullptr, 25003.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  point[1] += 40.0f;
  float found = 0.0f;
  for (auto _ : state) {
    found = s.spline->GetClosestPointOnSpline(point, 24000.0f);
    benchmark::DoNotOptimize(found);
  }
  state.counters["time_found"] = found;
}
BENCHMARK(BM_SplineClosestPointNearHint)->Unit(benchmark::kMicrosecond);

}  // namespace
