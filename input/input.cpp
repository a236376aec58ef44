#include "input/input.h"

void bInitInput(unsigned int) {}
void bShutdownInput() {}
