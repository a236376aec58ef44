/*
 * Starts the shared generator state at zero, so an unseeded first draw gives 38.
 */
#include "kernel/random.h"

unsigned int bHoldRand = 0;
