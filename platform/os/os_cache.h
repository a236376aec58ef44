// The processor's caches as the engine uses them: DMA into the locked data
// cache and range operations on the data cache. The host has no caches: a
// locked-cache load is a copy into the scratch area, the range calls do
// nothing (the data-cache store is in platform/gx/gd.h).
#pragma once
#include <cstdint>

/// Copies nbytes (a multiple of 32) from src into the locked-cache area at dest.
void LCLoadData(void* dest, const void* src, uint32_t nbytes);
/// Waits until at most length locked-cache transfers are queued (they finish at once here).
void LCQueueWait(uint32_t length);
/// Drops the data cache's lines of the range (nothing on the host).
void DCInvalidateRange(void* start, uint32_t nbytes);
