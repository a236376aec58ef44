// The engine's start-up, filled in from the top: the game is the only layer
// that knows every other, so it hands the kernel the sub-system start-ups to
// run and the framework the game's hooks, before the kernel's main runs.
#pragma once
#include "kernel/gcKernel.h"

/// The kernel's start-up table with every sub-system's start-up and shutdown, in start-up order.
BKStartupTable gEngineStartupTable();
/// Start-up of the layers the kernel does not start by name (save, collision, simulation, world): each
/// registers its resource types, classes and tables. Run by bkInit after the actor layer, before sound.
void gInitSubsystems();
/// Fills the kernel's start-up table and the framework's client hooks; called by main before bRun.
void gInstallEngine();
