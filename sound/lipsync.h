// Lip-sync data: per 1/60 s frame a mouth opening and optionally a shape with
// eight weights, or a synthetic record that moves the mouth with three slow
// waves. "LIPS" resources (type 9); short records share one entry,
// "__lipsyncarray__", of 48-byte headers. Records are decoded into native
// form; frame data is copied, so the package image may go.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TBPackageIndex;
struct TBLipSyncArray;

enum : uint32_t {
  BLIPSYNC_SHAPES = 0x4,
  BLIPSYNC_WEIGHTS = 0x8,
  BLIPSYNC_SYNTHETIC = 0x20,
  BLIPSYNC_DELETED = 0x4000,
  BLIPSYNC_FROMARRAY = 0x8000,
};

struct _TBLipSync {
  _TBResourceInfo resource;
  uint32_t frameCount;
  uint32_t flags;
  uint8_t scale;              // synthetic amplitude scale
  uint16_t frequencies[3];    // Hz × 4096
  uint8_t* amplitudes;        // frameCount bytes, or NULL
  uint8_t* shapes;            // frameCount × 1 or × 9 bytes, or NULL
  TBLipSyncArray* array;      // the array it came from, or NULL
};

/// The synthetic wave frequencies set at every load: 0.32, 0.0092 and 0.0376 Hz × 4096.
extern const uint16_t bLipSyncDefaultFrequencies[3];
extern const char bLipSyncArrayName[];

/// Loads one record; NULL when missing or bad.
_TBLipSync* bLoadLipSyncByCRC(_TBPackageIndex* package, unsigned int crc);
/// Loads and registers the records of the package's "__lipsyncarray__"; the count (0 when none).
int bLoadLipSyncArray(_TBPackageIndex* package);
/// Releases a record (an array's memory goes with its last record).
void bDeleteLipSync(_TBLipSync* record);
/// Values at a time in 1/1024 s; NULL outputs are skipped, weights gets eight. 1 inside the frames, 0 after.
int bsGetLipSyncData(_TBLipSync* record, float time, int* amplitude, int* shape, int* weights);
