// The voice pool and the operations that set voices up.
#include <algorithm>
#include <cstring>

#include "platform/ax/ax_local.h"
#include "platform/os/os_system.h"

namespace ax {

// The one State that the functions here share. It is built on the first call, so it does not
// depend on the start-up order of source files.
State& state() {
  static State s;
  return s;
}

// Zeroing the whole record is also what returns a voice to the pool: AXAcquireVoice finds free
// voices by priority alone, which relies on AX_PRIORITY_FREE being 0. The index is put back
// because the wipe clears it too; passing voice->index is fine, as the argument is copied before
// the wipe.
void resetVoice(AXVoice* voice, uint32_t index) {
  std::memset(static_cast<void*>(voice), 0, sizeof *voice);
  voice->index = index;
}

}  // namespace ax

namespace {
// Holds interrupts off for a scope and puts back the level found on entry, so guards may nest. A
// getter's return value is read before the destructor runs.
struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};
}  // namespace

void AXInit() {
  {
    InterruptGuard guard;
    ax::State& s = ax::state();
    for (uint32_t i = 0; i < AX_MAX_VOICES; ++i) ax::resetVoice(&s.voices[i], i);
    s.frameCallback = nullptr;
    s.auxA = s.auxB = nullptr;
    s.auxAContext = s.auxBContext = nullptr;
    s.mode = AX_MODE_STEREO;
    for (uint16_t& v : s.auxReturn) v = AX_AUX_RETURN_UNITY;
    s.oneShot = nullptr;
    s.oneShotCount = s.oneShotAt = 0;
  }
  // Opened only once the state is filled in, and after the guard's scope has ended.
  ax::openOutput();
}

void AXQuit() {
  // The reverse of AXInit: the output is closed before the voices and callbacks are wiped.
  ax::closeOutput();
  InterruptGuard guard;
  ax::State& s = ax::state();
  for (uint32_t i = 0; i < AX_MAX_VOICES; ++i) ax::resetVoice(&s.voices[i], i);
  s.frameCallback = nullptr;
  s.auxA = s.auxB = nullptr;
}

AXFrameCallback AXRegisterCallback(AXFrameCallback callback) {
  InterruptGuard guard;
  AXFrameCallback old = ax::state().frameCallback;
  ax::state().frameCallback = callback;
  return old;
}

void AXRegisterAuxACallback(AXAuxCallback callback, void* context) {
  InterruptGuard guard;
  // Callback and context change under one guard, so code that the guard holds off cannot see a new
  // callback with the old context.
  ax::state().auxA = callback;
  ax::state().auxAContext = context;
}

void AXRegisterAuxBCallback(AXAuxCallback callback, void* context) {
  InterruptGuard guard;
  ax::state().auxB = callback;
  ax::state().auxBContext = context;
}

uint16_t AXGetAuxAReturnVolume() {
  InterruptGuard guard;
  return ax::state().auxReturn[0];
}
uint16_t AXGetAuxBReturnVolume() {
  InterruptGuard guard;
  return ax::state().auxReturn[1];
}
uint16_t AXGetAuxCReturnVolume() {
  InterruptGuard guard;
  return ax::state().auxReturn[2];
}
void AXSetAuxAReturnVolume(uint16_t volume) {
  InterruptGuard guard;
  ax::state().auxReturn[0] = volume;
}
void AXSetAuxBReturnVolume(uint16_t volume) {
  InterruptGuard guard;
  ax::state().auxReturn[1] = volume;
}
void AXSetAuxCReturnVolume(uint16_t volume) {
  InterruptGuard guard;
  ax::state().auxReturn[2] = volume;
}

void hostAxPlayOneShot(const int16_t* samples, uint32_t count) {
  InterruptGuard guard;
  ax::State& s = ax::state();
  // Null samples or a zero count both end as a null pointer with count 0, which
  // hostAxOneShotPlaying reports as not playing. Only the pointer is kept, so the buffer must stay
  // valid while it plays.
  s.oneShot = count ? samples : nullptr;
  s.oneShotCount = samples ? count : 0;
  s.oneShotAt = 0;
}

bool hostAxOneShotPlaying() {
  InterruptGuard guard;
  return ax::state().oneShot != nullptr;
}

void AXSetMode(uint32_t mode) {
  InterruptGuard guard;
  ax::state().mode = mode;
}

