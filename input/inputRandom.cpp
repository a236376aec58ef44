#include "input/inputRandom.h"

// The generator's state belongs to the kernel; this weak definition stands in
// until the kernel defines it, and yields to that definition when it does.
__attribute__((weak)) unsigned int bHoldRand = 0;
