// The rigid-body world's share of the sectors' ray queries: a sector casts a
// ray against each of its simulation nodes through these.
#pragma once

/// Lends the sectors the simulation's ray test and the ignore group.
void frInitSectorRayServices();
