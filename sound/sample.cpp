/*
 * Turns the bytes of a package entry into a playable sample and takes it apart again.
 * bDecodeSample checks the header, works out the data size, builds the record, then allocates an
 * audio-memory block and uploads the data. bPlaySample refuses a sample until it has a block and
 * its ready field is set. Deletion works backwards: channels using the sample are stopped before
 * its block and records are freed.
 */
#include "sound/sample.h"

#include <algorithm>
#include <cstring>

#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "sound/aram.h"
#include "sound/sample_format.h"
#include "sound/sound.h"

namespace {
constexpr unsigned short kSoundTag = BHEAPTAG_MALLOC_SOUND;
using namespace samp;

// Takes the reader by value, so seeking here does not move the caller's. The fields are read in
// stored order without further seeks: three offsets from 0x10, the coefficients from 0x1C, the
// start state up to 0x44, then the loop context. Reordering the reads would shift every later
// field.
void decodeAdpcmRecord(BEReader r, TBSampleADPCM& a) {
  r.seek(kRecStart);
  a.startOffset = r.u32();
  a.endOffset = r.u32();
  a.loopOffset = r.u32();
  for (uint16_t& c : a.coefficients) c = r.u16();
  a.gain = r.u16();
  a.predScale = r.u16();
  a.history1 = r.u16();
  a.history2 = r.u16();
  a.loopPredScale = r.u16();
  a.loopHistory1 = r.u16();
  a.loopHistory2 = r.u16();
}
}  // namespace

// The upload passes the sample as the event's data, which arrives here. Events without data are
// ignored.
void WaveDMACompleteCallback(char*, char*, void* data, void*) {
  if (data) static_cast<_TBSample*>(data)->ready = 1;
}

// Every check on the header comes before the first allocation, so those failures have nothing to
// free. The caller keeps ownership of entry, whose data is uploaded before the return.
_TBSample* bDecodeSample(const uint8_t* entry, int entrySize, uint32_t packageWord, unsigned int crc) {
  if (!bSoundInfo.initialised || !entry) return nullptr;
  auto fail = [crc](const char* why) -> _TBSample* {
    bkPrintf("bLoadSampleByCRC: ERROR - sample 0x%08X %s\n", crc, why);
    return nullptr;
  };

  BEReader r(entry, entrySize > 0 ? size_t(entrySize) : 0);
  uint32_t frames = r.u32();
  uint32_t rate = r.u32();
  uint16_t bits = r.u16();
  uint16_t channels = r.u16();
  uint32_t flags = r.u32();
  uint32_t group = r.u32();
  uint32_t adpcmWord = r.u32();
  // Tests all the header reads at once, and guarantees that size minus kPcmData cannot wrap
  // further down.
  if (!r.ok() || r.size() < kPcmData) return fail("has a short header");
  if (channels == 0) channels = 1;
  // The record stores the count in a uint8_t, so 256 would be truncated to 0.
  if (channels > 255) return fail("has too many channels");

  // The product is 64-bit because two large header fields could overflow 32 bits and pass the size
  // checks below with a small value.
  const uint64_t n = uint64_t(frames) * channels;
  uint64_t length;
  uint32_t dataOffset;
  int format;
  if (adpcmWord) {
    format = BSAMPLE_FORMAT_ADPCM;
    // An ADPCM frame holds 14 samples in 16 nibbles, two of them a header. For n = 28 this gives
    // (28 + 4 + 0) / 2 = 16 bytes, two full frames.
    length = (n + 2 * (n / 14) + n % 14) / 2;
    dataOffset = kAdpcmData;
    if (r.size() < kAdpcmData) return fail("has no ADPCM record");
  } else if (bits == 16 || bits == 8) {
    format = bits == 16 ? BSAMPLE_FORMAT_PCM16 : BSAMPLE_FORMAT_PCM8;
    length = n * bits / 8;
    dataOffset = kPcmData;
  } else {
    return fail("has neither 8 nor 16 bits per sample");
  }
  if (length > aramBufferSize) return fail("is larger than audio memory");
  const uint32_t available = uint32_t(r.size() - dataOffset);
  if (length > available) return fail("has less data than its header says");
  // Rounds up to 32 bytes: a length of 40 gives 71 & ~31 = 64, while 64 stays 64.
  const uint32_t blockSize = (uint32_t(length) + 31) & ~31u;

  _TBSample* sample = bkNew(kSoundTag) _TBSample{};
  if (!sample) return fail("has no memory for its record");
  sample->resource.package = packageWord;
  sample->resource.group = static_cast<uint16_t>(group);
  sample->resource.type = EBRESTYPE_SAMPLE;
  sample->resource.crc = crc;
  sample->rate = static_cast<int32_t>(std::min<uint32_t>(rate, 0x7FFFFFFF));
  sample->defaultFlags = flags;
  sample->channels = static_cast<uint8_t>(channels);
  sample->format = format;
  sample->length = static_cast<int32_t>(length);
  sample->blockSize = static_cast<int32_t>(blockSize);
  if (format == BSAMPLE_FORMAT_ADPCM) {
    sample->adpcm = bkNew(kSoundTag) TBSampleADPCM{};
    if (!sample->adpcm) {
      delete sample;
      return fail("has no memory for its record");
    }
    decodeAdpcmRecord(r.sub(kRecord, 96), *sample->adpcm);
    // The voice must never be sent outside the block.
    TBSampleADPCM& a = *sample->adpcm;
    // Offsets count nibbles, two to a byte, so a 64-byte block ends at nibble 127. The end is
    // clamped first because the start and loop offsets are then limited by it.
    const uint32_t lastNibble = blockSize ? 2 * blockSize - 1 : 0;
    a.endOffset = std::min(a.endOffset, lastNibble);
    a.startOffset = std::min(a.startOffset, a.endOffset);
    a.loopOffset = std::min(a.loopOffset, a.endOffset);
  }

  // Running out of audio memory does not fail the load: the sample is returned with no block and
  // ready 0, and bPlaySample turns it down.
  sample->block = bARAMHeapAlloc(blockSize, 0);
  sample->ready = 0;
  if (sample->block) {
    // Only the entry's bytes are copied; the rest of the block is silence.
    uint32_t copy = std::min(blockSize, available);
    uint8_t* dst = bARAMPointer(sample->block->address, sample->block->size);
    if (dst && copy < sample->block->size) std::memset(dst + copy, 0, sample->block->size - copy);
    char eventName[] = "_WaveDMA";
    if (copy) bkARAMUpload(const_cast<uint8_t*>(entry) + dataOffset, sample->block, eventName, 0, int(copy), nullptr, 0, sample);
    else bkARAMUpload(nullptr, sample->block, eventName, 0, 0, nullptr, 0, sample);
    // The copy is synchronous: ready even when nobody listens to the event.
    sample->ready = 1;
  }
  return sample;
}

// Voices read straight from the block, so they must be stopped before it is freed. Clearing
// c.sample on every match, idle channels included, keeps later lookups from following a dangling
// pointer.
void bDeleteSample(_TBSample* sample) {
  if (!sample) return;
  // The upload is synchronous, so a sample with a block is ready by now.
  for (int i = 0; i < noofSampleChannels; ++i) {
    TBSoundChannel& c = bSoundChannel[i];
    if (c.sample != sample) continue;
    bUpdateSoundChannelStatus(i);
    if (c.state != 0) bStopChannel(i);
    c.state = 0;
    c.sample = nullptr;
  }
  bARAMHeapFree(sample->block);
  sample->block = nullptr;
  delete sample->adpcm;
  delete sample;
}
