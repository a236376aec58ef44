/*
 * Starts a scripted conversation on the manager and ends it when its node is destroyed. A start is
 * refused, or cuts off the current conversation, by priority; it then fills the manager's state
 * from the node's class, counts the lines, records the view and sets up the speakers. The first
 * line plays at once except in a cutscene. The manager holds pointers to the node and its flags,
 * so they must not outlast the node.
 */
#include "game/presentation/CConversation.h"

#include "framework/CFStringTableResource.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/managers/CECConversationClasses.h"
#include "game/presentation/CConversationSpeakers.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {
// More lines than a conversation of the disc holds.
constexpr int32_t kMostLines = 64;

CConversationManager* conversations() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxConversationManager : nullptr;
}

/// The lines of a conversation: its first, then each that continues it in the table that holds the first.
int32_t lineCount(uint32_t base, int32_t speechGroup) {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CSpeechManager* speech = resident ? resident->m_pxSpeechManager : nullptr;
  CFStringTableResource* table =
      speech ? speech->TableOfLine(base, speechGroup) : g_globalData.FindStringTableForString(base);
  // Without a table the first line still counts, so the conversation has one line.
  if (!table) return 1;
  int32_t n = 1;
  while (n < kMostLines) {
    const unsigned short* text = table->FindStringByCRC(CConversationManager::LineCrc(base, n), 0);
    if (!text || text == CFStringTableResource::badString) break;
    ++n;
  }
  return n;
}
}  // namespace

CConversation::~CConversation() {
  CConversationManager* c = conversations();
  // The address of the flags tells whether the manager holds this node; another node's
  // conversation is left running.
  if (c && c->m_punNodeFlags == &m_unConversationFlags) {
    c->EndConversation(1);
    c->TidyUpAfterEnd();
  }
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
  // Equal priority does not interrupt: a normal conversation waits out neither another normal one
  // nor a cutscene, it is simply refused. End actions still running count as playing.
  if ((m_boPlaying || m_boEndActionsRunning) && m_nPriority >= priority) return 0;
  if (m_boPlaying || m_boEndActionsRunning) {
    EndConversation(1);
    TidyUpAfterEnd();
  }
  // Assigned whole, which drops the last conversation's flags, so it must come before
  // SetupSpeakers adds its own.
  m_unFlags = CONVERSATION_RUNNING | (cutscene ? CONVERSATION_CUTSCENE : CONVERSATION_FIRST_LINE);
  m_nPriority = priority;
  m_unPlayingCrc = c->lineCrc;
  m_eSpeechGroup = speechGroup;
  m_eSpeakerType = 0;
  m_punNodeFlags = &conversation->m_unConversationFlags;
  m_pxConversation = conversation;
  m_pxActionNode = conversation;
  m_boBackground = (c->background || cutscene) ? 1 : 0;
  m_boSpeechHeld = 0;
  conversation->m_unConversationFlags |= CONVERSATIONNODE_ACTIVE;
  startLines(c->lineCrc, lineCount(c->lineCrc, speechGroup));
  m_pxEndActions = c->endActions;
  bkPrintf("CConversationManager: 0x%08X starts at priority %d, %d lines\n", c->lineCrc, int(priority),
           int(m_nLineCount));
  // Must precede PlayLine, whose first camera cut would otherwise be recorded as the view to
  // return to. It also reads m_boBackground, set above.
  gConversationStartView(this, priority == CONVERSATIONPRIORITY_NORMAL);
  SetupSpeakers();
  if (!cutscene) PlayLine();
  return 1;
}
