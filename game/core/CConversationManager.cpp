#include "game/core/CConversationManager.h"

#include <cstdio>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "kernel/crc.h"
#include "kernel/random.h"

namespace {
CSpeechManager* residentSpeech() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxSpeechManager : nullptr;
}
}  // namespace

uint32_t CConversationManager::StartSimpleConversation(uint32_t lineCrc, CFWorldNode* speaker, uint8_t chance,
                                                       int32_t speakerType, TFColour*, char, int32_t speechGroup,
                                                       int holdStart, int) {
  if (!m_boInitialised || lineCrc == 0 || m_boPlaying) return 0;
  if (chance < 100 && bkRandomDraw() % 100 >= chance) return 0;
  m_unFlags = CONVERSATION_RUNNING | CONVERSATION_FIRST_LINE;
  m_boPlaying = 1;
  m_nPriority = 0;
  m_punNodeFlags = nullptr;
  m_unPlayingCrc = 0;
  m_unCurrentLineCrc = m_unBaseCrc = lineCrc;
  m_nLineIndex = 0;
  m_nLineCount = 1;
  m_fLineTime = 0.0f;
  m_pxSpeaker = speaker;
  m_eSpeakerType = speakerType;
  m_eSpeechGroup = speechGroup;
  m_boSpeechLine = 0;
  if (CSpeechManager* speech = holdStart ? residentSpeech() : nullptr) {
    speech->PrepareLine(lineCrc, 1);
    m_boSpeechLine = 1;
  }
  // Handles never repeat 0, which means none.
  if (++m_unLastHandle == 0) m_unLastHandle = 1;
  m_unHandle = m_unLastHandle;
  return m_unHandle;
}

void CConversationManager::Update() {
  ++m_nUpdates;
  if (!m_boPlaying) return;
  if (m_boSpeechLine) {
    const CSpeechManager* speech = residentSpeech();
    if (!speech || speech->m_unCurrentLine != m_unCurrentLineCrc || (speech->m_unLineFlags & SPEECHLINE_ENDED))
      EndConversation(0);
    return;
  }
  m_fLineTime += CFSystem::deltaTSeconds;
  if (m_fLineTime < kLineSeconds || (m_unFlags & CONVERSATION_CUTSCENE)) return;
  if (++m_nLineIndex >= m_nLineCount) {
    EndConversation(0);
    return;
  }
  m_unCurrentLineCrc = LineCrc(m_unBaseCrc, m_nLineIndex);
  PlayLine();
}

uint32_t CConversationManager::LineCrc(uint32_t baseCrc, int32_t index) {
  if (index == 0) return baseCrc;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "_%d", int(index));
  return bkCRC32(reinterpret_cast<const unsigned char*>(text), length, baseCrc);
}

void CConversationManager::PlayLine() {
  m_boPlaying = 1;
  m_fLineTime = 0.0f;
  ++m_nLinesPlayed;
}

void CConversationManager::EndConversation(int) {
  ++m_nEnded;
  if (m_punNodeFlags) *m_punNodeFlags = (*m_punNodeFlags & ~CONVERSATIONNODE_ACTIVE) | CONVERSATIONNODE_PLAYED;
  m_punNodeFlags = nullptr;
  m_nPriority = 0;
  m_unFlags = 0;
  m_boPlaying = 0;
  m_unPlayingCrc = 0;
  m_unCurrentLineCrc = m_unBaseCrc = 0;
  m_nLineIndex = m_nLineCount = 0;
  m_fLineTime = 0.0f;
  m_pxSpeaker = nullptr;
  m_boSpeechLine = 0;
  m_unHandle = 0;
  g_globalData.m_unSubtitleInfo = 0;
}
