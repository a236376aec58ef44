/*
 * Turns raw input codes into per-frame channel values with press, repeat and idle bookkeeping.
 * Callers create a map, take channels from it and bind codes; biReadDevices then polls the
 * hardware once and walks the circular list of maps. For a bound channel, updateChannel combines
 * the bindings into one value and lets the pulse or auto-repeat state decide whether that value
 * shows this frame. The state lives in the channel itself, so a map passed over in favour of the
 * exclusive one keeps its last values.
 */
#include "input/channelMap.h"

#include <cfloat>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "input/input.h"
#include "input/randomMonkey.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/timer.h"

_TBIChannelMap* bInputMapList = nullptr;
_TBIChannelMap* bExclusiveMap = nullptr;

namespace {

constexpr int kMaxChannels = 4096;  // far above any map the system builds

// Leaves type, flags, bindings and repeatStamp alone. The stamp needs no reset because a press
// that starts from pressCount 0 writes a new one.
void clearPressState(_TBIInputChannel& ch) {
  ch.value = 0;
  ch.edge = 0;
  ch.pressCount = 0;
  ch.releasedFrames = 0;
  ch.heldTime = 0.0f;
  ch.lastHeldTime = 0.0f;
  ch.idleTime = 0.0f;
  ch.debounceFrames = 0;
}

// Zero stands for no code and has to stay zero, or a missing second code would gain a port number
// and stop comparing equal to 0.
uint32_t withPort(uint32_t code, uint32_t port) {
  if (code == 0) return 0;
  return (code & ~BI_CODE_PORT_MASK) | (port << BI_CODE_PORT_SHIFT);
}

uint32_t portField(uint32_t code) { return (code & BI_CODE_PORT_MASK) >> BI_CODE_PORT_SHIFT; }

int bindOne(_TBIInputChannel* ch, int code, int second) {
  if (ch->bindingCount >= BI_MAX_BINDINGS) return 0;
  _TBIInputBinding& b = ch->bindings[ch->bindingCount];
  std::memset(&b, 0, sizeof b);
  b.codes[0] = code;
  b.codes[1] = second;
  // Counts the source only. The second code is not a modifier, so it stays outside the count, and
  // analogValue reads codes[1] directly for axis channels.
  b.count = 1;
  int first = 0, other = 0;
  bReadInputValue(ch, code, ch->type, &first);
  bReadInputValue(ch, second, ch->type, &other);
  ch->value = first | other;
  ch->bindingCount += 1;
  return 1;
}

// reading × max / 32760, kept within ±max (a percent scale above 100 may ask for more).
int32_t scaled(int64_t reading, int32_t max) {
  // Multiplying in 64 bits before dividing keeps the precision and leaves room for a large max.
  // With max 100, a reading of 16380 gives 50; two opposed sources can differ by 65520, which
  // gives 200 and is cut to 100.
  int64_t v = reading * max / BI_FULL_SCALE;
  if (v > max) v = max;
  if (v < -static_cast<int64_t>(max)) v = -static_cast<int64_t>(max);
  return static_cast<int32_t>(v);
}

// Moves at most rate per call and lands exactly on the target: from 0 toward 100 at rate 40 the
// values are 40, 80, 100.
int32_t follow(int32_t value, int32_t target, int32_t rate) {
  if (rate == 0) return target;
  if (target > value) return (target - value > rate) ? value + rate : target;
  return (value - target > rate) ? value - rate : target;
}

// The modifiers of a binding from index first on, ANDed from full scale.
int modifiers(_TBIInputChannel* ch, const _TBIInputBinding& b, int first) {
  int acc = BI_FULL_SCALE;
  for (int i = first; i < b.count && i < BI_CODES_PER_BINDING; ++i) {
    int r = 0;
    if (bReadInputValue(ch, b.codes[i], 1, &r)) acc &= r;
  }
  return acc;
}

// Bindings are alternatives, while the codes inside one binding must all be down. The result is
// the channel's max and not the reading itself.
int32_t digitalValue(_TBIInputChannel* ch) {
  for (int n = 0; n < ch->bindingCount; ++n) {
    const _TBIInputBinding& b = ch->bindings[n];
    int acc = BI_FULL_SCALE;
    bool any = false;
    for (int i = 0; i < b.count && i < BI_CODES_PER_BINDING; ++i) {
      int r = 0;
      if (bReadInputValue(ch, b.codes[i], 1, &r)) {
        acc &= r;
        any = true;
      }
    }
    // acc starts non-zero, so any keeps a binding without a single read code from counting as
    // pressed.
    if (any && acc != 0) return ch->max;
  }
  return 0;
}

// Analog and axis channels; found tells whether some binding produced a value.
int32_t analogValue(_TBIInputChannel* ch, bool& found) {
  const bool axis = ch->type == BI_CHANNEL_AXIS || ch->type == BI_CHANNEL_AXIS_HOLD;
  // A ramp continues from the last frame's value; without one each update starts at 0.
  int32_t value = ch->rampRate == 0 ? 0 : ch->value;
  found = false;
  for (int n = 0; n < ch->bindingCount; ++n) {
    const _TBIInputBinding& b = ch->bindings[n];
    // Axis bindings hold the opposing source in code 1, so their modifiers begin at 2; analog ones
    // begin at 1.
    if (modifiers(ch, b, axis ? 2 : 1) == 0) break;
    const uint32_t code0 = static_cast<uint32_t>(b.codes[0]);
    const uint32_t code1 = static_cast<uint32_t>(b.codes[1]);
    // A negated binding follows the negated target, so a ramp approaches it from either side alike.
    const bool negate = (code0 & BI_CODE_NEGATIVE) != 0;
    if (!axis) {
      int r = 0;
      bReadInputValue(ch, b.codes[0], 2, &r);
      // A source at rest passes the turn to the next binding, so bindings made earlier take
      // precedence while they are in use.
      if (r == 0) continue;
      int32_t target = scaled(r, ch->max);
      if (negate) target = -target;
      value = follow(value, target, ch->rampRate);
      found = true;
      break;
    }
    // Without a second code, one signed source covers both directions. The port bits are masked
    // off because a port alone names no key.
    if ((code1 & ~BI_CODE_PORT_MASK) == 0) {
      int r = 0;
      bReadInputValue(ch, b.codes[0], ch->type, &r);
      if (r == 0) continue;
      int32_t target = scaled(r, ch->max);
      if (negate) target = -target;
      value = follow(value, target, ch->rampRate);
      if ((code0 & BI_CODE_POSITIVE_HALF) && value < 0) value = 0;
      found = true;
      break;
    }
    int r0 = 0, r1 = 0;
    if (!bReadInputValue(ch, b.codes[0], ch->type, &r0)) r0 = 0;
    if (!bReadInputValue(ch, b.codes[1], ch->type, &r1)) r1 = 0;
    // Of two opposed sources the first pushes up and the second down. Held equally they cancel to
    // 0, and the next binding gets its turn.
    const int64_t difference = static_cast<int64_t>(r0) - r1;
    if (difference == 0) continue;
    int32_t target = scaled(difference, ch->max);
    if (negate) target = -target;
    // With a ramp of 10, a value of 50 and a target of -100, the next value is -10 with this flag
    // and 40 without it.
    if (ch->rampRate != 0 && (ch->flags & BI_CHANNEL_SNAP) && ((target > 0 && value < 0) || (target <= 0 && value > 0)))
      value = 0;
    value = follow(value, target, ch->rampRate);
    found = true;
    break;
  }
  // Only a ramped channel can arrive here with a non-zero value. With decay 20, a value of 50 goes
  // to 30, 10 and 0; with decay 0 it stays where it was.
  if (!found && ch->decay != 0) {
    if (value > 0) value = value > ch->decay ? value - ch->decay : 0;
    else if (value < 0) value = -value > ch->decay ? value + ch->decay : 0;
  }
  return value;
}

void updateChannel(_TBIInputChannel& ch, float dt, uint64_t now) {
  int32_t value = 0;
  if (ch.type == BI_CHANNEL_DIGITAL) {
    value = digitalValue(&ch);
  } else {
    bool found = false;
    value = analogValue(&ch, found);
  }
  if (ch.debounceFrames > 0) {
    value = 0;
    ch.debounceFrames -= 1;
  }
  // Tested before pulse or auto-repeat hides the value, so heldTime and idleTime follow the
  // physical hold and not what callers read from the channel.
  if (value != 0) {
    ch.releasedFrames = 0;
    ch.idleTime = 0.0f;
    ch.heldTime += dt;
    if (ch.flags & BI_CHANNEL_PULSE) {
      ch.pressCount += 1;
      ch.edge = ch.pressCount == 1 ? 2 : 0;
      if (ch.pressCount >= 2) value = 0;
    } else if (ch.flags & BI_CHANNEL_AUTOREPEAT) {
      // pressCount is a state here: 0 released, 1 waiting out the delay, 3 repeating, and 2
      // consumed by biForceDebounce, which stays in the default case until release. With 333 and
      // 50 ms, the value shows on the first frame, again after about 333 ms, then about every 50
      // ms.
      switch (ch.pressCount) {
        case 0:
          ch.repeatStamp = now;
          ch.pressCount = 1;
          ch.edge = 2;
          break;
        case 1:
        case 3: {
          const uint64_t wait = ch.pressCount == 1 ? ch.autoRepeatDelay : ch.autoRepeatPeriod;
          if (bkTimerDelta(ch.repeatStamp, now) < wait) {
            ch.edge = 0;
            // Between repeats an ordinary channel reads 0, while an axis-hold channel keeps its
            // value and only edge marks the repeats.
            if (ch.type != BI_CHANNEL_AXIS_HOLD) value = 0;
          } else {
            ch.pressCount = 3;
            ch.repeatStamp = now;
            ch.edge = 1;
          }
          break;
        }
        default:
          ch.edge = 0;
          value = 0;
          break;
      }
    } else {
      ch.pressCount += 1;
      ch.edge = ch.pressCount == 1 ? 2 : 0;
    }
  } else {
    ch.pressCount = 0;
    // The previous press's length, kept until the next press ends.
    if (ch.heldTime > 0.0f) ch.lastHeldTime = ch.heldTime;
    ch.heldTime = 0.0f;
    ch.edge = 0;
    ch.releasedFrames += 1;
    ch.idleTime += dt;
  }
  ch.value = value;
}

}  // namespace

