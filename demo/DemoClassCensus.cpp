// The census of the demo world's "Classes" sector, whose nodes hold one record
// of each level-item class: it tells a boot log whether every record was read.
#include "demo/DemoClassCensus.h"

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {

class CDemoClassCensus : public CFWorldNode {
 public:
  CDemoClassCensus() : CFWorldNode(FNODETYPE_NODE, 0) {}
  void PostLoadFixup(CFMode_World* world, int pass) override;
};

void CDemoClassCensus::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber || !sector || !sector->topLevelRing) return;
  int parsed = 0, refused = 0;
  CFWorldNode* first = sector->topLevelRing;
  CFWorldNode* node = first;
  do {
    if (node != this) {
      if (node->entityClass && !(node->entityClass->flags & FENTCLASS_PARSEFAILED))
        ++parsed;
      else
        ++refused;
    }
    node = node->nextSibling;
  } while (node && node != first);
  bkPrintf("CDemoClassCensus: sector \"%s\": %d classes parsed, %d refused\n", sector->name, parsed, refused);
}

}  // namespace

CFWorldNode* NodeFactory_CDemoClassCensus() { return bkNew(0x100D) CDemoClassCensus(); }
