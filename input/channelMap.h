// Channel maps: named input channels with bound input codes, updated once a
// frame into values with press, auto-repeat, hold and release bookkeeping.
#pragma once
#include <cstdint>

// Channel types.
constexpr int BI_CHANNEL_FREE = 0;
constexpr int BI_CHANNEL_DIGITAL = 1;
constexpr int BI_CHANNEL_ANALOG = 2;
constexpr int BI_CHANNEL_AXIS = 3;
constexpr int BI_CHANNEL_AXIS_HOLD = 4;  // axis that keeps its value between auto-repeats

// Channel flags.
constexpr uint32_t BI_CHANNEL_PULSE = 0x1;        // the value lasts one frame per press
constexpr uint32_t BI_CHANNEL_AUTOREPEAT = 0x4;
constexpr uint32_t BI_CHANNEL_SNAP = 0x8;         // an axis with a ramp snaps to 0 when its target changes side
constexpr uint32_t BI_CHANNEL_NO_MONKEY = 0x10;   // never takes random test input
constexpr uint32_t BI_CHANNEL_MONKEY_OPT = 0x20;  // takes random test input only when the record allows it

constexpr uint32_t BI_MAP_DISABLED = 0x1;

constexpr int BI_MAX_BINDINGS = 6;
constexpr int BI_CODES_PER_BINDING = 6;
constexpr int BI_CHANNEL_NAME_SIZE = 16;

struct _TBIChannelMap;

struct _TBIInputBinding {
  int32_t codes[BI_CODES_PER_BINDING];  // code 0 the source; then a second source (axis) and modifiers
  int32_t count;
};

struct _TBIInputChannel {
  char name[BI_CHANNEL_NAME_SIZE];
  int32_t type;      // BI_CHANNEL_*
  int32_t value;     // -max..max
  int32_t edge;      // 2 first frame of a press, 1 an auto-repeat fired, else 0
  uint32_t flags;    // BI_CHANNEL_PULSE ...
  int32_t max;       // full scale, 32760 when created with 0
  int32_t pressCount;
  int32_t releasedFrames;
  float heldTime;      // seconds
  float lastHeldTime;  // seconds, the previous press
  float idleTime;      // seconds since the value last was non-zero
  int32_t debounceFrames;
  _TBIInputBinding bindings[BI_MAX_BINDINGS];
  int32_t bindingCount;
  _TBIChannelMap* map;
  uint32_t autoRepeatDelay;   // ticks, a third of a second
  uint64_t repeatStamp;
  uint32_t autoRepeatPeriod;  // ticks, a twentieth of a second
  int32_t rampRate;           // 0 follows at once, else the most the value moves per update
  int32_t decay;              // per update toward 0 when no binding produced a value
};

struct _TBIChannelMap {
  _TBIInputChannel* channels;  // directly behind the header
  int32_t capacity;
  int32_t used;
  uint32_t flags;   // BI_MAP_DISABLED
  float idleTime;   // seconds, smallest of the active channels' after an update
  _TBIChannelMap* next;
  _TBIChannelMap* prev;
};

/// First map of the circular list of all maps, or null.
extern _TBIChannelMap* bInputMapList;
/// Null, or the only map that is updated (the movie player sets it).
extern _TBIChannelMap* bExclusiveMap;

/// A map of count channel slots in one heap block, linked at the end of the list; null (with a log line) on failure.
_TBIChannelMap* biCreateMap(int count);
/// Unlinks and frees the map (null does nothing).
void biDeleteMap(_TBIChannelMap* map);
/// Unlinks and frees every map still listed (input shutdown).
void bDeleteAllMaps();
/// Takes the next free slot; max 0 means 32760. Null with a log line when the map is full or the type is not 1-4.
_TBIInputChannel* biCreateChannel(_TBIChannelMap* map, const char* name, int type, unsigned int flags, int max,
                                  int rate, int decay);
/// Auto-repeat delay and period in milliseconds (usually 333 and 50).
void biSetAutoRepeatMS(_TBIInputChannel* channel, int delayMs, int periodMs);
/// Binds one code (and a second for axis pairs); port 0xE binds ports 0 and 1. 1, or 0 with six bindings already.
int biBindInput(_TBIInputChannel* channel, int code, int secondCode);
/// 1 enables; 0 disables and clears every channel's value and press state.
void biEnableMap(_TBIChannelMap* map, int enable);
/// Makes a held press count as consumed: value and edge 0 until release for pulse and auto-repeat channels.
void biForceDebounce(_TBIInputChannel* channel);
/// bReadInput with the random test input applied for this channel; returns bReadInput's result (1).
int bReadInputValue(_TBIInputChannel* channel, int code, int mode, int* value);
/// The per-frame update, dt the frame time in seconds (usually 1/60); 1 when some port's device type changed.
int biReadDevices(float dt);
