/*
 * Lays film damage over the screen from three parts: a full-screen quad, scratch line strips and
 * blemish quads, held in fixed arrays inside the node. Update starts and ages scratches and
 * blemishes, and Render_Foreground draws the active ones. StartBlemish builds a blemish's vertices
 * once, while UpdateScratchLine lays its line out again in each Update. Chances and scratch speeds
 * work per frame, ages and lifetimes in seconds.
 */
#include "game/effects/CFxOldFilm.h"

#include <cmath>
#include <numbers>

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kScratchStartChance = 0.005f;  // a frame: every inactive line starts
constexpr float kScratchFlickerChance = 0.05f;  // a frame: a line's alpha is drawn again
constexpr float kScratchTopSpeed = 20.0f;
constexpr uint8_t kScratchGrey = 10, kBlemishGrey = 60, kOverlayGrey = 100;
constexpr unsigned kBlendAlpha = 0, kBlendAdd = 1, kBlendSubtract = 3;
constexpr unsigned kWrapRepeat = 3, kWrapClamp = 12;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }

// Leaves u and v alone; a textured caller sets them itself.
void setPoint(_TBPrimVertex& v, float x, float y, uint8_t grey, int alpha) {
  v.x = x, v.y = y, v.z = 0.0f;
  v.r = v.g = v.b = grey;
  v.a = uint8_t(alpha);
}

bool cutscenePlaying() {
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident && resident->m_pxCutsceneManager && resident->m_pxCutsceneManager->Busy();
}
}  // namespace

CFxOldFilm::CFxOldFilm() { UtilPlotScreenQuad(overlayQuad, 1.0f, 1.0f, kOverlayGrey); }

void CFxOldFilm::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  nodeFlags |= FNODE_SHOWN;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
  drawLayers[FRENDERPASS_FOREGROUND] = 95;
  // Without a block the defaults stay: a blemish chance of 0 starts none, and an alpha range of 1
  // gives scratches an alpha of 0.
  if (const TECOldFilmEffectParameters* p = fOldFilmEffectParameters(entityClass)) {
    blemishChance = p->blemishChance;
    blemishSizeFactor = p->blemishSize;
    scratchAlphaRange = p->scratchAlphaRange;
  }
}

void CFxOldFilm::Update() {
  CFWorldNodeRefPoint::Update();
  float w, h;
  UtilScreenHalfSize(&w, &h);
  // One draw serves all idle lines, so they start together, on average once in 200 frames.
  if (fraction() < kScratchStartChance)
    for (TScratchLine& line : scratchLines) {
      if (line.active) continue;
      line.active = 1;
      line.x = -w + 2.0f * w * fraction();
      line.speed = 0.0f;
      // Invisible until UpdateScratchLine first draws an alpha for it, on average about 20 frames
      // later.
      line.alpha = 0;
      line.acceleratingRight = 1;
      line.age = 0.0f;
      line.lifetime = 10.0f * fraction();
    }
  if (fraction() < blemishChance) StartBlemish();
  // Runs after the starts above, so a new line has its vertices before it is first drawn.
  for (TScratchLine& line : scratchLines)
    if (line.active) UpdateScratchLine(line);
  for (TBlemish& b : blemishes) {
    if (!b.active) continue;
    b.age += CFSystem::deltaTSeconds;
    if (b.age > b.lifetime) b.active = 0;
  }
}

void CFxOldFilm::UpdateScratchLine(TScratchLine& line) {
  // A line past its lifetime is still moved and laid out this once; it is no longer drawn.
  line.age += CFSystem::deltaTSeconds;
  if (line.age > line.lifetime) line.active = 0;
  // Speed is added per frame, not scaled by time. It changes by 0 to 1 a frame, so reaching 20
  // from rest takes about 40 frames and swinging over to -20 about 80 more. Nothing limits x, so a
  // line may wander off the screen.
  line.x += line.speed;
  if (line.acceleratingRight) {
    line.speed += fraction();
    if (line.speed >= kScratchTopSpeed) line.speed = kScratchTopSpeed, line.acceleratingRight = 0;
  } else {
    line.speed -= fraction();
    if (line.speed <= -kScratchTopSpeed) line.speed = -kScratchTopSpeed, line.acceleratingRight = 1;
  }
  // A range of 0 or less would divide by zero: such scratches stay at alpha 0.
  if (fraction() < kScratchFlickerChance) line.alpha = scratchAlphaRange > 0 ? bkRandomDraw() % scratchAlphaRange : 0;
  float w, h;
  UtilScreenHalfSize(&w, &h);
  for (int j = 0; j < OLDFILM_SCRATCH_VERTICES; ++j) {
    // Vertex 1 skips a step so that the last one lands on the far edge: with h 240 the heights run
    // -240, -208, -192 and on by 16 to 240.
    const float y = j == 0 ? -h : -h + 2.0f * h * float(j + 1) / float(OLDFILM_SCRATCH_VERTICES);
    // New random offsets in each frame, up to 7 sideways and 10 in height, make the line tremble.
    const float x = line.x + 7.0f * fraction();
    setPoint(line.vertices[j], x, y + 10.0f * fraction(), kScratchGrey, line.alpha);
  }
}

