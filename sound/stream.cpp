// Audio streams: decoding the stored headers, starting a stream in a slot with
// its voices and buffers, stopping, halting, volume, pan and rate.
#include "sound/stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/input.h"
#include "kernel/bereader.h"
#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/timer.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/mix/mix.h"
#include "platform/os/os_system.h"
#include "sound/aram.h"
#include "sound/sound.h"

// Turns stored stream headers into native records and carries a record through one of two playback
// slots. A start claims a slot, traps the slot's two events, builds voices and buffers, opens the
// package file and only then enters the stream in bActiveAudioStream and asks GetNextBlock for
// data. A stop first waits for outstanding reads, because they still target the read buffer, and
// then releases what the start took. The slot table and its count change together, and the
// voice-drop callback finds its stream through that table. The streams of one entry share a single
// allocation, which is freed when the last of them is deleted.
_TBAudioStream* bActiveAudioStream[2];
// Equals the number of non-null entries in bActiveAudioStream; bsPlayAudioStream and
// bsStopAudioStream update both together.
int32_t bNoofActiveAudioStreams = 0;
uint64_t bStreamLastUpdateTime[2];
uint32_t bStreamNextMarkerEx[2];
// Writing this alone changes no voice: it takes effect when a start or a volume call next computes
// mixer levels.
int32_t bGlobalStreamVolume = 255;
// Zero means not yet computed; the array loader and the decoder fill it in on demand, so they do
// not depend on bInitAudioStreams having run.
uint32_t bStreamArrayName = 0;

// Event callbacks of the slots (sound/music.cpp).
void BlockLoadedCallback(char* name, char* parameters, void* result, void* stream);
void DMACompleteCallback(char* name, char* parameters, void* data, void* stream);

namespace {
constexpr unsigned short kSoundTag = BHEAPTAG_MALLOC_SOUND;
constexpr char kArrayName[] = "__audiostreamarray__";

// Restores the saved level instead of enabling interrupts outright, so guards nest: when
// CreateSoundBuffer fails and calls DeleteSoundBuffer, the inner guard leaves interrupts disabled
// for the outer one.
struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};

bool fail(uint32_t crc, const char* why) {
  bkPrintf("bLoadAudioStream: ERROR - stream 0x%08X %s\n", crc, why);
  return false;
}

// Sizes are per track: one track reads 0x20000 bytes per block, two tracks also 0x20000 together,
// four tracks 0x40000.
uint32_t trackBlockSize(uint32_t tracks) { return tracks == 1 ? 0x20000u : 0x10000u; }

