#include "game/core/CQLCameraContext.h"

#include "game/core/GameNew.h"

CFFactoryClass* ClassFactory_CQLCameraContext() { return GAME_NEW CQLCameraContext(); }
