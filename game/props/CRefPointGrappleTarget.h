// Grapple targets: the points the player's stretch arms latch onto. Each
// target is a reference point that enrols, at its first fix-up, in the
// grapple-target manager of the level that fixes it up; the player asks the
// manager, once as the move starts, for the nearest target in front of it
// whose forward axis lies along the line to it. Its save record carries
// its own shown and enabled state and those of the node it is linked to
// (the node its world-file record names beside its own), with that node's
// fade when it is a prop.
#pragma once

#include "game/core/Util_CList.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFTransform;

class CRefPointGrappleTarget : public CFWorldNodeRefPoint, public Util_CListEntry {
 public:
  /// Leaves the manager's list when linked.
  ~CRefPointGrappleTarget() override;
  /// The reference point's; at the first pass the target joins the tail of its level's manager (none: it stays
  /// out of every list).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Its node flags; the linked node's; when that is a prop, its fade's enabled word and, when set, its fade
  /// record. 0.
  int UserFunction1(void* cursor) override;
  /// Reads them back: shown and enabled, the linked node's too, the prop's fade and alpha. A short record
  /// changes nothing past its end, logged. 0.
  int UserFunction2(void* cursor) override;

  /// The node named by the world file's link word, resolved at the first pass (any node type), or null.
  CFWorldNode* m_pLinkedNode = nullptr;
};

class CGrappleTargetManager : public Util_CList {
 public:
  /// Unlinks the targets still listed: they belong to their world.
  ~CGrappleTargetManager() override;
  /// The nearest enabled target within `range` of the seeker, in front of it (less than 45° off its facing, more
  /// than a tenth of the range away horizontally), whose forward axis lies within 45° of the line to it either
  /// way. Stores the target and its approach flag (1: its axis points back at the seeker) and returns its
  /// approximate distance; -1.0 with nothing stored when none qualifies. Of equal distances the first listed.
  float GetNearestGrappleTarget(CRefPointGrappleTarget** target, CFTransform* seeker, float range, int* approach);
};

/// The grapple-target manager of a level's world mode (the current or the previous world), else null.
CGrappleTargetManager* gGrappleTargetManagerOf(CFMode_World* world);

CFWorldNode* NodeFactory_CRefPointGrappleTarget();
