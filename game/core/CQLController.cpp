#include "game/core/CQLController.h"

#include "game/core/GameNew.h"

CFFactoryClass* ClassFactory_CQLController() { return GAME_NEW CQLController(); }
