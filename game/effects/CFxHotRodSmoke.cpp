/*
 * Simulates and draws smoke along a spline from two stores: a ring of section ages and a fixed
 * pool of particles. PostLoadFixup allocates both, Update ages them and works out the ribbon's
 * points, widths and alphas, and Render_Foreground turns the results into vertices. The arrays
 * hold one entry more than the ring, because entry 0 is the anchor and section k is written to
 * entry k + 1. Two flags steer the ribbon: running lets ages advance, and stopping makes sections
 * that reach age 1 drop off instead of holding. A null sectionPoints means there is no ribbon, and
 * the particles then work alone.
 */
#include "game/effects/CFxHotRodSmoke.h"

#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineBase.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CNoiseGenerator.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

CHotRodEnvelope* CFxHotRodSmoke::ms_pxSplineWidthEnvelope = nullptr;
CHotRodEnvelope* CFxHotRodSmoke::ms_pxParticleSizeEnvelope = nullptr;
CHotRodEnvelope* CFxHotRodSmoke::ms_pxParticleSpeedEnvelope = nullptr;
CHotRodEnvelope* CFxHotRodSmoke::ms_pxSplineAlphaEnvelope = nullptr;
TBRenderStateBlock CFxHotRodSmoke::ms_xRenderStateBlock;

namespace {
constexpr unsigned short kPlainAllocation = 0x2001;
char kLabel[] = "3D Verts";

// Packs the listed points in order. The list must be sorted by x for Lookup to work and hold at
// most 10 points, as nothing here checks the array's bound.
CHotRodEnvelope envelope(std::initializer_list<std::pair<float, float>> points) {
  CHotRodEnvelope e;
  for (const auto& [x, y] : points) {
    e.points[e.count][0] = x;
    e.points[e.count][1] = y;
    ++e.count;
  }
  return e;
}

/// The envelopes live in static storage: no node's end can take them from another.
void makeEnvelopes() {
  // Each curve is filled only while its shared pointer is null, so later constructions reuse the
  // first one's data.
  static CHotRodEnvelope width, size, speed, alpha;
  if (!CFxHotRodSmoke::ms_pxSplineWidthEnvelope) {
    width = envelope({{0.0f, 0.0f}, {0.6f, 1.0f}});
    CFxHotRodSmoke::ms_pxSplineWidthEnvelope = &width;
  }
  if (!CFxHotRodSmoke::ms_pxParticleSizeEnvelope) {
    size = envelope({{0.0f, 0.4f}, {0.6f, 1.0f}, {1.0f, 2.0f}});
    CFxHotRodSmoke::ms_pxParticleSizeEnvelope = &size;
  }
  if (!CFxHotRodSmoke::ms_pxParticleSpeedEnvelope) {
    speed = envelope({{0.0f, 1.5f}, {0.3f, 1.0f}, {1.0f, 0.1f}});
    CFxHotRodSmoke::ms_pxParticleSpeedEnvelope = &speed;
  }
  if (!CFxHotRodSmoke::ms_pxSplineAlphaEnvelope) {
    alpha = envelope({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.6f, 1.0f}, {0.9f, 0.0f}});
    CFxHotRodSmoke::ms_pxSplineAlphaEnvelope = &alpha;
  }
}

template <class T>
T* allocate(int count) {
  // Returns raw heap memory with no constructor run, so the caller must test for null and fill in
  // every element before reading it.
  return static_cast<T*>(bkHeapAlloc(unsigned(sizeof(T) * count), __FILE__, __LINE__, kPlainAllocation));
}
}  // namespace

// Finds the first point beyond x and interpolates from the one before it. With the particle size
// curve, x = 0.3 lies halfway between (0, 0.4) and (0.6, 1.0) and gives 0.7. An empty curve gives
// 0.
float CHotRodEnvelope::Lookup(float x) const {
  if (count <= 0) return 0.0f;
  if (x <= points[0][0]) return points[0][1];
  if (x >= points[count - 1][0]) return points[count - 1][1];
  for (int k = 1; k < count; ++k) {
    if (points[k][0] > x) {
      const float span = points[k][0] - points[k - 1][0];
      const float t = span > 0.0f ? (x - points[k - 1][0]) / span : 0.0f;
      return points[k - 1][1] + t * (points[k][1] - points[k - 1][1]);
    }
  }
  return points[count - 1][1];
}

