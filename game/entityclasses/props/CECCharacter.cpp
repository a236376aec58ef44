/*
 * Builds the two character classes, each from its constexpr descriptor in the header.
 */
#include "game/entityclasses/props/CECCharacter.h"

CFEntityClass* EntityClassFactory_Character() { return fCreateEntityClass(&fCharacterDescriptor); }
CFEntityClass* EntityClassFactory_MainCharacter() { return fCreateEntityClass(&fMainCharacterDescriptor); }
