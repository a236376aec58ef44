// The demo world's pool watch, registered by name ("CDemoPoolWatch").
#pragma once

class CFWorldNode;

/// What the pool section draws: the crate's x, height and turn about z (radians), the water's height, the
/// pool's sides and floor (the bounds of its volume), and whether the watch has seen the pool's system at all.
extern float demoPoolCrateX, demoPoolCrateY, demoPoolCrateTurn;
extern float demoPoolWater, demoPoolLeft, demoPoolRight, demoPoolFloor;
extern bool demoPoolSeen;

/// A new pool watch: every 10 frames it logs how high the world's "PoolCrate" floats and where the surface of
/// the world's "Pool" stands.
CFWorldNode* NodeFactory_CDemoPoolWatch();
