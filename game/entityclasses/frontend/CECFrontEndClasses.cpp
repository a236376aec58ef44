/*
 * Creates the front-end classes from their descriptors and gives checked access to their parameter
 * blocks. The accessors return null for a null instance or a class id they do not serve, so
 * callers must test the result before using it.
 */
#include "game/entityclasses/frontend/CECFrontEndClasses.h"

namespace {
// Changes three texture names through the embedded parent record; the inside picture, the deploy
// words and the client pointers are left alone.
void initLockedBubble(CFEntityClass*, uint8_t* parameters) {
  auto* locked = reinterpret_cast<TECPropLockedFrontendMenuBubbleParameters*>(parameters);
  locked->bubble.m_uInsideSlotTexture.nameCrc = 0xD0DC641Du;
  locked->bubble.m_uOutsideSlotTexture.nameCrc = 0xB2D6245Fu;
  locked->bubble.m_uOutsidePicture.nameCrc = 0x23EFEC5Bu;
}
}  // namespace

const TFEntityClassHooks fPropLockedFrontendMenuBubbleHooks = {nullptr, nullptr, nullptr, initLockedBubble};

CFEntityClass* EntityClassFactory_PropFrontEndMenuBubble() {
  return fCreateEntityClass(&fPropFrontEndMenuBubbleDescriptor);
}
CFEntityClass* EntityClassFactory_PropLockedFrontendMenuBubble() {
  return fCreateEntityClass(&fPropLockedFrontendMenuBubbleDescriptor);
}
CFEntityClass* EntityClassFactory_OverlayFrontEndBubbleLabel() {
  return fCreateEntityClass(&fOverlayFrontEndBubbleLabelDescriptor);
}
CFEntityClass* EntityClassFactory_FullFrontEndOverlay() { return fCreateEntityClass(&fFullFrontEndOverlayDescriptor); }
CFEntityClass* EntityClassFactory_GroupFrontEndMenu() { return fCreateEntityClass(&fGroupFrontEndMenuDescriptor); }
CFEntityClass* EntityClassFactory_SelectableCharacter() {
  return fCreateEntityClass(&fSelectableCharacterDescriptor);
}

// One cast serves both ids because the locked record begins with the bubble record, at offset 0.
TECPropFrontEndMenuBubbleParameters* fFrontEndBubbleSettings(CFEntityClass* instance) {
  if (!instance || (instance->classId != FENTCLASS_PROPFRONTENDMENUBUBBLE &&
                    instance->classId != FENTCLASS_PROPLOCKEDFRONTENDMENUBUBBLE))
    return nullptr;
  return reinterpret_cast<TECPropFrontEndMenuBubbleParameters*>(
      static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}

TECPropLockedFrontendMenuBubbleParameters* fLockedFrontEndBubbleSettings(CFEntityClass* instance) {
  if (!instance || instance->classId != FENTCLASS_PROPLOCKEDFRONTENDMENUBUBBLE) return nullptr;
  return reinterpret_cast<TECPropLockedFrontendMenuBubbleParameters*>(
      static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}

// The match is exact, with no look at parents. The caller casts the result to the record belonging
// to the id it asked for.
void* fFrontEndClassSettings(CFEntityClass* instance, EFEntityClassId id) {
  if (!instance || instance->classId != id) return nullptr;
  return static_cast<CECDescribedEntityClass*>(instance)->Parameters();
}
