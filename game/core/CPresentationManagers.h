// The resident mode's long-lived services: cutscenes, speech, conversations
// and the screen wobble (their own files), the bloom; and the menus'
// load-and-save manager. Least forms until the presentation, the effects and
// the menus are built: the state the game core reads and a count of the calls
// it makes.
#pragma once
#include <cstdint>

#include "game/core/CConversationManager.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CWibbleEffect.h"

/// Speech groups 0 to 18; 19 stands for none.
constexpr int32_t SPEECHGROUP_NONE = 19;

class CFStringTableResource;

class CSpeechManager {
 public:
  /// Plays the queued lines.
  void Update() { ++m_nUpdates; }
  /// Loads the speech of a group with its string table; a group outside 0 to 18 is ignored.
  void LoadGroup(int32_t group, CFStringTableResource* table, int) {
    if (group < 0 || group >= SPEECHGROUP_NONE) return;
    m_apxGroupStringTables[group] = table;
    ++m_nGroupLoads;
  }
  /// Frees the speech of a group.
  void UnloadGroup(int32_t group) {
    if (group < 0 || group >= SPEECHGROUP_NONE) return;
    m_apxGroupStringTables[group] = nullptr;
    ++m_nGroupUnloads;
  }
  /// The string table of a speech group, or null (none, or no group).
  CFStringTableResource* GroupStringTable(int32_t group) const {
    return group >= 0 && group < SPEECHGROUP_NONE ? m_apxGroupStringTables[group] : nullptr;
  }

  int32_t m_nUpdates = 0;
  int32_t m_boPaused = 0;  // a minigame's screen holds the speech
  int32_t m_nGroupLoads = 0;
  int32_t m_nGroupUnloads = 0;
  int32_t m_nCurrentGroup = SPEECHGROUP_NONE;
  CFStringTableResource* m_apxGroupStringTables[SPEECHGROUP_NONE] = {};
};

/// One bloom request: its times, colour, sizes and strength.
struct CBloomRequest {
  float m_afTimes[4];         // fade-in, time held so far, hold (the largest float: for ever), fade-out
  uint32_t m_aunColour[3];    // red, green, blue, 0 to 255
  uint32_t m_aunSize[2];      // the two render values
  uint32_t m_aunSteps[2];     // 16 and 16
  uint32_t m_unMode;          // the bloom count
  float m_fIntensity;
};

class CBloomEffect {
 public:
  static constexpr int32_t kRequests = 5;  // the first is the bloom's own

  /// Moves the bloom's requests on.
  void Update() { ++m_nUpdates; }
  /// Blooms the frame drawn so far; inside bBeginDisplayEffects and bEndDisplayEffects.
  void ApplyRenderTargetBloom() { ++m_nApplied; }
  /// The next request, counted in; null when all are taken.
  CBloomRequest* TakeRequest() {
    if (m_nRequestCount >= kRequests - 1) return nullptr;
    return &m_axRequests[++m_nRequestCount];
  }

  int32_t m_nUpdates = 0;
  int32_t m_nApplied = 0;
  int32_t m_nRequestCount = 0;
  CBloomRequest m_axRequests[kRequests] = {};
};

