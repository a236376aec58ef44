/*
 * Builds a channel map from tables, binds input codes for one pad, and turns pairs of channels
 * into smoothed stick angles and strengths. CreateControllerMap comes first, since CreateChannel
 * and BindInput need its map and array. Bindings and sticks then name channels by the index in
 * which they were created.
 */
#include "framework/CFController.h"

#include <cmath>
#include <cstring>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"

namespace {

// The largest ten-bit value; BindInput refuses more before it shifts the percent into a code.
constexpr int kMaxPercent = 0x3FF;

// An approximate square root: the exponent halved on the bit pattern, then one Newton step.
float approxSqrt(float v) {
  // For 2 the halved pattern reads as 1.5, and the Newton step gives 0.5 * (1.5 + 2 / 1.5) =
  // 1.4167. For 0 the guess is a tiny positive number, so the division is defined and the result
  // is almost 0.
  int32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits = ((bits - 0x3F800000) >> 1) + 0x3F800000;
  float g = 0.0f;
  std::memcpy(&g, &bits, sizeof g);
  return 0.5f * (g + v / g);
}

}  // namespace

CFController::CFController() : CFFactoryClass("CFController"), previous(this), next(this) {
  for (_TFInputStick& s : sticks) s = _TFInputStick{0.0f, 0.0f, 0.0f, 0, 0, 0, 0};
  // One negative index is enough to make Update skip a stick, so both start unused.
  sticks[0].xChannel = -1;
  sticks[1].yChannel = -1;
}

CFController::~CFController() {
  channelCount = 0;
  if (channelMap) biDeleteMap(channelMap);
  channelMap = nullptr;
  if (channels) bkHeapFree(channels);
  channels = nullptr;
  // Also right for a controller in no ring, whose links point to itself.
  previous->next = next;
  next->previous = previous;
  previous = next = this;
}

void CFController::CreateControllerMap(int padIndex, int capacity, _TFInputChannelDesc* channelDescs,
                                       _TFInputBindingDesc* bindingDescs) {
  // Checked before anything is freed, so bad arguments leave an existing map as it was.
  if (padIndex < -1 || padIndex > 15 || capacity < 0) {
    bkPrintf("CFController::CreateControllerMap: ERROR - Bad pad %d or capacity %d\n", padIndex, capacity);
    return;
  }
  // A second map replaces the first.
  if (channelMap) biDeleteMap(channelMap);
  if (channels) bkHeapFree(channels);
  channelMap = nullptr;
  channels = nullptr;
  channelCount = 0;
  channelCapacity = 0;

  pad = padIndex;
  channelMap = biCreateMap(capacity);
  if (!channelMap) return;
  // At least one pointer is allocated, so that a capacity of 0 does not look like a failed
  // allocation.
  channels = static_cast<_TBIInputChannel**>(bkMalloc(sizeof(_TBIInputChannel*) * (capacity > 0 ? capacity : 1), BHEAPTAG_MALLOC_FECORE));
  if (!channels) {
    bkPrintf("CFController::CreateControllerMap: ERROR - Out of memory\n");
    biDeleteMap(channelMap);
    channelMap = nullptr;
    return;
  }
  channelCapacity = capacity;
  // Channels are made before bindings, which look them up by index. This table must hold capacity
  // entries, while the binding table is read up to its end mark.
  if (channelDescs)
    for (int i = 0; i < capacity; ++i) {
      const _TFInputChannelDesc& d = channelDescs[i];
      CreateChannel(d.name, d.second, d.flags, d.maximum, d.repeatDelay, d.repeatRate);
    }
  if (bindingDescs)
    for (const _TFInputBindingDesc* b = bindingDescs; b->channel != -1; ++b)
      BindInput(b->channel, static_cast<int>(b->codeA), static_cast<int>(b->codeB), b->percent);
  if (!enabled || !active) biEnableMap(channelMap, 0);
}

_TBIInputChannel* CFController::CreateChannel(const char* name, const char*, unsigned int flags, int maximum,
                                              int repeatDelay, int repeatRate) {
  if (!channelMap || !channels) return nullptr;
  // The array holds exactly the capacity's worth of channels.
  if (channelCount >= channelCapacity) {
    bkPrintf("CFController::CreateChannel: ERROR - No room for channel \"%s\"\n", name ? name : "");
    return nullptr;
  }
  if (maximum == 0) maximum = BI_FULL_SCALE;
  const bool repeats = repeatDelay != 0 || repeatRate != 0;
  if (repeats) flags |= BI_CHANNEL_AUTOREPEAT;
  _TBIInputChannel* ch = biCreateChannel(channelMap, name, BI_CHANNEL_AXIS_HOLD, flags, maximum, 0, 0);
  if (!ch) return nullptr;
  // Stored and counted only after the creation succeeded, so no index below channelCount holds
  // null.
  channels[channelCount] = ch;
  if (repeats) biSetAutoRepeatMS(ch, repeatDelay, repeatRate);
  channelCount += 1;
  return ch;
}