void CFxOldFilm::StartBlemish() {
  TBlemish* b = nullptr;
  for (TBlemish& candidate : blemishes)
    if (!candidate.active) {
      b = &candidate;
      break;
    }
  // With all slots in use this start is dropped, not queued.
  if (!b) return;
  float w, h;
  UtilScreenHalfSize(&w, &h);
  b->active = 1;
  b->centre[1] = -h + 2.0f * h * fraction();
  b->centre[0] = -w + 2.0f * w * fraction();
  b->centre[2] = 0.0f, b->centre[3] = 1.0f;
  // Sizes run from 2 to 17 before the factor, alphas from 10 to 69 and lifetimes up to 0.3
  // seconds.
  b->size = blemishSizeFactor * (2.0f + 15.0f * fraction());
  b->alpha = bkRandomDraw() % 60 + 10;
  b->age = 0.0f;
  b->lifetime = 0.3f * fraction();
  b->rotation = 2.0f * std::numbers::pi_v<float> * fraction();
  b->type = bkRandomDraw() % 4;
  b->subtractive = fraction() > 0.45f ? 1 : 0;
  if (b->type == 3) {
    // The large burn mark is rare: a tenth of the type-3 draws keep it, the rest take one of the others.
    if (fraction() <= 0.1f) {
      b->subtractive = 1;
      // The factor scales just the random part, so 0.5 gives sizes of 40 to 67.5. A quarter of the
      // draws are type 3 and a tenth of those stay so, about one blemish in 40.
      b->size = 40.0f + blemishSizeFactor * 55.0f * fraction();
      b->alpha = bkRandomDraw() % 40 + 10;
    } else {
      b->type = bkRandomDraw() % 3;
    }
  }
  const float a = 2.0f * std::numbers::pi_v<float> * b->rotation - std::numbers::pi_v<float> / 4.0f;
  const float c = bmVanillaCos(a), s = std::sin(a);
  // The corners lie a quarter turn apart, in strip order: 1 and 2 are opposite corners and form
  // the edge the two triangles share. size is the distance to a corner, so a size of 10 gives
  // sides of about 14.
  const float offsets[4][2] = {{c, s}, {-s, c}, {s, -c}, {-c, -s}};
  const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    setPoint(b->vertices[i], b->centre[0] + b->size * offsets[i][0], b->centre[1] + b->size * offsets[i][1],
             kBlemishGrey, b->alpha);
    b->vertices[i].u = uvs[i][0], b->vertices[i].v = uvs[i][1];
  }
}

void CFxOldFilm::Render_Foreground(TFRoomViewInfo*) {
  const TECOldFilmEffectParameters* p = fOldFilmEffectParameters(entityClass);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, kBlendAlpha, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapRepeat, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  // With depth writes off too, the film covers whatever is there and leaves no depth behind.
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetIdentityObjectMatrix();
  // Read every frame, so a blend of the block shows at once; a cutscene always gets the full overlay.
  const int overlayAlpha = cutscenePlaying() ? 127 : (p ? p->overlayAlpha : 90);
  for (_TBPrimVertex& v : overlayQuad) v.a = uint8_t(overlayAlpha);
  // Without its texture the overlay is flat grey.
  bdSetTexture(0, p ? fEffectTexture(p->overlayTexture) : nullptr);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, overlayQuad, 4);
  // The scratches carry no texture coordinates, so the overlay's texture is taken off first. They
  // rely on the alpha blending set above and so must be drawn before the blemishes, which change
  // the blend mode.
  bdSetTexture(0, nullptr);
  for (TScratchLine& line : scratchLines)
    if (line.active) bdDrawPrimitive(BDPRIMTYPE_LINESTRIP, line.vertices, OLDFILM_SCRATCH_VERTICES);
  for (TBlemish& b : blemishes) {
    if (!b.active) continue;
    // Set for each blemish, as lightening and darkening ones are mixed in the array.
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, b.subtractive ? kBlendSubtract : kBlendAdd, 0);
    // A missing texture leaves the one bound before.
    if (_TBTexture* texture = p ? fEffectTexture(p->blemishTextures[b.type]) : nullptr) bdSetTexture(0, texture);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, b.vertices, 4);
  }
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapClamp, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
}

CFWorldNode* NodeFactory_CFxOldFilm() { return gNodeFactory<CFxOldFilm>(); }
