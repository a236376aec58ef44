// The main character's loader table: per row a list of costumes (a package
// and the actor in it), the level group whose progress record picks one, and
// whether the pick is the group's vehicle costume. Props name a row in their
// class to wear that row's chosen costume. Row 0 selects nothing; the lists
// end with a pair of empty names.
#pragma once
#include <cstdint>

class CGameProgress;

struct TMainCharacterCostume {
  const char* packageName;
  const char* actorName;
};

struct TMainCharacterLoaderInfo {
  const TMainCharacterCostume* costumes;  // null: the row selects nothing
  int32_t levelGroup;
  int32_t vehicle;  // non-zero: the group's vehicle costume
};

constexpr int NOOF_MAINCHARACTERLOADERROWS = 19;

/// The rows (the player's loader fills the lists it has; rows without one select nothing).
extern TMainCharacterLoaderInfo g_pxMainCharacterLoaderInfo[NOOF_MAINCHARACTERLOADERROWS];

/// The costume that row selects with the progress's choices (null progress: choice 0), or null: row 0 quietly;
/// a row outside 1 to 18, a row without a list, a group outside the progress's or a choice past the list's end
/// with a log line naming the fault.
const TMainCharacterCostume* gSelectCostume(int32_t row, const CGameProgress* progress);
