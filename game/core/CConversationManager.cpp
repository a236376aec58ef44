/*
 * Runs one conversation at a time, line by line. A start resets the state through startLines, and
 * PlayLine publishes the subtitle and passes the line to the resident speech manager. Update moves
 * on when a line is over, except in cutscene conversations, which wait for NextLine.
 * EndConversation runs any end actions first, and TidyUpAfterEnd then clears the state so that
 * another conversation can start. The entries of g_conversationHooks are optional and are called
 * at fixed points on this path.
 */
#include "game/core/CConversationManager.h"

#include <cstdio>

#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "world/CFActionListEntry.h"

TConversationHooks g_conversationHooks;

namespace {
// More variants of a one-line conversation than a disc holds.
constexpr int32_t kMostVariants = 16;
constexpr float kMusicFade = 0.5f;

CSpeechManager* residentSpeech() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxSpeechManager : nullptr;
}

// With a speech manager the line must be in a table of the given group; without one, any string
// table will do and the group is ignored.
bool lineExists(uint32_t crc, int32_t group) {
  const CSpeechManager* speech = residentSpeech();
  return speech ? speech->TableOfLine(crc, group) != nullptr : g_globalData.FindStringTableForString(crc) != nullptr;
}

// The music plays at a quarter while a conversation runs.
void duckMusic(int32_t& ducked, bool down) {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  // Music that is already muted is left alone and ducked stays 0, so the end of the conversation
  // does not unmute what it did not mute.
  if (!music || (ducked != 0) == down || (down && music->m_boMuted)) return;
  ducked = down ? 1 : 0;
  music->m_boMuted = ducked;
  for (int k = 0; k < 4; ++k) music->SetSubStreamVolume(k, music->m_afStreamVolume[k], kMusicFade);
}
}  // namespace

uint32_t CConversationManager::LineCrc(uint32_t baseCrc, int32_t index) {
  if (index == 0) return baseCrc;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "_%d", int(index));
  return bkCRC32(reinterpret_cast<const unsigned char*>(text), length, baseCrc);
}

void CConversationManager::startLines(uint32_t baseCrc, int32_t lineCount) {
  m_boPlaying = 1;
  m_unCurrentLineCrc = m_unBaseCrc = baseCrc;
  m_nLineIndex = 0;
  m_nLineCount = lineCount;
  m_fLineTime = 0.0f;
  m_pxSpeaker = nullptr;
  m_nSpeaker = m_nPreviousSpeaker = -1;
  m_nShot = 0;
  // Cleared here, so a hook that supplies end actions has to run after startLines, as setupSimple
  // does.
  m_pxEndActions = m_pxLineActions = nullptr;
  m_unDelayedAnim = 0;
  duckMusic(m_boMusicDucked, true);
  // Handles never repeat 0, which means none.
  if (++m_unLastHandle == 0) m_unLastHandle = 1;
  m_unHandle = m_unLastHandle;
}

uint32_t CConversationManager::StartSimpleConversation(uint32_t lineCrc, CFWorldNode* speaker, uint8_t chance,
                                                       int32_t speakerType, TFColour* colour, char, int32_t speechGroup,
                                                       int holdStart, int) {
  if (!m_boInitialised || lineCrc == 0 || m_boPlaying || m_boEndActionsRunning) return 0;
  // A chance of 30 passes when the remainder is 0 to 29; 100 or more skips the draw.
  if (chance < 100 && bkRandomDraw() % 100 >= chance) return 0;
  uint32_t variants[kMostVariants];
  int32_t count = 0;
  for (int32_t n = 0; n < kMostVariants; ++n) {
    const uint32_t crc = LineCrc(lineCrc, n);
    // A missing base line is tolerated, but the first gap after it ends the search: with the base,
    // _1 and _3 present, only the base and _1 are candidates.
    if (lineExists(crc, speechGroup)) variants[count++] = crc;
    else if (n > 0) break;
  }
  // A line no table holds still plays: its speech manager says what is missing and times it.
  const uint32_t line = count > 1 ? variants[bkRandomDraw() % uint32_t(count)] : lineCrc;
  // The first line is played below, so its flag is set at once; without the cutscene flag, Update
  // does the advancing.
  m_unFlags = CONVERSATION_RUNNING | CONVERSATION_FIRST_LINE;
  m_nPriority = 0;
  m_punNodeFlags = nullptr;
  m_pxConversation = nullptr;
  m_pxActionNode = speaker;
  m_boBackground = 1;
  m_unPlayingCrc = 0;
  m_eSpeakerType = speakerType;
  m_eSpeechGroup = speechGroup;
  startLines(line, 1);
  if (g_conversationHooks.setupSimple) g_conversationHooks.setupSimple(this, speaker, speakerType, colour);
  // Set after startLines, which clears the speaker, and before PlayLine, which passes it on with
  // the held state.
  m_pxSpeaker = speaker;
  m_boSpeechHeld = holdStart ? 1 : 0;
  PlayLine();
  return m_unHandle;
}

