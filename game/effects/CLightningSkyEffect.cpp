/*
 * Keeps a fixed pool of lightning bolts and turns it each frame into sky quads, full-screen
 * flashes and, for a big flash, scene lighting. PostLoadFixup makes the pool; Update then runs the
 * bolts when it exists and a plain flash clock when it does not. Update writes the flicker sums
 * and the index of the big flash, which PreRender and the render methods read, so those show a
 * frame's state only once Update has run. The parameter block is looked up afresh on each use and
 * may be null.
 */
#include "game/effects/CLightningSkyEffect.h"

#include <algorithm>
#include <cmath>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxQuads.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeLight.h"

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr float kDegrees = 0.017453292f;
constexpr float kSeen = 0.85f;        // direction . view above this: near the view's centre
constexpr float kUnseenSpread = 0.4f;  // radians of heading an unseen bolt may lie off the camera's
constexpr float kGlowUp = 0.6f;       // the view's upward component at which the sky glow is full
constexpr float kShortest = 0.15f, kLongest = 0.45f;  // seconds a bolt flickers

float uniform() { return float(bkRandomDraw()) / 32767.0f; }

// Draws a quad centred on the origin and as large as the display, so the caller must first set an
// orthographic projection and an identity matrix. A strength of 0 or less, or not a number, draws
// nothing; a channel of 200 at strength 0.5 becomes 100.
void screenLayer(const uint8_t* colour, float f) {
  if (!(f > 0.0f)) return;
  const float w = 0.5f * float(bDisplayInfo.width), h = 0.5f * float(bDisplayInfo.height);
  _TBPrimVertex q[4] = {};
  const float xs[4] = {-w, -w, w, w}, ys[4] = {h, -h, h, -h};
  for (int i = 0; i < 4; ++i) {
    q[i].x = xs[i], q[i].y = ys[i];
    q[i].r = uint8_t(std::min(float(colour[0]) * f, 255.0f));
    q[i].g = uint8_t(std::min(float(colour[1]) * f, 255.0f));
    q[i].b = uint8_t(std::min(float(colour[2]) * f, 255.0f));
    q[i].a = 127;
  }
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, q, 4);
}
}  // namespace

CLightningSkyEffect::CLightningSkyEffect() {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE,
                  FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

CLightningSkyEffect::~CLightningSkyEffect() {
  if (bolts) bkHeapFree(bolts);
  bkHeapFree(flashRig);
}

CLightningSkyEffect* CLightningSkyEffect::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass ||
      node->entityClass->classId != FENTCLASS_LIGHTNINGSKYEFFECT)
    return nullptr;
  return static_cast<CLightningSkyEffect*>(node);
}

TECLightningSkyEffectParameters* CLightningSkyEffect::Values() const {
  return gFxParameters<TECLightningSkyEffectParameters>(currentParameters, FENTCLASS_LIGHTNINGSKYEFFECT);
}

void CLightningSkyEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECLightningSkyEffectParameters* v = Values();
  if (!v || bolts) return;
  if (v->boltCount <= 0 || v->smallestBolt < 0.0f || v->largestBolt < 0.0f) {
    refused = 1;
    gFxRefuse(this, "CLightningSkyEffect", v->boltCount <= 0 ? "a bolt count of 0 or less" : "a negative bolt size");
    return;
  }
  // Blending may change the count later: the node keeps to the records it made now.
  boltRecords = std::min<int32_t>(v->boltCount, LIGHTNINGSKY_MOST_BOLTS);
  bolts = static_cast<TLightningBolt*>(bkHeapAlloc(int(boltRecords * sizeof(TLightningBolt)), "Lightning", 0, 0));
  if (!bolts) {
    boltRecords = 0;
    return;
  }
  // StartBolt looks for records with alive at 0, so the fresh heap memory has to be cleared before
  // the first search.
  for (int i = 0; i < boltRecords; ++i) bolts[i] = TLightningBolt{};
  minInterval = v->shortestInterval;
  maxInterval = v->longestInterval;
  untilNext = NextInterval();
  CFWorldNode* light = v->light.node;
  // The rig is made only for a node that really is a light, so a rig that is not null implies that
  // flashLight is set; AimFlashLight relies on this.
  if (world && light && light->type == FNODETYPE_LIGHT &&
      (flashRig = world->CreateLightingRig(FLIGHTINGRIG_MAXSLOTS, 10))) {
    flashLight = static_cast<CFWorldNodeLightBase*>(light);
    SetPollingFlags(FPOLL_PRERENDER, FPOLL_PRERENDER);
  }
}

