// Twenty explosions of the class defaults (40 particles, 20 streakers) at
// staggered progress, updated and drawn every frame on our rasteriser at
// 640 x 480: through the node (each layer staged in the locked cache and drawn
// from the world's shared buffer as one batch of quads), beside a plain
// reference that works out the same quads of the same layers and draws each
// on its own (the same pixels at one moment).
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "game/effects/CFxExplosion.h"
#include "game/entityclasses/effects/CECExplosionEffect.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "nodes/effect_drawing.h"
#include "platform/gx/gx.h"
#include "screen_coverage.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kExplosions = 20;

// Holds the scene both benchmarks use: twenty explosions at different ages, restarted as they
// finish, so the load stays mixed however long the loop runs.
struct ExplosionWorld {
  ExplosionWorld() {
    bInitHeap(nullptr, 20u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    // Fills the render state block that drawPlain also sets, so it is needed whichever benchmark
    // runs first.
    CFxExplosion::InitRenderStateBlock();
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    // The table is the address of this struct's own member, so the struct must stay where it is
    // while the world lives; the static in explosionWorld() sees to that.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    // Going by the reference, an explosion has at most 40 streaker quads, 40 fireball, 40 fire and
    // 3 glow quads and a ground strip: 496 vertices, or 9,920 for all twenty.
    world->vertices3D.Create(0, 60000);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    context->SetupView();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    bHoldRand = 1;
    for (int i = 0; i < kExplosions; ++i) {
      auto* e = static_cast<CFxExplosion*>(NodeFactory_CFxExplosion());
      // A row of five across, four deep, each some 40 to 100 pixels wide on screen.
      const float at[3] = {float(i % 5 - 2) * 3000.0f, float(i / 5 - 2) * 2000.0f, 12000.0f + 2000.0f * float(i / 5)};
      e->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      sector->AttachSiblingNode(e, nullptr);
      e->PostLoadFixup(world, fFirstFixupPassNumber);
      // Switched on before the staggering updates. The last explosion gets 7 * 19 = 133 of them, a
      // little over two seconds' worth.
      e->SwitchOn();
      for (int f = 0; f < 7 * i; ++f) e->Update();  // staggered: every stage of the explosion on screen
      explosions.push_back(e);
    }
  }
  /// One frame: each explosion moves on (and starts again once over), then draws.
  void step() {
    world->vertices3D.Flip();
    for (CFxExplosion* e : explosions) {
      // The restart comes before the update, so an explosion that ended last frame is under way
      // again when this one is drawn.
      if (e->effectFlags & FEFFECT_FINISHED) e->SwitchOn();
      e->Update();
    }
  }
  CFMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  std::vector<CFxExplosion*> explosions;
};

// Built on first use and kept, so the second benchmark goes on from the ages the first one left.
ExplosionWorld& explosionWorld() {
  static ExplosionWorld w;
  return w;
}

// Clamps before the cast, which would otherwise wrap: 300 becomes 255, not 44.
uint8_t byteOf(int v) { return uint8_t(std::clamp(v, 0, 255)); }
float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/// One camera-facing quad, corners +U, +R, -R, -U of half size h, drawn on its own.
void drawQuad(const float* c, float h, const float (*uv)[2], const uint8_t (*colours)[4]) {
  const float* R = bViewInfo.cameraOrientation[0];
  const float* U = bViewInfo.cameraOrientation[1];
  // The corners lie on the camera's axes, so the quad stands on a point, and h is the distance
  // from the middle to a corner, not half a side. The uv and colour arrays follow the same order.
  const float* along[4] = {U, R, R, U};
  const float signs[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  _TBPrimVertex v[4] = {};
  for (int k = 0; k < 4; ++k) {
    const float scale = h * signs[k];
    v[k].x = c[0] + along[k][0] * scale, v[k].y = c[1] + along[k][1] * scale, v[k].z = c[2] + along[k][2] * scale;
    v[k].r = colours[k][0], v[k].g = colours[k][1], v[k].b = colours[k][2], v[k].a = colours[k][3];
    v[k].u = uv[k][0], v[k].v = uv[k][1];
  }
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, v, 4);
}

// Grey carries the brightness and alpha is passed apart, as the glow layers fade by darkening and
// the streaker heads by alpha.
void sameColour(uint8_t (*colours)[4], uint8_t grey, uint8_t alpha) {
  for (int k = 0; k < 4; ++k) colours[k][0] = colours[k][1] = colours[k][2] = grey, colours[k][3] = alpha;
}

/// The streakers' trails and heads, two draws each.
void plainStreakers(CFxExplosion* e, const TECExplosionEffectParameters& v) {
  const float* R = bViewInfo.cameraOrientation[0];
  const float* U = bViewInfo.cameraOrientation[1];
  const float* F = bViewInfo.cameraOrientation[2];
  // Blend mode and texture are set at the first streaker that shows, and the mode is put back only
  // if one did, so an explosion without visible streakers changes no state here.
  bool any = false;
  for (int i = e->streakerCount - 1; i >= 0; --i) {
    const CFxExplosion::SStreaker& k = e->streakers[i];
    // Skips streakers still waiting to start and those faded out. Written as not greater than
    // zero, the test also drops an alpha that is not a number.
    if (k.delay > 0.0f || !(k.alpha > 0.0f)) continue;
    if (!any) {
      any = true;
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
      bdSetTexture(0, fEffectTexture(v.streakTexture));
    }
    const uint8_t a = byteOf(int(std::floor(127.0f * k.alpha)));
    float reference[4] = {F[0], F[1], F[2], 1.0f};
    // Styles from 3 up turn the trail towards the line from the eye to its tail; the others use
    // the camera's forward axis for the whole screen. cameraOffset is the eye relative to the
    // node, the same frame as the tail.
    if (v.trailStyle >= 3) {
      const float toTail[4] = {k.tail[0] - e->cameraOffset[0], k.tail[1] - e->cameraOffset[1],
                               k.tail[2] - e->cameraOffset[2], 1.0f};
      bmVanillaVectorNorm(reference, toTail);
    }
    float side[4];
    // The cross product is at right angles to both the view and the flight, so the ribbon shows
    // its flat side. The width is laid off to both sides, which makes the trail twice k.width
    // across.
    bmVanillaVectorCross(side, reference, k.direction);
    bmVanillaVectorScaleToLength(side, k.width);
    const float uA = k.flip ? 1.0f : 0.0f, uB = k.flip ? 0.0f : 1.0f;
    const float* ends[4] = {k.tail, k.tail, k.lead, k.lead};
    const float signs[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    _TBPrimVertex trail[4] = {};
    for (int c = 0; c < 4; ++c) {
      trail[c].x = ends[c][0] + side[0] * signs[c];
      trail[c].y = ends[c][1] + side[1] * signs[c];
      trail[c].z = ends[c][2] + side[2] * signs[c];
      trail[c].r = trail[c].g = trail[c].b = 127;
      // The first two corners are at the tail and the last two at the lead, so the trail fades
      // from nothing at its end to full alpha at the head.
      trail[c].a = c < 2 ? 0 : a;
      trail[c].u = c % 2 ? uB : uA, trail[c].v = c < 2 ? k.vTail : k.vLead;
    }
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, trail, 4);
    float uv[4][2];
    CFxExplosion::HeadCorners(k, v.headStyle, R, U, uv);
    uint8_t colours[4][4];
    sameColour(colours, 127, a);
    drawQuad(k.head, k.size, uv, colours);
  }
  if (any) bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
}

/// The fireball's particles, one draw each; keeps the depths and turns the texture as the node's drawing does.
void plainFireball(CFxExplosion* e, const TECExplosionEffectParameters& v, int* fade, float* depthMin,
                   float* depthMax) {
  const float u = e->p / EXPLOSIONEFFECT_END;
  // Growth follows the square of progress: 1.075 times the size halfway, 1.3 at the end.
  const float grow = 1.0f + 0.3f * u * u;
  int alpha0 = 127;
  // Over the last unit of progress the fade runs down in 16-bit fixed point. Half a unit before
  // the end it is 32768, and alpha becomes (127 * 32768) >> 16 = 63. Earlier than that the
  // caller's 65536, meaning one, stands.
  if (EXPLOSIONEFFECT_END - e->p < 1.0f) {
    *fade = int(std::floor(65536.0f * (EXPLOSIONEFFECT_END - e->p)));
    alpha0 = (127 * *fade) >> 16;
  }
  const float* R = bViewInfo.cameraOrientation[0];
  const float* F = bViewInfo.cameraOrientation[2];
  // 1 when the camera looks level, 0 when it looks straight up or down, where the rolling of the
  // particles would not show.
  const float flat = 1.0f - std::fabs(F[1]);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetTexture(0, fEffectTexture(v.fireballTexture));
  for (int i = e->particleCount - 1; i >= 0; --i) {
    CFxExplosion::SParticle& q = e->particles[i];
    float rel[3];
    for (int c = 0; c < 3; ++c) rel[c] = q.position[c] - e->cameraOffset[c];
    // Depth along the view axis, kept in the particle. The range gathered from these depths has to
    // be complete before the fire layer uses it, which is why the two layers are separate loops.
    q.depth = dot3(rel, F);
    *depthMin = std::min(*depthMin, q.depth);
    *depthMax = std::max(*depthMax, q.depth);
    const float half = q.size * grow;
    // Half the diagonal of a unit square, turned by the particle's angle. At 45 degrees both terms
    // are 0.5 and the corners fall on (0,0), (1,0), (0,1) and (1,1).
    const float sa = 0.70710677f * bmVanillaSinApprox(q.uvAngle), ca = 0.70710677f * bmVanillaCosApprox(q.uvAngle);
    int alpha = alpha0;
    // Fades by depth within the last frame's range, as this frame's isn't known until the loop
    // ends. With a range of 1000 to 1200, a particle at 1150 gets 50 / 200 = 0.25, so 127 becomes
    // 31. The first frame has no earlier range and skips this.
    if (!e->firstFrame) {
      const float span = e->previousDepthMax - e->previousDepthMin;
      // A range of no width counts as full strength, which avoids dividing by zero.
      const float k = span == 0.0f ? 1.0f : std::clamp((e->previousDepthMax - q.depth) / span, 0.0f, 1.0f);
      alpha = int(std::floor(float(alpha) * k));
    }
    // Turns the texture once per update, however often the explosion is drawn. The new angle shows
    // in the next drawing, since this one's sine and cosine are already taken.
    if (e->updatedSinceRender) {
      float radial[4] = {q.position[0], 0.0f, q.position[2], 1.0f};
      bmVanillaVectorNorm(radial, radial);
      // Particles to the right and left of the axis roll opposite ways, small ones faster than
      // large ones, and the roll slows to nothing as u reaches 1.
      q.uvAngle += dot3(radial, R) * e->dp * (e->riseSpeed / q.baseSize) * flat * 1.3f * (1.0f - u);
    }
    const float uv[4][2] = {{0.5f - sa, 0.5f - ca}, {0.5f + ca, 0.5f - sa}, {0.5f - ca, 0.5f + sa}, {0.5f + sa, 0.5f + ca}};
    uint8_t colours[4][4];
    for (int k = 0; k < 4; ++k) {
      // Corner 0 is the upper one, so the top colour blends into the other down the quad.
      const uint8_t* rgb = k == 0 ? v.fireballTopColour : v.fireballColour;
      colours[k][0] = rgb[0], colours[k][1] = rgb[1], colours[k][2] = rgb[2], colours[k][3] = byteOf(alpha);
    }
    drawQuad(q.position, half, uv, colours);
  }
}

/// The fire layer over the same particles, one draw each.
void plainFire(CFxExplosion* e, const TECExplosionEffectParameters& v, int fade, float depthMin, float depthMax) {
  // The brightness falls as a square, to a quarter at p = 1 and zero at p = 2. Beyond 2 the square
  // would rise again, so the caller stops drawing the layer there.
  const float c = (1.0f - e->p / 2.0f) * (1.0f - e->p / 2.0f);
  const float grow = 1.0f + 0.3f * (e->p / EXPLOSIONEFFECT_END) * (e->p / EXPLOSIONEFFECT_END);
  int rgb[3];
  for (int k = 0; k < 3; ++k) {
    rgb[k] = int(std::floor(float(v.fireColour[k]) * c));
    if (fade != 65536) rgb[k] = (rgb[k] * fade) >> 16;
  }
  // Ramps from 0 to 65536 over the first 0.4 of progress: p = 0.1 gives 16384.
  const int W = e->p < 0.4f ? int(std::floor(65536.0f * e->p / 0.4f)) : 65536;
  bdSetTexture(0, fEffectTexture(v.fireTexture));
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_LESS, v.fireAlphaReference);
  for (int i = e->particleCount - 1; i >= 0; --i) {
    const CFxExplosion::SParticle& q = e->particles[i];
    uint8_t bytes[4][4];
    float uv[4][2];
    CFxExplosion::FireQuad(q, rgb, W, depthMin, depthMax, bytes, uv);
    drawQuad(q.position, q.size * grow, uv, bytes);
  }
  // Puts back the alpha test that the other layers draw with.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
}

