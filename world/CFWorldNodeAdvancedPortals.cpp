// How an advanced node moves between rooms: its move tested against the
// portals of its room, and the passage into the room on the other side.
#include "framework/CFTransform.h"
#include "kernel/maths/gcmatrix.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"

bool CFWorldNodeAdvanced::fChecksPortals() const {
  if (!room || !(nodeFlags & FNODE_PORTALCHECKING)) return false;
  const CFMode_World* world = World();
  if (!world || !(world->worldFlags & FWORLD_PORTALCHECKS)) return false;
  // A child attached to its parent is carried through by the parent's move.
  const TFAttachment* a = attachment;
  return !(a && a->target && a->target == parent && (a->target->nodeFlags & FNODE_PORTALCHECKING));
}

void CFWorldNodeAdvanced::CheckPortals(int commit) {
  const TFAttachment* a = attachment;
  if (a && a->target && a->target == parent && (a->target->nodeFlags & FNODE_PORTALCHECKING)) return;
  CFTransform* current = currentTransform;
  CFTransform* next = nextTransform;
  if (!room || !current || !next) return;
  CFWorldNodePortal* portal = nullptr;
  CFWorldNodeRoom* into = room->TestPortals(current->position, next->position, &portal);
  if (!into) return;
  if (commit && next != current) current->CopyValuesFrom(next);
  MoveThroughPortal(portal, into);
}

void CFWorldNodeAdvanced::MoveThroughPortal(CFWorldNodePortal* portal, CFWorldNodeRoom* into) {
  if (portal && (portal->portalFlags & FPORTAL_PASSING) && nextTransform) {
    float m[4][4], moved[4][4];
    nextTransform->GetMatrix(m);
    bmGCMatMultiply44(moved, portal->passMatrix, m);  // the next placement first, then the pass
    nextTransform->SetMatrix(moved);
    nextTransform->flags |= FTRANSFORM_CHANGED;
    Teleport();
  }
  if (!into) return;
  CFWorldNode* under = into;
  if (type == FNODETYPE_SIMULATIONOBJECT && HasSimulationBody() && into->simulationParent)
    under = into->simulationParent;
  ReattachNode(under, nullptr);
}
