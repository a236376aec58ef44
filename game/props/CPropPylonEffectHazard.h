// The electric pylon: an effect hazard with two arc effects, switched on by
// each reset and off by its destruction; its contact shocks the character
// (hit kind 16) with both ends of the arc that reached it: an arc reaches
// the player when its end point is the transform of a member of the group
// the player's class names for its shocks.
#pragma once
#include <cstdint>

#include "game/props/CPropEffectHazard.h"

class CFWorldNodeEffect;
struct TECPylonHazardParameters;

constexpr int PYLON_ARC_COUNT = 2;

class CPropPylonEffectHazard : public CPropEffectHazard {
 public:
  /// The effect hazard's; the pylon class at every pass, the arcs at the first.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The hazard's, then each arc switched on and the arc's ends cleared.
  void ResetHazard(int startMoving, int restartSpline) override;
  /// 1 when an enabled arc (the first, then the second) ends on a member of the player's shock group; the
  /// arc's position and end point are kept for the shock. Never for a character that is not the player.
  int IsHazardInContact() override;
  /// The hazard's start, then the shock with the arc's two ends and the class's damage.
  void HazardContactInit() override;
  /// Each arc switched off.
  void HazardDestroyInit() override;
  /// Nothing: the shock carries the damage.
  void UpdateDamage() override {}
  /// The hazard's record, the number of arcs set and, for each, 1 when it is enabled.
  int UserFunction1(void* cursor) override;
  /// Reads them back; a count above two refuses the rest, logged, the arcs left as reset.
  int UserFunction2(void* cursor) override;

  float m_vArcStart[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vArcEnd[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TECPylonHazardParameters* m_pPylonClass = nullptr;
  CFWorldNodeEffect* m_pArc[PYLON_ARC_COUNT] = {};

 private:
  void clearArcEnds();
};

CFWorldNode* NodeFactory_CPropPylonEffectHazard();
