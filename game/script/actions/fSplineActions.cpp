// The spline actions: a manager's next spline.
#include "game/cameras/CSplineManager.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/script/actions/fSplineActionVerbs.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

int SetNextSpline(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = static_cast<CFSetNextSpline*>(parms)->parameters;
  CSplineManager* spline = gSplineManagerOf(p.node.node);
  TECSplineManagerParameters* s = spline ? spline->Settings() : nullptr;
  if (!s) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("SetNextSpline: ERROR - node 0x%08X is no spline manager; nothing is changed\n", p.node.crc);
    }
    return 1;
  }
  CSplineManager* next = gSplineManagerOf(p.other.node);
  s->nextSpline.crc = next ? next->nameCrc : 0u;
  s->nextSpline.node = next;
  return 1;
}
FVERB_FACTORY(SetNextSpline)
