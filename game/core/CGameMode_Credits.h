// The credits' world, pushed by the resident mode when the story asks for
// it. Least form until the front end is built: the world with its two
// settings.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_WorldBase.h"

class CGameMode_Credits : public CGameMode_WorldBase {
 public:
  /// The world mode `name` with its two settings.
  CGameMode_Credits(const char* name, int32_t first, int32_t second)
      : CGameMode_WorldBase(0, name), m_nSettingA(first), m_nSettingB(second) {}

  int32_t m_nSettingA;
  int32_t m_nSettingB;  // 1 when the credits are asked for outside the story's end
};
