// The actions on effects.
#include "framework/CFLightingContext.h"
#include "game/effects/PropSkyDome.h"
#include "game/script/actions/fActionVerbs.h"
#include "world/fVerbFactories.h"

// Only a sky dome with its own lighting changes; any other node, or none, is left alone.
int SkyDomeSetAmbientColour(CFFunctionActionParms* parms) {
  const TFVerbNodeColourTime& p = static_cast<CFSkyDomeSetAmbientColour*>(parms)->parameters;
  CPropSkyDome* dome = gSkyDomeOf(p.node.node);
  if (dome && dome->lighting)
    dome->lighting->SetAmbientColour(p.red, p.green, p.blue, FCHANGE_EASEINOUT, 60.0f * p.seconds);
  return 1;
}
FVERB_FACTORY(SkyDomeSetAmbientColour)
