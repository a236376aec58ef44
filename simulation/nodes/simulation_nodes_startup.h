// Physics-node start-up: what the world nodes of the simulation put into the
// tables of the world runtime below them before any world loads: their node
// factories.
#pragma once

/// Adds the simulation nodes' factories (engine start-up, after the runtime's).
void frInitSimulationNodes();
