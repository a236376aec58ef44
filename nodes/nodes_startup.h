// Standard-node start-up: what the standard nodes put into the tables of the
// world runtime below them before any world loads: their node factories and
// the props' owner hook of the actor resources.
#pragma once

/// Adds the standard nodes' factories and installs the prop owner hooks (engine start-up, after the runtime's).
void frInitStandardNodes();
