#include "game/presentation/CConversation.h"

#include "framework/CFStringTableResource.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/managers/CECConversationClasses.h"
#include "kernel/crc.h"

namespace {
// More lines than a conversation of the disc holds.
constexpr int32_t kMostLines = 64;

CConversationManager* conversations() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxConversationManager : nullptr;
}

/// The lines of a conversation: its first, then each that continues it in the group's string table.
int32_t lineCount(uint32_t base, int32_t speechGroup) {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CSpeechManager* speech = resident ? resident->m_pxSpeechManager : nullptr;
  CFStringTableResource* table = speech ? speech->GroupStringTable(speechGroup) : nullptr;
  if (!table) return 1;
  int32_t n = 1;
  while (n < kMostLines && table->FindStringByCRC(CConversationManager::LineCrc(base, n), 0)) ++n;
  return n;
}
}  // namespace

CConversation::~CConversation() {
  CConversationManager* c = conversations();
  if (c && c->m_punNodeFlags == &m_unConversationFlags) c->EndConversation(1);
}

CConversation* gConversationOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CConversation", 0);
  return node && node->type == FNODETYPE_DATATABLE && node->classNameCrc == kClassCrc
             ? static_cast<CConversation*>(node)
             : nullptr;
}

CFWorldNode* NodeFactory_CConversation() { return gNodeFactory<CConversation>(); }

int CConversationManager::StartConversation(CConversation* conversation, int32_t speechGroup, int, int cutscene) {
  const auto* c = conversation ? static_cast<const TECConversationParameters*>(
                                     fConversationClassSettings(conversation->entityClass, FENTCLASS_CONVERSATION))
                               : nullptr;
  if (!m_boInitialised || !c) return 0;
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const CCutsceneManager* cutscenes = resident ? resident->m_pxCutsceneManager : nullptr;
  if (!cutscene && cutscenes && cutscenes->Busy()) return 0;
  const int32_t priority = cutscene          ? CONVERSATIONPRIORITY_CUTSCENE
                           : c->background ? CONVERSATIONPRIORITY_BACKGROUND
                                           : CONVERSATIONPRIORITY_NORMAL;
  if (m_boPlaying && m_nPriority >= priority) return 0;
  if (m_boPlaying) EndConversation(1);
  m_unFlags = CONVERSATION_RUNNING | (cutscene ? CONVERSATION_CUTSCENE : CONVERSATION_FIRST_LINE);
  m_boPlaying = 1;
  m_nPriority = priority;
  m_unPlayingCrc = c->lineCrc;
  m_unCurrentLineCrc = m_unBaseCrc = c->lineCrc;
  m_nLineIndex = 0;
  m_nLineCount = lineCount(c->lineCrc, speechGroup);
  m_fLineTime = 0.0f;
  m_pxSpeaker = nullptr;
  m_eSpeechGroup = speechGroup;
  m_punNodeFlags = &conversation->m_unConversationFlags;
  conversation->m_unConversationFlags |= CONVERSATIONNODE_ACTIVE;
  if (++m_unLastHandle == 0) m_unLastHandle = 1;
  m_unHandle = m_unLastHandle;
  return 1;
}
