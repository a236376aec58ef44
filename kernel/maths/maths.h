// Maths library start-up.
#pragma once

void bInitMaths();
void bShutdownMaths();
