// The demo world's class census, registered by name ("CDemoClassCensus").
#pragma once

class CFWorldNode;

/// A new census: at the first fix-up pass it logs how many of its sector's other top-level nodes have a
/// class the script gave them read whole, and how many were refused (a class whose parse failed, or none).
CFWorldNode* NodeFactory_CDemoClassCensus();
