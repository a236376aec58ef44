#include "sound/aram.h"

int bInitVirtualMemory(unsigned int) { return 1; }