CFxHotRodSmoke::CFxHotRodSmoke() : CFWorldNodeEffect(0), sections(4, 0, nullptr) {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY);
  effectFlags |= FEFFECT_LINGERING;
  makeEnvelopes();
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  // Starts each node at a different place in the noise, from 0 to 49.5 in steps of 0.5, so that
  // neighbouring smokes don't sway in step.
  noisePhase = 0.5f * float(bkRandomDraw() % 100);
}

CFxHotRodSmoke::~CFxHotRodSmoke() { ReleaseStorage(); }

// Serves both the destructor and a repeated fix-up. The pointers are cleared after freeing so that
// a second call frees nothing twice and HasRibbon turns false.
void CFxHotRodSmoke::ReleaseStorage() {
  if (particles) bkHeapFree(particles);
  if (sectionPoints) bkHeapFree(sectionPoints);
  if (sectionWidths) bkHeapFree(sectionWidths);
  if (sectionColours) bkHeapFree(sectionColours);
  if (sections.data) bkHeapFree(sections.data);
  particles = nullptr, sectionPoints = nullptr, sectionWidths = nullptr, sectionColours = nullptr;
  sections.data = nullptr;
  sections.used = 0;
  particleCount = 0;
}

const TECHotRodSmokeEffectParameters& CFxHotRodSmoke::Values() const {
  // The node's current parameters win, and its entity class stands in when there are none.
  return fHotRodSmokeEffectParameters(currentParameters ? currentParameters : entityClass);
}

float& CFxHotRodSmoke::SectionAge(int k) const {
  // Index 0 is the ring's head and higher indices wrap round its end. Needs a ring with storage
  // and k below sections.used.
  return *static_cast<float*>(sections.Slot((sections.head + k) % sections.capacity));
}

// Keeps the k newest sections by moving only the tail. With the head at slot 7, a capacity of 10
// and k = 5, the tail becomes (7 + 5 - 1) % 10 = 1. A k of 0 empties the ring and resets both ends
// to -1.
void CFxHotRodSmoke::DropSections(int k) {
  if (k <= 0) {
    sections.used = 0;
    sections.head = sections.tail = -1;
    return;
  }
  sections.used = k;
  sections.tail = (sections.head + k - 1) % sections.capacity;
}

void CFxHotRodSmoke::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECHotRodSmokeEffectParameters& v = Values();
  // Frees what an earlier fix-up allocated before the pointers are overwritten.
  ReleaseStorage();
  if (v.particleCount > 0) {
    particles = allocate<CFxHotRodSmokeParticle>(v.particleCount);
    if (particles) {
      particleCount = v.particleCount;
      for (int i = 0; i < particleCount; ++i) particles[i] = CFxHotRodSmokeParticle{};
    }
  }
  // The ribbon is optional: without a texture name none of its storage is made and the code below
  // treats the node as particles only.
  if (v.ribbonTexture.nameCrc != 0) {
    sections.Init(4, MAX_SECTIONS, "");
    sectionPoints = allocate<float[4]>(MAX_SECTIONS + 1);
    sectionWidths = allocate<float>(MAX_SECTIONS + 1);
    sectionColours = allocate<int32_t[4]>(MAX_SECTIONS + 1);
    // The ribbon needs all four blocks, so one failure gives back the others and leaves
    // sectionPoints null, which is what HasRibbon tests.
    if (!sections.data || !sectionPoints || !sectionWidths || !sectionColours) {
      bkPrintf("CFxHotRodSmoke::PostLoadFixup: ERROR - no room for the ribbon, only particles are drawn\n");
      if (sectionPoints) bkHeapFree(sectionPoints);
      if (sectionWidths) bkHeapFree(sectionWidths);
      if (sectionColours) bkHeapFree(sectionColours);
      if (sections.data) bkHeapFree(sections.data);
      sectionPoints = nullptr, sectionWidths = nullptr, sectionColours = nullptr, sections.data = nullptr;
    } else {
      for (int k = 0; k <= MAX_SECTIONS; ++k) {
        for (int c = 0; c < 4; ++c) sectionColours[k][c] = 127, sectionPoints[k][c] = 0.0f;
        sectionPoints[k][3] = 1.0f;
        sectionWidths[k] = 0.0f;
      }
      // The anchor is fully transparent, so the ribbon fades in from its root. Update writes
      // alphas from entry 1 on and leaves this one alone.
      sectionColours[0][3] = 0;
    }
  }
  spline = gSplineBaseOf(v.spline.node);
  leftU = v.leftU, rightU = v.rightU;
  sectionTimer = particleTimer = textureScroll = 0.0f;
  running = 1;
  stopping = 0;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) colours[c][k] = float(v.colours[c][k]);
}

