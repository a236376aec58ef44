// Liquid effects on our rasteriser at 640 x 480: 20 drips of 10 sources, 10
// plumes and 10 gloop streams updated and drawn every frame through the
// world's shared buffer; beside a plain reference of ours that casts every
// drop's floor ray each frame and draws each drop on its own, evaluates the
// plume curves point by point with pow() into the vertices, and builds the
// stream's tables on the heap for every draw: the same drops and ribbons in
// the same states, so that one moment gives the same pixels from both. Goal:
// at most half the reference's time, within 2 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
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
#include "game/effects/CFxDrip.h"
#include "game/effects/CFxGloopStream.h"
#include "game/effects/CFxPlume.h"
#include "game/effects/UtilLiquids.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "nodes/effect_drawing.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "screen_coverage.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kDrips = 20, kSources = 10, kPlumes = 10, kStreams = 10;

// Views a class's parameter block as `Block` with no check, so the type must match the descriptor
// the class was created from. It returns a reference, so writes land in the class's own block.
template <class Block>
Block& valuesOf(CFEntityClass* c) {
  return *reinterpret_cast<Block*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

// Built once and shared by both benchmarks. Each setting is written into a class before its node's
// PostLoadFixup runs, and the nodes keep their state from one benchmark to the next.
struct LiquidWorld {
  LiquidWorld() {
    bInitHeap(nullptr, 20u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CGameMode_World(0, "Liquids");
    world->vertices3D.Create(0, 16384);
    g_globalData.m_pxCurrentWorld = world;
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    const float from[4] = {0.0f, 400.0f, -2000.0f, 1.0f}, to[4] = {0.0f, 200.0f, 0.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    context->SetupView();
    // The two steps must describe the same moment: 1/60 of a second is one 60th.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    // A fixed value, set before the nodes exist, so that their random choices repeat from run to
    // run.
    bHoldRand = 1;
    for (int i = 0; i < kDrips; ++i) {
      CFEntityClass* c = fCreateEntityClass(&fDripEffectDescriptor);
      auto& v = valuesOf<TECDripEffectParameters>(c);
      v.sourcesPerPoint = kSources;
      v.minWait = 0.1f, v.maxWait = 0.6f;
      v.formingTime = 0.2f;
      auto* d = static_cast<CFxDrip*>(NodeFactory_CFxDrip());
      d->entityClass = d->currentParameters = c;
      // Five columns and four rows: i = 8 gives x = (3 - 2) * 300 = 300 and z = 1 * 200 = 200.
      const float at[3] = {float(i % 5 - 2) * 300.0f, 500.0f, float(i / 5) * 200.0f};
      d->currentTransform = bkNew(0x100D) CFTransform(at, 0);
      // A reference point linked by hand as the drip's one child. It is its own next and previous
      // sibling, a ring of one, and has to be in place before the fixup below.
      auto* point = bkNew(0x100D) CFWorldNode(FNODETYPE_REFERENCEPOINT, 0);
      point->currentTransform = bkNew(0x100D) CFTransform(at, 0);
      point->parent = d;
      point->nextSibling = point->previousSibling = point;
      d->firstChild = point;
      sector->AttachSiblingNode(d, nullptr);
      d->PostLoadFixup(world, fLastFixupPassNumber);
      // Each source's floor found once, as the node's own search leaves it.
      for (int k = 0; k < d->dropCount; ++k) d->drops[k].floorHeight = 0.0f, d->drops[k].floorNormal[1] = 1.0f;
      drips.push_back(d);
    }
    for (int i = 0; i < kPlumes; ++i) {
      CFEntityClass* c = fCreateEntityClass(&fPlumeEffectDescriptor);
      auto* p = static_cast<CFxPlume*>(NodeFactory_CFxPlume());
      p->entityClass = p->currentParameters = c;
      const float at[3] = {float(i % 5 - 2) * 350.0f, 0.0f, 300.0f + float(i / 5) * 300.0f};
      p->currentTransform = bkNew(0x100D) CFTransform(at, 0);
      sector->AttachSiblingNode(p, nullptr);
      p->PostLoadFixup(world, fFirstFixupPassNumber);
      // 1,200 steps of 1/60 second are twenty seconds of plume. The timing then does not begin on
      // a ring still filling, whose short ribbon would cost less to draw.
      for (int k = 0; k < 60 * 20; ++k) p->Update();  // the ring in its steady state
      plumes.push_back(p);
    }
    for (int i = 0; i < kStreams; ++i) {
      CFEntityClass* c = fCreateEntityClass(&fGloopStreamEffectDescriptor);
      valuesOf<TECGloopStreamEffectParameters>(c).impacts[0].crc = 0;
      auto* s = static_cast<CFxGloopStream*>(NodeFactory_CFxGloopStream());
      s->entityClass = s->currentParameters = c;
      const float at[3] = {float(i % 5 - 2) * 350.0f, 300.0f, float(i / 5) * 300.0f};
      s->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_SCALE);
      sector->AttachSiblingNode(s, nullptr);
      s->PostLoadFixup(world, fFirstFixupPassNumber);
      streams.push_back(s);
    }
  }
  // Called once at the start of a frame, before the first lock: every node of the frame then draws
  // from the same flipped buffer.
  void frame() {
    world->vertices3D.Flip();
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  }
  CGameMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  std::vector<CFxDrip*> drips;
  std::vector<CFxPlume*> plumes;
  std::vector<CFxGloopStream*> streams;
};

// The world is built on the first call. Both benchmarks call this ahead of their timed loop, so
// the set-up is not measured.
LiquidWorld& liquidWorld() {
  static LiquidWorld w;
  return w;
}

void BM_LiquidsThroughTheNodes(benchmark::State& state) {
  LiquidWorld& w = liquidWorld();
  const auto frame = [&] {
    w.frame();
    for (CFxDrip* d : w.drips) d->Update(), d->Render_Foreground(nullptr);
    for (CFxPlume* p : w.plumes) p->Update(), p->Render_Foreground(nullptr);
    for (CFxGloopStream* s : w.streams) s->Update(), s->Render_Foreground(nullptr);
  };
  for (auto _ : state) frame();
  // One more frame after the timed loop, so its cost stays out of the result. GXDrawDone waits for
  // the drawing to finish before the coverage is taken.
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_LiquidsThroughTheNodes)->Unit(benchmark::kMillisecond);

/// The plain drip: every drop's floor ray each frame, then a lock and a draw for each drop.
void plainDrip(CFxDrip* d, CFMode_World* world) {
  // The node's own update moves the drops, so they stay in the states the node would give them.
  // The rays below add their cost alone: their results are dropped.
  d->Update();
  for (int k = 0; k < d->dropCount; ++k) gLiquidAltitudeRay(world, d->drops[k].position, 50.0f, 10050.0f);
  const TECDripEffectParameters& v = fDripEffectParameters(d->currentParameters);
  // The block is static, shared by all drips, so this node's blend mode must be written into it
  // before the block is set. Otherwise the mode of the drip drawn before would apply.
  bdSetRenderStateBlockState(&CFxDrip::ms_xRenderStateBlock, BDRENDERSTATE_BLENDMODE, unsigned(v.blendMode), 0);
  bdSetRenderStateBlock(&CFxDrip::ms_xRenderStateBlock);
  bdSetProjectionMode(1, 0);
  // Drop positions are already in world space; a matrix left by another effect would move them
  // twice.
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, fEffectTexture(v.texture));
  for (int k = 0; k < d->dropCount; ++k) {
    const TFxDripDrop& drop = d->drops[k];
    // A drop with a negative age is not showing yet and takes no vertices.
    if (drop.age < 0.0f) continue;
    int available = 0;
    auto* out = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 4));
    if (!out) break;
    // A drop grows linearly while it forms: with a forming time of 0.2, an age of 0.05 gives a
    // quarter of the size and 0.2 or more the full size. A forming time of zero skips the
    // division.
    const float size = v.formingTime != 0.0f ? v.dropSize * std::fmin(1.0f, drop.age / v.formingTime) : v.dropSize;
    UtilPlotFlatSprite3D(drop.position, size, 0.0f, 0, 0, 127, 127, 127, 127, out);
    world->UnlockAndDraw3DVertexBuffer(4, BDPRIMTYPE_QUADLIST, const_cast<char*>("3D Verts"));
  }
}

