/*
 * Runs reverb and delay effects in place on the left, right and surround buffers of an aux bus.
 * Each effect record carries an opaque state pointer: init builds the state and publishes it, the
 * callback processes through it, and shutdown detaches it before freeing. The pointer is changed
 * with interrupts off, while allocation and freeing happen outside that guard. Init must succeed
 * before the callback has an effect; with a null state it leaves the buffers as they are. Both
 * reverb record types share one set of templates over the same engine.
 */
#include "platform/axfx/axfx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/ax/ax.h"
#include "platform/os/os_system.h"

namespace {

void* defaultAlloc(unsigned long size) { return std::malloc(size); }
void defaultFree(void* block) { std::free(block); }
// Read at each allocation and release, so a block goes back through the hook set at that moment.
// Change the hooks only while no effect holds memory.
AXFXAllocHook allocHook = defaultAlloc;
AXFXFreeHook freeHook = defaultFree;

// Restores the level found on entry, so it may be used where interrupts are already off.
struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};

// --- reverb ---
constexpr int kChannels = 3;
constexpr int kCombs = 4;
constexpr int kAllpasses = 2;
// Prime-ish lengths in samples at 32 kHz; each channel is spread a little so the sides decorrelate.
constexpr int kCombLength[kCombs] = {809, 863, 929, 983};
constexpr int kAllpassLength[kAllpasses] = {401, 317};
// Added once per channel index: the first comb is 809, 826 and 843 samples long on the three
// channels.
constexpr int kSpread = 17;
constexpr int kPreDelayMax = AX_SAMPLE_RATE / 10;

// A ring buffer over a slice of ReverbState::memory, which owns the storage. pos stays in 0 to
// length - 1 and names the oldest sample, the next to be overwritten.
struct Line {
  float* data;
  int length;
  int pos;
};

// combFilter holds the last output of each comb's low-pass, so it must persist between callbacks
// along with the lines.
struct ReverbState {
  Line pre[kChannels];
  int preDelay;
  Line comb[kChannels][kCombs];
  float combFeedback[kChannels][kCombs];
  float combFilter[kChannels][kCombs];
  Line allpass[kChannels][kAllpasses];
  float damping, allpassGain, mix;
  float* memory;
};

int combLength(int ch, int i) { return kCombLength[i] + ch * kSpread; }
int allpassLength(int ch, int i) { return kAllpassLength[i] + ch * kSpread; }

// Each value is tested for finiteness before the clamp, because std::clamp would let NaN through.
// Touches only derived settings, never the lines, so it can run on a sounding reverb.
void reverbSettings(ReverbState* s, float time, float preDelay, float damping, float coloration, float mix) {
  time = std::clamp(std::isfinite(time) ? time : 1.0f, 0.01f, 10.0f);
  preDelay = std::clamp(std::isfinite(preDelay) ? preDelay : 0.0f, 0.0f, 0.1f);
  s->preDelay = std::min(static_cast<int>(preDelay * AX_SAMPLE_RATE), kPreDelayMax);
  s->damping = std::clamp(std::isfinite(damping) ? damping : 0.0f, 0.0f, 0.95f);
  s->allpassGain = 0.7f * std::clamp(std::isfinite(coloration) ? coloration : 0.0f, 0.0f, 1.0f);
  s->mix = std::clamp(std::isfinite(mix) ? mix : 0.0f, 0.0f, 1.0f);
  for (int ch = 0; ch < kChannels; ++ch) {
    for (int i = 0; i < kCombs; ++i) {
      float seconds = static_cast<float>(combLength(ch, i)) / AX_SAMPLE_RATE;
      // One trip round the comb must lose its share of 60 dB, a factor of 10^-3 over the whole
      // time. For 809 samples at 32 kHz, about 0.0253 s, and time 1 the gain is about 0.84; some
      // 39.6 trips then reach 0.001. The lower limit on time keeps the division away from zero.
      s->combFeedback[ch][i] = std::pow(10.0f, -3.0f * seconds / time);
    }
  }
}

// One block holds all the lines. The lengths counted here must match those handed out by take
// below, or the slices would run past the block. At 32 kHz that is 7503 floats for channel 0 and
// 102 more for each following channel, 22815 in all.
ReverbState* reverbCreate() {
  size_t floats = 0;
  for (int ch = 0; ch < kChannels; ++ch) {
    // The extra slot lets the longest pre-delay work: with only kPreDelayMax slots, reading that
    // far back would land on the sample just written.
    floats += kPreDelayMax + 1;
    for (int i = 0; i < kCombs; ++i) floats += combLength(ch, i);
    for (int i = 0; i < kAllpasses; ++i) floats += allpassLength(ch, i);
  }
  auto* s = static_cast<ReverbState*>(allocHook(sizeof(ReverbState)));
  if (!s) return nullptr;
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->memory = static_cast<float*>(allocHook(floats * sizeof(float)));
  if (!s->memory) {
    // Nothing else is held yet, so a failed second allocation leaves no memory behind.
    freeHook(s);
    return nullptr;
  }
  std::memset(s->memory, 0, floats * sizeof(float));
  float* p = s->memory;
  auto take = [&p](Line& line, int length) {
    line = Line{p, length, 0};
    p += length;
  };
  for (int ch = 0; ch < kChannels; ++ch) {
    take(s->pre[ch], kPreDelayMax + 1);
    for (int i = 0; i < kCombs; ++i) take(s->comb[ch][i], combLength(ch, i));
    for (int i = 0; i < kAllpasses; ++i) take(s->allpass[ch][i], allpassLength(ch, i));
  }
  return s;
}

