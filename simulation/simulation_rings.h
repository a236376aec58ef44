// The two body rings of a simulation: links of the ring of all bodies and of
// the ring of awake bodies, with the actor-driven bodies kept at the front.
#pragma once
#include "simulation/simulation.h"

/// Takes an awake body out of the awake ring (a sleeping body's links are already null).
void bSimulationActiveRemove(_TBSimulation* simulation, _TBBody* body);
/// Files a woken body in the awake ring: an actor-driven body at the front, any other at the end.
void bSimulationActiveInsert(_TBSimulation* simulation, _TBBody* body);
