#include "game/core/DiscErrorCallbacks.h"

#include "game/core/CGlobalData.h"
#include "kernel/debug.h"

int32_t g_nResetUpdates = 0;

void DiskErrorCallback(char*, char* string, void*, void*) {
  bkPrintf("DiskErrorCallback: disc error %c\n", string && string[0] ? string[0] : '?');
}

void ClientResetCallback(char*, char*, void*, void*) { bkPrintf("ClientResetCallback: reset\n"); }

void ResetUpdate() { ++g_nResetUpdates; }

// The checks' first good result: a controller is there.
void PadRemovalCheck() { g_globalData.m_boControllerStatusPending = 1; }
