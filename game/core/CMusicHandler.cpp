#include "game/core/CMusicHandler.h"

void CMusicHandler::PlayStream(uint32_t stream, float fade, float volume1, float, float volume2, float, float volume3,
                               float, float volume4, float) {
  m_unStream = stream;
  m_fLastFade = fade;
  m_afStreamVolume[0] = volume1;
  m_afStreamVolume[1] = volume2;
  m_afStreamVolume[2] = volume3;
  m_afStreamVolume[3] = volume4;
  ++m_nPlayCalls;
}

void CMusicHandler::SetNextExcitementValues(const float (&values)[11], int8_t flag1, int8_t flag2) {
  for (int i = 0; i < 11; ++i) m_afExcitement[i] = values[i];
  m_ancExcitementFlags[0] = flag1;
  m_ancExcitementFlags[1] = flag2;
}

void CMusicHandler::InitStreamVolumes(float excited0, float excited1, float excited2, float excited3, float plain0,
                                      float plain1, float plain2, float plain3) {
  const float excited[4] = {excited0, excited1, excited2, excited3}, plain[4] = {plain0, plain1, plain2, plain3};
  for (int i = 0; i < 4; ++i) {
    m_afExcitedVolume[i] = excited[i];
    m_afPlainVolume[i] = plain[i];
  }
  ++m_nVolumeInits;
}
