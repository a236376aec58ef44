/*
 * Pairs class names, given as text, with the factory functions that make the band HUD's nodes.
 * Name and function are separate arguments and nothing here checks one against the other, so a
 * class that is added or renamed needs both kept in step.
 */
#include "game/hud/band/gInitBandHud.h"

#include "game/core/gNodeFactories.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/band/CBandReticuleOverlay.h"
#include "game/hud/band/CBandSelectionOverlaySet.h"
#include "game/hud/band/CBandStringOverlay.h"
#include "game/hud/band/CBandSynthLEDLightOverlay.h"

void gInitBandHud() {
  gSetNodeFactory("CBandSelectionOverlaySet", NodeFactory_CBandSelectionOverlaySet);
  // Eight instrument sets follow, each with a name and a factory of its own. No parameter tells
  // the instruments apart, so a new one needs its own line.
  gSetNodeFactory("CBandInstrumentOverlaySetSynth", NodeFactory_CBandInstrumentOverlaySetSynth);
  gSetNodeFactory("CBandInstrumentOverlaySetDrums", NodeFactory_CBandInstrumentOverlaySetDrums);
  gSetNodeFactory("CBandInstrumentOverlaySetHarp", NodeFactory_CBandInstrumentOverlaySetHarp);
  gSetNodeFactory("CBandInstrumentOverlaySetTrombone", NodeFactory_CBandInstrumentOverlaySetTrombone);
  gSetNodeFactory("CBandInstrumentOverlaySetMaracas", NodeFactory_CBandInstrumentOverlaySetMaracas);
  gSetNodeFactory("CBandInstrumentOverlaySetWhistle", NodeFactory_CBandInstrumentOverlaySetWhistle);
  gSetNodeFactory("CBandInstrumentOverlaySetGuitar", NodeFactory_CBandInstrumentOverlaySetGuitar);
  gSetNodeFactory("CBandInstrumentOverlaySetHarmonica", NodeFactory_CBandInstrumentOverlaySetHarmonica);
  gSetNodeFactory("CBandSynthLEDLightOverlay", NodeFactory_CBandSynthLEDLightOverlay);
  gSetNodeFactory("CBandReticuleOverlay", NodeFactory_CBandReticuleOverlay);
  gSetNodeFactory("CBandStringOverlay", NodeFactory_CBandStringOverlay);
}