// Decodes the header at r's start into s; its stored size in bytes goes to size.
bool decodeHeader(BEReader r, _TBAudioStream& s, _TBPackageIndex* package, uint32_t* size) {
  // Read ahead of the size check so that the error can name the stream; bDecodeAudioStreams has
  // already made sure that the 16 bytes reaching to the end of this word exist.
  const uint32_t crc = r.sub(0x0C, 4).u32();
  if (!r.fits(0, astr::kHeaderSize)) return fail(crc, "has a short header");
  auto word = [&r](uint32_t at) { return r.sub(at, 4).u32(); };
  s.resource.group = r.sub(0x04, 2).u16();
  s.resource.type = EBRESTYPE_AUDIOSTREAM;
  s.resource.crc = crc;
  // The cap keeps a stored rate with its top bit set from turning negative in the signed field, so
  // the later test rejects just zero.
  s.sampleRate = int32_t(std::min<uint32_t>(word(astr::kRate), 0x7FFFFFFF));
  s.headerFlags = word(astr::kFlags);
  s.firstBlock = word(astr::kFirstBlock);
  s.trackCount = word(astr::kTrackCount);
  s.blockCount = word(astr::kBlockCount);
  s.lengthMs = r.sub(astr::kLengthMs, 4).f32();
  s.length = word(astr::kLength);
  s.markerCount = word(astr::kMarkerCount);
  s.channels = (s.headerFlags & BSTREAM_STEREO) ? 2 : 1;
  // The track count indexes the fixed arrays of voices, volumes, pans and ADPCM records, so it
  // must be checked before any loop over tracks.
  if (s.trackCount < 1 || s.trackCount > BSTREAM_MAX_TRACKS) return fail(crc, "has a bad track count");
  if (s.sampleRate <= 0) return fail(crc, "has no sample rate");
  if (s.blockCount == 0) return fail(crc, "has no blocks");

  // The sums use 64 bits because the stored 32-bit counts could wrap a 32-bit total and pass the
  // check. Two stereo tracks with three short markers and no table give 272 + 24 + 4 * 96 = 680
  // bytes.
  const uint64_t tableWords = word(astr::kTableWords);
  const uint64_t markerSize = (s.headerFlags & BSTREAM_LONGMARKERS) ? astr::kMarkerSize : astr::kShortMarkerSize;
  const uint64_t records = uint64_t(s.trackCount) * s.channels;
  const uint64_t total = astr::kTable + 4 * tableWords + markerSize * s.markerCount + records * astr::kAdpcmRecordSize;
  if (total > r.size()) return fail(crc, "is longer than its entry");
  *size = uint32_t(total);
  // The table is not read, but its stored offset must still point into the header.
  if (const uint32_t table = word(astr::kTableOffset); table && !r.fitsArray(table, size_t(tableWords), 4))
    return fail(crc, "has a bad table offset");

  // The stream's blocks must lie inside the package file.
  const uint64_t blockBytes = uint64_t(s.trackCount) * trackBlockSize(s.trackCount);
  // Skipped in the counting pass, which hands in no package. With a first block of 10, a package
  // block size of 2048 and three blocks of 0x20000 bytes, the end is 20480 + 393216 = 413696,
  // which may equal but not exceed the package length.
  if (package && package->blockSize) {
    const uint64_t end = uint64_t(s.firstBlock) * package->blockSize + uint64_t(s.blockCount) * blockBytes;
    if (end > package->length) return fail(crc, "has blocks beyond the end of its package");
  }

  for (uint32_t t = 0; t < s.trackCount; ++t) {
    for (uint32_t c = 0; c < s.channels; ++c) {
      // Each track has two offset words, one per channel. The last possible one, track 3 channel
      // 1, is at 0xF0 + 24 + 4 = 0x10C and ends exactly at the header size, so these reads stay
      // inside the checked header.
      const uint32_t at = astr::kAdpcm + 8 * t + 4 * c;
      const uint32_t offset = word(at);
      if (!offset || !r.fits(offset, astr::kAdpcmRecordSize)) return fail(crc, "has a bad ADPCM record offset");
      // The reads below consume the record in stored order, so the assignments cannot be
      // rearranged. Three 32-bit offsets and seven single 16-bit words take 26 of the 0x3A bytes;
      // the other 32 are the coefficients.
      BEReader a = r.sub(offset + 0x10, 0x3A);
      TBSampleADPCM& d = s.adpcm[t][c];
      d.startOffset = a.u32();
      d.endOffset = a.u32();
      d.loopOffset = a.u32();
      for (uint16_t& k : d.coefficients) k = a.u16();
      d.gain = a.u16();
      d.predScale = a.u16();
      d.history1 = a.u16();
      d.history2 = a.u16();
      d.loopPredScale = a.u16();
      d.loopHistory1 = a.u16();
      d.loopHistory2 = a.u16();
    }
  }

  if (s.markerCount) {
    const uint32_t offset = word(astr::kMarkers);
    if (!r.fitsArray(offset, s.markerCount, size_t(markerSize))) return fail(crc, "has a bad marker offset");
    // The caller must free this in every case: the counting pass frees its probe's markers itself,
    // and freeArray does so for kept streams.
    s.markers = static_cast<TBStreamMarker*>(bkMalloc(sizeof(TBStreamMarker) * s.markerCount, kSoundTag));
    if (!s.markers) return fail(crc, "has no memory for its markers");
    for (uint32_t i = 0; i < s.markerCount; ++i) {
      BEReader m = r.sub(offset + i * size_t(markerSize), size_t(markerSize));
      TBStreamMarker& out = s.markers[i];
      // A short record fills just 8 of the 64 record bytes; clearing first leaves the rest zero.
      std::memset(&out, 0, sizeof out);
      out.timeMs = m.f32();
      std::memcpy(out.record, m.data(), size_t(markerSize));
    }
  }
  return true;
}

// Must follow decodeHeader, since the flags and the playback rate are derived from decoded fields.
void resetRuntime(_TBAudioStream& s, _TBPackageIndex* package) {
  s.package = package;
  s.resource.package = package ? package->id : 0;
  for (TBStreamVoices*& v : s.voices) v = nullptr;
  s.readBuffer = nullptr;
  s.state = BSTREAM_STOPPED;
  s.flags = s.headerFlags & ~BSTREAM_OWNBUFFER;
  s.slot = BSTREAM_NOSLOT;
  s.readsOutstanding = 0;
  s.playbackRate = uint32_t(s.sampleRate);
}

// The count must already cover each stream that may hold markers. Every stream pointer into the
// array is invalid afterwards.
void freeArray(_TBAudioStreamArray* a) {
  for (uint32_t i = 0; i < a->count; ++i) bkHeapFree(a->first[i].markers);
  bkHeapFree(a->first);
  delete a;
}