// Sorts the two bounds first, so scripts may set them in either order: with 6 and 2, a draw of
// 0.25 gives 3 seconds.
float CLightningSkyEffect::NextInterval() const {
  const float low = std::min(minInterval, maxInterval), high = std::max(minInterval, maxInterval);
  return low + (high - low) * uniform();
}

bool CLightningSkyEffect::StartBolt() {
  const TECLightningSkyEffectParameters* v = Values();
  if (!v || !bolts) return false;
  for (int i = 0; i < boltRecords; ++i) {
    TLightningBolt& b = bolts[i];
    if (b.alive) continue;
    const float heading = kTwoPi * uniform();
    const float e = kDegrees * (v->lowestElevation + (v->highestElevation - v->lowestElevation) * uniform());
    // Heading 0 lies along +z and elevation lifts toward +y, which gives unit length without
    // normalising: heading 0 at 30 degrees is (0, 0.5, 0.866).
    b.direction[0] = std::cos(e) * std::sin(heading);
    b.direction[1] = std::sin(e);
    b.direction[2] = std::cos(e) * std::cos(heading);
    b.size = LIGHTNINGSKY_RADIUS * (v->smallestBolt + (v->largestBolt - v->smallestBolt) * uniform());
    b.age = 0.0f;
    b.life = kShortest + (kLongest - kShortest) * uniform();
    b.intensity = 256.0f;
    b.alive = 1;
    // Without a rig no chance is drawn, so a sky without a light keeps its sequence of bolts.
    if (flashRig && bigFlash < 0 && uniform() < v->bigFlashChance) {
      bigFlash = i;
      b.size *= LIGHTNINGSKY_BIGFLASH_SCALE;
    }
    return true;
  }
  return false;
}

void CLightningSkyEffect::UpdateBolts() {
  const float dt = CFSystem::deltaTSeconds;
  untilNext -= dt;
  if (untilNext <= 0.0f) {
    // The result is ignored: with every record busy this bolt is dropped, and the next interval is
    // drawn all the same.
    StartBolt();
    // A zero interval would start every record at once: one bolt a frame at most.
    untilNext = std::max(NextInterval(), 0.0f);
  }
  float view[3] = {0.0f, 0.0f, 1.0f};
  fEffectViewDirection(view);
  const float viewHeading = std::atan2(view[0], view[2]);
  frontSum = unseenSum = 0.0f;
  const TECLightningSkyEffectParameters* v = Values();
  // Half the largest bolt loosens the cosine test below, so a bolt centred just outside the cone
  // still counts as in front: a largest size of 0.2 moves the limit from 0.85 to 0.75.
  const float widen = v ? 0.5f * v->largestBolt : 0.0f;
  for (int i = 0; i < boltRecords; ++i) {
    TLightningBolt& b = bolts[i];
    if (!b.alive) continue;
    b.age += dt;
    if (b.age >= b.life) {
      b.alive = 0;
      b.intensity = 0.0f;
      // The index must be released with the record; otherwise a later ordinary bolt in the same
      // slot would light the world, and StartBolt would pick no further big flash.
      if (bigFlash == i) bigFlash = -1;
      continue;
    }
    // A flicker that dies away over the bolt's life.
    b.intensity = 256.0f * (1.0f - b.age / b.life) * (0.5f + 0.5f * uniform());
    const float* d = b.direction;
    const float facing = d[0] * view[0] + d[1] * view[1] + d[2] * view[2];
    if (facing > kSeen - widen) {
      frontSum += b.intensity;
    } else {
      // Both headings come from atan2(x, z), so their difference can reach a full turn; the next
      // line folds it to at most half: 170 and -170 degrees differ by 340, folded to 20.
      float off = std::fabs(std::atan2(d[0], d[2]) - viewHeading);
      if (off > 0.5f * kTwoPi) off = kTwoPi - off;
      // Counts bolts within about 23 degrees of the camera's heading or of its exact opposite;
      // those off to the sides add to neither sum.
      if (off < kUnseenSpread || off > 0.5f * kTwoPi - kUnseenSpread) unseenSum += b.intensity;
    }
  }
  // The cap equals three bolts at full intensity (3 x 256), and Render_Foreground divides by it,
  // so the layer strengths stay within 0 to 1.
  frontSum = std::min(frontSum, LIGHTNINGSKY_MOST_FLICKER);
  unseenSum = std::min(unseenSum, LIGHTNINGSKY_MOST_FLICKER);
  glowUp = std::clamp(view[1] / kGlowUp, 0.0f, 1.0f);
  flashBrightness = int32_t(std::min(frontSum + unseenSum, float(LIGHTNINGSKY_FLASH_BRIGHTNESS)));
}

