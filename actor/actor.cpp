#include "actor/actor.h"

int bInitActor() { return 1; }
void bShutdownActor() {}
