/*
 * Plays a set of sprite layers at one point, each with its own timing, size curve, fade and atlas
 * frames. Update runs StepLayer on each layer, which waits out a delay, shows the layer through up
 * to three stages, then loops or ends it. The results stay in the layer states, and
 * Render_Foreground only reads them to build its quads. The effect finishes once every layer has
 * ended, or as soon as none is showing while it is being switched off. PostLoadFixup refuses
 * blocks whose numbers the stepping could not handle, such as a frame count of 0.
 */
#include "game/effects/CFlashEffect.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxQuads.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kPi = 3.14159265f;

bool badLayer(const TFlashLayer& l) {
  // A disabled layer is never stepped, so its numbers cannot make the effect refused.
  if (!l.enabled) return false;
  if (l.startSize < 0.0f || l.delay < 0.0f || l.fadeIn < 0.0f || l.fadeOut < 0.0f || l.loopDelay < 0.0f) return true;
  for (const TFlashStage& s : l.stages)
    if (s.duration < 0.0f || s.targetSize < 0.0f) return true;
  return false;
}

// The next stage from k on that lasts, or 3 when none does.
int8_t lastingStage(const TFlashLayer& l, int k) {
  while (k < 3 && !(l.stages[k].duration > 0.0f)) ++k;
  return int8_t(k);
}

void startLife(const TFlashLayer& l, int frameCount, TFlashLayerState& s) {
  s.state = TFlashLayerState::SHOWING;
  s.clock = s.stageClock = 0.0f;
  s.size = s.stageFrom = l.startSize;
  // Stages without a duration are skipped, which keeps sizeInStage from dividing by 0.
  s.stage = lastingStage(l, 0);
  // A negative startFrame asks for a random one. frameCount must not be 0 here.
  s.startFrame = l.startFrame >= 0 ? l.startFrame : int32_t(bkRandomDraw() % unsigned(frameCount));
  s.frame = s.startFrame % frameCount;
}

// Gain closes a share of the remaining gap per 60th of a second, and raising to dt60 makes that
// independent of the frame rate: gain 0.1 over two 60ths closes 1 - 0.81 = 0.19 of it. Decay
// shrinks the size in the same way and ignores the target. With neither, the size ramps from
// stageFrom to the target, and gain wins if both are set.
float sizeInStage(const TFlashStage& st, const TFlashLayerState& s, float dt60) {
  if (st.gain != 0.0f) return s.size + (st.targetSize - s.size) * (1.0f - std::pow(1.0f - st.gain, dt60));
  if (st.decay != 0.0f) return s.size * std::pow(st.decay, dt60);
  float f = std::min(s.stageClock / st.duration, 1.0f);
  // Either flag selects the same curve, slow at both ends: a quarter of the way through, f is
  // about 0.15.
  if (st.easeIn || st.easeOut) f = 0.5f - 0.5f * std::cos(kPi * f);
  return s.stageFrom + (st.targetSize - s.stageFrom) * f;
}
}  // namespace

CFlashEffect::CFlashEffect() {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  effectFlags |= FEFFECT_LINGERING;
}

TECFlashEffectParameters* CFlashEffect::Values() const {
  return gFxParameters<TECFlashEffectParameters>(currentParameters, FENTCLASS_FLASHEFFECT);
}

// Counts neither delay nor loopDelay; startLife zeroes the clock, so the fades can compare it with
// this sum.
float CFlashEffect::LayerLife(const TFlashLayer& l) {
  return l.stages[0].duration + l.stages[1].duration + l.stages[2].duration;
}