// Goes in a fixed order: set the anchor and give birth, age the sections and rebuild their points,
// scroll the texture, age the particles, then decide whether the effect has finished.
void CFxHotRodSmoke::Update() {
  const TECHotRodSmokeEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  const bool switchingOff = (effectFlags & FEFFECT_SWITCHINGOFF) != 0;
  // Without its spline the smoke has no shape: nothing is born and nothing drawn.
  const bool shaped = spline && spline->segmentCount > 0;
  if (switchingOff) {
    // A fully grown ribbon has running at 0, so ageing must be set going again or its sections
    // would never reach the end and drop off.
    running = 1;
    stopping = 1;
    // The anchor takes the newest section's point from the last update, so the ribbon's root
    // leaves the origin and travels along with the smoke.
    if (HasRibbon()) std::memcpy(sectionPoints[0], sectionPoints[1], sizeof sectionPoints[0]);
  } else {
    if (HasRibbon()) {
      sectionPoints[0][0] = sectionPoints[0][1] = sectionPoints[0][2] = 0.0f;
      sectionPoints[0][3] = 1.0f;
    }
    // Reached when the effect is no longer switching off but old sections are still dissolving.
    // They finish first, and new ones start only after stopping is cleared.
    if (stopping) {
      if (HasRibbon()) std::memcpy(sectionPoints[0], sectionPoints[1], sizeof sectionPoints[0]);
    } else if (running && shaped) {
      if (HasRibbon()) {
        sectionTimer -= dt;
        if (sectionTimer <= 0.0f) {
          // A tenth of the section life matches the ring's ten places: with a life of 2 seconds, a
          // section is born about every 0.2 seconds.
          sectionTimer = v.sectionLife / 10.0f;
          if (float* age = static_cast<float*>(sections.GetNew(1))) *age = 0.0f;
        }
      }
      particleTimer -= dt;
      if (particleTimer <= 0.0f) {
        particleTimer = v.particleInterval;
        // At most one particle is born per interval, in the first free place. When the pool is
        // full the birth is skipped and the timer still starts again.
        for (int i = 0; i < particleCount; ++i) {
          CFxHotRodSmokeParticle& p = particles[i];
          if (p.flags & HOTROD_PARTICLE_ALIVE) continue;
          p.flags |= HOTROD_PARTICLE_ALIVE;
          p.age = 0.0f;
          // At a speed factor of 1 a particle crosses the spline in one section life. A life of 0
          // gives rate 0 and avoids the division.
          p.rate = v.sectionLife != 0.0f ? 1.0f / v.sectionLife : 0.0f;
          p.frame = v.particleFrames ? bkRandomDraw() % v.particleFrames : 0;
          p.size = v.minParticleSize + (v.maxParticleSize - v.minParticleSize) * float(bkRandomDraw()) / 32767.0f;
          break;
        }
      }
    }
  }
  bool ribbonDone = false;
  if (HasRibbon() && sections.used > 0) {
    const float life = stopping ? v.stopLife : v.sectionLife;
    // A life of 0 makes the step a whole lifetime, so sections reach their end in one update.
    const float step = life != 0.0f ? dt / life : 1.0f;
    // Both ends are advanced here, ahead of the loop, because the width of every section depends
    // on the oldest age, which the loop reaches last.
    float newest = SectionAge(0), oldest = SectionAge(sections.used - 1);
    if (running) {
      newest += step;
      oldest += step;
    } else {
      newest = 0.0f;
    }
    const int segments = shaped ? spline->segmentCount : 0;
    for (int k = 0; k < sections.used; ++k) {
      float& age = SectionAge(k);
      if (running) age += step;
      // Ages rise with k, so every section after this one is at least as old. When stopping, they
      // all go together; otherwise this one is pinned at 1 and running is cleared, which holds the
      // ribbon at full length.
      if (age >= 1.0f) {
        if (stopping) {
          DropSections(k);
          if (k == 0) stopping = 0;
        } else {
          running = 0;
          age = 1.0f;
        }
        break;
      }
      const float a = age;
      float* point = sectionPoints[k + 1];
      if (shaped) spline->GetPointOnCurve(a * float(segments), point, 0, 0);
      // Drift grows from none at noiseStart to full strength at age 1: with noiseStart 0.5 and age
      // 0.75, w is 0.5 and the noise is scaled by 15. Ages here are below 1, so a noiseStart of 1
      // skips the block and its division by zero.
      if (a > v.noiseStart) {
        const float w = (a - v.noiseStart) / (1.0f - v.noiseStart);
        const float t = noisePhase + 2.0f * phaseTimer - 3.0f * a;
        point[0] += 30.0f * w * CNoiseGenerator::Noise1(t);
        point[1] += 30.0f * w * CNoiseGenerator::Noise1(t + 1.0f);
        point[2] += 30.0f * w * CNoiseGenerator::Noise1(t + 2.0f);
      }
      // The section's place between the youngest and oldest: ages 0.2 and 0.8 put a section of age
      // 0.35 at 0.25. With a single section the ends are equal, and its own age is used.
      const float u = newest < oldest ? (a - newest) / (oldest - newest) : a;
      sectionWidths[k + 1] = v.width * ms_pxSplineWidthEnvelope->Lookup(u) *
                             (1.0f + 1.5f * CNoiseGenerator::Noise1(noisePhase + 1.0f * phaseTimer - 2.0f * a));
      sectionColours[k + 1][3] = int32_t(127.0f * ms_pxSplineAlphaEnvelope->Lookup(a));
    }
  } else if (HasRibbon() && stopping) {
    stopping = 0;
    if (switchingOff) ribbonDone = true;
  }
  if (HasRibbon()) {
    textureScroll -= dt * (stopping ? v.stopScrollSpeed : v.scrollSpeed) * v.scrollFactor;
    // One subtraction is enough as long as the scroll moves less than a whole texture per update.
    if (textureScroll > 1.0f) textureScroll -= 1.0f;
    if (textureScroll < -1.0f) textureScroll += 1.0f;
    sectionWidths[0] = 0.0f;
  } else {
    ribbonDone = true;
    if (!switchingOff) stopping = 0;
  }
  bool anyAlive = false;
  for (int i = 0; i < particleCount; ++i) {
    CFxHotRodSmokeParticle& p = particles[i];
    if (!(p.flags & HOTROD_PARTICLE_ALIVE)) continue;
    // The speed curve is read at the current age, so a particle starts at 1.5 times its rate and
    // slows to a tenth of it near the end.
    p.age += dt * p.rate * ms_pxParticleSpeedEnvelope->Lookup(p.age) * particleSpeedScale;
    if (p.age >= 1.0f)
      p.flags &= ~HOTROD_PARTICLE_ALIVE;
    else
      anyAlive = true;
  }
  // Switching off ends only when both halves are gone: no living particle and no ribbon left.
  if (!anyAlive && switchingOff && ribbonDone) effectFlags |= FEFFECT_FINISHED;
  CFWorldNodeEffect::Update();
}

