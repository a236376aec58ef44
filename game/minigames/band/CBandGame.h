// The band game's frame, run by the band mode: the player chooses an
// instrument (left and right, A) and the music (up and down, A; B back),
// the star of the show and the stage are set, and the instrument is played
// until minus goes back to the choice. Plus opens the band's pause page.
#pragma once
#include <cstdint>

class CGameMode_FennBand;
struct TBandInput;
class CFController;
class CFWorldNode;

constexpr int BAND_MUSIC_TRACKS = 3;

/// Every instrument and piece is offered, none glowing as new: the band was started without its transition world.
int gBandAllOpen(const CGameMode_FennBand* mode);
/// One frame of the band game.
void gBandUpdate(CGameMode_FennBand* mode);
/// The star for instrument `index`: the first character who leads it, else the instrument's own character;
/// BAND_NO_STAR when that slot is empty.
int gBandChooseStar(const CGameMode_FennBand* mode, int index);
/// Sorts the flowers among the members of `group` into the mode's two sets by kind; one past eight of its kind
/// is logged once and hidden. A member that is no flower is passed over.
void gBandGatherFlowers(CGameMode_FennBand* mode, CFWorldNode* group);
/// The remote's frame as the band reads it, with the buttons held at its last frame.
TBandInput gBandReadInput(const CFController* controller, uint32_t heldBefore);