void reverbDestroy(ReverbState* s) {
  if (!s) return;
  freeHook(s->memory);
  freeHook(s);
}

// Replaces each buffer with the wet signal. A null channel is skipped and its lines stand still.
void reverbProcess(ReverbState* s, float* const* channels, int samples) {
  for (int ch = 0; ch < kChannels; ++ch) {
    float* buf = channels[ch];
    if (!buf) continue;
    Line& pre = s->pre[ch];
    for (int n = 0; n < samples; ++n) {
      // Pre-delay: write now, read preDelay samples back.
      pre.data[pre.pos] = buf[n];
      // Since the write comes first, a pre-delay of 0 reads the current sample. With pos 2,
      // preDelay 5 and length 3201 the index wraps from -3 to 3198.
      int readPos = pre.pos - s->preDelay;
      if (readPos < 0) readPos += pre.length;
      // The four comb outputs are summed below, so a quarter of the input to each turns that sum
      // into an average.
      float in = pre.data[readPos] * 0.25f;
      pre.pos = pre.pos + 1 == pre.length ? 0 : pre.pos + 1;

      float acc = 0.0f;
      for (int i = 0; i < kCombs; ++i) {
        Line& c = s->comb[ch][i];
        float out = c.data[c.pos];
        float& f = s->combFilter[ch][i];
        // A one-pole low-pass inside the feedback path: highs fade faster as damping rises. The
        // weights add up to 1, so a steady level passes unchanged and the decay set by
        // combFeedback holds for it.
        f = out * (1.0f - s->damping) + f * s->damping;
        c.data[c.pos] = in + f * s->combFeedback[ch][i];
        c.pos = c.pos + 1 == c.length ? 0 : c.pos + 1;
        acc += out;
      }
      for (int i = 0; i < kAllpasses; ++i) {
        Line& a = s->allpass[ch][i];
        float delayed = a.data[a.pos];
        float x = acc + delayed * s->allpassGain;
        a.data[a.pos] = x;
        a.pos = a.pos + 1 == a.length ? 0 : a.pos + 1;
        // Uses x, the value just stored, which makes the stage all-pass. With gain 0.7 an impulse
        // of 1 gives -0.7 at once and 1 - 0.49 = 0.51 one line length later. With coloration 0 the
        // stage is a plain delay.
        acc = delayed - x * s->allpassGain;
      }
      buf[n] = acc * s->mix;
    }
  }
}

// The state is complete, settings included, before the pointer is published, so the callback
// cannot meet a half-built reverb. On failure r->state is left untouched.
template <typename R>
int reverbInit(R* r) {
  if (!r) return 0;
  ReverbState* s = reverbCreate();
  if (!s) return 0;
  reverbSettings(s, r->time, r->preDelay, r->damping, r->coloration, r->mix);
  InterruptGuard guard;
  r->state = s;
  return 1;
}

// The pointer is cleared under the guard and the memory freed after it, so later callbacks find
// null and return. A repeated shutdown finds null too and frees nothing.
template <typename R>
int reverbShutdown(R* r) {
  if (!r) return 1;
  ReverbState* s;
  {
    InterruptGuard guard;
    s = static_cast<ReverbState*>(r->state);
    r->state = nullptr;
  }
  reverbDestroy(s);
  return 1;
}

template <typename R>
int reverbUpdate(R* r) {
  if (!r || !r->state) return 0;
  InterruptGuard guard;
  reverbSettings(static_cast<ReverbState*>(r->state), r->time, r->preDelay, r->damping, r->coloration, r->mix);
  return 1;
}

template <typename R>
void reverbCallback(void* data, void* context) {
  auto* aux = static_cast<AXAuxData*>(data);
  auto* r = static_cast<R*>(context);
  if (!aux || !r || !r->state) return;
  // Same order as the channel index that picks the line lengths.
  float* channels[kChannels] = {aux->left, aux->right, aux->surround};
  reverbProcess(static_cast<ReverbState*>(r->state), channels, aux->samples);
}

// --- delay ---
constexpr uint32_t kDelayMaxMs = 2000;

struct DelayState {
  float* line[kChannels];
  int length[kChannels];
  int pos[kChannels];
  float feedback[kChannels], output[kChannels];
};