void CFxHotRodSmoke::RenderRibbon() {
  const TECHotRodSmokeEffectParameters& v = Values();
  // The sections plus the anchor, at two vertices for each point.
  const int n = sections.used + 1;
  CFMode_World* world = World();
  int available = 0;
  auto* out = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 2 * n)) : nullptr;
  if (!out) return;
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  float m[4][4];
  // Section points are relative to the effect, so the node's matrix carries them into the world.
  currentTransform->GetMatrix(m);
  bdSetObjectMatrix(m);
  bdSetProjectionMode(1, 0);
  const int written = UtilPlotMultiStreak3D(n, sectionPoints, sectionWidths, sectionColours, out, 0, 0, 0, 0);
  float vCoord = textureScroll;
  for (int j = 0; j < n && 2 * j + 1 < written; ++j) {
    if (j > 0) {
      const float* a = sectionPoints[j - 1];
      const float* b = sectionPoints[j];
      const float d = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                (b[2] - a[2]) * (b[2] - a[2]));
      // The texture advances with the distance between points, so uneven spacing doesn't stretch
      // it. With a scrollFactor of 1, points 50 units apart add 1.
      vCoord += 0.02f * v.scrollFactor * d;
    }
    out[2 * j].u = leftU, out[2 * j].v = vCoord;
    out[2 * j + 1].u = rightU, out[2 * j + 1].v = vCoord;
  }
  bdSetTexture(0, fEffectTexture(v.ribbonTexture));
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
}

