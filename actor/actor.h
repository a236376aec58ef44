// Actor start-up and shutdown.
#pragma once

/// Actor start-up, called by the kernel after input; 1 on success.
int bInitActor();
void bShutdownActor();
