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
