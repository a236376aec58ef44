// The train-stoppers game ("Train Stopers Mini Game"): the main character
// pushes against a train with the confirm channel while two characters
// watch. On activation the HUD is suspended, the train gauge (variable 63)
// and the countdown text (64) shown and the character put in its
// train-stoppers state at its standing point; the countdown shows its four
// texts from a 3.0 s timer, the train starts on the update after the last
// and the countdown text goes 1.0 s later. The game is won when the pushes
// drive the train back to the start of its track, lost when it runs through
// to the end. While it pushes, the character's actor takes its clips from
// the class's pushing animations (its own set kept with a reference and
// given back at the end). A set-up without its controller, character,
// train, both watchers or loaded pushing animations is logged once and the
// game is skipped, lost.
#pragma once
#include <cstdint>

#include "game/minigames/CMiniGameBase.h"

class CFAnimationResource;
class CFController;
class CTrainStopersTrain;
class CTrainStopersCharacter;
struct TECTrainStopersMiniGameParameters;

constexpr float TRAINSTOPERS_COUNTDOWN_SECONDS = 3.0f;
/// Seconds the countdown text stays after the train starts.
constexpr float TRAINSTOPERS_COUNTDOWN_LINGER = 1.0f;
constexpr int TRAINSTOPERS_PUSH_CHANNEL = 4;
constexpr int TRAINSTOPERS_HUD_GAUGE = 63;
constexpr int TRAINSTOPERS_HUD_COUNTDOWN = 64;

/// Where the game is.
enum ETrainStopersPhase : int32_t {
  TRAINSTOPERS_IDLE = 0,
  TRAINSTOPERS_COUNTDOWN = 1,
  TRAINSTOPERS_STARTING = 2,  // the last text shown: the train starts on the next update
  TRAINSTOPERS_PUSHING = 3,
  TRAINSTOPERS_OVER = 4,
};

class CTrainStopersController : public CMiniGameBase {
 public:
  /// Updated every frame; the train stands still until the game starts it.
  CTrainStopersController();
  /// A game deleted while it runs lets go of the character's own animations it holds.
  ~CTrainStopersController() override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The camera; the set-up checked; the HUD and the character taken; the countdown begun.
  void Activate(CMiniGameManager* manager, int difficulty) override;
  /// The train stopped, the watchers and the character let go, the HUD given back; then the camera.
  void Deactivate() override;
  /// The countdown, the pushes and the end.
  void Update() override;

  /// What the set-up lacks, or null when it can be played.
  const char* MissingPart() const;
  const TECTrainStopersMiniGameParameters* GameSettings() const;

  static float ms_fTrainState;            // the train along its track, 0 to 1 (HUD variable 63)
  static uint32_t ms_un32CountdownCRC;    // the countdown text shown (HUD variable 64), 0 for none

  ETrainStopersPhase m_ePhase = TRAINSTOPERS_IDLE;
  float m_fCountdown = 0.0f;    // seconds left of the countdown
  float m_fLinger = -1.0f;      // seconds the countdown text still shows once the train runs
  int32_t m_nDifficulty = 0;
  int32_t m_boHudTaken = 0;
  CTrainStopersTrain* m_pxTrain = nullptr;
  CTrainStopersCharacter* m_apxWatchers[2] = {};
  CFController* m_pxController = nullptr;
  CFAnimationResource* m_pxSavedAnimations = nullptr;  // the character's own set, one reference, while it pushes
  int32_t m_boAnimationsLent = 0;

 private:
  void lendAnimations();
  void returnAnimations();
  void countDown();
  void push();
  void end(bool won);
};

CFWorldNode* NodeFactory_CTrainStopersController();
