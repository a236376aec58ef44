// The net copter: an anim hazard that drops its net prop over the player at
// contact and sends it a net hit (kind 20). During the net struggle the net
// plays the player's struggle, the camera shakes harder as it goes on, and
// once the net's animation is over and the net hidden the player is put into
// the giant form.
#pragma once
#include "game/props/CPropAnimHazard.h"

struct TECNetCoptersAnimHazardParameters;

/// Seconds of calm the player gets after breaking free of a net.
constexpr float NETCOPTER_POST_NET_TIME = 4.0f;

class CPropNetCopterAnimHazard : public CPropAnimHazard {
 public:
  /// The simulation object's; the body's groups member 0x00020000, ignoring 0xFFF70000; the actor's first level
  /// of detail named after the actor; an always-visible node's link word cleared.
  void ParseNode(CFMode_World* world) override;
  /// The anim hazard's; first pass: the class and the net; last pass: the body pushes.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// As the anim hazard's, the reserved word 0; the net hidden and disabled.
  void ResetHazard(int startMoving, int restartSpline) override;
  /// Shown and out of the simulation; the net on the player; the net hit; the hazard's start; the contact
  /// animation.
  void HazardContactInit() override;
  /// The anim hazard's rule, the net kept on the player, and over only once the net's animation is too.
  int UpdateContact() override;
  /// Movement freed, the sound stopped, the player into the giant form.
  void CompleteContact() override { completeIntoGiantForm(); }
  /// The destroy animation, shown and out of the simulation.
  void HazardDestroyInit() override;
  /// Nothing: the copter stays as its destruction left it.
  void FinaliseDestroy() override {}
  /// The camera's shake, the net's animation and the player's netted flag, then the hazard's.
  void ChangeToNetState(eNetStruggleState state) override;

  TECNetCoptersAnimHazardParameters* m_pNetClass = nullptr;
  CFWorldNode* m_pNet = nullptr;
  int32_t m_bNetted = 0;  // its net holds the giant: from the struggle's start until thrown free

 private:
  /// The net's next transform on the player's current one.
  void netOnPlayer();
  /// 1 when the net's actor is missing, not animating, or its net animation (any, for 0) has ended.
  int netAnimDone() const;
};

CFWorldNode* NodeFactory_CPropNetCopterAnimHazard();
/// The node as a net copter, or null for any other node or none.
CPropNetCopterAnimHazard* gNetCopterOf(CFWorldNode* node);
