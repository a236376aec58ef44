// A condition node (node type 17): the sector orders its ring of them by
// priority, higher first, once its node list is read.
#pragma once
#include "world/CFWorldNode.h"

class CFWorldNodeCondition : public CFWorldNode {
 public:
  explicit CFWorldNodeCondition(EFWorldNodeSubType subType) : CFWorldNode(FNODETYPE_CONDITION, subType) {}

  int32_t evaluationPass = 1;
  int32_t priority = 0;
};

/// qsort order of condition nodes (pointers to CFWorldNodeCondition*): higher priority first.
int SortConditions(const void* a, const void* b);
