// Sound start-up and sample channels.
#pragma once

/// 1 when the sound subsystem is up, 0 when the hardware layer could not start.
int bInitSound();
/// Stops all channels and takes the audio libraries down.
void bShutdownSound();
