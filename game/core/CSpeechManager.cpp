#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CPresentationManagers.h"

void CSpeechManager::quietSpeaker() {
  if (m_pxLineStream && feStreamHandler) feStreamHandler->StopStream(m_pxLineStream, 0.0f);
  m_pxLineStream = nullptr;
  m_xLipAnim = TSpeechAnimRecord{};
  m_xHeadAnim = TSpeechAnimRecord{};
}

int CSpeechManager::StopLine(uint32_t line) {
  if (!(m_unStateFlags & SPEECH_PLAYING) || (m_unStateFlags & SPEECH_STOPPING) || m_unPlayingLine != line) return 0;
  m_unStateFlags |= SPEECH_STOPPING;
  quietSpeaker();
  m_unPlayingLine = 0;
  m_unStateFlags = 0;
  return 1;
}

void CSpeechManager::PrepareLine(uint32_t line, int hold) {
  m_unCurrentLine = line;
  m_unLineFlags = line ? uint32_t{SPEECHLINE_PREPARED} : 0u;
  m_boStartHold = hold ? 1 : 0;
  m_fLineTime = 0.0f;
}

void CSpeechManager::StopCurrentLine() {
  quietSpeaker();
  m_unCurrentLine = 0;
  m_unLineFlags = 0;
  m_boStartHold = 0;
  m_fLineTime = 0.0f;
}

void CSpeechManager::Update() {
  ++m_nUpdates;
  if (!m_unCurrentLine || m_boPaused || (m_unLineFlags & SPEECHLINE_ENDED)) return;
  if (!(m_unLineFlags & SPEECHLINE_PLAYING)) {
    if ((m_unLineFlags & SPEECHLINE_PREPARED) && !m_boStartHold) m_unLineFlags |= SPEECHLINE_PLAYING;
    return;
  }
  m_fLineTime += CFSystem::deltaTSeconds;
  if (m_fLineTime >= CConversationManager::kLineSeconds) m_unLineFlags |= SPEECHLINE_ENDED;
}
