// Electric arcs on our rasteriser at 640 x 480: 32 nodes of 4 arcs x 16
// points a frame (every arc drawn), each arc's curve looked up in the shared
// Bezier table and drawn from the world's shared vertex buffer, beside a plain
// reference that evaluates the cubic with pow() at every point and draws each
// arc from an array of its own. Both take the same random draws and plot the
// same ribbons. The goal: the arcs in at most 0.5 times the reference's time
// and within 1.5 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CFxElectric.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "screen_coverage.h"
#include "world/CFWorldSector.h"

namespace {

// kPoints goes into the class block and also sizes the reference's local arrays, so both ways plot
// the same number of points.
constexpr int kNodes = 32;
constexpr int kPoints = 16;

// The one scene both benchmarks draw: a wall of arc nodes in front of a fixed camera, sharing a
// single class block.
struct ArcWorld {
  ArcWorld() {
    // The heap comes first because everything made with bkNew below is taken from it; the display
    // is opened before any node exists.
    bInitHeap(nullptr, 20u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CGameMode_World(0, "Arcs");
    // A frame of 32 nodes, 4 arcs and 2 vertices for each of 16 points comes to 4,096 vertices.
    world->vertices3D.Create(0, 8192);
    g_globalData.m_pxCurrentWorld = world;
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 1000.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    context->SetupView();
    camera->SetupView(nullptr);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    block = fCreateEntityClass(&fElectricEffectDescriptor);
    TECElectricEffectParameters* v = fElectricEffectParameters(block);
    // The reference has this length, and the width of 6 below, written in as plain numbers. Change
    // them here and there together, or the two stop drawing the same ribbons.
    v->nominalLength = 300.0f;
    // At a chance of 1 no arc is skipped, so the reference can throw away the first draw of each
    // arc instead of testing it.
    v->drawChance = 1.0f;
    v->arcCount = 4;
    v->pointsPerArc = kPoints;
    v->middle.radius = 30.0f;
    v->middle.jitter = 8.0f;
    v->start.width = v->middle.width = v->end.width = 6.0f;
    v->spreadX = v->spreadY = 40.0f;
    // Zero in both conductor settings leaves the arcs to their length and spread alone, which is
    // all the reference works out.
    v->conductorSearchRadius = 0.0f;
    v->conductorWeight = 0.0f;
    v->arcTexture.client = nullptr;
    for (int i = 0; i < kNodes; ++i) {
      auto* e = static_cast<CFxElectric*>(NodeFactory_CFxElectric());
      e->entityClass = e->currentParameters = block;
      // Eight to a row, 250 apart: node 13 stands at x = (5 - 4) * 250 = 250, y = (1 - 2) * 250 =
      // -250.
      const float at[3] = {float(i % 8 - 4) * 250.0f, float(i / 8 - 2) * 250.0f, 3000.0f};
      e->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      sector->AttachSiblingNode(e, nullptr);
      e->PostLoadFixup(world, fFirstFixupPassNumber);
      arcs.push_back(e);
    }
  }
  CGameMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  CFEntityClass* block;
  std::vector<CFxElectric*> arcs;
};

// Built on the first call and then shared, so the heap and display are set up once. The second
// benchmark to run carries on with the nodes as the first left them.
ArcWorld& arcWorld() {
  static ArcWorld w;
  return w;
}

void BM_ArcsFromTheBezierTable(benchmark::State& state) {
  ArcWorld& w = arcWorld();
  bHoldRand = 1;
  const auto frame = [&] {
    // The shared buffer is flipped once a frame, before the first node writes to it.
    w.world->vertices3D.Flip();
    for (CFxElectric* e : w.arcs) {
      e->Update();
      e->Render_Foreground(nullptr);
    }
  };
  for (auto _ : state) frame();
  // Measured on one more frame, outside the timed loop. GXDrawDone waits for the drawing to
  // finish, so the coverage is that of a complete picture.
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_ArcsFromTheBezierTable)->Unit(benchmark::kMillisecond);

float draw() { return float(bkRandomDraw()) / 32767.0f; }

/// The plain reference: the same arcs, the cubic evaluated with pow() at every point, each arc drawn from its own
/// array.
void BM_ArcsWithPowPerPoint(benchmark::State& state) {
  ArcWorld& w = arcWorld();
  const TECElectricEffectParameters* v = fElectricEffectParameters(w.block);
  bHoldRand = 1;
  const auto frame = [&] {
    for (CFxElectric* e : w.arcs) {
      // The node's own update runs here too, so the two timings differ in the drawing alone.
      e->Update();
      // The arcs are replayed from the seed the node keeps. The generator's state is put back
      // after the last arc, so the number of draws used here doesn't disturb the next node's
      // update.
      const unsigned saved = bHoldRand;
      bHoldRand = uint32_t(e->arcSeed);
      float m[4][4];
      e->currentTransform->GetMatrix(m);
      bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
      bdSetObjectMatrix(m);
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(v->blendMode), 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
      bdSetTexture(0, nullptr);
      for (int a = 0; a < v->arcCount; ++a) {
        draw();
        // Spread is a full angle in degrees: 40 gives up to 20 degrees to either side. ay must be
        // drawn before ax to keep the order of the draws.
        const float ay = v->spreadY * 0.017453292f * (draw() - 0.5f);
        const float ax = v->spreadX * 0.017453292f * (draw() - 0.5f);
        // The two angles make a unit direction, so the arc's straight span is 300 long.
        const float d[3] = {300.0f * std::sin(ay) * std::cos(ax), -300.0f * std::sin(ax),
                            300.0f * std::cos(ay) * std::cos(ax)};
        float c[4][3];
        for (int k = 0; k < 4; ++k) {
          // Drawn for the end points too, though their radius is 0, to keep the sequence in step.
          // The control points lie at thirds of the span, 0, 100, 200 and 300 along, and the
          // middle two are pushed 30 sideways.
          const float theta = 6.2831855f * draw();
          const float r = k == 0 || k == 3 ? 0.0f : v->middle.radius;
          for (int j = 0; j < 3; ++j) c[k][j] = d[j] * float(k) / 3.0f;
          c[k][0] += r * std::sin(theta);
          c[k][1] += r * std::cos(theta);
        }
        // Twelve draws the reference has no use for, passed over so that the jitter below starts
        // at the right place in the sequence.
        for (int k = 0; k < 12; ++k) draw();
        float points[kPoints][4];
        float widths[kPoints];
        int colours[kPoints][4];
        for (int j = 0; j < kPoints; ++j) {
          // Dividing by 15, not 16, puts the last point exactly at t = 1.
          const float t = float(j) / float(kPoints - 1);
          for (int k = 0; k < 3; ++k)
            points[j][k] = c[0][k] * std::pow(1.0f - t, 3.0f) + c[1][k] * 3.0f * t * std::pow(1.0f - t, 2.0f) +
                           c[2][k] * 3.0f * std::pow(t, 2.0f) * (1.0f - t) + c[3][k] * std::pow(t, 3.0f);
          points[j][3] = 1.0f;
          const float push[3] = {2.0f * draw() - 1.0f, 2.0f * draw() - 1.0f, 2.0f * draw() - 1.0f};
          // Scales the push to a random length of up to 8. The tiny term under the root keeps a
          // push of zero from dividing by zero.
          const float scale = v->middle.jitter * draw() / std::sqrt(push[0] * push[0] + push[1] * push[1] +
                                                                    push[2] * push[2] + 1e-12f);
          for (int k = 0; k < 3; ++k) points[j][k] += push[k] * scale;
          widths[j] = 6.0f;
          colours[j][0] = colours[j][1] = colours[j][2] = colours[j][3] = 127;
        }
        // Two vertices a point, one on either edge of the ribbon; the plot call returns how many
        // to draw.
        _TBPrimVertex strip[2 * kPoints];
        const int n = UtilPlotMultiStreak3D(kPoints, points, widths, colours, strip, 0, 0, 0, 1);
        bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, n);
      }
      bHoldRand = saved;
    }
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_ArcsWithPowPerPoint)->Unit(benchmark::kMillisecond);

}  // namespace