void CConversationManager::PlayLine() {
  m_boPlaying = 1;
  m_fLineTime = 0.0f;
  ++m_nLinesPlayed;
  m_pxLineActions = nullptr;
  m_unDelayedAnim = 0;
  // Runs before the subtitle and speech are set up, so any change it makes to the colour, speaker
  // or line actions takes effect for this line.
  if (g_conversationHooks.playLine) g_conversationHooks.playLine(this);
  g_globalData.m_unSubtitleInfo = m_unCurrentLineCrc;
  for (int k = 0; k < 4; ++k) g_globalData.m_aucSubtitleColour[k] = m_aucColour[k];
  g_globalData.m_fSubtitleTime = 0.0f;
  // Stays 0 without a speech manager; lineOver then goes by kSecondsPerTextLine.
  m_boSpeechLine = 0;
  if (CSpeechManager* speech = residentSpeech()) {
    speech->PrepareLine(m_unCurrentLineCrc, m_boSpeechHeld, m_eSpeechGroup, m_pxSpeaker);
    m_boSpeechLine = 1;
  }
  if (m_pxLineActions) frResetActionList(m_pxLineActions);
  bkPrintf("CConversationManager: line %d of %d, 0x%08X: speaker %d, shot %d\n", int(m_nLineIndex + 1),
           int(m_nLineCount), m_unCurrentLineCrc, int(m_nSpeaker), int(m_nShot));
}

void CConversationManager::NextLine() {
  constexpr uint32_t kCutsceneTalk = CONVERSATION_RUNNING | CONVERSATION_CUTSCENE;
  if ((m_unFlags & kCutsceneTalk) != kCutsceneTalk) return;
  if (!(m_unFlags & CONVERSATION_FIRST_LINE)) {
    m_unFlags |= CONVERSATION_FIRST_LINE;
    PlayLine();
    return;
  }
  // Widened to 64 bits so that adding 1 cannot overflow.
  const int64_t next = int64_t(m_nLineIndex) + 1;
  m_fLineTime = 0.0f;
  if (next < 0 || next >= m_nLineCount) {
    EndConversation(0);
    return;
  }
  m_nLineIndex = int32_t(next);
  m_unCurrentLineCrc = LineCrc(m_unBaseCrc, m_nLineIndex);
  PlayLine();
}

bool CConversationManager::lineOver() const {
  if (!m_boSpeechLine) return m_fLineTime >= kSecondsPerTextLine;
  const CSpeechManager* speech = residentSpeech();
  // A speech manager that is gone or has moved to another line also counts as over, so the
  // conversation does not wait for an end it would never see.
  return !speech || speech->m_unCurrentLine != m_unCurrentLineCrc || (speech->m_unLineFlags & SPEECHLINE_ENDED);
}

