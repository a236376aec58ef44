// The sprint block: a heavy block resting at a knot of a spline, pushed to
// the next knot (or, unless one-way, back to the previous one) by the
// player's sprint impact when it comes from the right side. It slides there
// and stops on arrival, or early against anything but the player.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CFWorldNodeSpline;
struct _TBSimulation;
struct _TBSimulationCollision;

/// The cosine within which a push must point at its knot (about 37°).
constexpr float SPRINTBLOCK_PUSH_COSINE = 0.8f;
/// A node whose collision member groups have this bit does not stop a slide.
constexpr uint32_t SPRINTBLOCK_PASSING_MEMBER = 0x10000u;

class CPropSprintBlock : public CPropGameObject {
 public:
  CPropSprintBlock() = default;
  ~CPropSprintBlock() override = default;

  /// The game object's; the class's copies at the first pass; at the last the snap to the nearest knot.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The prop's own.
  void PreShutdown(int pass) override { CPropBase::PreShutdown(pass); }
  /// The game object's, then the slide and the body's velocity.
  void Update() override;
  /// The common prop record, then the block's words.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote.
  int UserFunction2(void* cursor) override;
  /// A sprint impact (kind 4) starts a push when it points at a knot; always 0.
  int Hit(EQMVHitType kind, CPropBase* by, float* direction, float* point, float amount) override;

  /// 1 when a push towards knot k starts: k on the spline and `direction` within the push cosine of it.
  int CalculateKnotAngle(int knot, float* direction);
  /// Stops the slide against anything but the player or a passing body; always 1.
  static int CollisionCallback(_TBSimulation*, _TBBody* own, _TBBody* other, _TBSimulationCollision*, int);
  /// Resting at its spline's last knot.
  int IsAtEndOfSpline() const;

  int32_t m_bMoving = 0;
  int32_t m_bOneWay = 0;
  float m_fPushSpeed = 0.0f;  // units per 60th
  CFWorldNodeSpline* m_pKnotSpline = nullptr;
  uint32_t m_uPushSound = 0;
  int32_t m_nDestinationKnot = 0;
  int32_t m_nRestKnot = 0;
  float m_vDestination[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vPushVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vLastMotion[4] = {0.0f, 0.0f, 0.0f, 1.0f};

 private:
  /// Knot k's world position at the block's height.
  void knotAtHeight(int knot, float* out) const;
  float* motion() const;
  void stopBodies();
};

/// The node as a sprint block, or null.
CPropSprintBlock* gSprintBlockOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropSprintBlock();