/// The flash, the glow and the core, one draw each.
void plainGlow(CFxExplosion* e, const TECExplosionEffectParameters& v) {
  // Runs from 0 to 1 over the first 0.15 of progress and is used only within it, by the flash and
  // the core.
  const float t = e->p / 0.15f;
  const float middle[4] = {0.0f, 150.0f, 0.0f, 1.0f};
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetTexture(0, fEffectTexture(v.glowTexture));
  // The three glow quads ignore depth, so the scenery and the fireball don't cut into them. The
  // usual test is restored at the end for whatever draws next.
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  uint8_t colours[4][4];
  if (e->p < 0.15f) {
    // The flash grows fast and then eases while it dims. Halfway, at t = 0.5, its brightness is
    // 100 * 0.25 = 25 and its size 1300 * 0.75 = 975.
    sameColour(colours, byteOf(int(std::floor(100.0f * (1.0f - t) * (1.0f - t)))), 127);
    // The glow texture holds its pictures in quarters: the flash uses the upper right one, the
    // glow the upper left and the core the lower left.
    const float uv[4][2] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}};
    drawQuad(middle, 1300.0f * (1.0f - (1.0f - t) * (1.0f - t)), uv, colours);
  }
  const float fadeOut = 1.0f - e->p / EXPLOSIONEFFECT_END;
  // The glow lasts the whole explosion, fading by the square: 90 at the start, 22 halfway.
  sameColour(colours, byteOf(int(std::floor(90.0f * fadeOut * fadeOut))), 127);
  const float glowUv[4][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
  drawQuad(e->boundsCentre, 3.0f * e->boundRadius, glowUv, colours);
  if (e->p < 0.15f) {
    sameColour(colours, 127, 127);
    const float uv[4][2] = {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}};
    // The core keeps full brightness and shrinks instead, from 850 to nothing.
    drawQuad(middle, 850.0f * (1.0f - t), uv, colours);
  }
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
}

