// Which of the band's items the player may choose, and which are new: the
// eight instruments and the ten pieces each have a bonus bit of the game's
// progress. A band started straight from the command line offers everything.
#pragma once
#include <cstdint>

class CGameProgress;

constexpr int BAND_PIECES = 10;  // pieces with a bonus bit, of which the disc's band plays the first ones

/// The bonus bit of instrument `instrument` (0 to 7); BONUSBIT_NONE for any other.
int gBandInstrumentBit(int instrument);
/// The bonus bit of piece `piece` (0 to 9); BONUSBIT_NONE for any other.
int gBandPieceBit(int piece);
/// The item of bonus bit `bit` may be chosen: everything when `allOpen` or without a progress; else when its bit
/// is set, or when it is the first of its kind and nothing of that kind is set.
bool gBandItemOpen(const CGameProgress* progress, int bit, int allOpen);
/// The item of bonus bit `bit` glows as new: unlocked by its bit and not in `seen` (gBandSeenBit masks); never
/// when `allOpen`.
bool gBandItemNew(const CGameProgress* progress, int bit, uint32_t seen, int allOpen);
/// The bit of a band item's bonus bit in a seen mask; 0 for a bit outside the band's.
uint32_t gBandSeenBit(int bit);