void CLightningSkyEffect::UpdateFlashCycle() {
  if (!(flashPeriod > 0.0f)) return;
  flashClock += CFSystem::deltaTSeconds;
  // The clock carries its excess into a newly drawn period. A draw of 0 falls back to the larger
  // bound, which is above 0 here, so the fmod below never divides by 0.
  if (flashClock >= flashPeriod && maxInterval > 0.0f) {
    flashClock -= flashPeriod;
    const float low = std::min(minInterval, maxInterval), high = std::max(minInterval, maxInterval);
    flashPeriod = low + (high - low) * uniform();
    if (flashPeriod <= 0.0f) flashPeriod = high;
  }
  flashClock = std::fmod(flashClock, flashPeriod);
  // Drawn periods are the gaps between flashes: each flashes as it begins.
  const float into = flashClock - (maxInterval > 0.0f ? 0.0f : LIGHTNINGSKY_FLASH_AT);
  flashBrightness = into >= 0.0f && into < LIGHTNINGSKY_FLASH_SECONDS ? LIGHTNINGSKY_FLASH_BRIGHTNESS : 0;
}

void CLightningSkyEffect::Update() {
  // Tested first because a refused sky has no records and would otherwise run the flash clock. The
  // finished flag is set before the base Update runs, so it is already up in the same frame.
  if (refused) {
    effectFlags |= FEFFECT_FINISHED;
    flashBrightness = 0;
  } else if (bolts) {
    UpdateBolts();
  } else {
    UpdateFlashCycle();
  }
  CFWorldNodeEffect::Update();
}

void CLightningSkyEffect::AimFlashLight(const TLightningBolt& bolt) const {
  CFTransform* t = flashLight->currentTransform;
  if (!t) return;
  // A directional light takes its direction from its turn: the light shines from the bolt toward the camera.
  float d[4] = {-bolt.direction[0], -LIGHTNINGSKY_BIGFLASH_UP * bolt.direction[1], -bolt.direction[2], 1.0f};
  // The bolt's height counts only a tenth, so the light comes in nearly level: for a bolt at (0,
  // 0.5, 0.866) the direction is about (0, -0.058, -0.998).
  const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(l > 1e-4f)) return;
  for (int k = 0; k < 3; ++k) d[k] /= l;
  bmVanillaDirectionToQuat(t->rotation, d, 0.0f);
  t->flags |= FTRANSFORM_CHANGED;
}

void CLightningSkyEffect::PreRender() {
  CFWorldNodeEffect::PreRender();
  CFMode_World* world = World();
  if (!flashRig || !world) return;
  if (bigFlash < 0 || !bolts[bigFlash].alive) {
    // The world's own rig goes back in at the next lit prop.
    if (rigApplied) world->worldFlags &= ~FWORLD_RIGLOADED;
    rigApplied = 0;
    return;
  }
  const TLightningBolt& bolt = bolts[bigFlash];
  AimFlashLight(bolt);
  // The flash light first: the world loads only its first eight, then the world's own.
  flashRig->slots[0].light = flashLight;
  flashRig->slots[0].weight = std::clamp(int32_t(bolt.intensity), 1, 256);
  int used = 1;
  if (const TFLightingRig* own = world->lightingRig) {
    flashRig->point = own->point;
    flashRig->radius = own->radius;
    for (int i = 0; i < own->used && used < FLIGHTINGRIG_MAXSLOTS; ++i)
      if (own->slots[i].light != flashLight) flashRig->slots[used++] = own->slots[i];
  }
  flashRig->used = uint8_t(used);
  world->SetLightingRig(flashRig);
  world->worldFlags |= FWORLD_RIGLOADED;
  rigApplied = 1;
}

