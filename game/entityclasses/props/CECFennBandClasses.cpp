/*
 * Gives each of the eight band instruments its own instrumentIndex and musicPart: the one-line
 * hooks pass their pair of numbers to one shared helper, which writes them into the parameter
 * block.
 */
#include "game/entityclasses/props/CECFennBandClasses.h"

namespace {
// The cast also holds for the drums, maracas and harp, whose larger blocks begin with the plain
// instrument's block.
void setDefaults(uint8_t* parameters, int32_t instrumentIndex, int32_t musicPart) {
  auto* p = reinterpret_cast<TECFennBandInstrumentParameters*>(parameters);
  p->instrumentIndex = instrumentIndex;
  p->musicPart = musicPart;
}
}  // namespace

void fInitBandTrombone(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 0, 1); }
void fInitBandWhistle(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 1, 1); }
void fInitBandGuitar(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 2, 1); }
void fInitBandSynth(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 3, 1); }
void fInitBandHarp(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 4, 1); }
void fInitBandMaracas(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 5, 0); }
void fInitBandHarmonica(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 6, 1); }
void fInitBandDrums(CFEntityClass*, uint8_t* parameters) { setDefaults(parameters, 7, 0); }
