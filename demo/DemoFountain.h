// The watch of the demo world's particle fountain, registered by name ("CDemoFountain").
#pragma once

class CFWorldNode;

constexpr int DEMO_FOUNTAIN_PARTICLES = 48;

/// What the fountain section draws: the live particles' x and y, the crate's x and y, and whether the
/// fountain runs at all.
extern float demoFountainX[DEMO_FOUNTAIN_PARTICLES], demoFountainY[DEMO_FOUNTAIN_PARTICLES];
extern int demoFountainLive;
extern float demoCrateX, demoCrateY;
extern bool demoFountainSeen;

/// A new watch of the world's "Fountain" particle system, whose particles the physics bounces over the light
/// crate; every 10 frames it logs the live particle count and where the crate is.
CFWorldNode* NodeFactory_CDemoFountain();
