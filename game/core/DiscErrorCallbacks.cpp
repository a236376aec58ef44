#include "game/core/DiscErrorCallbacks.h"

#include "kernel/debug.h"

void DiskErrorCallback(char*, char* string, void*, void*) {
  bkPrintf("DiskErrorCallback: disc error %c\n", string && string[0] ? string[0] : '?');
}

void ClientResetCallback(char*, char*, void*, void*) { bkPrintf("ClientResetCallback: reset\n"); }
