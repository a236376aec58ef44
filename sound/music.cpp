// The stream service: block reads through the background loader, uploads into
// the voices' audio-memory halves, the start-up hand-shake of the first two
// blocks, and the per-frame music update with the stream clock and markers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/bkgload.h"
#include "kernel/package.h"
#include "kernel/timer.h"
#include "platform/ax/ax.h"
#include "platform/os/os_system.h"
#include "sound/aram.h"
#include "sound/stream.h"

namespace {
// Converts between bytes and the units in which length and unitsRead count.
uint32_t unitBytes(const _TBAudioStream* s) { return s->channels == 2 ? 72 : 36; }

// The two indices move together: one picks the half of the read buffer to fill and upload, the
// other the audio-memory half whose playing triggers the next upload.
void flipHalves(_TBAudioStream* s) {
  s->readHalf ^= 1;
  s->aramHalf ^= 1;
}

void startVoices(_TBAudioStream* s) {
  // A prepared stream keeps its filled halves and stays halted, telling its owner that it is
  // ready.
  if (s->flags & BSTREAM_PREPARE) {
    s->state = BSTREAM_HALTEDSTATE;
    s->flags |= BSTREAM_HALTED;
    if (s->callback) s->callback(s, BSTREAMCB_READY, nullptr, s->callbackContext);
    return;
  }
  bSetStreamVoiceState(s, AX_PB_STATE_RUN);
  s->state = BSTREAM_PLAYING;
  // The clock starts from here; otherwise the first update would add time from before the voices
  // ran.
  bStreamLastUpdateTime[s->slotIndex] = bkTimerRead();
}

// Stops the stream in a slot; the slot may hold another stream (or none) afterwards.
void stopSlot(int slot) {
  if (_TBAudioStream* s = bActiveAudioStream[slot]) bsStopAudioStream(s);
}
}  // namespace

// Fills the current half of the read buffer with block nextBlock, or with silence once the data
// has ended. Apart from wrapping to 0 or marking the end with -1, it leaves nextBlock alone; the
// callers advance it.
void GetNextBlock(_TBAudioStream* s) {
  if (s->flags & BSTREAM_STOPPING) {
    if (s->flags & BSTREAM_PREPARE) s->state = BSTREAM_HALTEDSTATE;
    return;
  }
  const uint32_t P = bStreamTrackBlockSize(s), T = s->trackCount;
  uint8_t* destination = s->readBuffer + s->readHalf * T * P;
  if (s->nextBlock < 0) {
    std::memset(destination, 0, size_t(T) * P);
    return;
  }
  if (uint32_t(s->nextBlock) >= s->blockCount) {
    if (!(s->flags & BSTREAM_LOOP)) {
      s->nextBlock = -1;
      std::memset(destination, 0, size_t(T) * P);
      return;
    }
    s->nextBlock = 0;
    s->flags |= BSTREAM_WRAPPED;
  }
  // Each pass over the data counts its units afresh, so the short last block is recognised again
  // after a loop.
  if (s->nextBlock == 0) s->unitsRead = 0;

  const uint32_t perBlock = P / unitBytes(s);
  const uint32_t remaining = s->length > s->unitsRead ? s->length - s->unitsRead : 0;
  uint32_t bytes = T * P;
  if (remaining >= perBlock) {
    s->unitsRead += perBlock;
  } else {
    // The last block: silence after the data of each track and channel.
    const uint32_t r = remaining * unitBytes(s);
    // Each channel has its own part of the track block, so silence starts separately in each. With
    // 7200 stereo bytes left, every channel keeps 3600 and the rest of its part is cleared.
    const uint32_t perChannel = r / s->channels, part = P / s->channels;
    for (uint32_t t = 0; t < T; ++t)
      for (uint32_t c = 0; c < s->channels; ++c)
        std::memset(destination + t * P + c * part + perChannel, 0, part - perChannel);
    s->unitsRead = s->length;
    // Only a single mono track has its data in one piece at the start; other blocks are read whole.
    bytes = (T == 1 && s->channels == 1) ? std::min(P, (r + 2047) & ~2047u) : T * P;
  }
  // Counted before queuing, so the completion callback finds the read already counted; a refused
  // load takes the count back.
  ++s->readsOutstanding;
  const uint64_t offset =
      uint64_t(s->firstBlock) * (s->package ? s->package->blockSize : 0) + uint64_t(s->nextBlock) * T * P;
  char eventName[32];
  std::snprintf(eventName, sizeof eventName, "_AudioBkgLoad%u", s->slotIndex + 1);
  if (offset > 0x7FFFFFFF ||
      !bQueueBackgroundLoad(EBBkgChannel(BKGCHANNEL_AUDIO1 + int(s->slotIndex)), destination, s->file, nullptr,
                            "__AudioStream", 0, int(offset), int(bytes), 1, eventName, BKGLOAD_CALLER_DESTINATION))
    --s->readsOutstanding;
}

