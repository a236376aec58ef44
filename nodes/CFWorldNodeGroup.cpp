/*
 * Reads a list of name CRCs, turns them into node pointers in the same slots, and answers point
 * tests by asking the listed nodes. ContainsPoint may run only after the first fix-up pass,
 * because until then a slot holds a number and not an address.
 */
#include "nodes/CFWorldNodeGroup.h"

#include <cstdio>

#include "kernel/heap.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr unsigned short kArrayTag = 0x2001;
// Groups within groups are followed this deep: a group that holds itself, or a ring of groups, ends there.
constexpr int kMaxNesting = 16;
// Shared by all groups, it counts the ContainsPoint calls now in progress, one inside another.
int nesting = 0;
}  // namespace

CFWorldNodeGroup::~CFWorldNodeGroup() {
  bkHeapFree(members);
  members = nullptr;
}

void CFWorldNodeGroup::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  const int32_t capacity = p->fGetNextInt();
  const int32_t count = p->fGetNextInt();
  if (p->fFailed()) return;
  // Checked before allocating, because the loop at the end writes count slots into an array of
  // capacity.
  if (capacity < 0 || count < 0 || count > capacity) {
    char why[96];
    std::snprintf(why, sizeof why, "a group of %d members in %d slots", int(count), int(capacity));
    world->fRefuseScript(why);
    return;
  }
  bkHeapFree(members);
  members = nullptr;
  memberCapacity = memberCount = 0;
  // An empty group keeps -1, the same as count - 1 for no members.
  lastMember = -1;
  if (capacity == 0) return;
  members = static_cast<CFWorldNode**>(
      bkHeapCalloc(static_cast<unsigned int>(sizeof(CFWorldNode*) * size_t(capacity)), 0, __FILE__, __LINE__, kArrayTag));
  if (!members) {
    world->fRefuseScript("no memory for a group's members");
    return;
  }
  memberCapacity = capacity;
  memberCount = count;
  lastMember = count - 1;
  // Until fix-up a slot holds its member's name CRC.
  for (int32_t i = 0; i < count; ++i) members[i] = reinterpret_cast<CFWorldNode*>(uintptr_t(p->fGetNextHex8(0)));
}

void CFWorldNodeGroup::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  // Limited to one pass, since a second conversion would read node pointers as CRCs.
  if (pass != fFirstFixupPassNumber || !members) return;
  for (int32_t i = 0; i < memberCount && i < memberCapacity; ++i) {
    const auto crc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(members[i]));
    members[i] = world->FindNodeByCrc(crc, nullptr, 0);
  }
}

int CFWorldNodeGroup::ContainsPoint(float* point) {
  // At the depth limit the point counts as outside, so a ring of groups ends with 0.
  if (!members || nesting >= kMaxNesting) return 0;
  ++nesting;
  int inside = 0;
  for (int32_t i = 0; i <= lastMember && i < memberCapacity && !inside; ++i) {
    CFWorldNode* member = members[i];
    // Names that matched no node were left null at fix-up.
    if (!member) continue;
    if (member->type == FNODETYPE_TRIGGER)
      inside = fTriggerContainsPoint(member, point);
    else if (member->type == FNODETYPE_GROUP)
      inside = static_cast<CFWorldNodeGroup*>(member)->ContainsPoint(point);
  }
  --nesting;
  return inside;
}

CFWorldNode* NodeFactory_CFWorldNodeGroup() { return bkNew(kObjectTag) CFWorldNodeGroup(0); }
