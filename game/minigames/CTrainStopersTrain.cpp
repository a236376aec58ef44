/*
 * Moves a train along its spline as a fraction from 0 to 1. Update adds the forward run and Push
 * takes a step back off, both dividing by TrackLength so that speeds count in track units, and
 * Update then turns the fraction into a position. ActivateTrain must come first, as both leave the
 * fraction alone while the train is inactive.
 */
#include "game/minigames/CTrainStopersTrain.h"

#include "game/cameras/CSplineManager.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/managers/MinigameTables.h"
#include "game/entityclasses/props/CECMinigamePropClasses.h"
#include "framework/CFSystem.h"

namespace {
constexpr int kHardDifficulty = 3;

CSplineManager* trackOf(const TECTrainStopersTrainParameters* s) {
  return s ? dynamic_cast<CSplineManager*>(s->m_pTrackSpline.node) : nullptr;
}

// The train and its driver play one of their animations; a CRC of 0 is none.
void playBoth(CTrainStopersTrain* train, uint32_t trainAnim, uint32_t driverAnim, EFAnimLoopStyle loop) {
  if (trainAnim) train->PlayAnimOfType(trainAnim, loop, FANIMIGNORE_NONE, 0, -1, 0.2f, 1.0f, 0.0f);
  const TECTrainStopersTrainParameters* s = train->Settings();
  auto* driver = s ? dynamic_cast<CPropBase*>(s->m_pDriver.node) : nullptr;
  if (driver && driverAnim) driver->PlayAnimOfType(driverAnim, loop, FANIMIGNORE_NONE, 0, -1, 0.2f, 1.0f, 0.0f);
}
}  // namespace

const TECTrainStopersTrainParameters* CTrainStopersTrain::Settings() const {
  return reinterpret_cast<const TECTrainStopersTrainParameters*>(
      fMinigameClassParameters(CFWorldNode::entityClass, FENTCLASS_TRAINSTOPERSTRAIN));
}

// Update and Push divide by this, so a missing spline or one of length 0 gives the default 1000
// instead of zero.
float CTrainStopersTrain::TrackLength() const {
  const CSplineManager* track = trackOf(Settings());
  return track && track->Length() > 0.0f ? track->Length() : TRAINSTOPERS_DEFAULT_TRACK;
}

void CTrainStopersTrain::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGameObject::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) m_fFraction = 0.5f, m_boActive = 0;
}

void CTrainStopersTrain::ActivateTrain(int active, int difficulty) {
  const TECTrainStopersTrainParameters* s = Settings();
  m_boActive = active != 0;
  m_fReverseFactor = s ? s->m_fReverseSpeedFactor : 10.0f;
  // The factor is read afresh from the class on each call, so the hard scale does not compound
  // when the train is started again.
  if (s && difficulty == kHardDifficulty) m_fReverseFactor *= s->m_fHardReverseScale;
  // Flag and factor are already set here: without class parameters the train still runs, only
  // without effects and animations.
  if (!s) return;
  if (m_boActive) {
    UtilSwitchOnEffectRecursive(s->m_pRunningEffect.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
    playBoth(this, s->m_uMoveAnimCRC, s->m_uDriverMoveAnimCRC, FANIMLOOP_LOOP);
  } else {
    UtilSwitchOffEffectRecursive(s->m_pRunningEffect.node, 0, 0, 0);
    UtilSwitchOffEffectRecursive(s->m_pReverseEffects.node, 0, 0, 0);
    playBoth(this, s->m_uStopAnimCRC, s->m_uDriverStopAnimCRC, FANIMLOOP_ONCE);
    playBoth(this, s->m_uStoppedAnimCRC, s->m_uDriverStoppedAnimCRC, FANIMLOOP_LOOP);
  }
}

void CTrainStopersTrain::Push() {
  if (!m_boActive) return;
  const TECTrainStopersTrainParameters* s = Settings();
  const float speed = s ? s->m_fSpeed : 100.0f;
  // With the fallback speed 100, factor 10 and length 1000, one push takes off 10 * 100 / 60 /
  // 1000 = 0.0167, ten times what Update adds in a 60th of a second.
  m_fFraction -= m_fReverseFactor * speed * TRAINSTOPERS_PUSH_SECONDS / TrackLength();
  if (m_fFraction < 0.0f) m_fFraction = 0.0f;
  ++m_nPushes;
  if (s) UtilSwitchOnEffectRecursive(s->m_pReverseEffects.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
}

void CTrainStopersTrain::Update() {
  CPropGameObject::Update();
  const TECTrainStopersTrainParameters* s = Settings();
  if (m_boActive) {
    m_fFraction += (s ? s->m_fSpeed : 100.0f) * CFSystem::deltaTSeconds / TrackLength();
    if (m_fFraction > 1.0f) m_fFraction = 1.0f;
  }
  // Done while stopped too, which holds the train at its track's middle before the start.
  if (CSplineManager* track = trackOf(s)) {
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    track->GetSplinePosition(m_fFraction * track->Length(), position, nullptr, nullptr);
    TeleportToPoint(position, nullptr, nullptr);
  }
}

CTrainStopersTrain* gTrainStopersTrainOf(CFWorldNode* node) { return dynamic_cast<CTrainStopersTrain*>(node); }

CFWorldNode* NodeFactory_CTrainStopersTrain() { return gNodeFactory<CTrainStopersTrain>(); }
