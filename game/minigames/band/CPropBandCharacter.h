// A member of the band ("FennBand Character"): it takes its slot in the band
// mode at fix-up and stands on its home spline while the player chooses, on
// its stage spline while the band plays.
#pragma once
#include "nodes/CFWorldNodeProp.h"

struct TECFennBandCharacterParameters;

class CPropBandCharacter : public CFWorldNodeProp {
 public:
  CPropBandCharacter();
  ~CPropBandCharacter() override;
  void PostLoadFixup(CFMode_World* world, int pass) override;

  const TECFennBandCharacterParameters* Settings() const;
  /// To the first knot of the home spline.
  void GoHome();
  /// 1 when it plays instrument `index` itself as the star.
  int Leads(int index) const;

  CFWorldNode* m_pxStageSpline = nullptr;  // the spline it stands on in play, or null
};

CFWorldNode* NodeFactory_CPropBandCharacter();
