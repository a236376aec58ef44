// The kernel's "_DiskError" and "_Reset" events, as the game traps them, and
// the per-frame steps the resident mode runs for them. Least form until
// disc-error, reset and controller handling are built: the events log, a
// deferred reset's step only counts the frames it was asked, and the
// controller check gives its first good result at once.
#pragma once
#include <cstdint>

/// "_DiskError": the error code is the first character of `string`.
void DiskErrorCallback(char* name, char* string, void* data, void* context);
/// "_Reset": the console's reset was pressed.
void ClientResetCallback(char* name, char* string, void* data, void* context);
/// One step of a deferred reset; every frame.
void ResetUpdate();
/// Watches the controller on port 0; every frame once the checks are on.
void PadRemovalCheck();

/// Frames ResetUpdate has been asked to step.
extern int32_t g_nResetUpdates;