_TBIChannelMap* biCreateMap(int count) {
  if (count < 0 || count > kMaxChannels) {
    bkPrintf("biCreateMap: ERROR - Bad channel count %d\n", count);
    return nullptr;
  }
  // Header and slots share one block, so freeing the map frees its channels too, and channel
  // pointers must not outlive the map.
  const unsigned int size =
      static_cast<unsigned int>(sizeof(_TBIChannelMap) + sizeof(_TBIInputChannel) * static_cast<unsigned int>(count));
  void* block = bkHeapAllocEx(size, __FILE__, __LINE__, BHEAPTAG_MALLOC_USER, "Input Map", 32);
  if (!block) {
    bkPrintf("biCreateMap: ERROR - Out of memory\n");
    return nullptr;
  }
  // Zeroed memory makes each slot BI_CHANNEL_FREE, which is what biCreateChannel searches for.
  std::memset(block, 0, size);
  _TBIChannelMap* map = static_cast<_TBIChannelMap*>(block);
  map->channels = reinterpret_cast<_TBIInputChannel*>(map + 1);
  map->capacity = count;
  map->used = 0;
  map->flags = 0;
  map->idleTime = FLT_MAX;
  if (!bInputMapList) {
    map->next = map->prev = map;
    bInputMapList = map;
  } else {
    // The head's prev is the tail, so linking in front of the head appends the new map and keeps
    // the update order of the older ones.
    map->next = bInputMapList;
    map->prev = bInputMapList->prev;
    bInputMapList->prev->next = map;
    bInputMapList->prev = map;
  }
  return map;
}