/// The plain reference: the node's layers for the same frame, each quad worked out and drawn on its own.
void drawPlain(CFxExplosion* e) {
  // Leaves before any state is touched, so an explosion with nothing to draw keeps its first-frame
  // mark and its stored depths.
  if ((e->effectFlags & FEFFECT_FINISHED) || !(e->s > 0.0f) || !e->particles) return;
  const TECExplosionEffectParameters& v = fExplosionEffectParameters(e->currentParameters);
  // Worked out first, as the streakers and the fireball both measure from it.
  for (int c = 0; c < 3; ++c) e->cameraOffset[c] = bViewInfo.position[c] - e->matrix[3][c];
  bdSetRenderStateBlock(&CFxExplosion::ms_xInitialRenderStateBlock);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  if (e->groundGlowOn) {
    _TBPrimVertex ground[4];
    // A copy, so that recolouring doesn't alter the node's own vertices. They are drawn with the
    // identity matrix and thus are already in world space; the node's matrix is set after them.
    std::memcpy(ground, e->groundGlow, sizeof ground);
    // Fades to 0 at p = 1.3, and byteOf holds it there if p goes further.
    const uint8_t a = byteOf(int(std::floor(127.0f * (1.0f - e->p / 1.3f))));
    for (_TBPrimVertex& g : ground) g.r = g.g = g.b = 127, g.a = a;
    bdSetIdentityObjectMatrix();
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    bdSetTexture(0, fEffectTexture(v.glowTexture));
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, ground, 4);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  }
  bdSetObjectMatrix(e->matrix);
  if (v.streakersOn && e->streakers) plainStreakers(e, v);
  int fade = 65536;
  // Starts with the range inside out, so the first particle's depth replaces both ends.
  float depthMin = 9999999.0f, depthMax = -9999999.0f;
  if (v.fireballOn) plainFireball(e, v, &fade, &depthMin, &depthMax);
  if (v.fireOn) {
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    if (e->p < 2.0f) plainFire(e, v, fade, depthMin, depthMax);
  }
  plainGlow(e, v);
  // Stored only after the fireball has read the previous range. Together with the two flags below,
  // this leaves the node as its next drawing expects to find it.
  e->previousDepthMin = depthMin;
  e->previousDepthMax = depthMax;
  e->updatedSinceRender = 0;
  e->firstFrame = 0;
}

void BM_ExplosionsThroughTheNode(benchmark::State& state) {
  ExplosionWorld& w = explosionWorld();
  const auto frame = [&] {
    w.step();
    for (CFxExplosion* e : w.explosions) e->Render_Foreground(nullptr);
    // Leaves the projection in a known mode after the last node, ahead of the next frame or the
    // coverage count.
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_ExplosionsThroughTheNode)->Unit(benchmark::kMillisecond);

void BM_ExplosionsOneDrawPerQuad(benchmark::State& state) {
  ExplosionWorld& w = explosionWorld();
  const auto frame = [&] {
    // The same step as the other benchmark's, with its buffer flip and restarts, so the difference
    // in time comes from the drawing.
    w.step();
    for (CFxExplosion* e : w.explosions) drawPlain(e);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_ExplosionsOneDrawPerQuad)->Unit(benchmark::kMillisecond);

}  // namespace
