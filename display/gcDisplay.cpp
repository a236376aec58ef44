#include "display/gcDisplay.h"

int bInitDisplay() { return 1; }
void bShutdownDisplay() {}
