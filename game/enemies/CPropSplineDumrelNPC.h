// The catchable runner: a character that runs away from its chaser along the
// spline of a spline manager, faster the nearer the chaser comes, jumps from
// one point of its spline to another on the script's word and tells the
// script whether the chaser is near enough to catch it. Hits never reach it.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"
#include "game/props/CPropCharacter.h"

class CSplineManager;
class CPropSplineDumrelNPC;
struct TECDumrelSplineNPCParameters;

/// The runner's animation rate at normal speed.
constexpr float DUMREL_ANIM_SPEED_BASE = 500.0f;
/// Gravity of a jump, units per second squared, and the turn before it, seconds.
constexpr float DUMREL_JUMP_GRAVITY = -4000.0f;
constexpr float DUMREL_JUMP_TURN_TIME = 0.25f;

class CPropSplineDumrelStateMove : public Util_CState {
 public:
  void GainFocus() override;
  void Update() override;

  CPropSplineDumrelNPC* npc = nullptr;
  float currentSpeed = 0.0f;
  float animSpeedBase = 0.0f;
  float nearDistanceSquared = 0.0f;
  float farDistanceSquared = 0.0f;
  float farSpeed = 0.0f;
  float nearSpeed = 0.0f;
  int32_t firstFrame = 0;

  /// The target speed for the chaser at squared XZ distance d2 (no chaser: negative d2), and the animation
  /// that goes with it.
  float PreSplineUpdate(float d2);

 private:
  void follow();
};

enum EDumrelJumpPhase : int32_t {
  DUMRELJUMP_TURNING = 0,
  DUMRELJUMP_LAUNCHING = 1,
  DUMRELJUMP_RISING = 2,
  DUMRELJUMP_FALLING = 3,
  DUMRELJUMP_LANDED = 4,
  DUMRELJUMP_NONE = 5,
};

class CPropSplineDumrelStateJump : public Util_CState {
 public:
  void GainFocus() override;
  void Update() override;

  float startOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float targetFacing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float landingPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropSplineDumrelNPC* npc = nullptr;
  CFWorldNode* startNode = nullptr;
  CFWorldNode* endPoint = nullptr;
  float flightTime = 0.0f;
  float elapsed = 0.0f;
  float turnFraction = 0.0f;
  float turnTime = 0.0f;
  int32_t firstFrame = 0;
  int32_t descentStarted = 0;
  int32_t descentPoseHeld = 0;
  int32_t jumpPoseHeld = 0;
  int32_t phase = DUMRELJUMP_NONE;
  int32_t endPointRead = 0;  // the end point named a spline time when the jump began
  float endTime = 0.0f;

 private:
  void PrepareUpdate();
  void Launch();
  void InflightUpdateAccend();
  void InflightUpdateDecend();
  void Land();
  void fall();
};

class CPropSplineDumrelNPC : public CPropCharacter {
 public:
  CPropSplineDumrelNPC();
  ~CPropSplineDumrelNPC() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void PostUpdate() override;
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }
  int GetType() override { return QMVPROPTYPE_NPC; }

  /// The script's enable: onto a point's spline time (when given), the spline's update, simulation and
  /// showing by enable.
  void Enable(int enable, CFWorldNode* pointNode);
  /// The script's hold: the spline's update and the logic stopped (1) or resumed (0); the bodies stopped.
  void Hold(int hold);
  /// The script's jump: to Jump towards the end point over flightTime seconds, started by startNode.
  void JumpStart(CFWorldNode* startNode, CFWorldNode* endPoint, float flightTime);
  /// Switches the spline manager's own update on or off.
  void RunSpline(int on);
  /// Plays an animation once or looping (blend 0.5 s).
  void PlayAnim(uint32_t animCrc, int loop);
  /// Sets the rate of the playing animation.
  void SetAnimRate(float rate);
  /// 1 while the actor plays animCrc.
  int AnimPlaying(uint32_t animCrc);
  /// The node's velocity per 60th, or null without a moving transform.
  float* Velocity() const;
  /// The class's values, or null.
  TECDumrelSplineNPCParameters* Settings() const;
  /// 1 when the class lets it be caught and the last catch test passed.
  int IsCatchable();

  CFWorldNode* m_pxPursuer = nullptr;  // the chaser: the node it runs from
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  float farSpeed = 0.0f;
  float nearSpeed = 0.0f;
  float catchRangeSquared = 0.0f;
  int32_t catchable = 0;
  int32_t enabled = 0;
  Util_CStateSystem stateSystem{this, "SplineNPC"};
  CPropSplineDumrelStateMove Move;
  CPropSplineDumrelStateJump Jump;
  CSplineManager* m_pxSplineManager = nullptr;
  TECDumrelSplineNPCParameters* settings = nullptr;

 private:
  static bool CharactersUpdate();
  void placeAtSplineTime(float t);
};

CFWorldNode* NodeFactory_CPropSplineDumrelNPC();
/// The node as a spline NPC when its factory made it, else null.
CPropSplineDumrelNPC* fAsSplineDumrelNPC(CFWorldNode* node);
/// The spline time a point node holds (a spline trigger's); 0 when it holds none.
int fSplinePointTime(CFWorldNode* point, float* time);
