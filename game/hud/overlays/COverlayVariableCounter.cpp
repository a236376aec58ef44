/*
 * Shows a value as a row of icons replicated from one template. At the last fixup pass the class
 * values are taken, SetUpCounter builds the icon table and ValueChanged fills it. Filling and
 * animation walk only the first m_nCount entries, which are never null. The ready flag limits the
 * set-up to one run and keeps ValueChanged idle before it, while Update adds the icon animation
 * after the inherited step.
 */
#include "game/hud/overlays/COverlayVariableCounter.h"

#include <cmath>
#include <cstdio>

#include "framework/CFProperty.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

namespace {
constexpr float kTwoPi = 6.28318530717958f;
constexpr float kBobAmplitude = 3.0f;
constexpr float kPhaseRange = 1.2f;
constexpr char kScaleCurve = 2;

void halfTexture(CFWorldNodeTextureOverlay* icon, bool full) {
  if (full)
    icon->SetUVs(0.5f, 0.0f, 1.0f, 1.0f);
  else
    icon->SetUVs(0.0f, 0.0f, 0.5f, 1.0f);
}
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableCounter() { return gNodeFactory<COverlayVariableCounter>(); }

void COverlayVariableCounter::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableTexture::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  m_pxCounterClass =
      fVariableOverlayKindSettings<TECVariableCounterOverlayParameters>(this, FENTCLASS_VARIABLECOUNTEROVERLAY);
  if (!m_pxCounterClass) return;
  const TECVariableCounterOverlayParameters* c = m_pxCounterClass;
  m_afScaleRange[0] = c->minScaleX, m_afScaleRange[1] = c->maxScaleX;
  m_afScaleRange[2] = c->minScaleY, m_afScaleRange[3] = c->maxScaleY;
  // Has to be set before SetUpCounter, which reads it to choose the icons' first texture half.
  m_boHalfTextureIcons = c->halfTextureIcons;
  SetUpCounter();
  // Filled to the value from the start: the display already equals it, so no change would fill it later.
  ValueChanged();
}

float COverlayVariableCounter::zigzag(int i) const {
  if (!m_pxCounterClass || m_pxCounterClass->layout != 1) return 0.0f;
  return i & 1 ? m_pxCounterClass->zigzagHeight : -m_pxCounterClass->zigzagHeight;
}

void COverlayVariableCounter::SetUpCounter() {
  const TECVariableCounterOverlayParameters* c = m_pxCounterClass;
  CFWorldNodeTextureOverlay* icon = c ? fAsTextureOverlay(c->texture.indicator.node) : nullptr;
  // Once: a second set-up would leave the first one's icons in the set, out of the table.
  if (!icon || m_boReady) return;
  // Each limit is truncated before the subtraction: limits of 0.9 and 5.7 become 0 and 5 and give
  // 5 icons.
  const float range = std::trunc(m_xVariable.LimitAsFloat(m_xVariable.m_xUpper)) -
                      std::trunc(m_xVariable.LimitAsFloat(m_xVariable.m_xLower));
  // The icon table holds 32: a wider range is cut to it, a negative (or undefined) one makes none.
  int count = range >= 0.0f ? (range > float(MAXICONS) ? MAXICONS : int(range)) : 0;
  if (!(range >= 0.0f && range <= float(MAXICONS)))
    bkPrintf("COverlayVariableCounter: WARNING - range %g of variable %d makes %d icons\n", double(range),
             int(c->texture.set.variable), count);
  const TECVariableOverlaySetParameters* s = Settings();
  m_nCount = 0;
  for (int i = 0; i < count; ++i) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "CopyOf%d", i);
    CFWorldNode* copy = icon->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0);
    CFWorldNodeTextureOverlay* made = fAsTextureOverlay(copy);
    // Stopping here leaves no gap in the table, and the layout below uses the number actually
    // made.
    if (!made) break;
    if (m_boHalfTextureIcons) halfTexture(made, true);
    made->properties[FOVERLAY_X].compositionFlags &= uint8_t(~FPROPERTY_COMPOSE);
    made->properties[FOVERLAY_Y].compositionFlags &= uint8_t(~FPROPERTY_COMPOSE);
    // This lasts only for half-texture icons; for the others ValueChanged, which PostLoadFixup
    // runs right after the set-up, shows or hides each icon by the value.
    made->ShowNode(s && s->startsShown);
    // Update uses this as a factor on the shared wave, not as a time shift: the icons bob in step,
    // each by its own amount.
    m_afPhases[i] = fRandomUnitDraw() * kPhaseRange;
    m_apxIcons[m_nCount++] = made;
  }
  const float spacing = icon->width + c->gap;
  // Integer halving puts icon m_nCount / 2 at x 0: five icons with a spacing of 20 stand at -40,
  // -20, 0, 20 and 40.
  float x = -float(m_nCount / 2) * spacing;
  for (int i = 0; i < m_nCount; ++i) {
    m_afHeights[i] = zigzag(i);
    m_apxIcons[i]->AlterToPosition(x, m_afHeights[i], 0.0f, 0, 0);
    m_apxIcons[i]->matrixDirty = 2;
    x += spacing;
  }
  m_boReady = 1;
}