void biDeleteMap(_TBIChannelMap* map) {
  if (!map) return;
  if (map->next == map) {
    if (bInputMapList == map) bInputMapList = nullptr;
  } else {
    map->prev->next = map->next;
    map->next->prev = map->prev;
    if (bInputMapList == map) bInputMapList = map->next;
  }
  // A deleted exclusive map would otherwise keep every other map from updating.
  if (bExclusiveMap == map) bExclusiveMap = nullptr;
  bkHeapFree(map);
}

void bDeleteAllMaps() {
  while (bInputMapList) biDeleteMap(bInputMapList);
}

_TBIInputChannel* biCreateChannel(_TBIChannelMap* map, const char* name, int type, unsigned int flags, int max,
                                  int rate, int decay) {
  if (!map) return nullptr;
  if (map->used >= map->capacity) {
    bkPrintf("biCreateChannel: ERROR - Map is full\n");
    return nullptr;
  }
  if (type < BI_CHANNEL_DIGITAL || type > BI_CHANNEL_AXIS_HOLD) {
    bkPrintf("biCreateChannel: ERROR - Bad channel type %d\n", type);
    return nullptr;
  }
  _TBIInputChannel* ch = nullptr;
  for (int i = 0; i < map->capacity; ++i)
    if (map->channels[i].type == BI_CHANNEL_FREE) {
      ch = &map->channels[i];
      break;
    }
  if (!ch) return nullptr;
  std::memset(ch, 0, sizeof *ch);
  // Names longer than 15 characters are cut, never copied past the field.
  if (name) std::snprintf(ch->name, sizeof ch->name, "%s", name);
  ch->type = type;
  ch->flags = flags;
  ch->max = max == 0 ? BI_FULL_SCALE : max;
  ch->rampRate = rate;
  ch->decay = decay;
  ch->map = map;
  clearPressState(*ch);
  ch->bindingCount = 0;
  ch->autoRepeatDelay = static_cast<uint32_t>(bTimerFrequency / 3);
  ch->autoRepeatPeriod = static_cast<uint32_t>(bTimerFrequency / 20);
  map->used += 1;
  return ch;
}

