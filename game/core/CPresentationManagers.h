// The resident mode's long-lived services: cutscenes, speech, conversations,
// the screen wobble, the bloom; and the menus' load-and-save manager. Least
// forms until the presentation, the effects and the menus are built: the
// state the game core reads and a count of the calls it makes.
#pragma once
#include <cstdint>

class CCutsceneManager {
 public:
  /// Runs the cutscene playing, if any.
  void Update() { ++m_nUpdates; }

  int32_t m_nState = 0;  // 0 idle
  int32_t m_nUpdates = 0;
};

class CSpeechManager {
 public:
  /// Plays the queued lines.
  void Update() { ++m_nUpdates; }

  int32_t m_nUpdates = 0;
};

class CConversationManager {
 public:
  /// Ready to run conversations.
  void Init() { m_boInitialised = 1; }
  /// Moves the conversation playing on.
  void Update() { ++m_nUpdates; }

  int32_t m_boInitialised = 0;
  int32_t m_nUpdates = 0;
};

class CWibbleEffect {
 public:
  /// Moves the wobble on.
  void Update() { ++m_nUpdates; }
  /// Draws the wobbled screen.
  void Render() { ++m_nRenders; }

  int32_t m_nUpdates = 0;
  int32_t m_nRenders = 0;
};

class CBloomEffect {
 public:
  /// Moves the bloom's requests on.
  void Update() { ++m_nUpdates; }
  /// Blooms the frame drawn so far; inside bBeginDisplayEffects and bEndDisplayEffects.
  void ApplyRenderTargetBloom() { ++m_nApplied; }

  int32_t m_nUpdates = 0;
  int32_t m_nApplied = 0;
};

class CLoadSaveManager {
 public:
  /// Runs the load or save under way, if any.
  void Update() { ++m_nUpdates; }

  int32_t m_nUpdates = 0;
};
