// The game's world modes: a level or a world minigame. Least form until the
// world base is built: the world mode with the level settings that level
// start reads.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_WorldBase.h"

/// The level's own settings, from its world script.
struct TLevelSettings {
  int32_t m_nSeedCountA = 0;  // seeds of the first kind in the level
  int32_t m_nSeedCountB = 0;  // seeds of the second kind
};

class CGameMode_World : public CGameMode_WorldBase {
 public:
  explicit CGameMode_World(unsigned int flags = 0, const char* name = "CGameMode_World") : CGameMode_WorldBase(flags, name) {}
  /// The transition world asked for has been made and queued (or none was made).
  virtual void TransitionWorldLoaded() {}

  TLevelSettings m_xLevelSettings;
};