void COverlayVariableCounter::ValueChanged() {
  if (!m_boReady) return;
  // Through the binding, so an integer variable counts as its value, not as its bits read as a real.
  const float value = std::trunc(m_xVariable.ReturnVarAsFloat());
  for (int i = 0; i < m_nCount; ++i) {
    // A value of 3.7 has been cut to 3 and fills icons 0, 1 and 2; a value of 0 or less fills
    // none.
    const bool full = float(i) < value;
    if (m_boHalfTextureIcons)
      halfTexture(m_apxIcons[i], full);
    else
      m_apxIcons[i]->ShowNode(full);
  }
}

void COverlayVariableCounter::Update() {
  const float t = std::fmod(CFSystem::timeRunningSeconds, kTwoPi);
  const float wave = kBobAmplitude * std::sin(t);
  COverlayVariableTexture::Update();
  const TECVariableCounterOverlayParameters* c = m_pxCounterClass;
  if (!c) return;
  const int mode = c->iconAnimation;
  for (int i = 0; i < m_nCount; ++i) {
    CFWorldNodeTextureOverlay* icon = m_apxIcons[i];
    CFTextureResource* texture = icon->textureClient;
    // Modes 1 and 2 draw random frames and bob, mode 2 also rescales, and mode 3 sets the frame on
    // the texture resource, not on the icon; other modes change nothing here.
    if (mode == 1 || mode == 2) {
      if (texture && texture->frameCount > 1) icon->frame = bkRandomDraw() % texture->frameCount;
      if (mode == 2) {
        if (m_afScaleTimers[i] == 0.0f) {
          const float sx = m_afScaleRange[0] + (m_afScaleRange[1] - m_afScaleRange[0]) * fRandomUnitDraw();
          const float sy = m_afScaleRange[2] + (m_afScaleRange[3] - m_afScaleRange[2]) * fRandomUnitDraw();
          const float time = 0.5f + 0.5f * fRandomUnitDraw();
          icon->AlterToScale(sx, sy, time, kScaleCurve, 0);
          m_afScaleTimers[i] = time;
        } else {
          m_afScaleTimers[i] -= CFSystem::deltaTSeconds;
          // The test above looks for exactly 0, so a timer that has run past it is set back: 0.01
          // less a frame of 0.016 becomes 0, and the next update draws a new scale.
          if (m_afScaleTimers[i] < 0.0f) m_afScaleTimers[i] = 0.0f;
        }
      }
      m_afHeights[i] = wave * m_afPhases[i] + zigzag(i);
      icon->AlterToPositionY(m_afHeights[i], 0.0f, 0, 0);
    } else if (mode == 3 && texture) {
      texture->SetFrameByTime(CFSystem::timeRunningSeconds);
    }
  }
}
