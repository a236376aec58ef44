// A data table kept for the lifts' looping controller. It adds nothing to the
// table: no node factory makes one, so world scripts cannot create it, and no
// lift refers to it.
#pragma once
#include "nodes/CFWorldNodeDataTable.h"

class CLoopingLiftController : public CFWorldNodeDataTable {
 public:
  ~CLoopingLiftController() override = default;
};