// Names count from one, so slot index 0 gives "_AudioBkgLoad1" and "_AudioBkgDMA1". Both buffers
// must hold at least 32 bytes.
void slotEventNames(uint32_t slotIndex, char* load, char* dma) {
  std::snprintf(load, 32, "_AudioBkgLoad%u", slotIndex + 1);
  std::snprintf(dma, 32, "_AudioBkgDMA%u", slotIndex + 1);
}

// Copes with a start that got only one of its two clients, and clears the pointers so that a
// second call deletes nothing twice.
void deleteEventClients(_TBAudioStream* s) {
  if (s->loadClient) bkDeleteEventClient(s->loadClient);
  if (s->uploadClient) bkDeleteEventClient(s->uploadClient);
  s->loadClient = s->uploadClient = nullptr;
}

// Frees every voice and buffer of the stream.
void DeleteSoundBuffer(_TBAudioStream* s) {
  InterruptGuard guard;
  // Also cleans up after a partly finished CreateSoundBuffer, so records may be missing.
  for (TBStreamVoices*& record : s->voices) {
    if (!record) continue;
    for (int c = 0; c < 2; ++c) {
      // The entry is null when bDropStreamCallback has cleared it; the track's audio memory still
      // has to be given back below.
      if (AXVoice* v = record->voice[c]) {
        MIXSetInput(v, BSOUND_LEVEL_OFF);
        AXSetVoiceState(v, AX_PB_STATE_STOP);
        MIXReleaseChannel(v);
        AXFreeVoice(v);
      }
      bARAMHeapFree(record->block[c]);
    }
    delete record;
    record = nullptr;
  }
}

// Voices and audio-memory buffers for every track and channel; 0 (nothing kept) on failure.
int CreateSoundBuffer(_TBAudioStream* s) {
  InterruptGuard guard;
  // Size of one half of a channel's double buffer: 0x20000 for a single mono track, 0x10000 for a
  // single stereo track, 0x8000 for each channel of several stereo tracks.
  const uint32_t half = bStreamTrackBlockSize(s) / s->channels;
  for (uint32_t t = 0; t < s->trackCount; ++t) {
    s->voices[t] = bkNew(kSoundTag) TBStreamVoices{};
    if (!s->voices[t]) {
      DeleteSoundBuffer(s);
      return 0;
    }
    for (uint32_t c = 0; c < s->channels; ++c) {
      // The last argument packs slot, track and channel into one number for bDropStreamCallback.
      // Slot 1, track 2, channel 1 gives 8 + 4 + 1 = 13, which unpacks as 13 / 8 = 1, 5 / 2 = 2
      // and 13 % 2 = 1. Eight values per slot are exactly four tracks of two channels.
      AXVoice* v = AXAcquireVoice(16, bDropStreamCallback, s->slotIndex * 8 + 2 * t + c);
      if (!v) {
        DeleteSoundBuffer(s);
        return 0;
      }
      s->voices[t]->voice[c] = v;
    }
  }
  for (uint32_t t = 0; t < s->trackCount; ++t) {
    for (uint32_t c = 0; c < s->channels; ++c) {
      int input = 0, pan = 0;
      GetChannelVolumePan(s, int(t), int(c), &input, &pan);
      MIXInitChannel(s->voices[t]->voice[c], 0, input, BSOUND_LEVEL_OFF, BSOUND_LEVEL_OFF, BSOUND_LEVEL_OFF, pan,
                     127, 0);
    }
  }
  for (uint32_t t = 0; t < s->trackCount; ++t) {
    for (uint32_t c = 0; c < s->channels; ++c) {
      _TARAMBlock* block = bARAMHeapAlloc(2 * half, kSoundTag);
      if (!block) {
        DeleteSoundBuffer(s);
        return 0;
      }
      s->voices[t]->block[c] = block;
      // Old audio memory must not be heard before the first blocks arrive.
      if (uint8_t* p = bARAMPointer(block->address, block->size)) std::memset(p, 0, block->size);
      AXVoice* v = s->voices[t]->voice[c];
      // ADPCM voice addresses count 4-bit nibbles, hence the doubling. The start skips two nibbles
      // because each ADPCM frame opens with a header byte, not samples. A block at 0x1000 with
      // halves of 0x10000 gives start 0x2002 and end 0x41FFE.
      const uint32_t start = 2 * block->address + 2, end = 2 * (block->address + 2 * half - 1);
      AXVoiceAddr addr{};
      addr.loopFlag = 1;
      addr.format = AX_PB_FORMAT_ADPCM;
      // Loop and current address are the same, so the voice runs round both halves endlessly while
      // fresh data is copied in behind it.
      addr.loopAddressHi = addr.currentAddressHi = uint16_t(start >> 16);
      addr.loopAddressLo = addr.currentAddressLo = uint16_t(start);
      addr.endAddressHi = uint16_t(end >> 16);
      addr.endAddressLo = uint16_t(end);
      AXSetVoiceAddr(v, &addr);
      AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
      AXSetVoiceSrcRatio(v, 1.0f);
      const TBSampleADPCM& a = s->adpcm[t][c];
      AXVoiceAdpcm state{};
      std::memcpy(state.coefficients, a.coefficients, sizeof state.coefficients);
      state.gain = a.gain;
      state.predScale = a.predScale;
      state.history1 = a.history1;
      state.history2 = a.history2;
      AXSetVoiceAdpcm(v, &state);
      AXVoiceAdpcmLoop loop{a.loopPredScale, a.loopHistory1, a.loopHistory2};
      AXSetVoiceAdpcmLoop(v, &loop);
      // A stream voice keeps its running decoder history across the loop point, which suits data
      // that continues from the end of the buffer to its start.
      AXSetVoiceType(v, AX_PB_TYPE_STREAM);
      // The ratio is the number of source samples consumed per output sample, so a stream at half
      // of AX_SAMPLE_RATE gets 0.5. playbackRate must therefore be set before this function is
      // called.
      AXSetVoiceSrcRatio(v, float(s->playbackRate) / float(AX_SAMPLE_RATE));
    }
  }
  return 1;
}

