// Input devices: the remotes read every frame into input codes.
#pragma once

/// Input start-up; the argument (the kernel's init flags) is not used.
void bInitInput(unsigned int initFlags);
void bShutdownInput();
