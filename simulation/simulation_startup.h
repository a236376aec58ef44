// Simulation start-up: what the simulation layer puts into the tables of the
// layers below it (the simulation-data resource type) before anything loads.
#pragma once

/// Registers the simulation layer's resource types with the kernel (engine start-up, after the collision layer).
void bInitSimulation();
