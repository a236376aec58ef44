// The rival car of the driving levels: it rides a spline manager that lays
// out its race line, steering its body at the manager's point, and sets the
// manager's speed from its gap to the player along the track (so that it
// keeps close to the player), at a fixed speed, or easing to a speed the
// script asks for. It waits, its manager at speed 0, until the race starts.
#pragma once
#include <cstdint>

#include "game/core/SaveRecordItems.h"
#include "game/props/CPropCharacter.h"

class CSplineManager;
struct TECDrivingOpponentParameters;

enum EDrivingOpponentSpeedMode : int32_t {
  OPPONENTSPEED_AUTOMATIC = 0,  // by the gap to the player along the track
  OPPONENTSPEED_FIXED = 1,
  OPPONENTSPEED_EASED = 2,  // towards the target speed by the acceleration a second
};

/// The record after the prop's graphic status: speed, target speed, acceleration, speed mode, race state, far
/// distance, finished flag.
constexpr size_t DRIVINGOPPONENT_RECORD_ITEMS = 7;
extern const TSaveItem gDrivingOpponentRecord[DRIVINGOPPONENT_RECORD_ITEMS];

/// The body's flag held until the world's packages have loaded.
constexpr uint32_t OPPONENT_BODY_WAITING = 0x100u;
/// A spline point further than this (the cosine) from the spline's forward direction is steered at directly.
constexpr float OPPONENT_BEHIND_COSINE = -0.6f;

class CPropDrivingOpponent : public CPropCharacter {
 public:
  CPropDrivingOpponent();
  ~CPropDrivingOpponent() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  /// The character's (with its wind source), then the body's input velocity from the transform's.
  void PostUpdate() override;
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  int GetType() override { return QMVPROPTYPE_DRIVINGOPPONENT; }

  /// The race's start: the player's countdown below 0 in a driving level, no pause page open in any other.
  static int RaceStarted();
  /// The goal speed of the automatic mode at gap G along the track.
  float AutomaticGoal(float gap) const;
  /// The script's speed choice: automatic, else fixed at `speed` (rate 0) or eased to it by `rate` a second.
  void SetSpeedMode(int automatic, float speed, float rate);
  /// The manager follows `spline` from its start (the old one no longer in use, the new one in use), and the
  /// opponent is put at its point, in its room with what hangs on it, its bodies stopped.
  void MoveToSpline(CSplineManager* spline);
  /// At the manager's current point, facing along it, stopped.
  void PlaceAtManager();
  TECDrivingOpponentParameters* OpponentSettings() const;
  float* Velocity() const;

  int32_t raceState = 0;  // 0 waiting for the start, 1 racing
  float speed = 0.0f;     // per 60th
  float targetSpeed = 0.0f;
  float acceleration = 0.0f;  // per 60th, a second
  float trackGap = 0.0f;
  float raceLogTime = 0.0f;  // seconds since its speed was last logged
  float farDistance = 13000.0f;
  float minimumSpeed = 5.0f;
  float maximumSpeed = 140.0f;
  int32_t waitForPackages = 1;
  int32_t speedMode = OPPONENTSPEED_FIXED;
  CSplineManager* splineManager = nullptr;

 private:
  void steer(const float* point, const float* orientation);
  /// The transform's velocity zeroed, unless the node is fixed (static).
  void clearVelocityUnlessFixed();
  void updateSpeed();
  void driveManager();
};

CFWorldNode* NodeFactory_CPropDrivingOpponent();
/// The node as a driving opponent when its factory made it, else null.
CPropDrivingOpponent* gDrivingOpponentOf(CFWorldNode* node);
