// The kernel's "_DiskError" and "_Reset" events, as the game traps them.
// Least form until disc-error and reset handling are built: they log.
#pragma once

/// "_DiskError": the error code is the first character of `string`.
void DiskErrorCallback(char* name, char* string, void* data, void* context);
/// "_Reset": the console's reset was pressed.
void ClientResetCallback(char* name, char* string, void* data, void* context);