// The lower limit of 1 ms keeps the length above zero, which the ring index needs. At 32 kHz, 0 ms
// counts as 1 and gives 32 samples; 5000 ms counts as 2000 and gives 64000.
int delayLength(uint32_t ms) { return static_cast<int>(std::clamp<uint32_t>(ms, 1, kDelayMaxMs) * (AX_SAMPLE_RATE / 1000)); }

void delayDestroy(DelayState* s) {
  if (!s) return;
  for (float* line : s->line) freeHook(line);
  freeHook(s);
}

DelayState* delayCreate(const AXFXDelay* d) {
  auto* s = static_cast<DelayState*>(allocHook(sizeof(DelayState)));
  if (!s) return nullptr;
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  for (int ch = 0; ch < kChannels; ++ch) {
    s->length[ch] = delayLength(d->delay[ch]);
    s->line[ch] = static_cast<float*>(allocHook(sizeof(float) * s->length[ch]));
    if (!s->line[ch]) {
      delayDestroy(s);
      return nullptr;
    }
    std::memset(s->line[ch], 0, sizeof(float) * s->length[ch]);
    // Capped below 1 so that each echo is weaker than the one before it and the line dies away.
    s->feedback[ch] = static_cast<float>(std::min<uint32_t>(d->feedback[ch], 99)) / 100.0f;
    s->output[ch] = static_cast<float>(std::min<uint32_t>(d->output[ch], 100)) / 100.0f;
  }
  return s;
}

}  // namespace

void AXFXSetHooks(AXFXAllocHook alloc, AXFXFreeHook free) {
  allocHook = alloc ? alloc : defaultAlloc;
  freeHook = free ? free : defaultFree;
}

void AXFXGetHooks(AXFXAllocHook* alloc, AXFXFreeHook* free) {
  if (alloc) *alloc = allocHook;
  if (free) *free = freeHook;
}

int AXFXReverbStdInit(AXFXReverbStd* r) { return reverbInit(r); }
int AXFXReverbStdShutdown(AXFXReverbStd* r) { return reverbShutdown(r); }
int AXFXReverbStdSettings(AXFXReverbStd* r) { return reverbUpdate(r); }
// The type is spelled out because it cannot be deduced from a void pointer; context must be the
// matching record.
void AXFXReverbStdCallback(void* data, void* context) { reverbCallback<AXFXReverbStd>(data, context); }

int AXFXReverbHiInitDpl2(AXFXReverbHiDpl2* r) { return reverbInit(r); }
int AXFXReverbHiShutdownDpl2(AXFXReverbHiDpl2* r) { return reverbShutdown(r); }
int AXFXReverbHiSettingsDpl2(AXFXReverbHiDpl2* r) { return reverbUpdate(r); }
void AXFXReverbHiCallbackDpl2(void* data, void* context) { reverbCallback<AXFXReverbHiDpl2>(data, context); }

int AXFXDelayInit(AXFXDelay* d) {
  if (!d) return 0;
  DelayState* s = delayCreate(d);
  if (!s) return 0;
  InterruptGuard guard;
  d->state = s;
  return 1;
}

int AXFXDelayShutdown(AXFXDelay* d) {
  if (!d) return 1;
  DelayState* s;
  {
    InterruptGuard guard;
    s = static_cast<DelayState*>(d->state);
    d->state = nullptr;
  }
  delayDestroy(s);
  return 1;
}

int AXFXDelaySettings(AXFXDelay* d) {
  if (!d) return 0;
  // New lines are made outside the lock, then swapped in.
  DelayState* fresh = delayCreate(d);
  // The old state is still attached here, so a failed allocation leaves the delay running with its
  // former settings.
  if (!fresh) return 0;
  DelayState* old;
  {
    InterruptGuard guard;
    old = static_cast<DelayState*>(d->state);
    d->state = fresh;
  }
  // Freed only after the swap, when the record no longer points to it.
  delayDestroy(old);
  return 1;
}

void AXFXDelayCallback(void* data, void* context) {
  auto* aux = static_cast<AXAuxData*>(data);
  auto* d = static_cast<AXFXDelay*>(context);
  if (!aux || !d || !d->state) return;
  auto* s = static_cast<DelayState*>(d->state);
  float* channels[kChannels] = {aux->left, aux->right, aux->surround};
  for (int ch = 0; ch < kChannels; ++ch) {
    float* buf = channels[ch];
    if (!buf) continue;
    for (int n = 0; n < aux->samples; ++n) {
      // Read before the write, so the slot still holds what went in one line length ago. With
      // feedback 50 and output 100 an impulse of 1 returns as 1, then 0.5, then 0.25. The output
      // gain is applied outside the loop and does not affect the decay.
      float delayed = s->line[ch][s->pos[ch]];
      s->line[ch][s->pos[ch]] = buf[n] + delayed * s->feedback[ch];
      s->pos[ch] = s->pos[ch] + 1 == s->length[ch] ? 0 : s->pos[ch] + 1;
      buf[n] = delayed * s->output[ch];
    }
  }
}
