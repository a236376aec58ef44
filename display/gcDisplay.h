// Display start-up, modes and frames.
#pragma once

/// Display start-up, called once by the kernel; 1 on success, 0 if the texture layer could not be set up.
int bInitDisplay();
/// Display shutdown, called by the kernel (also when its start-up fails).
void bShutdownDisplay();
