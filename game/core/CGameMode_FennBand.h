// The band minigame's world mode. It stores itself in g_globalData while it
// exists; the level it is played from stays the current world. Least form
// until the band is built: the world mode and its record.
#pragma once
#include "game/core/CGameMode_WorldBase.h"

class CGameMode_FennBand : public CGameMode_WorldBase {
 public:
  /// The world mode `name`; becomes g_globalData's band mode.
  CGameMode_FennBand(unsigned int flags, const char* name, int fromTransition);
  /// No band mode from now on (when it was this one).
  ~CGameMode_FennBand() override;

  int m_boFromTransition = 0;
};
