// What a race needs beside the car: the clock with its checkpoints and laps,
// the engine loops cross-faded by the car's speed, and a three-knot window on
// the race spline that tells when the player drives the wrong way. The Drive
// state owns all three and runs them every frame; they report through the
// race flag word it owns.
#pragma once
#include <cstdint>

class CFWorldNodeSpline;
class CMainCharacterStateDrive;

/// Race flag word bits.
constexpr uint32_t RACEFLAG_WRONGWAY = 0x80000000u;
constexpr uint32_t RACEFLAG_CHECKPOINT = 0x40000000u;
constexpr uint32_t RACEFLAG_NEWLAP = 0x20000000u;
constexpr uint32_t RACEFLAG_OUTOFTIME = 0x04000000u;
constexpr uint32_t RACEFLAG_LOWTIME = 0x02000000u;

/// The pass-once checkpoint a restart arms in this world: none in the four race worlds, else 3.
int32_t gDrivingPassOnceCheckpoint(const char* worldName);

class CDrivingCheckpointTimer {
 public:
  /// A crossing of checkpoint `number` (the lap line when `lapLine`); 1 when it was taken into account. A
  /// bonus that is not finite is refused, logged.
  int ReachCheckpoint(int number, float bonus, int lapLine);
  /// One frame: the clock, the time-out and its restart, the elapsed time.
  void Update();
  /// The restart's values: pass-once checkpoint for the world, furthest 0, laps credited 1.
  void ArmRestart();

  int32_t passOnceCheckpoint = 3;
  int32_t furthestCheckpoint = 0;
  int32_t lapsCredited = 1;
  uint32_t* flags = nullptr;
  int32_t lap = 1;
  int32_t lastBonus = 0;
  int32_t lastSplit = 0;
  int32_t nextCheckpoint = 1;
  float clock = 60.0f;
  float clockAtLastCheckpoint = 60.0f;
  float elapsed = 0.0f;
  float restartCountdown = 0.0f;
  CMainCharacterStateDrive* owner = nullptr;  // the state told of laps, time-outs and restarts

 private:
  /// The bonus on the clock, the split and the checkpoint sound; logged as `what` `number`.
  void credit(float bonus, const char* what, int number);
  uint32_t& word() { return *flags; }
};

class CDrivingSoundManager {
 public:
  /// One frame with the car's speed: the smoothed speed, then the band's volumes and pitch.
  void Update(float speed);
  /// Stops the three loops and forgets them.
  void StopLoops();

  int32_t idleLoop = 0;  // sound handles; 0 none
  int32_t lowLoop = 0;
  int32_t highLoop = 0;
  int32_t band = 0;  // 0 idle to low, 1 low to high
  float smoothedSpeed = 0.0f;
  // What the last update asked of the loops (-1: left alone), for the HUD's debug page and tests.
  int32_t idleVolume = -1;
  int32_t lowVolume = -1;
  int32_t highVolume = -1;
  float frequencyShift = 0.0f;
};

class CDrivingWrongWaySplineTracker {
 public:
  /// Starts on knots 0, 1 and 2 (next 0 on a spline of two knots). A spline of fewer than two knots cannot be
  /// tracked: check `CanTrack` first.
  CDrivingWrongWaySplineTracker(CFWorldNodeSpline* spline, uint32_t* flags);
  static bool CanTrack(const CFWorldNodeSpline* spline);
  /// One frame with the car's heading (x and z used); the first argument is not used. 1 when the window
  /// advanced or the wrong-way flag was cleared.
  int Update(float unused, float* heading);

  float previousPosition[4] = {};
  int32_t previousKnot = 0;
  float currentPosition[4] = {};
  int32_t currentKnot = 1;
  float nextPosition[4] = {};
  int32_t nextKnot = 2;
  uint32_t* flags = nullptr;
  CFWorldNodeSpline* spline = nullptr;
  const float* position = nullptr;  // where the player is; null: the first player's transform

 private:
  void fetch();
  void advance();
  void stepBack();
};
