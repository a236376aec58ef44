// The motion-vector platform: moves in runs, each displacing it by its
// class's vector (in its own start frame) and turning it by its Euler
// angles over a set time, straight or eased in and out. After a run it goes
// on, pauses, turns back, or stops and waits to be sent on by a script.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

struct TECMotionVectorPlatformParameters;

// m_nRunPhase
constexpr int32_t MVPLATFORM_RUNNING = 0;
constexpr int32_t MVPLATFORM_PAUSING = 1;
constexpr int32_t MVPLATFORM_STOPPING = 2;
constexpr int32_t MVPLATFORM_NOT_STARTED = 3;

// m_nDirection
constexpr int32_t MVPLATFORM_FORWARD = 0;
constexpr int32_t MVPLATFORM_BACKWARD = 1;
constexpr int32_t MVPLATFORM_NO_DIRECTION = 2;

class CPropMotionVectorPlatform : public CPropPlatform {
 public:
  ~CPropMotionVectorPlatform() override = default;

  /// The platform's; the class and the start transform at the first pass, a reset at the last.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform's, then the run, the pause or the stop while on and not waiting at the end of a run.
  void Update() override;
  /// The platform's reset, then back to the start transform with a fresh run asked for.
  void Reset() override;
  /// The platform's record, then the run's words and its packed start position and orientation.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote.
  int UserFunction2(void* cursor) override;

  /// Placed at fraction t (0 to 1) of the current run.
  void ApplyPlatformMotion(float t);
  /// What follows a finished run: the next run, a pause or a stop.
  void UpdateEndAction();
  /// Sent on after a stop at the end of a run, with its sounds.
  void ContinueMovement();

  float m_qStartOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qRunStartOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vStartPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vRunStartPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TECMotionVectorPlatformParameters* m_pMotionClass = nullptr;
  float m_fRunElapsed = 0.0f;
  float m_fPauseTimer = 0.0f;
  float m_fCarryTime = 0.0f;
  int32_t m_nRunCount = 0;
  int32_t m_bAtEndOfRun = 0;
  int32_t m_bStartRun = 0;
  int32_t m_nRunPhase = MVPLATFORM_NOT_STARTED;
  int32_t m_nDirection = MVPLATFORM_NO_DIRECTION;

 private:
  /// No motion, no spin, the move sound stopped and the stop sound played when armed.
  void runHalt();
  /// The first motion vector, or null for a node that does not move.
  float* motion() const;
};

CFWorldNode* NodeFactory_CPropMotionVectorPlatform();