/// The plain plume: the same ribbon, each curve point evaluated with pow() straight into its two vertices.
void plainPlume(CFxPlume* p, CFMode_World* world) {
  p->Update();
  // A segment needs two puffs, so with fewer there is nothing to lock or draw.
  if (p->active < 2) return;
  const TECPlumeEffectParameters& v = fPlumeEffectParameters(p->currentParameters);
  const float* at = p->currentTransform->position;
  // Turns the ribbon about the vertical axis only, so it faces the camera but stays upright. With
  // the camera at the same x and a smaller z, yaw is 0 and the matrix just moves the ribbon to the
  // node.
  const float yaw = std::atan2(at[0] - bViewInfo.position[0], at[2] - bViewInfo.position[2]);
  const float c = std::cos(yaw), sn = std::sin(yaw);
  const float m[4][4] = {{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {at[0], at[1], at[2], 1}};
  bdSetObjectMatrix(m);
  _TBTexture* texture = fEffectTexture(v.texture);
  bdSetTexture(0, texture);
  bdSetProjectionMode(1, 0);
  bdSetRenderStateBlockState(&CFxPlume::ms_xRenderStateBlock, BDRENDERSTATE_BLENDMODE, unsigned(v.blendMode), 0);
  bdSetRenderStateBlock(&CFxPlume::ms_xRenderStateBlock);
  const int n = p->StepsPerSegment(0.0f);  // the bench's camera distance is 0
  int available = 0;
  // Two vertices for each of n points in each segment: 5 active puffs and n = 4 need 4 * 2 * 4 =
  // 32. n must be at least 2, since the steps below divide by n - 1.
  auto* out = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, (p->active - 1) * 2 * n));
  if (!out) return;
  // Without a texture the colour is halved, 254 to 127; alpha is left as it is.
  const int shift = texture ? 0 : 1;
  const uint8_t r = uint8_t(p->colour[0] >> shift), g = uint8_t(p->colour[1] >> shift);
  const uint8_t b = uint8_t(p->colour[2] >> shift);
  const float full = float(p->colour[3]);
  const bool pointedTip = p->puffs[p->tail].first != 0;
  int k = 0;
  // Walks the ring from its tail, wrapping at the end: tail 6, ring size 8 and 4 active puffs
  // visit 6, 7, 0, 1, which makes three segments. Neighbouring segments repeat their shared puff,
  // which adds only triangles without area to the strip.
  for (int s = 0; s + 1 < p->active; ++s) {
    const TFxPlumePuff& P = p->puffs[(p->tail + s) % p->ringSize];
    const TFxPlumePuff& Q = p->puffs[(p->tail + s + 1) % p->ringSize];
    for (int j = 0; j < n; ++j, ++k) {
      const float t = float(j) / float(n - 1), u = 1.0f - t;
      // Cubic Bezier weights: P and Q are the ends, P's lower and Q's upper point the controls. At
      // t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. The first and last step take the puff's
      // own position, so segments meet exactly.
      const float b0 = std::pow(u, 3.0f), b1 = 3.0f * t * std::pow(u, 2.0f), b2 = 3.0f * std::pow(t, 2.0f) * u,
                  b3 = std::pow(t, 3.0f);
      float x = j == 0 ? P.x : j == n - 1 ? Q.x : b0 * P.x + b1 * P.lowerX + b2 * Q.upperX + b3 * Q.x;
      const float y = j == 0 ? P.y : j == n - 1 ? Q.y : b0 * P.y + b1 * P.lowerY + b2 * Q.upperY + b3 * Q.y;
      // Draws the ribbon in towards x = 0 near its base: at a quarter of the start depth, x is a
      // quarter of its value.
      if (y < p->startDepth) x = x * y / p->startDepth;
      float a;
      // Alpha rises from 0 at the base, holds, then falls over the top fraction of the height.
      // With height 100, top fraction 0.2 and full alpha 200, y = 70 gives 200, y = 90 about 100,
      // and anything above 100 gives 0.
      if (y < p->fadeInHeight) {
        a = std::trunc(full * std::fmax(y, 0.0f) / p->fadeInHeight);
      } else {
        const float e = y / p->height - (1.0f - p->topFadeFraction);
        a = e > p->topFadeFraction ? 0.0f : e > 0.0f ? std::trunc(full * (1.0f - e / p->topFadeFraction)) : full;
      }
      if (v.pulseFloor < 1.0f) a = std::trunc(a * (P.pulseFactor + (Q.pulseFactor - P.pulseFactor) * t));
      float w = p->bottomHalfWidth + p->halfWidthRange * y / p->height;
      // Only the first segment tapers: for n = 4 its widths are scaled by 0, 1/3, 2/3 and 1, which
      // joins the next segment at full width.
      if (k < n && pointedTip) w = w * float(k) / float(n - 1);
      if (v.widthVariation != 0.0f) w *= P.widthFactor + (Q.widthFactor - P.widthFactor) * t;
      for (int e = 0; e < 2; ++e) {
        _TBPrimVertex& q = out[2 * k + e];
        q.x = e ? x - w : x + w, q.y = y, q.z = 0.0f;
        q.r = r, q.g = g, q.b = b, q.a = uint8_t(int(a));
        // v follows height, so a growing scroll moves the texture up the ribbon.
        q.u = e ? 0.0f : 1.0f, q.v = y / p->repeatLength - p->textureScroll;
      }
    }
  }
  world->UnlockAndDraw3DVertexBuffer(2 * k, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
}