void UploadToARAM(_TBAudioStream* s) {
  const uint32_t P = bStreamTrackBlockSize(s), T = s->trackCount, part = P / s->channels;
  const uint8_t* source = s->readBuffer + s->readHalf * T * P;
  // Writes to the half that aramHalf does not name, which is the one the voice is not playing when
  // bNotifyADPCM calls.
  const uint32_t half = (s->aramHalf + 1) % 2;
  char dmaEvent[32];
  std::snprintf(dmaEvent, sizeof dmaEvent, "_AudioBkgDMA%u", s->slotIndex + 1);
  for (uint32_t t = 0; t < T; ++t) {
    for (uint32_t c = 0; c < s->channels; ++c) {
      // Only the last piece carries the event, so the hand-shake advances once per block, after
      // all tracks and channels are copied.
      const bool last = t == T - 1 && c == s->channels - 1;
      char* event = (last && s->state == BSTREAM_STARTING) ? dmaEvent : nullptr;
      _TARAMBlock* block = s->voices[t] ? s->voices[t]->block[c] : nullptr;
      bkARAMUpload(const_cast<uint8_t*>(source + t * P + c * part), block, event, int(half * part), int(part),
                   nullptr, 0, s);
    }
  }
}

void BlockLoadedCallback(char*, char*, void* result, void* context) {
  auto* s = static_cast<_TBAudioStream*>(context);
  const auto* data = static_cast<const _TBBkgLoadEventData*>(result);
  if (!data || data->code != 0) {
    bSetStreamVoiceState(s, AX_PB_STATE_STOP);
    s->state = BSTREAM_HALTEDSTATE;
    // The stream is only marked here; bNotifyADPCM stops it on its next pass.
    s->flags |= BSTREAM_HALTED | BSTREAM_READFAILED;
  } else if (s->state == BSTREAM_STARTING) {
    // Once playing, loaded data waits in the read buffer until bNotifyADPCM uploads it.
    UploadToARAM(s);
  }
  if (s->readsOutstanding > 0) --s->readsOutstanding;
}

// Drives the start-up: the first completed upload requests block 1, and the second starts the
// voices with both halves filled.
void DMACompleteCallback(char*, char*, void*, void* context) {
  auto* s = static_cast<_TBAudioStream*>(context);
  if (s->state != BSTREAM_STARTING) return;
  const bool single = s->blockCount == 1;
  if (s->nextBlock == 1 || single) {
    if (single && !(s->flags & BSTREAM_LOOP)) {
      // One block without looping needs no second read; -2 makes bNotifyADPCM stop the stream when
      // the voice reaches the half named by aramHalf.
      s->nextBlock = -2;
    } else if (single && s->nextBlock == 0) {
      if (s->flags & BSTREAM_STOPPING) {
        s->state = BSTREAM_HALTEDSTATE;
        return;
      }
      flipHalves(s);
      GetNextBlock(s);
      // Advanced after the read, because GetNextBlock would take 1 as past the end and set the
      // wrapped flag.
      ++s->nextBlock;
      return;
    }
    startVoices(s);
    return;
  }
  if (s->flags & BSTREAM_STOPPING) {
    s->state = BSTREAM_HALTEDSTATE;
    return;
  }
  ++s->nextBlock;
  flipHalves(s);
  GetNextBlock(s);
}

