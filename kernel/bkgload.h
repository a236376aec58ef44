// Background loader: a worker thread that reads queued loads from the disc
// while the game runs. This is its start and stop; the load queue itself is
// not built yet.
#pragma once

/// Starts the worker thread, parked until the frame update wakes it (called by bkInit).
void bKernelInitBkgLoad();
/// Tells the worker to quit and waits until it has stopped (called by bkShutdown).
void bKernelShutdownBkgLoad();
/// Wakes the worker when a wake-up was asked for (bkUpdate, mask 0x08).
void bUpdateBkgLoad();
/// True while the worker thread runs.
bool bKernelBkgLoadRunning();
