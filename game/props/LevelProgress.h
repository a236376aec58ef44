// A counted object of the level (a destruction object destroyed, an interactive object activated): its bit of
// the progress type's block set once, the level's count of the type raised every time, and the type's HUD
// counter shown unless it is showing.
#pragma once
#include <cstdint>

class CGameProgress;

/// `type` must be a valid progress type; an index below 0 sets no bit.
void gCountLevelProgress(CGameProgress* progress, int32_t type, int32_t index);