void CConversationManager::Update() {
  ++m_nUpdates;
  if (m_boEndActionsRunning) {
    // The end actions run to their end before the tidy-up.
    fCurrentActionNode = m_pxActionNode;
    if (frExecActionList(&m_pxEndActions) || fActionListEnded) TidyUpAfterEnd();
    return;
  }
  if (!m_boPlaying) return;
  m_fLineTime += CFSystem::deltaTSeconds;
  if (m_pxLineActions) {
    // The current action node is a global shared by both action lists, so it is set before each
    // run.
    fCurrentActionNode = m_pxActionNode;
    if (frExecActionList(&m_pxLineActions) || fActionListEnded) m_pxLineActions = nullptr;
  }
  if (g_conversationHooks.update) g_conversationHooks.update(this);
  if (const CSpeechManager* speech = m_boSpeechLine ? residentSpeech() : nullptr)
    if (speech->m_unCurrentLine == m_unCurrentLineCrc && (speech->m_unLineFlags & SPEECHLINE_PLAYING))
      g_globalData.m_fSubtitleTime = speech->LineSeconds();
  if ((m_unFlags & CONVERSATION_CUTSCENE) || !(m_unFlags & CONVERSATION_FIRST_LINE) || !lineOver()) return;
  if (++m_nLineIndex >= m_nLineCount) {
    EndConversation(0);
    return;
  }
  m_unCurrentLineCrc = LineCrc(m_unBaseCrc, m_nLineIndex);
  PlayLine();
}

void CConversationManager::EndConversation(int interrupted) {
  // In this phase m_boPlaying is already 0, but the running flag still makes
  // StartSimpleConversation refuse.
  if (m_boEndActionsRunning) {
    // Asked again while the end actions run: they stop, and the tidy-up follows at once.
    if (interrupted) TidyUpAfterEnd();
    return;
  }
  ++m_nEnded;
  bkPrintf("CConversationManager: 0x%08X ends%s\n", m_unBaseCrc, interrupted ? ", interrupted" : "");
  if (g_conversationHooks.endSpeakers) g_conversationHooks.endSpeakers(this);
  // A line still sounding stops with it; one that ended is left to whoever reads how it ended.
  if (CSpeechManager* speech = residentSpeech(); speech && m_boSpeechLine && speech->m_unCurrentLine == m_unCurrentLineCrc &&
                                                  !(speech->m_unLineFlags & SPEECHLINE_ENDED))
    speech->StopCurrentLine();
  duckMusic(m_boMusicDucked, false);
  m_boPlaying = 0;
  m_boSpeechLine = 0;
  m_pxLineActions = nullptr;
  g_globalData.m_unSubtitleInfo = 0;
  g_globalData.m_fSubtitleTime = 0.0f;
  // An interrupted conversation skips its end actions. Otherwise the tidy-up waits for them, and
  // the handle stays valid until then.
  if (!interrupted && m_pxEndActions) {
    frResetActionList(m_pxEndActions);
    m_boEndActionsRunning = 1;
    return;
  }
  TidyUpAfterEnd();
}

void CConversationManager::TidyUpAfterEnd() {
  // Called first, while the conversation's fields still hold their values.
  if (g_conversationHooks.tidyUp) g_conversationHooks.tidyUp(this);
  // Swaps the active bit for the played one and keeps the rest; a simple conversation has no node
  // flags to mark.
  if (m_punNodeFlags) *m_punNodeFlags = (*m_punNodeFlags & ~CONVERSATIONNODE_ACTIVE) | CONVERSATIONNODE_PLAYED;
  m_punNodeFlags = nullptr;
  m_pxConversation = nullptr;
  m_pxActionNode = nullptr;
  m_pxEndActions = nullptr;
  m_boEndActionsRunning = 0;
  m_nPriority = 0;
  m_unFlags = 0;
  m_unPlayingCrc = 0;
  m_unCurrentLineCrc = m_unBaseCrc = 0;
  m_nLineIndex = m_nLineCount = 0;
  m_fLineTime = 0.0f;
  m_pxSpeaker = nullptr;
  m_nSpeaker = m_nPreviousSpeaker = -1;
  m_pxStartCamera = nullptr;
  // m_unLastHandle is not reset, so the next conversation gets a new handle.
  m_unHandle = 0;
}