void biSetAutoRepeatMS(_TBIInputChannel* channel, int delayMs, int periodMs) {
  if (!channel) return;
  // Dividing first drops the fraction: a frequency of 1000500 counts as 1000 ticks per
  // millisecond, so 50 ms becomes 50000 ticks.
  const uint32_t perMs = static_cast<uint32_t>(bTimerFrequency / 1000);
  channel->autoRepeatDelay = perMs * static_cast<uint32_t>(delayMs);
  channel->autoRepeatPeriod = perMs * static_cast<uint32_t>(periodMs);
}

int biBindInput(_TBIInputChannel* channel, int code, int secondCode) {
  if (!channel) return 0;
  const uint32_t a = static_cast<uint32_t>(code), b = static_cast<uint32_t>(secondCode);
  // A code for both ports becomes two bindings and uses up two of the six places. Each pass writes
  // its port into both codes, whatever port the other one named.
  if (portField(a) == BI_CODE_PORTS_0_AND_1 || (b != 0 && portField(b) == BI_CODE_PORTS_0_AND_1)) {
    for (uint32_t port = 0; port < 2; ++port)
      bindOne(channel, static_cast<int>(withPort(a, port)), static_cast<int>(withPort(b, port)));
    return 1;
  }
  return bindOne(channel, code, secondCode);
}

void biEnableMap(_TBIChannelMap* map, int enable) {
  if (!map) return;
  if (enable) {
    map->flags &= ~BI_MAP_DISABLED;
    return;
  }
  // biReadDevices skips a disabled map, so without the clearing below a button held at this moment
  // would go on reading as held.
  map->flags |= BI_MAP_DISABLED;
  for (int i = 0; i < map->capacity; ++i)
    if (map->channels[i].type != BI_CHANNEL_FREE) clearPressState(map->channels[i]);
}

void biForceDebounce(_TBIInputChannel* channel) {
  if (!channel) return;
  channel->value = 0;
  channel->edge = 0;
  // A count of 2 is past the first frame in each mode. Pulse channels count on to 3 and
  // auto-repeat ones sit in the default case, so both read 0 until release. Plain channels lose
  // only the edge; their value returns with the next update.
  channel->pressCount = 2;
  channel->heldTime = 0.0f;
  channel->releasedFrames = 0;
  channel->idleTime = 0.0f;
}

int bReadInputValue(_TBIInputChannel* channel, int code, int mode, int* value) {
  const int result = bReadInput(code, mode, value);
  // The override follows the real read so that it can replace the value; the returned result is
  // still that of bReadInput.
  if (bRandomMonkey && channel) bRandomMonkeyOverride(bRandomMonkey, channel->flags, static_cast<uint32_t>(code), mode, value);
  return result;
}

int biReadDevices(float dt) {
  bReadPhysicalInputDevices(0);
  if (bRandomMonkey) bRandomMonkeyInput();
  if (bInputMapList) {
    // One time stamp serves the whole pass, so channels with equal settings that were pressed in
    // the same frame repeat in step.
    const uint64_t now = bkTimerRead();
    _TBIChannelMap* map = bInputMapList;
    do {
      _TBIChannelMap* next = map->next;
      if (!(map->flags & BI_MAP_DISABLED) && (!bExclusiveMap || bExclusiveMap == map)) {
        map->idleTime = FLT_MAX;
        for (int i = 0; i < map->capacity; ++i) {
          _TBIInputChannel& ch = map->channels[i];
          if (ch.type == BI_CHANNEL_FREE || ch.bindingCount == 0) continue;
          updateChannel(ch, dt, now);
          if (ch.idleTime < map->idleTime) map->idleTime = ch.idleTime;
        }
      }
      map = next;
    } while (map != bInputMapList);
  }
  // Reading clears the latch, so a device change is reported once, even if it was latched by a
  // read made elsewhere, such as the one in bInitInput.
  const int changed = bInputState;
  bInputState = 0;
  return changed;
}
