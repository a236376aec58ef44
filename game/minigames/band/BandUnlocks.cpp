/*
 * Maps the instruments and pieces onto one run of bonus bits, instruments first, and answers from
 * the progress which of them are open or new. gBandItemOpen and gBandItemNew both turn away bits
 * outside that run before testing the progress.
 */
#include "game/minigames/band/BandUnlocks.h"

#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameProgress.h"

namespace {
constexpr int kFirstPieceBit = int(kBandItemFirstBit) + BAND_INSTRUMENTS;

bool isBandBit(int bit) { return bit >= int(kBandItemFirstBit) && bit <= int(kBandItemLastBit); }

bool anySet(const CGameProgress& progress, int first, int last) {
  for (int bit = first; bit <= last; ++bit)
    if (progress.m_xBonusBits.Test(unsigned(bit))) return true;
  return false;
}
}  // namespace

int gBandInstrumentBit(int instrument) {
  return instrument >= 0 && instrument < BAND_INSTRUMENTS ? int(kBandItemFirstBit) + instrument : BONUSBIT_NONE;
}

int gBandPieceBit(int piece) { return piece >= 0 && piece < BAND_PIECES ? kFirstPieceBit + piece : BONUSBIT_NONE; }

bool gBandItemOpen(const CGameProgress* progress, int bit, int allOpen) {
  if (!isBandBit(bit)) return false;
  if (allOpen || !progress) return true;
  if (progress->m_xBonusBits.Test(unsigned(bit))) return true;
  // The bubble opens on any one band item, so a kind with nothing unlocked yet still offers its first item and
  // the band can always be played.
  const bool piece = bit >= kFirstPieceBit;
  const int first = piece ? kFirstPieceBit : int(kBandItemFirstBit);
  // With only instrument 3 unlocked, instrument 0 is closed; with only a piece unlocked,
  // instrument 0 is still open, since each kind looks at its own bits alone.
  return bit == first && !anySet(*progress, first, piece ? int(kBandItemLastBit) : kFirstPieceBit - 1);
}

bool gBandItemNew(const CGameProgress* progress, int bit, uint32_t seen, int allOpen) {
  return !allOpen && progress && isBandBit(bit) && progress->m_xBonusBits.Test(unsigned(bit)) &&
         !(seen & gBandSeenBit(bit));
}

// Counted from the band's first bit: instrument 2 gives 1 << 2 = 4.
uint32_t gBandSeenBit(int bit) { return isBandBit(bit) ? 1u << unsigned(bit - int(kBandItemFirstBit)) : 0u; }
