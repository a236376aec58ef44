// Puts a game mode on the mode stack (queued) and says so in the log.
#pragma once

class CFMode;

/// Queues the push of `mode` (null is ignored) and logs its name.
void gPushMode(CFMode* mode);
