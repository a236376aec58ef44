// The extra: a background character that stands about (behaviour 0) or walks
// the spline of a spline manager (behaviour 1), turns to greet the player once
// each time the player comes within 250 and, on a script's word, turns to a
// partner prop and plays an animation with it. It takes no hits.
#pragma once
#include <cstdint>

#include "game/enemies/CNPCExtraStates.h"
#include "game/props/CPropCharacter.h"

class CSplineManager;
struct TECNPCExtraParameters;

/// Squared distance within which the player is greeted (250 units, at or within).
constexpr float NPCEXTRA_GREET_RANGE_SQUARED = 62500.0f;
/// The greeting and interaction turns: radians per 60th, and the angle left at which a turn ends.
constexpr float NPCEXTRA_TURN_RATE = 0.1f;
constexpr float NPCEXTRA_TURN_DONE = 0.01f;
/// The greeting's conversation: chance in percent and speech group.
constexpr uint8_t NPCEXTRA_GREET_CHANCE = 100;
constexpr int32_t NPCEXTRA_GREET_SPEECH_GROUP = 19;

enum ENPCExtraBehaviour : int32_t { NPCEXTRA_STAND = 0, NPCEXTRA_SPLINE_PATROL = 1 };

class CPropNPCExtra : public CPropCharacter {
 public:
  CPropNPCExtra();
  ~CPropNPCExtra() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The character's, the states, then the greeting trigger.
  void Update() override;
  /// The character's, the pending state taken over and (unless the node keeps its velocity) the controller
  /// given the node's velocity.
  void PostUpdate() override;
  int GetType() override { return QMVPROPTYPE_NPC; }

  /// Turns the pending orientation towards point in XZ by the turn rate; 1 when the angle left before this
  /// step was within the end angle. A point straight above or below gives no direction: the turn ends at once.
  int TurnTowards(const float* point);
  /// Plays an animation on the extra: loop style 0 once, 2 looping.
  void PlayAnim(uint32_t animCrc, int loopStyle);
  /// 1 when the actor no longer plays animCrc (no actor: finished).
  int AnimFinished(uint32_t animCrc);
  /// Stops the bodies where the node is, controller velocities and (unless kept) the node velocity cleared.
  void Stop() override;
  /// Switches the spline manager's own update on or off.
  void RunSpline(int on);
  /// The script's "NPC Interaction": the two animations and the partner, then the Interact state asked for.
  void RequestInteraction(uint32_t ownAnimCrc, CFWorldNode* partnerNode, uint32_t partnerAnimCrc);
  /// The node's velocity per 60th (x, y, z, w), or null without a moving transform.
  float* Velocity() const;
  /// The extra values of the node's class, or null.
  TECNPCExtraParameters* Settings() const;

  CNPCExtraStateIdle Idle;
  CNPCExtraStateGreet Greet;
  CNPCExtraStateInteract Interact;
  CNPCExtraStateSplinePatrol SplinePatrol;
  CNPCExtraStateSystem stateSystem{this};
  CSplineManager* splineManager = nullptr;
  int32_t behaviour = NPCEXTRA_STAND;
  float patrolSpeed = 0.0f;
  int32_t greeted = 0;
  float playerDistanceSquared = 0.0f;

 private:
  void placeOnSpline();
  void greetingTrigger();
};

CFWorldNode* NodeFactory_CPropNPCExtra();
/// The node as an extra when its factory made it, else null.
CPropNPCExtra* gNPCExtraOf(CFWorldNode* node);
