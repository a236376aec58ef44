// A prop base that may pass through other props: at its last fix-up its body
// pushes in group 1 only and its collision node joins group 0x0010 and
// ignores 0x0013 in the upper half of its group words. Its snapshot record is
// the common prop record alone.
#pragma once
#include "game/props/CPropBase.h"

constexpr uint32_t INTERSECTING_MEMBER_GROUPS = 0x00100000u;
constexpr uint32_t INTERSECTING_IGNORED_GROUPS = 0x00130000u;

class CPropIntersectingObject : public CPropBase {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
};

CFWorldNode* NodeFactory_CPropIntersectingObject();
