// The trip hazard: an anim hazard that trips the player at contact (hit kind
// 17) and counts as destroyed from that moment until its next reset.
#pragma once
#include "game/props/CPropAnimHazard.h"

class CPropTripAnimHazard : public CPropAnimHazard {
 public:
  /// As the anim hazard's, the reserved word 0.
  void ResetHazard(int startMoving, int restartSpline) override;
  /// The hazard's start, the contact animation, the trip hit, shown and out of the simulation, destroyed.
  void HazardContactInit() override;
  /// Movement freed, the sound stopped, the player into the giant form.
  void CompleteContact() override { completeIntoGiantForm(); }
  /// Nothing: the trip's destruction leaves the node as it is.
  void FinaliseDestroy() override {}
};

CFWorldNode* NodeFactory_CPropTripAnimHazard();
