// The player in the driving levels: an arcade car laid over the player's
// body. Each frame the commanded speed and the heading become the body's
// horizontal velocity, the remote's tilt steers, three downward probes keep
// and tilt the car on the ground, a countdown starts the race, boosts come
// from pads, scripts and a stock of nitros, and a long time in the air
// restarts the race. The effects (smoke, skid marks, sparks, their sounds)
// and the car body's callbacks are in CMainCharacterStateDriveEffects.cpp.
#pragma once
#include <cstdint>

#include "game/player/CDrivingSupport.h"
#include "game/player/CMainCharacterState.h"

class CFWorldNode;
class CFWorldNodeSpline;
struct _TBSimulationCollision;
struct _TBSimulationContact;
struct TECMainCharacterParameters;

/// Drive flag word bits.
constexpr uint32_t DRIVEFLAG_TURNLEFT = 0x80000000u;
constexpr uint32_t DRIVEFLAG_TURNRIGHT = 0x40000000u;
constexpr uint32_t DRIVEFLAG_BOOSTING = 0x20000000u;
constexpr uint32_t DRIVEFLAG_BRAKING = 0x10000000u;
constexpr uint32_t DRIVEFLAG_STARTPENDING = 0x08000000u;
constexpr uint32_t DRIVEFLAG_ATSTARTLINE = 0x04000000u;
constexpr uint32_t DRIVEFLAG_LONGAIR = 0x02000000u;

constexpr float CAR_IN_AIR_SKID_TIME = 0.25f;
constexpr float CAR_FORCE_SKID_TIME = 0.5f;

/// A vehicle's handling.
struct TDrivingTuning {
  float topSpeed;
  float acceleration;  // units per 60th, per second
  float turnSmoothing;
  float gripAtRest;
  float gripAtTopSpeed;
  float steeringLimit;    // degrees
  float steeringDeadZone;  // degrees
};
/// The handling of vehicle kind 0 (car) or 1 (hover); any other kind drives as the car.
const TDrivingTuning& gDrivingTuning(int32_t kind);

/// (1 - r)^t for t sixtieths, from the power tables where they hold it.
float gDrivingPow(float r, float t);
/// The target turn of a tilt angle (radians) with the dead zone and limit in degrees: 0 inside the dead zone,
/// else scaled to the limit and kept to [-1, 1].
float gDrivingTargetTurn(float angle, float deadZone, float limit);
/// The ground's normal from the rear left, rear right and front hit points; false (n untouched) when two of
/// them coincide or line up, so that there is no plane; of the two normals, the one on the upper side.
bool gDrivingGroundNormal(const float* rearLeft, const float* rearRight, const float* front, float* n);
/// The grip at a measured speed: at rest, at top speed, linear between.
float gDrivingGrip(const TDrivingTuning& tuning, float measuredSpeed);

/// A piecewise-linear curve of (x, y) pairs.
struct TDrivingCurve {
  /// The first y at or below the first x, the last at or beyond the last x, linear between; 0 when empty.
  float Lookup(float x) const;
  void Add(float x, float y);
  float points[4][2] = {};
  int32_t count = 0;
};

/// How far the car slides, from its lagging velocity and target velocity (both level): the angle between them
/// over a right angle, folded back above 1, times the weighting curve at the horizontal speed `s`.
float gDrivingDrift(const float* lagging, const float* target, float s, const TDrivingCurve& curve);
/// The two skid strengths (left, right) of a skid of `drift` with the sideways share.
void gDrivingSkidStrengths(float drift, float sideways, float* strengths);

struct TDrivingBoost {
  float length;  // seconds
  float timeLeft;
  float topSpeedFactor;
  float accelerationFactor;
};

