#include "game/core/CGameManagers.h"

#include "kernel/debug.h"

TCameraManagerHooks g_cameraManagerHooks;
TPickupManagerHooks g_pickupManagerHooks;
TPlatformManagerHooks g_platformManagerHooks;

void CSFXManager::SetGlobalReverb(int type, int a, int b, int c, int) {
  const int32_t params[3] = {a, b, c};
  bool same = type == m_nReverbType;
  for (int k = 0; k < 3; ++k) same = same && params[k] == m_anReverbParams[k];
  if (same) return;
  m_nReverbType = type;
  for (int k = 0; k < 3; ++k) m_anReverbParams[k] = params[k];
  if (type == 0)
    bkPrintf("CSFXManager::SetGlobalReverb: off\n");
  else
    bkPrintf("CSFXManager::SetGlobalReverb: type %d (%d, %d, %d)\n", type, a, b, c);
}

int CSFXManager::PlayAdvancedSound(unsigned int name, int, int, CFTransform*, const float*, int, int, unsigned int,
                                   unsigned int, float) {
  m_unLastAdvancedSound = name;
  return ++m_nAdvancedSounds;
}

int CSFXManager::PlayPositionalRangeSound(unsigned int name, int, int, float, float, CFTransform*,
                                          const float* position, int, int, unsigned int, unsigned int, float) {
  m_unLastPositionalSound = name;
  for (int k = 0; k < 3; ++k) m_afLastSoundPosition[k] = position ? position[k] : 0.0f;
  return ++m_nPositionalSounds;
}
