/*
 * Casts the parameter block to each action's own type and passes its values on to g_globalData or
 * its resident data.
 */
#include "game/script/fTransitionVerbs.h"

#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "world/fVerbFactories.h"

int PrepareWorldTransition(CFFunctionActionParms* parms) {
  const TFVerbPrepareWorldTransition& p = static_cast<CFPrepareWorldTransition*>(parms)->parameters;
  CGlobalData& g = g_globalData;
  // Leaves before the credits flag is touched too, so a skipped action changes nothing.
  if (p.skipInFreeMode && !(g.m_unGameFlags & GAMEFLAG_STORYMODE)) return 1;
  if (g.m_pxResidentData)
    g.m_pxResidentData->PrepareWorldTransition(p.transitionWorldName, p.nextLevelName,
                                               EQMVTransitionType(p.transitionType));
  // Cleared even when there is no resident data to take the request.
  g.m_unGameFlags &= ~GAMEFLAG_CREDITSNEXT;
  return 1;
}
FVERB_FACTORY(PrepareWorldTransition)

int TransitionToNextWorld(CFFunctionActionParms* parms) {
  g_globalData.ActivateTransitionWorld(static_cast<CFTransitionToNextWorld*>(parms)->parameters.endOfLevel, 0);
  return 1;
}
FVERB_FACTORY(TransitionToNextWorld)