int CFController::BindInput(int channel, int codeA, int codeB, int percent) {
  _TBIInputChannel* ch = Channel(channel);
  if (!ch || percent < 0 || percent > kMaxPercent) {
    bkPrintf("CFController::BindInput: ERROR - Bad channel %d or percent %d\n", channel, percent);
    return 0;
  }
  // Percent and pad are ORed into the code, so the caller's code must have those bits clear. A pad
  // of -1 adds no port bits.
  uint32_t a = static_cast<uint32_t>(codeA) | (static_cast<uint32_t>(percent) << BI_CODE_PERCENT_SHIFT);
  if (pad != -1) a |= static_cast<uint32_t>(pad) << BI_CODE_PORT_SHIFT;
  uint32_t b = static_cast<uint32_t>(codeB);
  // A second code of 0 means none and must stay 0; percent or port bits would turn it into a code.
  if (b != 0) {
    b |= static_cast<uint32_t>(percent) << BI_CODE_PERCENT_SHIFT;
    if (pad != -1) b |= static_cast<uint32_t>(pad) << BI_CODE_PORT_SHIFT;
  }
  return biBindInput(ch, static_cast<int>(a), static_cast<int>(b));
}

void CFController::SetInputStick(EFInputStickID stick, int xChannel, int yChannel, float smoothing) {
  if (stick != EFINPUTSTICK_0 && stick != EFINPUTSTICK_1) return;
  _TFInputStick& s = sticks[stick];
  // Indices that do not fit the record's bytes mark the stick unused.
  s.xChannel = static_cast<int8_t>(xChannel >= -128 && xChannel <= 127 ? xChannel : -1);
  // A plain cast would turn 300 into 44, which could be a real channel.
  s.yChannel = static_cast<int8_t>(yChannel >= -128 && yChannel <= 127 ? yChannel : -1);
  s.smoothing = smoothing;
}

void CFController::ForceDebounce() {
  for (int i = 0; i < channelCount; ++i) biForceDebounce(channels[i]);
}

void CFController::fGainedVisibility() {
  active = 1;
  if (enabled && channelMap) biEnableMap(channelMap, 1);
  ForceDebounce();
}

void CFController::fLostVisibility() {
  active = 0;
  if (enabled && channelMap) biEnableMap(channelMap, 0);
}

void CFController::Update() {
  for (_TFInputStick& s : sticks) {
    if (s.xChannel < 0 || s.yChannel < 0) continue;
    const _TBIInputChannel* cx = Channel(s.xChannel);
    const _TBIInputChannel* cy = Channel(s.yChannel);
    if (!cx || !cy) continue;  // an index past the channels made so far
    const float x = static_cast<float>(cx->value) / static_cast<float>(cx->max);
    const float y = static_cast<float>(cy->value) / static_cast<float>(cy->max);
    const float r = approxSqrt(x * x + y * y);
    // With a smoothing of 0.25, a stick pushed from rest to full gives 0.25, then 0.4375. A full
    // diagonal has a length of about 1.41, hence the limit of 1 below.
    float strength = r * s.smoothing + s.strength * (1.0f - s.smoothing);
    if (strength > 1.0f) strength = 1.0f;
    if (strength > 0.01f) {
      // Compares the strength of the update before, so it must run before s.strength is written.
      s.justMoved = s.strength < 0.01f ? 1 : 0;
      // A centred stick has no direction, and atan2 would give 0 for it. The last angle is kept
      // while the strength dies out.
      if (x != 0.0f || y != 0.0f)
        s.angle = bmVanillaAngleSlerp(s.angle, bmVanillaAngularLimit(std::atan2(x, y)), s.smoothing);
      s.strength = strength;
    } else {
      s.strength = 0.0f;
      s.justMoved = 0;
    }
  }
}

CFFactoryClass* ClassFactory_CFController() { return bkNew(BHEAPTAG_NEW_FECORE) CFController(); }
