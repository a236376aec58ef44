/*
 * Three factories, each passing its own constant descriptor, which in turn names the factory, to
 * the shared class creator.
 */
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"

CFEntityClass* EntityClassFactory_FlashEffect() { return fCreateEntityClass(&fFlashEffectDescriptor); }
CFEntityClass* EntityClassFactory_SwipeEffect() { return fCreateEntityClass(&fSwipeEffectDescriptor); }
CFEntityClass* EntityClassFactory_ScreenBlurEffect() { return fCreateEntityClass(&fScreenBlurEffectDescriptor); }
