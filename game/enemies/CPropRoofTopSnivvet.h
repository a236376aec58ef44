// The boss of the rooftop fight, standing on a building: scripts start its
// attacks one by one or as an endless cycle (laser, roar, throw, shake). The
// head-aimed eye laser is reflected back into it by the open satellite, which
// electrifies it; each hit of the shrink ray makes it dodge, and after the
// fourth dodge it only idles. Two hurts start the manager's laser countdown.
//
// It is a giant boss without a spline: the giant boss's pupil tracking,
// tremble switch and record come with it.
#pragma once
#include <cstdint>

#include "game/enemies/CPropGiantSnivvetBoss.h"

struct TECRoofTopSnivvetParameters;
struct TECRoofTopManagerParameters;
class CPropRoofTopSatellite;
class CFxLazer;
struct _TBActorNodeInstance;

enum ERoofTopAttack : int32_t {
  ROOFTOP_ATTACK_IDLE = 0,
  ROOFTOP_ATTACK_THROW_START = 1,
  ROOFTOP_ATTACK_THROWING = 2,
  ROOFTOP_ATTACK_LASER_AIMED = 3,
  ROOFTOP_ATTACK_LASER_ON = 4,
  ROOFTOP_ATTACK_LASER_FIRING = 5,
  ROOFTOP_ATTACK_SHAKING = 6,
  ROOFTOP_ATTACK_ROARING = 7,
  ROOFTOP_ATTACK_NEXT_IN_CYCLE = 8,
  ROOFTOP_ATTACK_DODGE_START = 9,
  ROOFTOP_ATTACK_DODGING = 10,
};

constexpr float fLaserAimAdjustDelay = 0.25f;
constexpr float fLaserEyeAimAdjustment = -150.0f;
constexpr float ROOFTOP_SNIVVET_DODGE_ANIM_SPEED = 0.85f;
constexpr float SNIVVET_ROOFTOP_DODGE_SLERP = 0.1f;
inline constexpr float SNIVVET_ROOFTOP_DODGE_Y_ROT[3] = {3.14159265f, 2.7f, 3.14159265f};
/// Shrink-ray hits after which the boss stops attacking.
constexpr int32_t ROOFTOP_SNIVVET_LAST_DODGE = 4;
constexpr int32_t ROOFTOP_SNIVVET_LASER_STYLE_AHEAD = 3;
constexpr float ROOFTOP_SNIVVET_LASER_RANGE = 8000.0f;
constexpr float ROOFTOP_SNIVVET_REFLECT_RADIUS = 100.0f;  // on the XZ plane
constexpr float ROOFTOP_SNIVVET_REFLECT_DROP = 300.0f;
constexpr float ROOFTOP_SNIVVET_CYCLE_AMPLITUDE = 40.0f;
constexpr float ROOFTOP_SNIVVET_CYCLE_DURATION = 4.0f;  // seconds
constexpr float ROOFTOP_SNIVVET_DEFAULT_COUNTDOWN = 3.0f;

class CPropRoofTopSnivvet : public CPropGiantSnivvetBoss {
 public:
  CPropRoofTopSnivvet();
  ~CPropRoofTopSnivvet() override;
  /// First pass: the manager, its laser effect and the reflected beam cloned from it; last pass: the neck and
  /// head nodes.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The attack's step (unless the last dodge has been taken), then the giant boss's, then the head's aim.
  void Update() override;
  /// The giant boss's record, the graphic status and the rooftop boss's own.
  int UserFunction1(void* context) override;
  /// Reads the record back; a cut record or an attack code outside 0-10 keeps the boss as it was, logged.
  int UserFunction2(void* context) override;

  void UpdateHeadTrackPlayer();
  void EnableSnivvetLaser(int on);
  void UpdateLaser();
  void Hurt();
  /// A shrink-ray hit: a dodge unless one is under way.
  void AttackedByLaser();

  void StartThrowAttack();
  void StartShakeAttack(float amplitude, float duration);
  void StartRoarAttack(float amplitude, float duration);
  void StartLaserAttack();
  void StartAttackSequence();
  void StopAttackSequence(uint32_t animCrc);

  const TECRoofTopSnivvetParameters* Settings() const;
  const TECRoofTopManagerParameters* ManagerSettings() const;
  /// The manager's laser countdown, when it is no number, takes the default, logged (done at fix-up).
  void CheckManagerValues();
  /// The dodge table's row for the current laser hits: min(hits - 1, 2), at least 0.
  int DodgeIndex() const;

  int32_t throwsPerAttack = 2;
  int32_t throwCount = 0;
  int32_t throwSide = 1;
  int32_t aimAhead = 0;
  int32_t projectilesInFlight = 0;
  int32_t attackActive = 1;
  CFWorldNode* roofTopManager = nullptr;
  CFWorldNode* laserEffect = nullptr;
  CFWorldNode* reflectedBeam = nullptr;
  int32_t reflected = 0;
  float laserOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float laserEnd[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float headTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropRoofTopSatellite* struckSatellite = nullptr;
  float attackTimer = 0.0f;  // seconds
  uint32_t dodgeAnim = 0;
  _TBActorNodeInstance* neckNode = nullptr;
  _TBActorNodeInstance* headNode = nullptr;
  float laserCountdown = 0.0f;  // seconds
  float headTargetHeight = 0.0f;
  CPropRoofTopSatellite* reflector = nullptr;
  int32_t attack = ROOFTOP_ATTACK_IDLE;
  int32_t hurtHits = 0;
  int32_t sequenceStep = -1;
  int32_t laserHits = 0;
  float aimPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float aimDelay = 0.0f;  // seconds

 private:
  void turnTowardPlayer();
  bool animPlaying(uint32_t anim) const;
  void playOfType(uint32_t anim, float speed);
  void playOnActor(uint32_t anim, int loop);
  /// The laser and throw attacks need the manager; without one they fall back to idle, logged once.
  bool hasManager();
  void serveAttack();
  /// One log line when the attack code has changed since the last.
  void logAttack();
  /// Every car hanging at the boss is let go to fade out where it is.
  void dropHeldCars();
  void lookBeam(CFWorldNode* beam, const float* from, const float* to);
  /// One log line of where a beam starts and how long it is.
  void logBeam(CFWorldNode* beam, const char* what) const;
  void stopLaserSound();
  bool pupil(float* position, float* direction) const;
  int32_t managerLogged = 0;
  int32_t loggedAttack = ROOFTOP_ATTACK_IDLE;  // the attack the log last gave
};

/// The node as a rooftop boss, or null.
CPropRoofTopSnivvet* gRoofTopSnivvetOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropRoofTopSnivvet();
