// The train of the train-stoppers game ("Train Stopers Train"). It stands at
// the middle of its track spline until the controller starts it; then it
// runs toward the track's end at its class's speed, and each push of the
// character drives it back at the reverse factor times that speed for a
// 60th of a second. Its place along the track, 0 to 1, is the state of the
// game: 0 pushed back to the start, 1 run through to the end.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

struct TECTrainStopersTrainParameters;

/// Seconds one push drives the train back.
constexpr float TRAINSTOPERS_PUSH_SECONDS = 1.0f / 60.0f;
/// A track with no spline is this long.
constexpr float TRAINSTOPERS_DEFAULT_TRACK = 1000.0f;

class CTrainStopersTrain : public CPropGameObject {
 public:
  /// At the first pass it stands at the track's middle.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// While running: along the track; its place on the spline.
  void Update() override;

  /// Started (`active` 1) at the game's difficulty, or stopped (0): its running effect follows.
  void ActivateTrain(int active, int difficulty);
  /// One push of the character: driven back toward the start.
  void Push();
  /// The track's length in units.
  float TrackLength() const;
  const TECTrainStopersTrainParameters* Settings() const;

  float m_fFraction = 0.5f;  // along the track, 0 to 1
  float m_fReverseFactor = 10.0f;
  int32_t m_boActive = 0;
  int32_t m_nPushes = 0;
};

/// The train `node` is, or null.
CTrainStopersTrain* gTrainStopersTrainOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CTrainStopersTrain();