void bNotifyADPCM() {
  for (int slot = 0; slot < 2; ++slot) {
    _TBAudioStream* s = bActiveAudioStream[slot];
    if (!s || s->skipService) continue;
    if ((s->flags & BSTREAM_READFAILED) && !(s->flags & BSTREAM_STOPPING)) {
      stopSlot(slot);
      continue;
    }
    if (s->state != BSTREAM_PLAYING) continue;
    AXVoice* v = s->voices[0] ? s->voices[0]->voice[0] : nullptr;
    if (!v) {
      stopSlot(slot);
      continue;
    }
    // The audio thread moves the voice on; its position is read with interrupts off.
    const BOOL level = OSDisableInterrupts();
    const uint32_t loop = uint32_t(v->pb.addr.loopAddressHi) << 16 | v->pb.addr.loopAddressLo;
    // Halving the address difference gives bytes, the unit of part. With a part of 16384 and
    // aramHalf 1, the upload waits for a position from 16384 to 32767.
    const uint32_t position = (axVoiceCurrentAddress(v) - loop) / 2;
    OSRestoreInterrupts(level);
    const uint32_t part = bStreamTrackBlockSize(s) / s->channels;
    if (position < s->aramHalf * part || position >= (s->aramHalf + 1) * part) continue;
    UploadToARAM(s);
    // The silence has just been uploaded while the last block begins to play. The state moves to
    // -2, and the stream stops when the voice enters the silent half, so the last block is heard
    // in full.
    if (s->nextBlock == -1) {
      flipHalves(s);
      s->nextBlock = -2;
      continue;
    }
    if (s->nextBlock == -2) {
      stopSlot(slot);
      continue;
    }
    ++s->nextBlock;
    flipHalves(s);
    // Block 1 has just been uploaded, so the voice is now entering block 0; the loop is reported
    // when it is heard, not when it is read.
    if (s->nextBlock == 2 && (s->flags & BSTREAM_WRAPPED)) {
      s->flags &= ~BSTREAM_WRAPPED;
      if (s->callback) s->callback(s, BSTREAMCB_LOOPED, nullptr, s->callbackContext);
      // The callback may have stopped the stream.
      if (bActiveAudioStream[slot] != s) continue;
    }
    GetNextBlock(s);
  }
}

void bUpdateMusic() {
  bNotifyADPCM();
  for (int slot = 0; slot < 2; ++slot) {
    _TBAudioStream* s = bActiveAudioStream[slot];
    if (!s || s->state != BSTREAM_PLAYING) continue;
    const uint64_t now = bkTimerRead();
    const float elapsed = bkTimerToMilliseconds(bkTimerDelta(bStreamLastUpdateTime[slot], now));
    bStreamLastUpdateTime[slot] = now;
    s->previousClock = s->clock;
    // Real time is scaled by the playback speed: 16 ms at 48000 against a sample rate of 32000
    // adds 24 ms.
    s->clock += elapsed * float(s->playbackRate) / float(s->sampleRate);
    if (s->clock > s->lengthMs) {
      s->clock -= s->lengthMs;
      bStreamNextMarkerEx[slot] = 0;
    }
    for (uint32_t i = bStreamNextMarkerEx[slot]; i < s->markerCount; ++i) {
      TBStreamMarker& m = s->markers[i];
      // Stopping at the first later marker relies on markers being sorted by time.
      if (m.timeMs > s->clock) break;
      if (m.timeMs > s->previousClock) {
        // Stored before the callback, so the marker is already passed if the callback changes the
        // stream.
        bStreamNextMarkerEx[slot] = i + 1;
        if (s->callback) s->callback(s, BSTREAMCB_MARKER, m.record, s->callbackContext);
        // The slot is compared first, since s may no longer exist after the callback and its state
        // must not be read then.
        if (bActiveAudioStream[slot] != s || s->state != BSTREAM_PLAYING) break;
      }
    }
  }
}
