// The characters watching the train-stoppers game ("Train Stopers
// Character", and the costumed "Dreaded Burlow Character" and "Velder Burlow
// Character"). The controller starts and ends them, which plays their resting
// animation, and sets their emotion level (0 to 1) from the train each
// frame. The costumed two go into their high emotion above 0.75 until it
// falls below 0.7, and into their low one below 0.25 until it rises above
// 0.3, playing that emotion's animation; otherwise the resting one.
#pragma once
#include <cstdint>

#include "game/props/CPropCharacter.h"

/// The emotion a costumed watcher shows.
enum ETrainStopersEmotion : int32_t { TRAINSTOPERS_CALM = 0, TRAINSTOPERS_HIGH = 1, TRAINSTOPERS_LOW = 2 };

constexpr float TRAINSTOPERS_HIGH_ENTER = 0.75f;
constexpr float TRAINSTOPERS_HIGH_LEAVE = 0.7f;
constexpr float TRAINSTOPERS_LOW_ENTER = 0.25f;
constexpr float TRAINSTOPERS_LOW_LEAVE = 0.3f;
/// Seconds of the blend into the resting animation.
constexpr float TRAINSTOPERS_IDLE_BLEND = 0.05f;

class CTrainStopersCharacter : public CPropCharacter {
 public:
  /// The game starts (or ends) the character: calm, its resting animation.
  void InitMiniGame(CFWorldNode* target);
  void ShutdownMiniGame();
  /// The level for this frame.
  void SetEmotion(float level);
  /// The emotion the level gives after `current` (the costumed two; the plain character stays calm).
  virtual ETrainStopersEmotion EmotionFor(float level, ETrainStopersEmotion current) const;
  /// The animation of an emotion; 0 for none.
  virtual uint32_t EmotionAnim(ETrainStopersEmotion) const { return 0; }

  float m_fEmotion = 0.5f;
  ETrainStopersEmotion m_eEmotion = TRAINSTOPERS_CALM;
  CFWorldNode* m_pxTarget = nullptr;  // the pushing character, whom the watcher faces

 protected:
  void playIdle();
};

class CTrainStopersCharacter_DreadedBurlow : public CTrainStopersCharacter {
 public:
  ETrainStopersEmotion EmotionFor(float level, ETrainStopersEmotion current) const override;
  uint32_t EmotionAnim(ETrainStopersEmotion emotion) const override;
};

class CTrainStopersCharacter_VelderBurlow : public CTrainStopersCharacter {
 public:
  ETrainStopersEmotion EmotionFor(float level, ETrainStopersEmotion current) const override;
  uint32_t EmotionAnim(ETrainStopersEmotion emotion) const override;
};

/// The watcher `node` is, or null.
CTrainStopersCharacter* gTrainStopersCharacterOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CTrainStopersCharacter();
CFWorldNode* NodeFactory_CTrainStopersCharacter_DreadedBurlow();
CFWorldNode* NodeFactory_CTrainStopersCharacter_VelderBurlow();
