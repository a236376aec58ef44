/*
 * Turns a level from 0 to 1 into the light's colour, its sideways scale and the showing of two
 * linked parts. The fixup finds and tints the parts and then sends level 0 through SetLevel, which
 * touches the nodes only when the clamped level changes.
 */
#include "game/hud/band/CBandSynthLEDLightOverlay.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/BandHud.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"

void CBandSynthLEDLightOverlay::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeTextureOverlay::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECBandInstrumentOverlaySynthMainLightParameters* s = fBandSynthMainLightSettings(entityClass);
  m_pxRed = s ? s->red.node : nullptr;
  m_pxGreen = s ? s->green.node : nullptr;
  if (CFWorldNodeOverlay* red = fAsOverlay(m_pxRed)) red->AlterToColour(127, 0, 0, 127, 0.0f, 0);
  if (CFWorldNodeOverlay* green = fAsOverlay(m_pxGreen)) green->AlterToColour(0, 127, 0, 127, 0.0f, 0);
  // m_fLevel starts at -1, which no clamped level equals, so this first call gets past the early
  // return and applies the zero state.
  SetLevel(0.0f);
}

void CBandSynthLEDLightOverlay::SetLevel(float level) {
  level = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
  if (level == m_fLevel) return;
  m_fLevel = level;
  bandhud::show(m_pxRed, level > 0.0f);
  bandhud::show(m_pxGreen, level >= 1.0f);
  // At level 0.5 the colour is 63, 63, 0; at 1 it is 0, 127, 0.
  AlterToRGB(uint8_t(127.0f * (1.0f - level)), uint8_t(127.0f * level), 0, 0.0f, 0);
  AlterToScale(level, 1.0f, 0.0f, 0, 0);
}

CBandSynthLEDLightOverlay* gBandSynthLightOf(CFWorldNode* node) {
  return dynamic_cast<CBandSynthLEDLightOverlay*>(node);
}

CFWorldNode* NodeFactory_CBandSynthLEDLightOverlay() { return gNodeFactory<CBandSynthLEDLightOverlay>(); }
