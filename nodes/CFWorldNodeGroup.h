// The group node (type 12, "group"): a list of other nodes named in the world
// script, found by name at fix-up, with a point test over the trigger volumes
// and sub-groups among them. The game's menu and turret groups extend it.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFWorldNodeGroup : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeGroup(EFWorldNodeSubType subType = 0) : CFWorldNodeAdvanced(FNODETYPE_GROUP, subType) {}
  ~CFWorldNodeGroup() override;
  /// Refuses the script, before anything is made, when the count is below 0 or above the capacity.
  void ParseNode(CFMode_World* world) override;
  /// Pass 0 turns the member names into nodes (null where no node has the name).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// 1 when a member trigger box, sphere or beam, or a member group, contains the point (x, y, z, w = 1).
  virtual int ContainsPoint(float* point);

  int32_t memberCount = 0;
  int32_t lastMember = 0;  // the last member tested, memberCount - 1 after parsing
  int32_t memberCapacity = 0;
  /// memberCapacity slots: the member name CRCs until fix-up, then the nodes; slots past memberCount are null.
  CFWorldNode** members = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeGroup();