struct TDrivingProbe {
  float start[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // in the car's frame
  float hitPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float hitNormal[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  int32_t hit = 0;
};

struct TDrivingSkidMark {
  int32_t marking = 0;
  float interval = 0.0f;  // 60ths
};

class CMainCharacterStateDrive : public CMainCharacterState {
 public:
  CMainCharacterStateDrive();
  ~CMainCharacterStateDrive() override;
  CMainCharacterStateDrive(const CMainCharacterStateDrive&) = delete;
  CMainCharacterStateDrive& operator=(const CMainCharacterStateDrive&) = delete;

  void GainFocus() override;
  void Input() override;
  void Update() override;

  /// The start values of a race (and of every respawn).
  void InitialiseForReset();
  /// The three ground probes, then the car's tilt and the player's rotation.
  void DetectWheelStatusAndOrientate();
  /// The driver animation the drive flags call for.
  void HandleAnimations();
  /// Replaces the running boost by one of `length` seconds scaling top speed and acceleration; a top-speed
  /// factor above 1 also lights the flames, sounds and drives the car by itself. Refused while out of time,
  /// and for factors that are not finite or not above 0 (logged).
  void ReceiveSpeedBoost(float length, float topSpeedFactor, float accelerationFactor);
  /// "ZeroCarVelocity": no speed, no planar or lagging velocity, the player's transform still.
  void ZeroVelocity();
  /// "DrivingEndRace": halted, the loops silenced, the smoke and marks hidden.
  void EndRace();
  /// "StartDrivingCountdown": the countdown runs; asked before the state is entered, from its entry on (the
  /// entry's reset would otherwise put the level's start-at-once flag back and lose the start).
  void StartCountdown();
  /// The race again from the line: flags cleared, countdown 3, Death, the timer's restart values.
  void RestartRace();
  /// A lap line crossed in order: the nitro stock back to the level's.
  void RefreshRaceOption();
  CPropMainCharacter* Owner() const { return system ? Player() : nullptr; }

  static int DrivingCollisionCallback(_TBSimulation*, _TBBody* own, _TBBody* other, _TBSimulationCollision* collision,
                                      int count);
  static int DrivingContactCallback(_TBSimulation*, _TBBody* a, _TBBody* b, _TBSimulationContact* contacts, int count);
  /// Skids, smoke, the skid loop, the high-speed and race-start effects and the sparks.
  void UpdateEffects();
  void UpdateSkidMarks(float* strengths);

  float heading[4] = {0.0f, 0.0f, -1.0f, 1.0f};
  float planarVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float laggingVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TDrivingCurve speedWeighting;
  float speed = 0.0f;
  float measuredSpeed = 0.0f;
  // Effects.
  CFWorldNode* sparksNode = nullptr;
  float sparksTimer = 0.0f;  // 60ths
  float sparksOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t sparksPlaced = 0;
  int32_t smokeIsHotRod = 0;
  int32_t skidLoop = 0;
  float skidVolume = 0.0f;
  int32_t scrapeLoop = 0;
  float scrapeVolume = 0.0f;
  float impactSoundDelay = 0.0f;  // seconds
  int32_t raceStartEffect = 0;
  int32_t impactSounds = 0;  // impacts that sounded, for the race's statistics
  int32_t halted = 0;
  TDrivingTuning tuning = gDrivingTuning(0);
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float targetTurn = 0.0f;
  float smoothedTurn = 0.0f;  // radians per second
  uint32_t raceFlags = 0;
  uint32_t driveFlags = 0;
  int32_t animationIndex = 9;
  uint32_t animationNames[7] = {};
  float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  int32_t countdownRunning = 0;
  int32_t countdownAsked = 0;  // a start asked before the state was entered, taken at its entry's reset
  float countdown = 3.0f;  // seconds
  CDrivingCheckpointTimer checkpointTimer;
  int32_t nitroCount = 0;
  float nitroCountFloat = 0.0f;
  float airTime = 0.0f;
  CFWorldNode* highSpeedEffect = nullptr;
  int32_t wrongWayTracking = 0;
  CFWorldNodeSpline* raceSpline = nullptr;
  CDrivingWrongWaySplineTracker* wrongWayTracker = nullptr;
  TDrivingBoost* boost = nullptr;
  TDrivingProbe probes[3];  // front, rear left, rear right
  TDrivingSkidMark skidMarks[2];
  CDrivingSoundManager soundManager;
  int32_t allWheelsDown = 0;
  int32_t anyWheelDown = 0;
  int32_t skidding = 0;
  float forcedSkidTimer = 0.0f;  // seconds
  int32_t loggedVehicleKind = 0;

  /// With the alternative flag, the class's other flame texture on the boost flames' particle systems.
  void UseAlternativeFlames(const TECMainCharacterParameters* m);

 private:
  void dropBoost();
  void startEngineLoops();
  void driveBody();
};

/// The first player's Drive state while it drives, else null.
CMainCharacterStateDrive* gFirstPlayerDriveState();
