/*
 * Creates asteroid character nodes through the shared gNodeFactory template.
 */
#include "game/player/CPropAsteroidCharacter.h"

#include "game/core/gNodeFactories.h"

CFWorldNode* NodeFactory_CPropAsteroidCharacter() { return gNodeFactory<CPropAsteroidCharacter>(); }
