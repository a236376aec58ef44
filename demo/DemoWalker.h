// The demo world's walker node class, registered by name ("CDemoWalker").
#pragma once

class CFWorldNode;

/// A new walker: it plans a walk over the world's "Floor" navigation mesh and follows it.
CFWorldNode* NodeFactory_CDemoWalker();
