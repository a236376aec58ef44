// The engine nodes' part of a snapshot record, appended after what the node's
// own hook wrote. Kept out of the node hooks so that no class overriding them
// can drop it.
#include "game/core/CGameProgress.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/fSaveStream.h"

namespace {
bool snapshottedEffect(const CFWorldNode* node) {
  return node->type == FNODETYPE_EFFECT && (node->nodeFlags & FNODE_SNAPSHOTTED);
}
}  // namespace

void CGameProgress::AdditionalNodeSave(CFWorldNode* node) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (snapshottedEffect(node)) static_cast<CFWorldNodeEffect*>(node)->WriteSnapshotState(out);
  else if (node->type == FNODETYPE_CONDITION) static_cast<CFWorldNodeCondition*>(node)->WriteSnapshotState(out);
  else if (node->type == FNODETYPE_PORTAL) static_cast<CFWorldNodePortal*>(node)->WriteSnapshotState(out);
}

int CGameProgress::AdditionalNodeLoad(CFWorldNode* node) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (snapshottedEffect(node)) return static_cast<CFWorldNodeEffect*>(node)->ReadSnapshotState(in);
  if (node->type == FNODETYPE_CONDITION) return static_cast<CFWorldNodeCondition*>(node)->ReadSnapshotState(in);
  if (node->type == FNODETYPE_PORTAL) return static_cast<CFWorldNodePortal*>(node)->ReadSnapshotState(in);
  return 1;
}
