/*
 * Ties a world node to its front-end character settings: the first fixup pass caches the entity
 * class, and the kind and highlight queries both read their settings through it, so they depend on
 * that pass having run.
 */
#include "game/hud/frontend/CPropSelectableCharacter.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "kernel/crc.h"

namespace {
constexpr int32_t kAlwaysAvailableKind = 9;
constexpr uint32_t kClass = bkConstStringCRC("CPropSelectableCharacter");
}  // namespace

void CPropSelectableCharacter::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGameObject::PostLoadFixup(world, pass);
  // The world node's class: the simulated object's own class pointer is another field of that name.
  if (pass == fFirstFixupPassNumber) m_pxEntityClass = CFWorldNode::entityClass;
}

const TECSelectableCharacterParameters* CPropSelectableCharacter::Settings() const {
  return static_cast<const TECSelectableCharacterParameters*>(
      fFrontEndClassSettings(m_pxEntityClass, FENTCLASS_SELECTABLECHARACTER));
}

// Null settings give 9, so callers need no null check.
int32_t CPropSelectableCharacter::Kind() const {
  const TECSelectableCharacterParameters* s = Settings();
  return s ? s->m_iUnlockPickupType : kAlwaysAvailableKind;
}

// Never null: without settings or a highlight node, the character itself is the target.
CFWorldNode* CPropSelectableCharacter::HighlightTarget() {
  const TECSelectableCharacterParameters* s = Settings();
  return s && s->m_pHighlightNode.node ? s->m_pHighlightNode.node : this;
}

// The static_cast checks nothing at run time, so type and class-name CRC must both match first; a
// subclass registered under another name gives null.
CPropSelectableCharacter* fSelectableCharacter(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT || node->classNameCrc != kClass) return nullptr;
  return static_cast<CPropSelectableCharacter*>(node);
}

CFWorldNode* NodeFactory_CPropSelectableCharacter() { return gNodeFactory<CPropSelectableCharacter>(); }
