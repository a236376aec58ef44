// Puts a game mode on the mode stack (queued) and says so in the log; finds
// whether a mode is on it.
#pragma once

class CFMode;

/// Queues the push of `mode` (null is ignored) and logs its name.
void gPushMode(CFMode* mode);
/// True when `mode` is in the mode stack's list (not counting queued requests).
bool gModeOnStack(const CFMode* mode);
