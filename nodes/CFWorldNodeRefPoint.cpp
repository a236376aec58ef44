/*
 * Makes the two kinds of reference point and, at fix-up, widens the 8-bit text of a text holder's
 * entity class into the node's own 16-bit array.
 */
#include "nodes/CFWorldNodeRefPoint.h"

#include "kernel/heap.h"
#include "kernel/strings.h"
#include "nodes/CECWorldNodeTextHolderRefPoint.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
}  // namespace

CFEntityClass* EntityClassFactory_WorldNodeTextHolderRefPoint() {
  return fCreateEntityClass(&fWorldNodeTextHolderRefPointDescriptor);
}

TECWorldNodeTextHolderRefPointParameters* fTextHolderParameters(CFEntityClass* entityClass) {
  // The class id must match before the cast below, and the descriptor before the block is read
  // with this layout. A null class gives null as well.
  if (!entityClass || entityClass->classId != FENTCLASS_WORLDNODETEXTHOLDERREFPOINT) return nullptr;
  auto* described = static_cast<CECDescribedEntityClass*>(entityClass);
  if (described->descriptor != &fWorldNodeTextHolderRefPointDescriptor) return nullptr;
  return reinterpret_cast<TECWorldNodeTextHolderRefPointParameters*>(described->Parameters());
}

void CFWorldNodeTextHolderRefPoint::PostLoadFixup(CFMode_World* world, int pass) {
  TECWorldNodeTextHolderRefPointParameters* parameters = fTextHolderParameters(entityClass);
  CFWorldNode::PostLoadFixup(world, pass);
  ShowNode((nodeFlags & FNODE_ENABLED) ? 1 : 0);
  // Read after ShowNode, so the polling follows the state that call left.
  SetPollingFlags((nodeFlags & FNODE_SHOWN) ? FPOLL_MIDGROUND : 0u, FPOLL_MIDGROUND);
  text[0] = 0;
  if (!parameters) return;
  // Ends the string in the class's own block, cutting an overlong one at its last byte, so the
  // widening stops inside the array.
  parameters->text[sizeof parameters->text - 1] = '\0';
  bkString8to16(text, reinterpret_cast<const unsigned char*>(parameters->text));
}

CFWorldNode* NodeFactory_CFWorldNodeRefPoint() { return bkNew(kObjectTag) CFWorldNodeRefPoint(0); }

CFWorldNode* NodeFactory_CFWorldNodeTextHolderRefPoint() {
  auto* node = bkNew(kObjectTag) CFWorldNodeTextHolderRefPoint();
  if (!node) return nullptr;
  node->drawLayers[FRENDERPASS_MIDGROUND] = 1;
  node->SetPollingFlags(FPOLL_MIDGROUND, FPOLL_MIDGROUND);
  return node;
}