// Live bolts are packed from the start of out, with no gaps for dead records. The array must hold
// four vertices for each record, which the render methods' arrays do since PostLoadFixup caps the
// count at LIGHTNINGSKY_MOST_BOLTS.
int CLightningSkyEffect::PlotBolts(_TBPrimVertex* out, bool coloured) const {
  const TECLightningSkyEffectParameters* v = Values();
  if (!v || !bolts) return 0;
  const float* eye = bViewInfo.position;
  int n = 0;
  for (int i = 0; i < boltRecords; ++i) {
    const TLightningBolt& b = bolts[i];
    if (!b.alive || !(b.intensity > 0.0f)) continue;
    const float c[3] = {eye[0] + LIGHTNINGSKY_RADIUS * b.direction[0], eye[1] + LIGHTNINGSKY_RADIUS * b.direction[1],
                        eye[2] + LIGHTNINGSKY_RADIUS * b.direction[2]};
    // Upright on the sphere: across is the horizontal tangent, along is up the sphere.
    float across[3] = {b.direction[2], 0.0f, -b.direction[0]};
    const float l = std::sqrt(across[0] * across[0] + across[2] * across[2]);
    // Straight overhead the horizontal tangent has no length, so the x axis stands in for it.
    if (l > 1e-4f) across[0] /= l, across[2] /= l; else across[0] = 1.0f, across[2] = 0.0f;
    const float along[3] = {0.0f, 1.0f, 0.0f};
    const float hw = 0.25f * b.size, hh = 0.5f * b.size;
    const float signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const float k = b.intensity / 256.0f;
    for (int j = 0; j < 4; ++j) {
      _TBPrimVertex& q = out[4 * n + j];
      q = _TBPrimVertex{};
      for (int a = 0; a < 3; ++a) (&q.x)[a] = c[a] + signs[j][0] * hw * across[a] + signs[j][1] * hh * along[a];
      q.u = signs[j][0] > 0 ? 1.0f : 0.0f, q.v = signs[j][1] > 0 ? 0.0f : 1.0f;
      if (coloured) {
        q.r = uint8_t(float(v->boltColour[0]) * k), q.g = uint8_t(float(v->boltColour[1]) * k);
        q.b = uint8_t(float(v->boltColour[2]) * k), q.a = v->boltColour[3];
      } else {
        q.r = q.g = q.b = uint8_t(std::min(b.intensity * 0.5f, 127.0f)), q.a = 127;
      }
    }
    ++n;
  }
  return n;
}

void CLightningSkyEffect::Render_Background(TFRoomViewInfo*) {
  const TECLightningSkyEffectParameters* v = Values();
  _TBPrimVertex quads[4 * LIGHTNINGSKY_MOST_BOLTS];
  const int n = v ? PlotBolts(quads, false) : 0;
  if (n == 0) return;
  gFxBeginQuads(fEffectTexture(v->boltTexture), 1);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quads, 4 * n);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
}

void CLightningSkyEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECLightningSkyEffectParameters* v = Values();
  if (!v || !bolts) return;
  _TBPrimVertex quads[4 * LIGHTNINGSKY_MOST_BOLTS];
  const int n = PlotBolts(quads, true);
  if (n > 0) {
    gFxBeginQuads(fEffectTexture(v->boltTexture), 1);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quads, 4 * n);
  }
  if (frontSum > 0.0f || unseenSum > 0.0f) {
    // screenLayer needs this state: orthographic, untransformed and with no texture, so the vertex
    // colours alone fill the screen. Perspective must return afterwards for whatever is drawn
    // next.
    bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
    bdSetIdentityObjectMatrix();
    bdSetTexture(0, nullptr);
    fSetEffectBlendStates(1);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    screenLayer(v->frontFlashColour, frontSum / LIGHTNINGSKY_MOST_FLICKER);
    // The glow follows both the front flash and the upward look: a sum of 384 with glowUp at 0.5
    // gives strength 0.25, and a level view gives none.
    screenLayer(v->skyGlowColour, glowUp * frontSum / LIGHTNINGSKY_MOST_FLICKER);
    screenLayer(v->unseenFlashColour, unseenSum / LIGHTNINGSKY_MOST_FLICKER);
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  }
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
}

CFWorldNode* NodeFactory_CLightningSkyEffect() { return gNodeFactory<CLightningSkyEffect>(); }
