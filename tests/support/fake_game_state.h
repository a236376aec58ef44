// The game state the game's conditions read, set up for a test and taken
// down after it: a progress of a fresh level (12 pickup types, 17 objective
// groups, all empty), the screen fade at a level the test sets, and the
// resident mode with its cutscene and conversation managers. Each part is
// the game's own object, published in g_globalData; a test changes their
// fields to the state it wants.
#pragma once
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "kernel/heap.h"

struct FakeGameState {
  /// Needs the engine heap.
  FakeGameState() {
    progress.InitGameProgress();
    progress.InitLevelProgress();
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    resident = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_pxGameProgress = &progress;
    g_globalData.m_pxScreenFade = fade;
    g_globalData.m_pxResidentData = resident;
  }
  ~FakeGameState() {
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_pxScreenFade = nullptr;
    g_globalData.m_pxResidentData = nullptr;
    g_globalData.m_unGameFlags = 0;
    fade->Release();
    resident->Release();
  }
  FakeGameState(const FakeGameState&) = delete;
  FakeGameState& operator=(const FakeGameState&) = delete;

  /// The fade's level: 0 clear, 1 black.
  void FadeLevel(float level) { fade->m_fLevel = level; }
  /// A cutscene of that node running (null: none).
  void Cutscene(CFWorldNode* node) {
    resident->m_pxCutsceneManager->m_nState = node ? 1 : 0;
    resident->m_pxCutsceneManager->m_pxLastCutscene = node;
  }
  /// A conversation of that identifying CRC playing, or none.
  void Conversation(bool playing, uint32_t crc) {
    resident->m_pxConversationManager->m_boPlaying = playing;
    resident->m_pxConversationManager->m_unPlayingCrc = crc;
  }
  /// Group `group` holds `count` objectives, those of `achievedBits` achieved.
  void Objectives(int group, int count, uint32_t achievedBits) {
    progress.m_anObjectiveCount[group] = count;
    for (unsigned int bit = 0; bit < 32; ++bit)
      if (achievedBits >> bit & 1) progress.m_axObjectives[group].Set(bit);
  }

  CGameProgress progress;
  CGameMode_ScreenFade* fade = nullptr;
  CGameMode_ResidentData* resident = nullptr;
};