uint32_t AXGetMode() {
  InterruptGuard guard;
  return ax::state().mode;
}

AXVoice* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uint32_t userContext) {
  priority = std::clamp<uint32_t>(priority, 1, AX_PRIORITY_MAX);
  InterruptGuard guard;
  ax::State& s = ax::state();
  AXVoice* chosen = nullptr;
  for (AXVoice& v : s.voices) {
    if (v.priority == AX_PRIORITY_FREE) {
      chosen = &v;
      break;
    }
  }
  if (!chosen) {
    // Take the lowest-priority voice below the request; its owner hears of it first.
    for (AXVoice& v : s.voices) {
      // Both comparisons are strict: a voice of equal priority is not taken, and among equals the
      // lowest index wins. A request of 10 against priorities 5, 3, 3, 12 takes the first 3.
      if (v.priority < priority && (!chosen || v.priority < chosen->priority)) chosen = &v;
    }
    if (!chosen) return nullptr;
    // Runs with interrupts off and before the reset, so the old owner still finds its own fields
    // in the voice.
    if (chosen->callback) chosen->callback(chosen);
  }
  ax::resetVoice(chosen, chosen->index);
  chosen->priority = priority;
  chosen->callback = callback;
  chosen->userContext = userContext;
  chosen->pb.srcType = AX_SRC_TYPE_LINEAR;
  // With ratioLo left at 0 by the reset, this is a ratio of exactly 1.0.
  chosen->pb.src.ratioHi = 1;
  return chosen;
}

void AXFreeVoice(AXVoice* voice) {
  if (!voice) return;
  InterruptGuard guard;
  ax::resetVoice(voice, voice->index);
}

void AXSetVoiceAddr(AXVoice* voice, const AXVoiceAddr* addr) {
  if (!voice || !addr) return;
  InterruptGuard guard;
  voice->pb.addr = *addr;
  // Cleared under the same guard as the address, so the new address is not seen with the old flag.
  voice->primed = false;
}

void AXSetVoiceSrcType(AXVoice* voice, uint32_t type) {
  if (!voice) return;
  InterruptGuard guard;
  voice->pb.srcType = static_cast<uint16_t>(type == AX_SRC_TYPE_NONE ? AX_SRC_TYPE_NONE : AX_SRC_TYPE_LINEAR);
}

void AXSetVoiceSrc(AXVoice* voice, const AXVoiceSrc* src) {
  if (!voice || !src) return;
  InterruptGuard guard;
  voice->pb.src = *src;
  voice->primed = false;
}

void AXSetVoiceSrcRatio(AXVoice* voice, float ratio) {
  if (!voice) return;
  if (!(ratio >= 0.0f)) ratio = 0.0f;  // NaN too
  ratio = std::min(ratio, 8.0f);
  // 16.16 fixed point: 1.5 becomes 0x18000, so ratioHi is 1 and ratioLo 0x8000. The cap of 8.0
  // gives 0x80000, which keeps the high half within 16 bits.
  uint32_t fixed = static_cast<uint32_t>(ratio * 65536.0f);
  InterruptGuard guard;
  voice->pb.src.ratioHi = static_cast<uint16_t>(fixed >> 16);
  voice->pb.src.ratioLo = static_cast<uint16_t>(fixed);
}

void AXSetVoiceAdpcm(AXVoice* voice, const AXVoiceAdpcm* adpcm) {
  if (!voice || !adpcm) return;
  InterruptGuard guard;
  voice->pb.adpcm = *adpcm;
}

void AXSetVoiceAdpcmLoop(AXVoice* voice, const AXVoiceAdpcmLoop* loop) {
  if (!voice || !loop) return;
  InterruptGuard guard;
  voice->pb.adpcmLoop = *loop;
  voice->pb.hasAdpcmLoop = 1;
}

void AXSetVoiceType(AXVoice* voice, uint16_t type) {
  if (!voice) return;
  InterruptGuard guard;
  voice->pb.type = type == AX_PB_TYPE_STREAM ? AX_PB_TYPE_STREAM : AX_PB_TYPE_NORMAL;
}

void AXSetVoiceState(AXVoice* voice, uint16_t state) {
  if (!voice) return;
  InterruptGuard guard;
  // A value other than AX_PB_STATE_RUN stops the voice.
  voice->pb.state = state == AX_PB_STATE_RUN ? AX_PB_STATE_RUN : AX_PB_STATE_STOP;
}