// Releases everything a start took, back to the stopped state in no slot.
void undoStart(_TBAudioStream* s, bool buffers, bool readBuffer) {
  // The two arguments tell how far the start got. CreateSoundBuffer cleans up after itself, so its
  // failure passes false here. The slot table and count need no undoing, because a start touches
  // them only after its last possible failure.
  if (buffers) DeleteSoundBuffer(s);
  if (readBuffer && !(s->flags & BSTREAM_OWNBUFFER)) {
    bkHeapFree(s->readBuffer);
    s->readBuffer = nullptr;
  }
  deleteEventClients(s);
  s->slot = BSTREAM_NOSLOT;
}

// Keeps the console responsive while a stop waits for the loader.
void serviceWhileStopping() {
  bUpdateBkgLoad();
  bReadPhysicalInputDevices(1);
  bkUpdate(0x10);
  bUpdateBkgLoad();
  bHandleDVDErrors(nullptr);
  bkSleep(0, 1);
}

// Takes the levels from the stream's volume and pan fields, so the caller stores those first and
// makes sure that the track's voice record exists.
void applyVolumes(_TBAudioStream* s, uint32_t track) {
  TBStreamVoices* record = s->voices[track];
  for (uint32_t c = 0; c < s->channels; ++c) {
    int input = 0, pan = 0;
    GetChannelVolumePan(s, int(track), int(c), &input, &pan);
    MIXSetInput(record->voice[c], input);
    MIXSetPan(record->voice[c], pan);
  }
}
}  // namespace

void bInitAudioStreams() {
  // Slots are merely cleared; a stream still playing would not be stopped or released by this
  // call.
  bActiveAudioStream[0] = bActiveAudioStream[1] = nullptr;
  bNoofActiveAudioStreams = 0;
  bStreamLastUpdateTime[0] = bStreamLastUpdateTime[1] = 0;
  bStreamNextMarkerEx[0] = bStreamNextMarkerEx[1] = 0;
  bGlobalStreamVolume = 255;
  bStreamArrayName = bkStringCRC(kArrayName, 0);
}

uint32_t bStreamTrackBlockSize(const _TBAudioStream* s) { return trackBlockSize(s->trackCount); }

// Both halves hold a block for every track: 0x40000 bytes for one or two tracks, 0x60000 for three
// and 0x80000 for four.
uint32_t bStreamReadBufferSize(const _TBAudioStream* s) { return 2 * s->trackCount * bStreamTrackBlockSize(s); }

