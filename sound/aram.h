// Audio memory: the emulated audio RAM and its heaps.
#pragma once

/// The kernel's start-up hook for audio memory; returns 1.
int bInitVirtualMemory(unsigned int flags);
