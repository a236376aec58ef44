// The motion-controlled object: a prop that an object mover drives. Each
// frame the mover hands it a speed, and it turns that into up to three
// motions at once, each a value from 0 (start) to 1 (end): a translation
// along a straight offset, a rotation by fixed Euler angles and an animation
// played through in stages. It can lock for good at its end and then run an
// action list, and plays a looping movement sound whose volume follows the
// speed. A gate rises, a drawbridge swings down as the player cranks.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

struct TECMotionControlledObjectParameters;

// m_uMotionFlags
constexpr uint32_t MOTION_BACKWARDS = 0x80000000u;    // the last speed received was negative
constexpr uint32_t MOTION_TRANSLATING = 0x40000000u;  // the channels still moving
constexpr uint32_t MOTION_ROTATING = 0x20000000u;
constexpr uint32_t MOTION_ANIMATING = 0x10000000u;
constexpr uint32_t MOTION_ANIM_READY = 0x08000000u;  // the motion animation set up and held, ready to be driven
constexpr uint32_t MOTION_LOCKED = 0x04000000u;      // locked for good at the end

/// The upper half of the groups a motion-controlled object's body ignores: the props and their like.
constexpr uint32_t MOTION_IGNORED_GROUPS = 0x00130000u;

class CPropMotionControlledObject : public CPropGameObject {
 public:
  CPropMotionControlledObject();
  ~CPropMotionControlledObject() override;

  /// The prop's; with a body, the upper half of the groups it ignores becomes MOTION_IGNORED_GROUPS.
  void ParseNode(CFMode_World* world) override;
  /// The game object's; the class at the first pass; at the last the start placement, the end position, the
  /// body's pushing groups and the movement sound. Without a body that is logged once: only the node moves.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Stops a playing movement sound, then the game object's.
  void PreShutdown(int pass) override;
  /// The game object's, the movement sound's volume, UpdateMovement, then the locked actions.
  void Update() override;
  /// The simulation object's, then the body takes the transform velocity (zero unless moving by velocity).
  void PostUpdate() override;
  /// The common prop record, then the flags and the three channel values.
  /// The game object's; an animating class then plays its idle animation, or without one sets its motion
  /// animation up, held at the animation value.
  int Load(_TBPackageIndex* index) override;
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote; the speed and the animation stage start at 0.
  int UserFunction2(void* cursor) override;
  int GetType() override { return QMVPROPTYPE_MOTIONCONTROLLEDOBJECT; }

  /// The per-frame motion of every channel the class uses, then the lock at the end.
  virtual void UpdateMovement();
  /// The controlling mover's speed for this frame: re-arms the class's channels, sets the motion animation up
  /// from rest and starts the movement sound.
  void SetMovement(float speed);

  /// Every channel the class uses at 0 (the animation at stage 0).
  int IsAtStart() const;
  /// Every channel the class uses at 1 (the animation at its last stage); an endless rotation never is.
  int IsAtEnd() const;
  int IsLocked() const { return (m_uMotionFlags & MOTION_LOCKED) != 0; }

  float m_vStartPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vEndPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qStartOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TECMotionControlledObjectParameters* m_pMotionClass = nullptr;
  float m_fMovementSpeed = 0.0f;  // the size of the last speed received
  float m_fTranslation = 0.0f;
  float m_fRotation = 0.0f;
  float m_fAnimPosition = 0.0f;  // within the current stage
  float m_fSoundVolume = 0.0f;
  int32_t m_nAnimStage = 0;
  uint32_t m_uMovementSound = 0;
  int32_t m_bLockedActionsPending = 0;
  int32_t m_pMovementSound = 0;  // the sound manager's handle of the playing movement sound, 0 for none
  uint32_t m_uMotionFlags = 0;

 private:
  void updateTranslation(float dt, float sign, bool byVelocity);
  void updateRotation(float dt, float sign, bool byVelocity);
  void updateAnimation(float dt, float sign);
  /// The motion animation played and held at fraction f.
  void setUpMotionAnim(float f);
  /// The idle animation looped from its start; the motion animation no longer ready.
  void playIdleAnim();
  void stopMovementSound();
  /// The node's next transform (its current one when it has none).
  CFTransform* placement() const;
  int32_t noBodyLogged = 0;
};

/// The node as a motion-controlled object (its factory made it, its class 285 or derived), else null.
CPropMotionControlledObject* gMotionControlledObjectOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropMotionControlledObject();
