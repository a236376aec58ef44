/*
 * Turns a level into one of three emotions for a watching character and plays the matching looped
 * animation. SetEmotion drives it: it asks the virtual EmotionFor for the next emotion, and only
 * on a change asks EmotionAnim for the clip, with the resting one as fallback. The base class
 * stays calm, while the two costumed classes share one hysteresis and differ only in the settings
 * their clips come from.
 */
#include "game/minigames/CTrainStopersCharacter.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECNPCClasses.h"

namespace {
// The hysteresis both costumed watchers share.
ETrainStopersEmotion costumedEmotion(float level, ETrainStopersEmotion current) {
  // The current emotion is tested first against its looser leaving limit, which stops a level
  // hovering near a limit from switching back and forth. From calm, 0.72 stays calm; after 0.76
  // has made it high, 0.72 stays high and 0.69 returns it to calm. A drop from high straight to
  // 0.1 fails the first test and goes to low without a calm step.
  if (current == TRAINSTOPERS_HIGH && level >= TRAINSTOPERS_HIGH_LEAVE) return TRAINSTOPERS_HIGH;
  if (current == TRAINSTOPERS_LOW && level <= TRAINSTOPERS_LOW_LEAVE) return TRAINSTOPERS_LOW;
  if (level > TRAINSTOPERS_HIGH_ENTER) return TRAINSTOPERS_HIGH;
  if (level < TRAINSTOPERS_LOW_ENTER) return TRAINSTOPERS_LOW;
  return TRAINSTOPERS_CALM;
}

// Calm gives 0, which SetEmotion takes as the sign to play the resting animation.
uint32_t pick(ETrainStopersEmotion emotion, uint32_t high, uint32_t low) {
  return emotion == TRAINSTOPERS_HIGH ? high : emotion == TRAINSTOPERS_LOW ? low : 0;
}
}  // namespace

// Without settings or a resting clip no animation is started.
void CTrainStopersCharacter::playIdle() {
  const TECTrainStopersCharacterParameters* s = fTrainStopersCharacterSettings(CFWorldNode::entityClass);
  if (s && s->idleAnim)
    PlayAnimOfType(s->idleAnim, FANIMLOOP_LOOP, FANIMIGNORE_SAME_MEMBER, 0, -1, TRAINSTOPERS_IDLE_BLEND, 1.0f, 0.0f);
}

// The emotion is reset along with the animation, so that the first SetEmotion compares against
// what is really playing.
void CTrainStopersCharacter::InitMiniGame(CFWorldNode* target) {
  m_pxTarget = target;
  m_fEmotion = 0.5f;
  m_eEmotion = TRAINSTOPERS_CALM;
  playIdle();
}

void CTrainStopersCharacter::ShutdownMiniGame() {
  m_eEmotion = TRAINSTOPERS_CALM;
  playIdle();
}

ETrainStopersEmotion CTrainStopersCharacter::EmotionFor(float, ETrainStopersEmotion) const {
  return TRAINSTOPERS_CALM;
}

void CTrainStopersCharacter::SetEmotion(float level) {
  m_fEmotion = level;
  const ETrainStopersEmotion next = EmotionFor(level, m_eEmotion);
  // Called with a new level each frame, so an unchanged emotion must stop here; otherwise the loop
  // would be requested again every frame.
  if (next == m_eEmotion) return;
  m_eEmotion = next;
  const uint32_t anim = EmotionAnim(next);
  // An emotion whose clip is not set also falls back to resting, yet m_eEmotion still holds it, so
  // the leaving limits go on working.
  if (anim)
    PlayAnimOfType(anim, FANIMLOOP_LOOP, FANIMIGNORE_SAME_MEMBER, 0, -1, TRAINSTOPERS_IDLE_BLEND, 1.0f, 0.0f);
  else
    playIdle();
}

ETrainStopersEmotion CTrainStopersCharacter_DreadedBurlow::EmotionFor(float level,
                                                                     ETrainStopersEmotion current) const {
  return costumedEmotion(level, current);
}

uint32_t CTrainStopersCharacter_DreadedBurlow::EmotionAnim(ETrainStopersEmotion emotion) const {
  const TECDreadedBurlowCharacterParameters* s = fDreadedBurlowCharacterSettings(CFWorldNode::entityClass);
  // Missing settings give 0, so the watcher rests instead of playing an emotion.
  return s ? pick(emotion, s->highEmotionAnim, s->lowEmotionAnim) : 0;
}

ETrainStopersEmotion CTrainStopersCharacter_VelderBurlow::EmotionFor(float level,
                                                                    ETrainStopersEmotion current) const {
  return costumedEmotion(level, current);
}

uint32_t CTrainStopersCharacter_VelderBurlow::EmotionAnim(ETrainStopersEmotion emotion) const {
  const TECVelderBurlowCharacterParameters* s = fVelderBurlowCharacterSettings(CFWorldNode::entityClass);
  return s ? pick(emotion, s->highEmotionAnim, s->lowEmotionAnim) : 0;
}

CTrainStopersCharacter* gTrainStopersCharacterOf(CFWorldNode* node) {
  // A checked cast: a null node or one of another type gives null, and the costumed classes pass
  // as well.
  return dynamic_cast<CTrainStopersCharacter*>(node);
}

CFWorldNode* NodeFactory_CTrainStopersCharacter() { return gNodeFactory<CTrainStopersCharacter>(); }
CFWorldNode* NodeFactory_CTrainStopersCharacter_DreadedBurlow() {
  return gNodeFactory<CTrainStopersCharacter_DreadedBurlow>();
}
CFWorldNode* NodeFactory_CTrainStopersCharacter_VelderBurlow() {
  return gNodeFactory<CTrainStopersCharacter_VelderBurlow>();
}
