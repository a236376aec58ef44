// The object mover: a crank, wheel, pump, plunger or pull tab that the
// player works (or, windmill-like, puffs at). Working it builds up a speed
// that it hands every frame to up to three motion-controlled objects and the
// motion-controlled members of a group. It turns its own crank animation,
// counts whole turns with a sound at each, springs back or runs down when
// let go, and notices when everything it drives has reached its end: then it
// can lock for good, swap its working effect for a completion effect and run
// its completion list.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CPropMotionControlledObject;
struct TECObjectMoverParameters;

/// The release boost of a class that gives none (0 or less).
constexpr float OBJECTMOVER_DEFAULT_RELEASE_BOOST = 2.0f;
/// Below this the run-down speed is 0.
constexpr float OBJECTMOVER_STOP_SPEED = 0.001f;
/// The object type of a node without a mover class: no pose, so nobody takes it up.
constexpr int32_t OBJECTMOVER_NO_TYPE = 4;
constexpr int32_t OBJECTMOVER_METHOD_PUFF = 4;

class CPropObjectMover : public CPropGameObject {
 public:
  CPropObjectMover();
  /// Gives up the working effect's owner pointer.
  ~CPropObjectMover() override;

  /// The game object's; the class every pass; at the last pass the slot count (a slot 3 set over an empty
  /// slot 2 is logged: it is not driven) and the sounds.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's, the effects, the completion list, then UpdateMovement unless completed.
  void Update() override;
  /// The advanced node's; a running working effect goes when disabling; the start and stop lists reset.
  void EnableNode(int enable) override;
  /// The common prop record, then the two status flags, the completion flags and the slot count.
  /// The game object's; a class naming a crank animation then starts it held at its first frame, for the
  /// crank's turn alone to move.
  int Load(_TBPackageIndex* index) override;
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote; the mover starts still, crank at 0.
  int UserFunction2(void* cursor) override;
  /// The player's puff (kind 6) on a mover of method 4 operates it by the force's length; always 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_OBJECTMOVER; }

  /// The movement step: run-down or spring-back after release (also in an operated frame when m_bRecompute
  /// is set, which it clears), the objects driven, the end and the crank.
  virtual void UpdateMovement();
  /// How the player operates it: the class's object type, OBJECTMOVER_NO_TYPE without one.
  virtual int GetObjectType();
  /// Adds input x frame time to the speed, up to maxSpeed (a speed at or above it is left).
  virtual void Operate(float input, float maxSpeed);
  /// Sets the speed directly.
  virtual void OperateEx(float speed);
  /// Clears m_bAllAtStart and m_bAllAtEnd (set by the caller) for each object not at its start or end; a mover
  /// that drives nothing is never at its end.
  virtual void CheckObjectsStatus();

  /// The speed to every controlled object, the follower to the mover.
  void MoveObjects();
  /// 1 when every controlled object is locked, or at its end without spring-back; 0 when the mover names no
  /// direct slot and no group.
  int AreAllControlObjectsLocked();
  /// The camera switch and the start (1) or stop (0) list, all at once: the player takes it up or lets go.
  void PerformActivationActions(int start);
  /// The class's friction raised to the frame time: the power tables for a friction within 0 to 1, else pow.
  static float FrictionPower(float friction, float dt);

  TECObjectMoverParameters* m_pMoverClass = nullptr;
  float m_fMovementSpeed = 0.0f;
  float m_fHoldTimer = 0.0f;  // 60ths
  float m_fCrankPosition = 0.0f;
  float m_fActiveReleaseBoost = 0.0f;
  int32_t m_nTurnCount = 0;
  uint32_t m_uTurnSound = 0;
  uint32_t m_uReleaseSound = 0;
  float m_fSoundOuterRange = 0.0f;
  float m_fSoundInnerRange = 0.0f;
  int32_t m_nControlObjectCount = 0;
  int32_t m_bOperated = 0;
  int32_t m_bAllAtStart = 0;
  int32_t m_bAllAtEnd = 0;
  int32_t m_bCompleted = 0;
  int32_t m_bCompletionEffectStarted = 0;
  int32_t m_bCompletionActionsDone = 0;
  int32_t m_bLocked = 0;     // locked by a script: operating it does nothing
  int32_t m_bRecompute = 0;  // unlocked by a script: the next UpdateMovement runs down even if operated
  CFWorldNode* m_pWorkingEffect = nullptr;

  /// A sound of the mover's at its place (the turn and release sounds), through the world's sound context.
  void PlayMoverSound(uint32_t sound);

 private:
  /// Calls visit on each controlled object: direct slots 1 to the count, then the group's members; the number
  /// of direct slots visited and whether the class names a group with members.
  template <class Visit>
  void forEachControlled(Visit visit, int* directVisited, bool* groupHasMembers);
  void updateEffects();
  void switchOffWorkingEffect();
  /// The crank's frame from its position.
  void showCrank();
};

/// The node as an object mover (its factory or a power generator's made it, its class 326 or derived), else null.
CPropObjectMover* gObjectMoverOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropObjectMover();