// Works in two passes, because the streams live in one allocation whose size is known only after
// walking the variable-length headers. A single header is wrapped in an array of one, so its array
// pointer is set too and bDeleteAudioStream releases it by the same path.
_TBAudioStreamArray* bDecodeAudioStreams(const uint8_t* entry, uint32_t size, _TBPackageIndex* package, bool array,
                                         uint32_t crc) {
  if (!entry) return nullptr;
  if (!bStreamArrayName) bStreamArrayName = bkStringCRC(kArrayName, 0);
  BEReader r(entry, size);
  // First pass: count and check the headers, up to the terminator.
  uint32_t count = 0;
  uint64_t offset = 0;
  for (;;) {
    // Sixteen bytes are enough to reach the CRC word at 0x0C, which identifies the terminator and
    // names a stream in error messages.
    if (!r.fits(size_t(offset), 16)) {
      if (array) fail(crc, "array has no terminator");
      if (array || count == 0) return nullptr;
      break;
    }
    if (array && r.sub(size_t(offset) + 0x0C, 4).u32() == bStreamArrayName) break;
    _TBAudioStream probe{};
    uint32_t headerSize = 0;
    bool ok = decodeHeader(r.sub(size_t(offset), size_t(r.size() - offset)), probe, nullptr, &headerSize);
    // Freed before the result is looked at, since the probe serves only to check and measure the
    // header.
    bkHeapFree(probe.markers);
    if (!ok) return nullptr;
    ++count;
    // An accepted header is at least 0x110 + 96 = 368 bytes long, so the walk always moves
    // forward.
    offset += headerSize;
    if (!array) break;
  }
  if (count == 0) return nullptr;

  _TBAudioStreamArray* a = bkNew(kSoundTag) _TBAudioStreamArray{};
  if (!a) return nullptr;
  a->first = static_cast<_TBAudioStream*>(bkMalloc(sizeof(_TBAudioStream) * count, kSoundTag));
  if (!a->first) {
    delete a;
    return nullptr;
  }
  // Zeroed markers pointers let freeArray handle a stream whose decoding failed early, and the
  // file and callback fields start out null.
  std::memset(static_cast<void*>(a->first), 0, sizeof(_TBAudioStream) * count);
  offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    _TBAudioStream& s = a->first[i];
    uint32_t headerSize = 0;
    // Can fail although the first pass succeeded: the package range is checked only here, and the
    // markers are allocated anew.
    if (!decodeHeader(r.sub(size_t(offset), size_t(r.size() - offset)), s, package, &headerSize)) {
      // Counts the failing stream as well, so that whatever it had allocated is freed with the
      // others.
      a->count = i + 1;
      freeArray(a);
      return nullptr;
    }
    resetRuntime(s, package);
    s.array = a;
    if (array) s.flags = s.headerFlags |= BSTREAM_INARRAY;
    offset += headerSize;
  }
  a->count = count;
  a->terminator.package = package ? package->id : 0;
  a->terminator.type = EBRESTYPE_AUDIOSTREAM;
  a->terminator.crc = bStreamArrayName;
  return a;
}

int bLoadAudioStreamArray(_TBPackageIndex* package) {
  if (!package) return 0;
  if (!bStreamArrayName) bStreamArrayName = bkStringCRC(kArrayName, 0);
  if (!bFindIndexFileByCRC(package, bStreamArrayName)) return 0;
  int size = 0;
  unsigned char* entry = bkLoadFileByCRC(package, bStreamArrayName, nullptr, &size, nullptr, 0);
  if (!entry) return 0;
  _TBAudioStreamArray* a = bDecodeAudioStreams(entry, uint32_t(std::max(size, 0)), package, true, bStreamArrayName);
  // The entry can go at once, whether or not decoding worked, because the records keep copies and
  // no pointers into it.
  bkReleaseEntry(package, entry);
  if (!a) return 0;
  for (uint32_t i = 0; i < a->count; ++i)
    bAddGlobalResource(&a->first[i].resource, package, EBRESTYPE_AUDIOSTREAM, BRESGROUP_KEEP);
  return int(a->count);
}

_TBAudioStream* bLoadAudioStreamByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* entry = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!entry) return nullptr;
  _TBAudioStreamArray* a = bDecodeAudioStreams(entry, uint32_t(std::max(size, 0)), package, false, crc);
  bkReleaseEntry(package, entry);
  if (!a) return nullptr;
  // The CRC the stream was requested by replaces the one stored in its header. Unlike the array
  // loader, this function does not register the stream.
  a->first->resource.crc = crc;
  return a->first;
}

// The deleted flag makes a repeated call return early, so that a stream is not counted twice in
// its array.
void bDeleteAudioStream(_TBAudioStream* s) {
  if (!s || (s->flags & BSTREAM_DELETED)) return;
  bsStopAudioStream(s);
  // Deleting a stream also frees a buffer that the caller attached. To keep the buffer, detach it
  // first through bsSetAudioStreamData with null.
  if (s->flags & BSTREAM_OWNBUFFER) {
    bkHeapFree(s->readBuffer);
    s->readBuffer = nullptr;
    s->flags &= ~BSTREAM_OWNBUFFER;
  }
  // Deleted directly rather than through the registry: leave no record in the tree.
  bDeleteGlobalResource(&s->resource);
  s->flags |= BSTREAM_DELETED;
  _TBAudioStreamArray* a = s->array;
  // In an array of three, the first two deletions only mark their streams and the third frees the
  // memory of all. The stream itself may be gone after this line.
  if (a && ++a->deleted == a->count) freeArray(a);
}