/// The plain stream: the same ribbon, its per-point tables made on the heap for every draw.
void plainStream(CFxGloopStream* s, CFMode_World* world) {
  s->Update();
  const int used = s->usedPoints;
  if (used < 2) return;
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 2 * used));
  if (!out) return;
  const TECGloopStreamEffectParameters& v = fGloopStreamEffectParameters(s->currentParameters);
  std::vector<float> points(4 * size_t(used)), widths(used), lengths(used), running(used);
  std::vector<int> colours(4 * size_t(used), 127);
  float m[4][4];
  s->currentTransform->GetMatrix(m);
  const float t = (s->flowSpeed - v.slowestFlow) / v.fastestFlow;
  const float startWidth = v.startWidthSlow * (1.0f - t) + v.startWidthFast * t;
  // Growth is shared out per point: a total of 10 over 5 points adds 0, 2, 4, 6 and 8 to the start
  // width.
  const float growth = (v.growthSlow * (1.0f - t) + v.growthFast * t) / float(used);
  const float time = GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_TIME * s->phaseTimer;
  // Distance along the stream so far. Points at 0, 3 and 7 give running values 0, 3, 7 and lengths
  // 3, 4, 0; the last point has no segment after it.
  float D = 0.0f;
  for (int i = 0; i < used; ++i) {
    const float* p = s->points[i];
    // Points go from the node's space to world space here, which is why the object matrix is
    // identity for the draw.
    for (int c = 0; c < 3; ++c) points[4 * i + c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
    points[4 * i + 3] = 1.0f;
    if (i > 0) {
      float d2 = 0.0f;
      for (int c = 0; c < 3; ++c) d2 += (points[4 * i + c] - points[4 * i - 4 + c]) * (points[4 * i + c] - points[4 * i - 4 + c]);
      lengths[i - 1] = std::sqrt(d2);
      D += lengths[i - 1];
    }
    running[i] = D;
    // The sine takes distance plus time, so the bulges travel along the stream. fmod keeps its
    // argument within one turn.
    widths[i] = (startWidth + growth * float(i)) *
                (1.0f + GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_AMP *
                            std::sin(std::fmod(D * GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_DIST + time, 6.2831853f)));
  }
  lengths[used - 1] = 0.0f;
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  UtilPlotMultiStreak3D_Reduced(used, reinterpret_cast<const float(*)[4]>(points.data()), widths.data(),
                                reinterpret_cast<const int(*)[4]>(colours.data()), out, lengths.data());
  const float squash = GLOOP_STREAM_EFFECT_V_SQUASH_FACTOR_MIN * (1.0f - t) + GLOOP_STREAM_EFFECT_V_SQUASH_FACTOR_MAX * t;
  // Keeps only the fraction of the scroll, 3.25 becoming 0.25, so v stays small however long the
  // stream has run.
  float V = s->textureScroll - std::trunc(s->textureScroll);
  // Texture coordinates are written after the plot call, so these values stand. Each segment
  // advances v by its length over the texture length, 50 over 100 adding 0.5 before squash and
  // wobble. The wobble shares the width's frequency and time, which keeps the two in step.
  for (int i = 0; i < used; ++i) {
    out[2 * i].u = 0.0f, out[2 * i + 1].u = 1.0f;
    out[2 * i].v = out[2 * i + 1].v = V;
    if (i + 1 < used)
      V += (lengths[i] / v.textureLength) * (1.0f + squash * float(i) / float(used)) *
           (1.0f + GLOOP_STREAM_EFFECT_V_WIBBLE_AMP *
                       std::sin(std::fmod(running[i] * GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_DIST + time, 6.2831853f)));
  }
  bdSetRenderStateBlock(&CFxGloopStream::ms_xRenderStateBlock);
  bdSetTexture(0, fEffectTexture(v.texture));
  world->UnlockAndDraw3DVertexBuffer(2 * used, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
}

// Runs on the same nodes as the benchmark above and carries on from wherever they were left, so
// the two coverage counters come from different moments.
void BM_LiquidsPlainReference(benchmark::State& state) {
  LiquidWorld& w = liquidWorld();
  const auto frame = [&] {
    w.frame();
    for (CFxDrip* d : w.drips) plainDrip(d, w.world);
    for (CFxPlume* p : w.plumes) plainPlume(p, w.world);
    for (CFxGloopStream* s : w.streams) plainStream(s, w.world);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_LiquidsPlainReference)->Unit(benchmark::kMillisecond);

}  // namespace
