// The demo world's ball watch, registered by name ("CDemoBallWatch").
#pragma once

class CFWorldNode;

/// The roller ball's position (x, z) as the watch last saw it, and whether it saw the ball at all.
extern float demoRollerX, demoRollerZ;
extern bool demoRollerSeen;

/// A new ball watch: every 10 frames it logs where the world's roller ball ("Roller") is.
CFWorldNode* NodeFactory_CDemoBallWatch();
