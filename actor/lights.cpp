#include "actor/lights.h"

// The host's graphics layer needs no light objects made before use.
int bInitLightsPlatformSpecific() { return 1; }