void GetChannelVolumePan(_TBAudioStream* s, int track, int channel, int* input, int* pan) {
  // The shift divides by 256, so full volume on both sides gives 255 * 255 >> 8 = 254, not 255.
  const int v = (std::clamp(bGlobalStreamVolume, 0, 255) * int(std::min<uint32_t>(s->volume[track], 255))) >> 8;
  const bool mono = bSoundInfo.soundMode == BSOUNDMODE_MONO;
  // Maps -255…255 onto the mixer's 0…127: -255 gives 0, 0 gives 255 * 127 / 510 = 63, and 255
  // gives 127.
  const int p = mono ? 64 : (std::clamp(s->pan[track], -255, 255) + 255) * 127 / 510;
  if (s->channels == 1) {
    *input = bByteToDecibelLUT[v] / 10;
    *pan = p;
    return;
  }
  // A stereo track keeps its channels hard left and right and pans by level instead. In mono mode
  // both channels sit in the centre at full weight.
  int weight;
  if (mono) {
    *pan = 64;
    weight = 64;
  } else if (channel == 0) {
    *pan = 0;
    weight = 127 - p;
  } else {
    *pan = 127;
    weight = p;
  }
  // A weight of 64 is full level, so panning only lowers the far side. At centre p is 63: the left
  // weight stays 64 and the right is 63, turning a volume of 254 into 254 and 250. At full right
  // they are 0 and 64.
  weight = std::min(weight, 64);
  *input = bByteToDecibelLUT[(weight * v) >> 6] / 10;
}

// Only forgets the voice. The record and its audio memory stay until DeleteSoundBuffer, so code
// that uses voices must expect null entries while a stream is active.
void bDropStreamCallback(AXVoice* voice) {
  if (!voice) return;
  const uint32_t ctx = voice->userContext;
  const uint32_t slot = ctx / 8, track = (ctx % 8) / 2, channel = ctx % 2;
  if (slot > 1) return;
  _TBAudioStream* s = bActiveAudioStream[slot];
  // The final comparison ignores a callback for a voice that the stream in this slot does not hold
  // at that place.
  if (s && track < s->trackCount && s->voices[track] && s->voices[track]->voice[channel] == voice)
    s->voices[track]->voice[channel] = nullptr;
}

void bSetStreamVoiceState(_TBAudioStream* s, uint16_t state) {
  InterruptGuard guard;
  for (TBStreamVoices* record : s->voices)
    if (record)
      for (AXVoice* v : record->voice)
        if (v) AXSetVoiceState(v, state);
}

