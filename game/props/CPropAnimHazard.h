// The anim hazard: a hazard with animations of its own, one looping while
// armed, one while harmless, one played at contact and one at destruction;
// the contact and the destruction last until their animation has finished.
// A character whose state refuses overlay animations is never in contact.
#pragma once
#include <cstdint>

#include "game/props/CPropHazard.h"

struct TECAnimHazardParameters;

class CPropAnimHazard : public CPropHazard {
 public:
  /// The hazard's; first pass: the anim class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The hazard's, then the armed or the harmless animation, looping.
  void ResetHazard(int startMoving, int restartSpline) override;
  /// 0 while the character's state refuses overlays (or it has none), else the hazard's test.
  int IsHazardInContact() override;
  /// The hazard's, then the contact animation once.
  void HazardContactInit() override;
  /// The destroy animation once.
  void HazardDestroyInit() override;
  /// Over by the hazard's rule and the contact animation finished.
  int UpdateContact() override;
  /// The destroy animation finished.
  int UpdateDestroy() override;
  /// The hazard's record, then the reserved word.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;

  /// The anim-hazard values of the node's class, or null.
  TECAnimHazardParameters* AnimSettings() const { return m_pAnimClass; }
  /// Plays animation a with the loop, ignore and flags given, when a is not 0.
  void playAnim(uint32_t a, EFAnimLoopStyle loop, EFAnimIgnore ignore, unsigned int flags);
  /// 1 when animation a is not playing (no animating actor, or a is 0).
  int animFinished(uint32_t a) const;
  /// A finished animation hides the node when the class hides deactivated hazards.
  void showWhenFinished();
  /// The end of a trip or a net: the player's movement freed, the looping sound stopped, the player into the
  /// giant form. Only the player: another character is left as it is.
  void completeIntoGiantForm();

  TECAnimHazardParameters* m_pAnimClass = nullptr;
  int32_t m_nAnimReserved = 0;  // saved and read back only
};

CFWorldNode* NodeFactory_CPropAnimHazard();
