// The spline actions: a manager's next spline and a spline camera's target speed.
#include <cmath>

#include "game/cameras/CSplineCamera.h"
#include "game/cameras/CSplineManager.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/script/actions/fSplineActionVerbs.h"
#include "kernel/debug.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFactories.h"

int SetNextSpline(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = static_cast<CFSetNextSpline*>(parms)->parameters;
  CSplineManager* spline = gSplineManagerOf(p.node.node);
  // Null both for a node of another kind and for a manager without settings, so one test covers
  // the two cases.
  TECSplineManagerParameters* s = spline ? spline->Settings() : nullptr;
  if (!s) {
    // One flag for the whole run, not one per node: after the first bad node, later ones are
    // ignored silently.
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("SetNextSpline: ERROR - node 0x%08X is no spline manager; nothing is changed\n", p.node.crc);
    }
    return 1;
  }
  CSplineManager* next = gSplineManagerOf(p.other.node);
  // The name is taken from the resolved manager and not from the action, so name and pointer
  // always agree. A second node that is no spline manager clears both.
  s->nextSpline.crc = next ? next->nameCrc : 0u;
  s->nextSpline.node = next;
  return 1;
}
FVERB_FACTORY(SetNextSpline)

int SetTargetFlightSpeed(CFFunctionActionParms* parms) {
  const TFVerbNodeFloatFloat& p = static_cast<CFSetTargetFlightSpeed*>(parms)->parameters;
  const CSplineCamera* camera = gSplineCameraOf(p.node.node);
  CSplineManager* spline = camera ? camera->splineManager : nullptr;
  // Refuses NaN and infinities before they reach the manager's motion; zero and negative values
  // pass.
  const bool numbers = std::isfinite(p.first) && std::isfinite(p.second);
  if (!spline || !numbers) {
    // Both messages share this flag, so whichever error comes first is the only one logged.
    static bool logged = false;
    if (!logged) {
      logged = true;
      if (!spline)
        bkPrintf("SetTargetFlightSpeed: ERROR - node 0x%08X is no spline camera with a spline; nothing is changed\n",
                 p.node.crc);
      else
        bkPrintf("SetTargetFlightSpeed: ERROR - speed %f, acceleration %f refused: not numbers\n", double(p.first),
                 double(p.second));
    }
    return 1;
  }
  // Only the goal is stored here; the current speed is not touched.
  spline->targetSpeed = p.first;
  spline->acceleration = p.second;
  return 1;
}
FVERB_FACTORY(SetTargetFlightSpeed)
