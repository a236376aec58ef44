/*
 * Lets a spline manager start a node's action list from a point on its timeline, and carries that
 * state through saves. Loading clears the running flag, Fire sets it again after resetting the
 * list, and the two user functions write and read the flag word.
 */
#include "game/cameras/CRefPointSplineTrigger.h"

#include "game/core/gNodeFactories.h"
#include "game/core/SaveRecordItems.h"
#include "game/cameras/CSplineManager.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

namespace {
// The bits of the flag word a saved record may change: whether the trigger fires and whether its list runs.
constexpr uint32_t kSavedFlags = FNODE_ENABLED | FNODE_RUNACTIONLIST;
}  // namespace

const TSaveItem gSplineTriggerRecord[1] = {{SAVEITEM_U32, "node flags"}};

CRefPointSplineTrigger::~CRefPointSplineTrigger() { RemoveEntry(); }

void CRefPointSplineTrigger::PostLoadFixup(CFMode_World* world, int pass) {
  nodeFlags &= ~FNODE_RUNACTIONLIST;
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  // Without an action list there is nothing to run, so such a node asks for no polling.
  if (pass == fFirstFixupPassNumber && actionList) SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
}

int CRefPointSplineTrigger::UserFunction1(void*) {
  if (!g_ppSaveDataPos) return 0;
  TSaveValue value;
  value.u = nodeFlags;
  gWriteSaveItems(g_ppSaveDataPos, gSplineTriggerRecord, 1, &value);
  return 0;
}

int CRefPointSplineTrigger::UserFunction2(void*) {
  if (!g_ppSaveDataPos) return 0;
  TSaveValue value;
  if (!gReadSaveItems(g_ppSaveDataPos, gSplineTriggerRecord, 1, &value)) {
    bkPrintf("CRefPointSplineTrigger: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n",
             nameCrc);
    return 0;
  }
  // Merged by mask: a saved word with the enabled bit clear disables the node, while a bit outside
  // the mask keeps the value the node has now.
  nodeFlags = (nodeFlags & ~kSavedFlags) | (value.u & kSavedFlags);
  return 0;
}

void CRefPointSplineTrigger::Fire() {
  frResetActionList(actionList);
  nodeFlags |= FNODE_RUNACTIONLIST;
}

CRefPointSplineTrigger* gSplineTriggerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CRefPointSplineTrigger", 0);
  // The class name must match exactly, so a node of a derived class with its own name gives null.
  return node && node->type == FNODETYPE_REFERENCEPOINT && node->classNameCrc == kClassCrc
             ? static_cast<CRefPointSplineTrigger*>(node)
             : nullptr;
}

CFWorldNode* NodeFactory_CRefPointSplineTrigger() { return gNodeFactory<CRefPointSplineTrigger>(); }
