/*
 * Creates the pause menu's sector class from its descriptor.
 */
#include "game/entityclasses/sectors/CECPauseMenuSector.h"

CFEntityClass* EntityClassFactory_PauseMenuSector() { return fCreateEntityClass(&fPauseMenuSectorDescriptor); }
