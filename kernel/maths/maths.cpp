/*
 * Supplies empty start-up and shutdown hooks for the maths library.
 */
#include "kernel/maths/maths.h"

void bInitMaths() {}
void bShutdownMaths() {}
