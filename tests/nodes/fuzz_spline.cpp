// Fuzz target for the spline node: the input is the binary world script of a
// spline's record after the node record (the advanced record, the spline
// length, the class headers, knots and segments), read by the node's parse.
// The node is fixed up and copied, and each of the two is evaluated in every
// position and loop mode (and outside them), exact and from the table, at
// values from below the start to past the end, NaN and infinity among them;
// a spline transform then rides it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeSpline.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/node_subsystems.h"
#include "tools/world_writer_spline.h"
#include "world/CFMode_World.h"
#include "world/CFSplineTransform.h"
#include "world/CFWorldSector.h"

namespace {

void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    bInitHeap(nullptr, 1u << 20);
    StartNodeSubsystems();
    fInitGameWorldRuntime(false);
    return true;
  }();
  (void)started;
}

fuzz::Bytes scriptOf(const tools::WorldSplineRecord& r) {
  tools::WorldScriptWriter w;
  w.advanced(tools::WorldAdvancedRecord{});
  tools::writeSpline(w, r);
  return w.binary();
}

std::vector<fuzz::Bytes> seeds() {
  tools::WorldSplineRecord r;
  r.splineLength = 10.0f;
  for (float x : {0.0f, 3.0f, 7.0f, 10.0f}) {
    tools::WorldSplineKnot k;
    k.position[0] = x;
    r.knots.push_back(k);
  }
  for (int i = 0; i < 3; ++i) {
    tools::WorldSplineSegment s;
    s.type = i == 1;
    s.startKnot = i;
    s.endKnot = i + 1;
    s.controlPoint1[0] = 3.0f;
    s.controlPoint2[1] = 2.0f;
    s.length = i == 1 ? 4.0f : 3.0f;
    s.twist = 15.0f * float(i);
    s.speedScale = i == 2 ? 2.0f : 1.0f;
    r.segments.push_back(s);
  }
  tools::WorldSplineRecord classes = r;
  classes.knotClass.name = "No Such Class";
  classes.knotClass.mode = 1;
  for (tools::WorldSplineKnot& k : classes.knots) k.parameters = tools::WorldSplineParameters{};
  return {scriptOf(r), scriptOf(classes), scriptOf({})};
}

void evaluateAll(CFWorldNodeSpline* s) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
  const float values[] = {-1e9f, -4250.0f, -1.5f, 0.0f, 0.5f, 3.0f, 999.0f, 2500.0f, 4250.0f, 1e9f, kNaN, kInf, -kInf};
  for (int position = 0; position <= 3; ++position)
    for (int loop = 0; loop <= 3; ++loop)
      for (int exact = 0; exact <= 1; ++exact)
        for (float v : values) {
          float out[4], twist, t;
          s->EvalSpline(out, &twist, v, EQMVEvalSplinePosition(position), EQMVEvalSplineLoopMode(loop), exact, &t);
        }
  float out[8], twist;
  s->EvalSplineInterpolated(out, &twist, 2.0f, 1.0f, QMV_SPLINELOOP_WRAP, 0, 3);
  for (unsigned i = 0; i < 5; ++i) {
    s->GetTransformedKnotPosition(i, out);
    s->GetTransformedEntryExitKnot(i, out);
    s->GetTransformedBezierControlPoints(i, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  fuzz::dropLog();
  const fuzz::Bytes script = fuzz::fileFrom(data, size, seeds());

  CFMode_World* world = bkNew(0x100D) CFMode_World();
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("fuzz", nullptr, world);
  world->sectorTable = &sector;
  world->sectorCount = 1;
  world->fBeginScript(script.data(), script.size());
  world->version = 124;
  auto* s = static_cast<CFWorldNodeSpline*>(NodeFactory_CFWorldNodeSpline());
  auto* copy = static_cast<CFWorldNodeSpline*>(NodeFactory_CFWorldNodeSpline());
  if (s && copy) {
    sector->AttachSiblingNode(s, nullptr);
    sector->AttachSiblingNode(copy, nullptr);
    s->ParseNode(world);
    s->PostLoadFixup(world, fFirstFixupPassNumber);
    s->PostLoadFixup(world, fLastFixupPassNumber);
    s->fReplicateNodeData(copy);
    evaluateAll(s);
    evaluateAll(copy);
    CFSplineTransform* rider = bkNew(0x100D) CFSplineTransform(FTRANSFORM_HAS_ROTATION, s);
    if (rider) {
      for (int position = 0; position <= 2; ++position) {
        rider->SetEvaluation(QMV_SPLINELOOP_PINGPONG, EQMVEvalSplinePosition(position), 1.0f, 0.0f);
        for (float v : {1.0f, 6.0f, 2000.0f, -3.0f}) rider->Evaluate(v);
      }
      rider->Release(FREF_STRONG);
    }
    s->Delete();
    copy->Delete();
  }
  sector->Release();
  world->sectorTable = nullptr;
  world->sectorCount = 0;
  world->Release();
  return 0;
}
