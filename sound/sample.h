// Samples: "SAMP" package resources (type 2), decoded into a record in the
// engine heap with their data uploaded into the active audio-memory heap.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TARAMBlock;
struct _TBPackageIndex;

enum { BSAMPLE_FORMAT_ADPCM = 0, BSAMPLE_FORMAT_PCM16 = 10, BSAMPLE_FORMAT_PCM8 = 25 };

/// The decoder record of an ADPCM sample, offsets already kept inside its block.
struct TBSampleADPCM {
  uint32_t startOffset, endOffset, loopOffset;  // nibbles from the start of the data
  uint16_t coefficients[16];
  uint16_t gain, predScale, history1, history2;
  uint16_t loopPredScale, loopHistory1, loopHistory2;
};

struct _TBSample {
  _TBResourceInfo resource;  // package word, group, type 2, name CRC
  int32_t rate;              // Hz
  uint32_t defaultFlags;     // XORed with the caller's playback flags
  uint8_t channels;
  _TARAMBlock* block;
  int32_t length;     // data bytes
  int32_t blockSize;  // length raised to a multiple of 32
  int32_t format;     // BSAMPLE_FORMAT_*
  TBSampleADPCM* adpcm;  // NULL for PCM
  int32_t ready;         // 1 once the data is in audio memory
};

/// Decodes a "SAMP" entry's bytes into a record and uploads its data; NULL without sound hardware or when bad.
_TBSample* bDecodeSample(const uint8_t* entry, int entrySize, uint32_t packageWord, unsigned int crc);
/// Loads the "SAMP" entry with that name CRC; NULL without sound hardware, or for a missing or bad entry.
_TBSample* bLoadSampleByCRC(_TBPackageIndex* package, unsigned int crc);
/// Stops every channel playing it and frees its audio memory and records.
void bDeleteSample(_TBSample* sample);
/// The "_WaveDMA" event callback: marks the sample passed as data ready.
void WaveDMACompleteCallback(char* name, char* parameters, void* data, void* context);
