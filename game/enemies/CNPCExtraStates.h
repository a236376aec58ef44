// The extra's state machine: the machine with a lock word (never set), and
// its four states. Idle breathes and now and then sets off on its patrol;
// SplinePatrol walks after the point its spline manager moves along; Greet
// turns to the player, waves and says its line; Interact turns to a partner
// prop and plays a pair of animations with it.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"

class CPropBase;
class CPropNPCExtra;

class CNPCExtraStateSystem : public Util_CStateSystem {
 public:
  explicit CNPCExtraStateSystem(void* ownerNPC) : Util_CStateSystem(ownerNPC, "NPCExtraStateSystem") {}

  /// 0 while locked; otherwise the game machine's rule.
  int ChangeToState(Util_CState* target) override;

  int32_t lock = 0;
};

class CNPCExtraState : public Util_CState {
 public:
  /// Names the state and takes its NPC from the machine's owner.
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;

  CPropNPCExtra* npc = nullptr;
};

class CNPCExtraStateIdle : public CNPCExtraState {
 public:
  void GainFocus() override;
  void Update() override;

  float idleTimer = 0.0f;  // seconds
};

class CNPCExtraStateSplinePatrol : public CNPCExtraState {
 public:
  void GainFocus() override;
  void Update() override;
  void LoseFocus() override;

  float patrolTimer = 0.0f;  // seconds
};

class CNPCExtraStateGreet : public CNPCExtraState {
 public:
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  void GainFocus() override;
  void Update() override;

  int32_t turning = 0;
  float playerPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // where the player stood when the greeting began
};

class CNPCExtraStateInteract : public CNPCExtraState {
 public:
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  void GainFocus() override;
  void Update() override;

  int32_t turning = 0;
  uint32_t ownAnim = 0;
  uint32_t partnerAnim = 0;
  CPropBase* partner = nullptr;

 private:
  void playBoth();
};
