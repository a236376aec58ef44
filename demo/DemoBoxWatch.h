// The demo world's box watch, registered by name ("CDemoBoxWatch").
#pragma once

class CFWorldNode;

/// A new box watch: every 10 frames it logs the height of the world's "Box" above its "Ground" and whether the
/// box's body sleeps.
CFWorldNode* NodeFactory_CDemoBoxWatch();
