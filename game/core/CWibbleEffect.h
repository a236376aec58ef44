// The resident screen wobble. Least form until the screen effects exist: its
// three slots, the slot it shows and its current setting, as the worlds start,
// re-aim and fade them.
#pragma once
#include <cstdint>

/// One wobble setting: waves, amplitudes and speeds on both axes, tint and the two ramps (14 floats).
struct CWibbleEffectData {
  float m_af[14];
};

/// One running wobble: its clock, three phase times (sixtieths; -1 none), target and start settings.
struct TWibbleSlot {
  float m_fClock = 0.0f;
  float m_afPhaseTime[3] = {};
  CWibbleEffectData m_xTarget{};
  CWibbleEffectData m_xStart{};
  int32_t m_nCounter = 0;
  uint32_t m_unFlags = 0;
};

class CWibbleEffect {
 public:
  static constexpr int kSlots = 3;
  /// The next free slot runs `data` from the current setting over `blendTime` sixtieths; -1 when all are busy.
  int StartWibble(int, float blendTime, int, const CWibbleEffectData& data, uint32_t flags) {
    for (int s = 0; s < kSlots; ++s) {
      if (m_aboSlotUsed[s]) continue;
      m_aboSlotUsed[s] = 1;
      m_axSlots[s] = TWibbleSlot{};
      m_axSlots[s].m_afPhaseTime[0] = -1.0f;
      m_axSlots[s].m_afPhaseTime[1] = blendTime;
      m_axSlots[s].m_xTarget = data;
      m_axSlots[s].m_xStart = m_xCurrent;
      m_axSlots[s].m_unFlags = flags;
      m_nCurrentSlot = s;
      return s;
    }
    return -1;
  }

  /// Moves the wobble on.
  void Update() { ++m_nUpdates; }
  /// Draws the wobbled screen.
  void Render() { ++m_nRenders; }

  static const CWibbleEffectData s_xNoWibbleData;
  int32_t m_boOn = 1;
  int32_t m_nCurrentSlot = -1;
  CWibbleEffectData m_xCurrent{};
  TWibbleSlot m_axSlots[kSlots];
  int32_t m_aboSlotUsed[kSlots] = {};
  int32_t m_nUpdates = 0;
  int32_t m_nRenders = 0;
};
inline const CWibbleEffectData CWibbleEffect::s_xNoWibbleData{};
