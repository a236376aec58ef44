/*
 * Registers the functions that build the band's nodes, each under its class name as a string, and
 * installs gBandUpdate as the band's update function.
 */
#include "game/minigames/band/gInitBand.h"

#include "game/core/CGameMode_FennBand.h"
#include "game/core/gNodeFactories.h"
#include "game/minigames/band/CBandCamera.h"
#include "game/minigames/band/CBandGame.h"
#include "game/minigames/band/CPropBandCharacter.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "game/minigames/band/CPropBandMeshOverlay.h"
#include "game/minigames/band/CRefBandFlower.h"

void gInitBand() {
  // The string is the key a factory is stored under, so it must match the name used to ask for the
  // node; the compiler cannot catch a misspelling. A new band class needs its own entry here.
  gSetNodeFactory("CBandCamera", NodeFactory_CBandCamera);
  gSetNodeFactory("CPropBandCharacter", NodeFactory_CPropBandCharacter);
  // The eight playable kinds are registered one by one; the plain CPropBandInstrument gets no
  // entry here.
  gSetNodeFactory("CPropBandInstrumentTrombone", NodeFactory_CPropBandInstrumentTrombone);
  gSetNodeFactory("CPropBandInstrumentWhistle", NodeFactory_CPropBandInstrumentWhistle);
  gSetNodeFactory("CPropBandInstrumentGuitar", NodeFactory_CPropBandInstrumentGuitar);
  gSetNodeFactory("CPropBandInstrumentSynth", NodeFactory_CPropBandInstrumentSynth);
  gSetNodeFactory("CPropBandInstrumentHarp", NodeFactory_CPropBandInstrumentHarp);
  gSetNodeFactory("CPropBandInstrumentMaracas", NodeFactory_CPropBandInstrumentMaracas);
  gSetNodeFactory("CPropBandInstrumentHarmonica", NodeFactory_CPropBandInstrumentHarmonica);
  gSetNodeFactory("CPropBandInstrumentDrums", NodeFactory_CPropBandInstrumentDrums);
  gSetNodeFactory("CRefBandFlower", NodeFactory_CRefBandFlower);
  gSetNodeFactory("CPropBandMeshOverlay", NodeFactory_CPropBandMeshOverlay);
  g_pfnBandUpdate = gBandUpdate;
}
