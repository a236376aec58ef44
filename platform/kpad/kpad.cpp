/*
 * Hands each KPAD call straight to the remotes host, which holds the sample queues and settings;
 * nothing is kept here.
 */
#include "platform/kpad/kpad.h"

#include "platform/wpad/wpad_host.h"

void KPADInit() { hostWpadSetUp(); }

int KPADRead(int port, KPADStatus* samples, uint32_t length) { return hostWpadRead(port, samples, length); }

void KPADSetFSStickClamp(int8_t min, int8_t max) { hostWpadSetStickClamp(min, max); }

void KPADEnableDPD(int port) { hostWpadSetDpd(port, true); }

void KPADDisableDPD(int port) { hostWpadSetDpd(port, false); }