void CFlashEffect::StepLayer(const TFlashLayer& l, int frameCount, TFlashLayerState& s, float dt, bool switchingOff) {
  const float life = LayerLife(l);
  if (!l.enabled || !(life > 0.0f)) {
    s.state = TFlashLayerState::ENDED;
    return;
  }
  switch (s.state) {
    case TFlashLayerState::WAITING:
      s.clock += dt;
      if (s.clock >= l.delay) startLife(l, frameCount, s);
      return;
    case TFlashLayerState::LOOPING:
      s.clock += dt;
      // While switching off, a layer between loops ends at once, whereas one that is showing plays
      // out its life.
      if (switchingOff)
        s.state = TFlashLayerState::ENDED;
      else if (s.clock >= l.loopDelay)
        startLife(l, frameCount, s);
      return;
    case TFlashLayerState::ENDED: return;
    default: break;
  }
  s.clock += dt;
  s.stageClock += dt;
  // A long step may cross several stages. With durations 0.1 and 0.2, a stageClock of 0.35 passes
  // both and leaves 0.05 for the third.
  while (s.stage < 3 && s.stageClock >= l.stages[s.stage].duration) {
    const TFlashStage& st = l.stages[s.stage];
    // A ramp ends on its target; gain and decay end where they got to.
    if (st.gain == 0.0f && st.decay == 0.0f) s.size = st.targetSize;
    s.stageClock -= st.duration;
    s.stageFrom = s.size;
    s.stage = lastingStage(l, s.stage + 1);
  }
  if (s.stage >= 3) {
    s.state = l.loop && !switchingOff ? TFlashLayerState::LOOPING : TFlashLayerState::ENDED;
    s.clock = 0.0f;
    // startLife leaves alpha alone, so without this a looping layer would reappear for one frame
    // with its old value.
    s.alpha = 0.0f;
    return;
  }
  s.size = std::max(sizeInStage(l.stages[s.stage], s, dt * 60.0f), 0.0f);
  float a = 1.0f;
  if (l.fadeIn > 0.0f && s.clock < l.fadeIn) a = s.clock / l.fadeIn;
  // Where the fades overlap the weaker one wins. With life 1, fadeIn 0.2 and fadeOut 0.5, a clock
  // of 0.75 gives 0.5.
  if (l.fadeOut > 0.0f && s.clock > life - l.fadeOut) a = std::min(a, (life - s.clock) / l.fadeOut);
  s.alpha = std::clamp(a, 0.0f, 1.0f);
  s.frame = (s.startFrame + int32_t(l.frameRate * s.clock)) % frameCount;
  // The remainder keeps the sign of a negative frameRate's product, so it is brought back into
  // range.
  if (s.frame < 0) s.frame += frameCount;
}

void CFlashEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECFlashEffectParameters* v = Values();
  if (!v) return;
  const bool bad = v->frameCount == 0 || std::any_of(v->layers, v->layers + FLASH_EFFECT_LAYERS, badLayer);
  if (bad) {
    refused = 1;
    gFxRefuse(this, "CFlashEffect", v->frameCount == 0 ? "a frame count of 0" : "a negative size or time");
  }
}

void CFlashEffect::Reset() {
  CFWorldNodeEffect::Reset();
  for (TFlashLayerState& s : layers) s = TFlashLayerState{};
}

void CFlashEffect::Update() {
  const TECFlashEffectParameters* v = Values();
  if (v && !refused && !(effectFlags & FEFFECT_FINISHED)) {
    const bool off = effectFlags & FEFFECT_SWITCHINGOFF;
    bool showing = false, pending = false;
    for (int k = 0; k < FLASH_EFFECT_LAYERS; ++k) {
      StepLayer(v->layers[k], v->frameCount, layers[k], CFSystem::deltaTSeconds, off);
      showing |= layers[k].state == TFlashLayerState::SHOWING;
      pending |= layers[k].state != TFlashLayerState::ENDED;
    }
    // A layer still waiting out its delay does not hold up a switch-off.
    if (!pending || (off && !showing)) effectFlags |= FEFFECT_FINISHED;
  } else if (v && refused) {
    effectFlags |= FEFFECT_FINISHED;
  }
  CFWorldNodeEffect::Update();
}

void CFlashEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECFlashEffectParameters* v = Values();
  if (!v || refused || !currentTransform || (effectFlags & FEFFECT_FINISHED)) return;
  _TBPrimVertex quads[4 * FLASH_EFFECT_LAYERS];
  int n = 0;
  for (const TFlashLayerState& s : layers) {
    if (s.state != TFlashLayerState::SHOWING || !(s.size > 0.0f)) continue;
    // n counts only the layers drawn, so their quads lie packed at the front of the array.
    _TBPrimVertex* q = quads + 4 * n++;
    UtilPlotFlatSprite3D(currentTransform->position, s.size, 0.0f, 0, 0, 127, 127, 127, int(127.0f * s.alpha), q);
    float r[4];
    fParticleAtlasRectangle(v->frameCount, s.frame, r);
    gFxMapQuadUV(q, r[0], r[1], r[2], r[3]);
  }
  if (n == 0) return;
  gFxBeginQuads(fEffectTexture(v->texture), v->blendMode);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quads, 4 * n);
}

CFWorldNode* NodeFactory_CFlashEffect() { return gNodeFactory<CFlashEffect>(); }
