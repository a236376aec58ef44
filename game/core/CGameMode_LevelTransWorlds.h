// The four transitions that tell a piece of story while the next level loads.
// They hold the screen black (with the loading text) after the set-up until
// the next level's script is parsed, two more seconds have passed and their
// one-line conversation is ready; then they fade in as the line starts and
// run their own display. They end once the line is over, the next level is
// ready and the player has pressed on (by themselves without a character or a
// prompt node). The music is held from the set-up to the hand-over.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_TransitionWorld.h"

class CFController;
class CFWorldNode;
class CFWorldNodeOverlay;
class CFWorldNodeTextureOverlay;
struct TECTransitionSectorParameters;

/// The sequence the four share; each adds its display.
class CGameMode_StoryTransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;

  /// The transition's update; then, set up: the wait for the next level's script and the delay (loading text),
  /// the speech group, the line's conversation, its start with the fade-in, the display, the prompt and the
  /// loading icon's fade.
  void Update() override;
  /// Whether the transition may end this frame: the line over, the next level ready, and a press of the
  /// character node's first channel when both it and the prompt node exist.
  void Input(int input) override;
  /// The transition's; on gaining drawing, the character's controller is debounced and input polling starts.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// The transition's; on the first pass the class's nodes, the prompt hidden, the display set up, the icon.
  void PostLoadFixup(int pass, int sector) override;
  /// The transition's; the music held; the line to start again; the 2.0 s delay.
  void SetupTransition() override;
  /// The music let go, then the transition's hand-over.
  void DeactivateAndRunNextWorld() override;
  /// Faded in, and the fade-in held: Update starts it with the line.
  void InitBeforeTransition() override;
  /// The next level ready and continue set.
  int TransitionFinished() override;
  /// The activation's fade shows the wait text.
  int ShowScreenFadeWaitText() override { return 1; }

  /// A line that stops without playing is tried again this many times, the whole wait for it lasting at most
  /// kLineWaitSeconds; then it is given up and the transition goes on without it.
  static constexpr int kLineTries = 3;
  static constexpr float kLineWaitSeconds = 10.0f;
  static constexpr float kDelaySeconds = 2.0f;  // after the next level's script is parsed

  CFEntityClass* m_pxSectorClass = nullptr;
  CFWorldNode* m_pxCharacterNode = nullptr;  // its controller gives the press
  CFWorldNode* m_pxPromptNode = nullptr;
  CFWorldNodeOverlay* m_pxLoadingIcon = nullptr;
  uint32_t m_unLine = 0;          // the class's speech CRC
  uint32_t m_unConversation = 0;  // its handle; 0 none
  int32_t m_boFinished = 0;       // the line is over (or none plays)
  int32_t m_boContinue = 0;       // recomputed by Input every frame
  int32_t m_boStarted = 0;
  int32_t m_boFadeInOnStart = 0;
  int32_t m_boDisplayActive = 0;
  int32_t m_boSpeechLoaded = 0;
  int32_t m_boIconActive = 0;
  float m_fDelay = 0.0f;          // seconds
  int32_t m_nLineStops = 0;       // times the line stopped without playing
  float m_fLineWait = 0.0f;       // seconds waited for the line to be ready

 protected:
  /// The class's own nodes and values, the display hidden; the shared settings come back (null: not this
  /// world's class), with the line, the character node and the prompt node.
  virtual const TECTransitionSectorParameters* FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                          CFWorldNode** prompt) = 0;
  /// The line has started: the display begins (m_boDisplayActive set when it runs).
  virtual void StartDisplay() { m_boDisplayActive = 1; }
  /// One frame of the display while it runs.
  virtual void UpdateDisplay() {}
  /// Whether the prompt waits for the display to end.
  virtual bool PromptAfterDisplay() const { return false; }
  /// Input's continue without a character or a prompt node: the line over and the next level ready.
  virtual int AutomaticContinue();
  /// The class's name, for the log.
  virtual const char* ClassName() const = 0;

  const TECTransitionSectorParameters* Shared() const;
  CFController* CharacterController() const;

 private:
  void giveUpLine();
  bool lineReady();
};

/// Type 3: two alpha-threshold counter overlays revealed over the class's duration.
class CGameMode_L3TransWorld : public CGameMode_StoryTransWorld {
 public:
  using CGameMode_StoryTransWorld::CGameMode_StoryTransWorld;

  CFWorldNode* m_apxCounters[2] = {};  // alpha-threshold overlays; null when unnamed or of another class
  uint8_t m_aucCounterStart[2] = {};
  float m_fDuration = 0.0f;
  float m_fCountdown = 0.0f;  // seconds, from the duration down to 0

 protected:
  const char* ClassName() const override { return "CGameMode_L3TransWorld"; }
  const TECTransitionSectorParameters* FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                  CFWorldNode** prompt) override;
  void UpdateDisplay() override;
  bool PromptAfterDisplay() const override { return true; }
};

/// Type 2: a progress bar that fills over the class's duration and two overlays that pop in as it passes their
/// percentages.
class CGameMode_L4TransWorld : public CGameMode_StoryTransWorld {
 public:
  using CGameMode_StoryTransWorld::CGameMode_StoryTransWorld;

  static constexpr float kAutomaticDelaySeconds = 2.0f;

  CFWorldNodeTextureOverlay* m_pxBar = nullptr;
  CFWorldNodeOverlay* m_apxPopIns[2] = {};
  float m_afThresholds[2] = {};  // percent of the bar
  int32_t m_nNextPopIn = 0;
  int32_t m_boReversed = 0;      // the bar shows the lower part of its texture
  float m_fDuration = 0.0f;
  float m_fProgressTime = 0.0f;
  float m_fAutomaticDelay = kAutomaticDelaySeconds;

 protected:
  const char* ClassName() const override { return "CGameMode_L4TransWorld"; }
  const TECTransitionSectorParameters* FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                  CFWorldNode** prompt) override;
  void StartDisplay() override;
  void UpdateDisplay() override;
  bool PromptAfterDisplay() const override { return true; }
  /// Only after a further 2.0 s counted while the line is over and the next level ready.
  int AutomaticContinue() override;
};

/// Type 1: up to three overlays revealed at their times after the line starts.
class CGameMode_L7TransWorld : public CGameMode_StoryTransWorld {
 public:
  using CGameMode_StoryTransWorld::CGameMode_StoryTransWorld;

  CFWorldNodeOverlay* m_apxReveals[3] = {};
  CFWorldNode* m_apxRevealExtras[3] = {};  // shown with their reveal
  float m_afRevealTimes[3] = {};          // seconds after the line starts
  int32_t m_nRevealIndex = 0;
  float m_fElapsed = 0.0f;

 protected:
  const char* ClassName() const override { return "CGameMode_L7TransWorld"; }
  const TECTransitionSectorParameters* FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                  CFWorldNode** prompt) override;
  void UpdateDisplay() override;
};

/// Type 4: no display; the scene is seen through the class's camera.
class CGameMode_L8TransWorld : public CGameMode_StoryTransWorld {
 public:
  using CGameMode_StoryTransWorld::CGameMode_StoryTransWorld;

  /// The story set-up; then the camera node's camera becomes the world's.
  void SetupTransition() override;

  CFWorldNode* m_pxCameraNode = nullptr;

 protected:
  const char* ClassName() const override { return "CGameMode_L8TransWorld"; }
  const TECTransitionSectorParameters* FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                  CFWorldNode** prompt) override;
  void StartDisplay() override {}
};
