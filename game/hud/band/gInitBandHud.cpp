#include "game/hud/band/gInitBandHud.h"

#include "game/core/gNodeFactories.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/band/CBandReticuleOverlay.h"
#include "game/hud/band/CBandSelectionOverlaySet.h"
#include "game/hud/band/CBandSynthLEDLightOverlay.h"

void gInitBandHud() {
  gSetNodeFactory("CBandSelectionOverlaySet", NodeFactory_CBandSelectionOverlaySet);
  gSetNodeFactory("CBandInstrumentOverlaySetSynth", NodeFactory_CBandInstrumentOverlaySetSynth);
  gSetNodeFactory("CBandInstrumentOverlaySetDrums", NodeFactory_CBandInstrumentOverlaySetDrums);
  gSetNodeFactory("CBandSynthLEDLightOverlay", NodeFactory_CBandSynthLEDLightOverlay);
  gSetNodeFactory("CBandReticuleOverlay", NodeFactory_CBandReticuleOverlay);
}
