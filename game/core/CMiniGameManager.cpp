/*
 * Steps one requested minigame from intro to outro, reaching the node only through a table of
 * hooks, so this code needs no minigame class. Start leaves a node in the manager; each Update
 * then makes at most one change of state, waiting on the cutscene manager or on the node's own
 * report that it has finished. Where a cutscene is missing its state is skipped, and Forget cuts
 * the cycle short when the node goes away.
 */
#include "game/core/CMiniGameManager.h"

#include "framework/CFStreamHandler.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "kernel/debug.h"
#include "world/CFWorldNode.h"

TMiniGameNodeHooks g_miniGameNodeHooks;

namespace {
CCutsceneManager* cutscenes() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxCutsceneManager : nullptr;
}

bool cutscenePlays() {
  const CCutsceneManager* c = cutscenes();
  return c && c->Busy();
}

/// The minigame's cutscene of that kind started; false when it has none or there is no cutscene manager.
bool startCutscene(CFWorldNode* node, EMiniGameCutscene which) {
  // Without the hook there is no camera, which counts as having no cutscene.
  CFWorldNode* camera = g_miniGameNodeHooks.cutscene ? g_miniGameNodeHooks.cutscene(node, which) : nullptr;
  CCutsceneManager* c = cutscenes();
  if (!camera || !c) return false;
  c->StartFullCutscene(camera, 0, 0, 1);
  return true;
}

// The handler's flag and the stream group are switched together; without a stream handler only the
// flag changes.
void pauseMusic(int pause) {
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler) music->m_boPaused = pause;
  if (!feStreamHandler) return;
  if (pause)
    feStreamHandler->PauseStreamGroup(CMusicHandler::kMusicGroup);
  else
    feStreamHandler->UnpauseStreamGroup(CMusicHandler::kMusicGroup);
}

// A hook left null skips its step. Args is deduced from the hook and from the arguments, so their
// types must match exactly.
template <class... Args>
void call(void (*hook)(CFWorldNode*, Args...), CFWorldNode* node, Args... args) {
  if (hook) hook(node, args...);
}
}  // namespace

void CMiniGameManager::Update() {
  const TMiniGameNodeHooks& h = g_miniGameNodeHooks;
  CFWorldNode* node = m_pxMiniGameNode;
  switch (m_eState) {
    case MINIGAMEMANAGER_IDLE:
      if (!node) return;
      if (!h.isMiniGame || !h.isMiniGame(node)) {
        // A class whose game is not built would hold the manager, and every later request, for good.
        bkPrintf("CMiniGameManager: node 0x%08X is no minigame that runs here, dropped\n", node->nameCrc);
        m_pxMiniGameNode = nullptr;
        return;
      }
      call(h.preActivate, node);
      if (startCutscene(node, MINIGAMECUTSCENE_INTRO)) {
        pauseMusic(1);
        m_eState = MINIGAMEMANAGER_INTRO;
        return;
      }
      startPlay();
      return;
    case MINIGAMEMANAGER_INTRO:
      if (cutscenePlays()) return;
      pauseMusic(0);
      startPlay();
      return;
    case MINIGAMEMANAGER_PLAYING: {
      if (!h.finished || !h.finished(node)) return;
      call(h.deactivate, node);
      // Asked after deactivation; a missing hook counts as a loss.
      const bool won = h.won && h.won(node);
      if (startCutscene(node, won ? MINIGAMECUTSCENE_WON : MINIGAMECUTSCENE_LOST)) {
        m_eState = MINIGAMEMANAGER_OUTRO;
        return;
      }
      end();
      return;
    }
    case MINIGAMEMANAGER_OUTRO:
      if (!cutscenePlays()) end();
      return;
  }
}

void CMiniGameManager::startPlay() {
  call(g_miniGameNodeHooks.activate, m_pxMiniGameNode, this, int(m_nMiniGameType));
  m_eState = MINIGAMEMANAGER_PLAYING;
}

void CMiniGameManager::end() {
  // The hook needs the node, so it runs before the node is cleared.
  call(g_miniGameNodeHooks.postDeactivate, m_pxMiniGameNode);
  m_pxMiniGameNode = nullptr;
  m_eState = MINIGAMEMANAGER_IDLE;
}

void CMiniGameManager::Forget(CFWorldNode* node) {
  if (node && node == m_pxRefusedNode) m_pxRefusedNode = nullptr;
  if (!node || node != m_pxMiniGameNode) return;
  // The intro state would have resumed the music itself, but it is not reached again for this
  // node. None of the node's hooks are called here.
  if (m_eState == MINIGAMEMANAGER_INTRO) pauseMusic(0);
  m_pxMiniGameNode = nullptr;
  m_eState = MINIGAMEMANAGER_IDLE;
}