int bsPlayAudioStream(_TBAudioStream* s, unsigned int startFlags, unsigned int volume, int pan,
                      unsigned int frequency, TBAudioStreamCallback callback, void* context, int) {
  if (!s || !bSoundInfo.initialised || (s->flags & BSTREAM_DELETED)) return 0;
  // Playing again restarts from the beginning.
  if (s->slot != BSTREAM_NOSLOT) bsStopAudioStream(s);
  // Flags start again from the header's, which drops marks that the previous play added, such as
  // halted or read failed; an attached buffer stays attached.
  s->flags = s->headerFlags | (s->flags & BSTREAM_OWNBUFFER);
  if (startFlags & BSTREAM_PREPARE) s->flags |= BSTREAM_PREPARE;
  if (startFlags & BSTREAM_LOOP) s->flags ^= BSTREAM_LOOP;
  // Tested after the restart above, so a stream that held one of the two slots has already given
  // it back.
  if (bNoofActiveAudioStreams >= 2) return 0;

  // With fewer than two streams active, slot 1 must be free whenever slot 0 is taken. slotIndex
  // counts from zero for array access, while slot counts from one.
  const uint32_t slotIndex = bActiveAudioStream[0] ? 1 : 0;
  s->slotIndex = slotIndex;
  s->slot = slotIndex + 1;
  char loadEvent[32], dmaEvent[32];
  slotEventNames(slotIndex, loadEvent, dmaEvent);
  // Traps still registered under this slot's names are removed before the new stream's callbacks
  // are added.
  bkDeleteEventTraps(loadEvent);
  bkDeleteEventTraps(dmaEvent);
  s->loadClient = bkTrapEventCallback(loadEvent, BlockLoadedCallback, s);
  s->uploadClient = bkTrapEventCallback(dmaEvent, DMACompleteCallback, s);
  if (!s->loadClient || !s->uploadClient) {
    undoStart(s, false, false);
    return 0;
  }

  // The voices are set up at the rate this play uses.
  s->playbackRate = frequency ? frequency : uint32_t(s->sampleRate);
  if (!CreateSoundBuffer(s)) {
    undoStart(s, false, false);
    return 0;
  }
  const uint32_t bufferSize = bStreamReadBufferSize(s);
  // An attached buffer is used as it is; its size was checked when bsSetAudioStreamData accepted
  // it.
  if (!(s->flags & BSTREAM_OWNBUFFER)) {
    s->readBuffer = static_cast<uint8_t*>(bkMalloc(bufferSize, kSoundTag));
    if (!s->readBuffer) {
      undoStart(s, true, false);
      return 0;
    }
  }
  std::memset(s->readBuffer, 0, bufferSize);

  char path[2 * BFILE_PATH_MAX + 8];
  std::snprintf(path, sizeof path, "%s%s.rev", bHomeDirectory, s->package ? s->package->path : "");
  s->file = nullptr;
  // A stream decoded without a package cannot start, as there is no file to read its blocks from.
  if (!s->package || !bkOpenFileReadOnly(path, &s->file)) {
    s->file = nullptr;
    undoStart(s, true, true);
    return 0;
  }

  s->nextBlock = 0;
  s->readHalf = 0;
  s->aramHalf = 1;
  s->unitsRead = 0;
  s->state = BSTREAM_STARTING;

  volume = std::min(volume, 255u);
  const int input = bByteToDecibelLUT[(volume * uint32_t(std::clamp(bGlobalStreamVolume, 0, 255))) >> 8] / 10;
  for (uint32_t t = 0; t < s->trackCount; ++t) {
    s->volume[t] = volume;
    s->pan[t] = std::clamp(pan, -255, 255);
    for (uint32_t c = 0; c < s->channels; ++c) {
      MIXSetInput(s->voices[t]->voice[c], input);
      if (frequency) AXSetVoiceSrcRatio(s->voices[t]->voice[c], float(frequency) / float(AX_SAMPLE_RATE));
    }
  }

  // Stored only once nothing can fail any more. A restart has by then reported its stop to the
  // previous callback, not to this one.
  s->callback = callback;
  s->callbackContext = context;
  bActiveAudioStream[slotIndex] = s;
  ++bNoofActiveAudioStreams;
  bStreamLastUpdateTime[slotIndex] = 0;
  bStreamNextMarkerEx[slotIndex] = 0;
  s->previousClock = s->clock = 0.0f;
  // Comes last, when the file, the buffers, the block counters and the slot entry are all in
  // place.
  GetNextBlock(s);
  return 1;
}

void bsStopAudioStream(_TBAudioStream* s) {
  if (!s || s->slot == BSTREAM_NOSLOT || (s->flags & BSTREAM_STOPPING)) return;
  // The services run while waiting may lead back here; the flag makes such a nested stop return at
  // once.
  s->flags |= BSTREAM_STOPPING;
  // A loader that is not running never completes a read.
  while (s->readsOutstanding > 0 && bKernelBkgLoadRunning()) {
    bUpdateBkgLoad();
    switch (DVDGetDriveStatus()) {
      case DVD_STATE_FATAL_ERROR:
      case DVD_STATE_NO_DISK:
      case DVD_STATE_COVER_OPEN:
      case DVD_STATE_WRONG_DISK:
      case DVD_STATE_RETRY:
        // The voices loop over their buffers and would repeat the same sound for as long as the
        // drive cannot deliver.
        bSetStreamVoiceState(s, AX_PB_STATE_STOP);
        break;
      default:
        break;
    }
    serviceWhileStopping();
  }
  // A start leaves state 3 only through a read's completion; with none outstanding it never will.
  while (s->state == BSTREAM_STARTING && s->readsOutstanding > 0 && bKernelBkgLoadRunning()) {
    bkUpdate(0x18);
    bkUpdate(0x10);
    bUpdateBkgLoad();
    bHandleDVDErrors(nullptr);
    bkSleep(0, 1);
  }
  DeleteSoundBuffer(s);
  s->state = BSTREAM_STOPPED;
  deleteEventClients(s);
  if (s->file) {
    bkPrintf("Closing background load file handle\n");
    // The record loses its handle before the file is closed, so the stream never points to a
    // closed file.
    _TBFileHandleType* file = s->file;
    s->file = nullptr;
    bkPrintf("NULLing background load file handle\n");
    bkCloseFile(file);
    bkPrintf("Closed background load file handle\n");
  }
  if (!(s->flags & BSTREAM_OWNBUFFER)) {
    bkHeapFree(s->readBuffer);
    s->readBuffer = nullptr;
  }
  // The count drops only if this stream really occupies the slot, which keeps it in step with the
  // table.
  if (s->slotIndex < 2 && bActiveAudioStream[s->slotIndex] == s) {
    bActiveAudioStream[s->slotIndex] = nullptr;
    --bNoofActiveAudioStreams;
  }
  s->slot = BSTREAM_NOSLOT;
  s->flags &= ~BSTREAM_STOPPING;
  // Called last, so the callback sees a stopped stream whose slot and buffers are already
  // released.
  if (s->callback) s->callback(s, BSTREAMCB_STOPPED, nullptr, s->callbackContext);
}