// Writes one quad per living particle until the locked buffer has no room for four more vertices;
// the rest are left out of this frame. Relies on Render_Foreground having checked the spline and
// the transform.
void CFxHotRodSmoke::RenderParticles() {
  const TECHotRodSmokeEffectParameters& v = Values();
  CFMode_World* world = World();
  int available = 0;
  auto* out = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 4)) : nullptr;
  if (!out) return;
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  float m[4][4];
  currentTransform->GetMatrix(m);
  const int segments = spline->segmentCount;
  int written = 0;
  for (int i = 0; i < particleCount && written + 4 <= available; ++i) {
    const CFxHotRodSmokeParticle& p = particles[i];
    if (!(p.flags & HOTROD_PARTICLE_ALIVE)) continue;
    const float a = p.age;
    float local[4];
    spline->GetPointOnCurve(a * float(segments), local, 0, 0);
    float at[4];
    // The spline point is moved into world space by hand, since the quads are drawn with an
    // identity object matrix.
    for (int c = 0; c < 3; ++c) at[c] = local[0] * m[0][c] + local[1] * m[1][c] + local[2] * m[2][c] + m[3][c];
    at[3] = 1.0f;
    _TBPrimVertex* quad = out + written;
    UtilPlotFlatSprite3D_Reduced(at, ms_pxParticleSizeEnvelope->Lookup(a) * p.size, 0.0f, quad);
    float fade = particleAlphaScale;
    // Fades linearly to 0 at age 1: with fadeStart 0.5, age 0.75 gives half. Living ages stay
    // below 1, so a fadeStart of 1 never divides by zero.
    if (a > v.fadeStart) fade *= 1.0f - (a - v.fadeStart) / (1.0f - v.fadeStart);
    uint8_t pair[2][4];
    for (int c = 0; c < 4; ++c) {
      // The quad's first two vertices blend from colour 0 to colour 2 over the particle's life,
      // and the last two from colour 1 to colour 3.
      pair[0][c] = uint8_t(int(colours[0][c] * (1.0f - a) + colours[2][c] * a));
      pair[1][c] = uint8_t(int(colours[1][c] * (1.0f - a) + colours[3][c] * a));
    }
    for (auto& colour : pair) colour[3] = uint8_t(int(float(colour[3]) * fade));
    float r[4];
    fParticleAtlasRectangle(v.particleFrames, p.frame, r);
    const float uv[4][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[0], r[3]}, {r[2], r[3]}};
    for (int k = 0; k < 4; ++k) {
      const uint8_t* colour = pair[k < 2 ? 0 : 1];
      quad[k].r = colour[0], quad[k].g = colour[1], quad[k].b = colour[2], quad[k].a = colour[3];
      quad[k].nx = 0.0f, quad[k].ny = 0.0f, quad[k].nz = 1.0f;
      quad[k].u = uv[k][0], quad[k].v = uv[k][1];
    }
    written += 4;
  }
  if (written > 0) {
    bdSetRenderStateBlock(&ms_xRenderStateBlock);
    bdSetTexture(0, fEffectTexture(v.particleTexture));
  }
  // Runs even with nothing written, because the buffer was locked above and must be released.
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_QUADLIST, kLabel);
}

void CFxHotRodSmoke::Render_Foreground(TFRoomViewInfo*) {
  if (!spline || spline->segmentCount <= 0 || !currentTransform) return;
  // Below two sections the ribbon is not drawn; the particles don't depend on it.
  if (HasRibbon() && sections.used >= 2) RenderRibbon();
  if (particleCount > 0) RenderParticles();
}

CFWorldNode* NodeFactory_CFxHotRodSmoke() { return gNodeFactory<CFxHotRodSmoke>(); }
