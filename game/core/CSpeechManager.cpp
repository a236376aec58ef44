#include "framework/CFStreamHandler.h"
#include "game/core/CPresentationManagers.h"

int CSpeechManager::StopLine(uint32_t line) {
  if (!(m_unStateFlags & SPEECH_PLAYING) || (m_unStateFlags & SPEECH_STOPPING) || m_unPlayingLine != line) return 0;
  m_unStateFlags |= SPEECH_STOPPING;
  if (m_pxLineStream && feStreamHandler) feStreamHandler->StopStream(m_pxLineStream, 0.0f);
  m_pxLineStream = nullptr;
  m_xLipAnim = TSpeechAnimRecord{};
  m_xHeadAnim = TSpeechAnimRecord{};
  m_unPlayingLine = 0;
  m_unStateFlags = 0;
  return 1;
}