void bStopAllAudioStreams() {
  for (_TBAudioStream*& s : bActiveAudioStream)
    if (s) bsStopAudioStream(s);
}

int bsSetAudioStreamVolume(_TBAudioStream* s, unsigned int volume, int pan, int track) {
  if (!s || s->state == BSTREAM_STOPPED || s->slot == BSTREAM_NOSLOT) return 0;
  if (track != -1 && (track < 0 || uint32_t(track) >= s->trackCount)) return 0;
  // Forms a half-open range: -1 with three tracks gives 0 to 3, and track 2 gives 2 to 3.
  const uint32_t first = track == -1 ? 0 : uint32_t(track), last = track == -1 ? s->trackCount : first + 1;
  int done = 0;
  InterruptGuard guard;
  for (uint32_t t = first; t < last; ++t) {
    // A track whose first voice is gone is passed over and keeps its old stored volume and pan.
    if (!s->voices[t] || !s->voices[t]->voice[0]) continue;
    s->volume[t] = std::min(volume, 255u);
    s->pan[t] = std::clamp(pan, -255, 255);
    applyVolumes(s, t);
    done = 1;
  }
  return done;
}

int bsSetAudioStreamFrequency(_TBAudioStream* s, unsigned int frequency) {
  if (!s) return 0;
  // A request of 4000 becomes 8000 and one of 60000 becomes 48000, but the header's own rate is
  // not clamped. The value lasts until the next bsPlayAudioStream, which sets the rate afresh.
  s->playbackRate = frequency == 0 ? uint32_t(s->sampleRate) : std::clamp(frequency, 8000u, 48000u);
  InterruptGuard guard;
  for (TBStreamVoices* record : s->voices)
    if (record)
      for (AXVoice* v : record->voice)
        if (v) AXSetVoiceSrcRatio(v, float(s->playbackRate) / float(AX_SAMPLE_RATE));
  return 1;
}

int bsSetAudioStreamFlags(_TBAudioStream* s, unsigned int flags) {
  if (!s) return 0;
  // Has no effect on a stream that is still starting or is already halted, yet the function
  // returns 1 all the same.
  if ((flags & BSTREAM_HALTED) && s->state == BSTREAM_PLAYING) {
    bSetStreamVoiceState(s, AX_PB_STATE_STOP);
    s->state = BSTREAM_HALTEDSTATE;
    s->flags |= BSTREAM_HALTED;
  }
  if (flags & BSTREAM_LOOP) s->flags |= BSTREAM_LOOP;
  return 1;
}

int bsClearAudioStreamFlags(_TBAudioStream* s, unsigned int flags) {
  if (!s) return 0;
  if ((flags & BSTREAM_HALTED) && s->state == BSTREAM_HALTEDSTATE) {
    bSetStreamVoiceState(s, AX_PB_STATE_RUN);
    s->state = BSTREAM_PLAYING;
    s->flags &= ~BSTREAM_HALTED;
    // Resets the slot's timestamp to now, so that the time spent halted does not count as time
    // played.
    if (s->slotIndex < 2) bStreamLastUpdateTime[s->slotIndex] = bkTimerRead();
  }
  if (flags & BSTREAM_LOOP) s->flags &= ~BSTREAM_LOOP;
  return 1;
}

int bsSetAudioStreamData(_TBAudioStream* s, void* buffer) {
  if (!s) return 0;
  // A playing stream keeps the buffer it reads into.
  if (s->slot != BSTREAM_NOSLOT) return 0;
  if (!buffer) {
    // Detaching does not free the block; it belongs to the caller again.
    if (s->flags & BSTREAM_OWNBUFFER) s->readBuffer = nullptr;
    s->flags &= ~BSTREAM_OWNBUFFER;
    return 1;
  }
  // The size needed depends on the stream's track count: a block of 0x40000 bytes serves one or
  // two tracks but is refused for three.
  if (bkHeapGetBlockSize(buffer) < int(bStreamReadBufferSize(s))) return 0;
  s->readBuffer = static_cast<uint8_t*>(buffer);
  s->flags |= BSTREAM_OWNBUFFER;
  return 1;
}
