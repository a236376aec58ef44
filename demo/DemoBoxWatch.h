// The demo world's box watch, registered by name ("CDemoBoxWatch").
#pragma once

class CFWorldNode;

/// The box's height above the ground as the watch last saw it, and whether it saw the box at all.
extern float demoBoxHeight;
extern bool demoBoxSeen;

/// A new box watch: every 10 frames it logs the height of the world's "Box" above its "Ground" and whether the
/// box's body sleeps.
CFWorldNode* NodeFactory_CDemoBoxWatch();
