// The giant boss of the boss levels: it rides a spline manager's tracking
// point, faces along the spline (or level, by its vertical alignment), ignores
// hits, follows the player with the pupil of its eye and fires eye lasers in
// scripted sweep patterns across the flying player's window, or from one node
// to another. Its animation speed follows the spline's speed and trembles when
// the script unfreezes a frozen spline.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"
#include "game/props/CPropCharacter.h"

class CPropGiantSnivvetBoss;
class CSplineManager;
class CFRenderParms;
class CPropMainCharacter;
struct TECGiantSnivvetBossParameters;
struct _TBActorNodeInstance;

/// Animation speeds of the tremble after an unfreeze: forwards, then back.
constexpr int32_t GIANT_SNIVVET_UNFREEZE_ANIM_SPEED = 200;
constexpr int32_t GIANT_SNIVVET_UNFREEZE_ANIM_SPEED2 = 100;
/// The animation speed without a spline, or with a scale of 0.
constexpr int32_t GIANT_SNIVVET_PLAIN_ANIM_SPEED = 500;
/// Spline speed at which a scale of 1 gives the animation speed 1000.
constexpr float GIANT_SNIVVET_ANIM_SPLINE_SPEED = 1780.0f;
/// Laser patterns: 0-7 straight sweeps, 8 and 9 tracks, 10 from node to node.
constexpr int32_t GIANT_SNIVVET_LASER_TRACK_A = 8;
constexpr int32_t GIANT_SNIVVET_LASER_TRACK_B = 9;
constexpr int32_t GIANT_SNIVVET_LASER_NODES = 10;
constexpr int GIANT_SNIVVET_TRACK_POINTS = 21;
/// A flying craft nearer than this to the beam's point in its window is hit.
constexpr float GIANT_SNIVVET_SCREEN_HIT_RANGE = 200.0f;
/// The player nearer than this to the beam is hit.
constexpr float GIANT_SNIVVET_BEAM_HIT_RANGE = 170.0f;
constexpr float GIANT_SNIVVET_BEAM_THREAT_TIME = 0.5f;  // seconds
constexpr float GIANT_SNIVVET_BEAM_THREAT_RANGE = 40000.0f;
/// How long a hit on a boss flasher shows the boss red.
constexpr float GIANT_SNIVVET_BOSS_FLASH_RED_TIME = 0.3f;  // seconds

/// Two tracks of 21 points (x 0-8, y 0-7): A for pattern 8, B for pattern 9.
extern const float fLaserTracking[2 * GIANT_SNIVVET_TRACK_POINTS][2];

class CGiantSnivvetBossStateMove : public Util_CState {
 public:
  /// Plays "walk" looping when the actor is animating.
  void GainFocus() override;
  /// With a spline: steers toward the tracking point and turns by the vertical alignment.
  void Update() override;

  CPropGiantSnivvetBoss* boss = nullptr;
  int32_t frames = 0;
};

class CPropGiantSnivvetBoss : public CPropCharacter {
 public:
  CPropGiantSnivvetBoss();
  ~CPropGiantSnivvetBoss() override;

  /// First pass: the spline manager (the boss becomes the level's current boss) and Move. Last pass: placed at
  /// the spline's start and the spline switched on; the pupil, the hidden laser, the crowd's threat.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// First pass: the threat withdrawn, no current boss, the laser off.
  void PreShutdown(int pass) override;
  /// The follower's light and the collision node's groups.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void Update() override;
  void PostUpdate() override;
  /// Hits never harm it.
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }
  int GetType() override;
  int UserFunction1(void* context) override;
  /// Reads the record back; a cut one, or values that are no numbers, keep the boss as it was, logged.
  int UserFunction2(void* context) override;

  /// The beam's point in the flight window for the current pattern and time, times scale; zero when the laser
  /// is off, has no duration or the pattern is not one of 0-10.
  void GetLaserScreenOffset(float* out, float scale);
  /// The script's switch: on restarts the timer and the beam's sound, off stops the sound.
  void EnableLaser(int on);
  /// The tremble and spline rule's next animation speed (the unfreeze counter counts down here).
  int32_t NextAnimSpeed();
  /// A hit on a boss flasher: red for GIANT_SNIVVET_BOSS_FLASH_RED_TIME from now; the actor's own look is kept
  /// (once) to come back when the time runs out.
  void FlashRed();
  /// The animation follower (value 6) posed at the clip the boss plays, at the boss's progress; a play of that
  /// clip of its own is kept at the boss's frame.
  void UpdateFollower();
  /// Onto the spline transform, turned a half turn, into room when given, bodies stopped.
  void PlaceAndStop(CFWorldNodeRoom* intoRoom);
  const TECGiantSnivvetBossParameters* Settings() const;
  /// The flying player's window extents (width, height); 0 without a player.
  static void FlightExtents(const CPropMainCharacter* player, float* w, float* h);

  Util_CStateSystem stateSystem;
  CGiantSnivvetBossStateMove Move;
  CSplineManager* splineManager = nullptr;
  int32_t unfreezeCounter = 0;
  _TBActorNodeInstance* pupilNode = nullptr;
  float animationScale = 1.0f;
  int32_t laserEnabled = 0;
  int32_t currentLaser = 0;
  float laserDuration = 0.0f;  // seconds
  float laserTimer = -1.0f;    // seconds; -1 while the effect is off
  CFWorldNode* laserStartNode = nullptr;
  CFWorldNode* laserEndNode = nullptr;
  float splineTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float previousPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float bodyVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // per second
  int32_t trembleEnabled = 1;
  float verticalAlignment = 0.0f;  // 0 follows the spline's pitch, 1 level
  float verticalAlignmentTarget = 0.0f;
  int32_t pupilTracking = 1;
  float lookAt[4] = {0.0f, 0.0f, 0.0f, 1.0f};      // the pupil's point
  float beamTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // where the beam was aimed last
  int32_t animSpeed = 0;                            // the last speed the rule gave
  int32_t threatAdded = 0;
  CFRenderParms* savedRenderParms = nullptr;  // the actor's own while it shows red, with a reference
  CFRenderParms* redRenderParms = nullptr;    // made at the first flash
  int32_t redShown = 0;
  float redFlashTimer = 0.0f;  // seconds
  int32_t screenHitLogged = 0;  // the first hits of each kind since the laser went on are logged
  int32_t beamHitLogged = 0;

 private:
  /// The actor's own look back.
  void endRedFlash();
  void updateLaser(CPropMainCharacter* player);
  void logHit(int32_t& logged, const char* what);
  bool pupilPosition(float* out) const;
  CFWorldNode* classLaserEffect() const;
  void stopLaserSound();
};

/// The node as a giant boss (its own class or the rooftop boss built on it), else null.
CPropGiantSnivvetBoss* gGiantSnivvetBossOf(CFWorldNode* node);
/// The level's current giant boss, else null.
CPropGiantSnivvetBoss* gCurrentGiantSnivvetBoss();
CFWorldNode* NodeFactory_CPropGiantSnivvetBoss();
