// Random test input: a record that presses random keys of chosen ports for
// random times, overriding what the channels read.
#pragma once
#include <cstdint>

constexpr int BI_MONKEY_KEYS = 344;
constexpr uint32_t BI_MONKEY_ALLOW_OPTIONAL = 0x1;  // also press keys on channels with flag 0x20

struct _TBIRandomPress {
  uint64_t holdTicks;
  uint64_t gapTicks;
  uint64_t stamp;
  int32_t active;
  int32_t key;
  int32_t value;
};

struct _TBIRandomMonkey {
  float minHold, holdRange;  // seconds
  float minGap, gapRange;    // seconds
  uint32_t flags;            // BI_MONKEY_ALLOW_OPTIONAL
  int32_t slotCount;
  uint32_t portMask;         // bit n: port n takes random input
  int32_t keyValues[BI_MONKEY_KEYS];
  _TBIRandomPress* presses;
};

/// A record with slots press slots in one heap block (freed by biDeleteRandomMonkey or input shutdown); null when out of memory.
_TBIRandomMonkey* biCreateRandomMonkey(int slots, float minHold, float holdRange, float minGap, float gapRange,
                                       uint32_t portMask, uint32_t flags);
/// Frees a record made by biCreateRandomMonkey.
void biDeleteRandomMonkey(_TBIRandomMonkey* monkey);
/// Ends and starts presses of the installed record (bRandomMonkey); nothing while none is installed.
void bRandomMonkeyInput();
/// 1 if a random press may use this key number.
int bKeyValidForPlatform(int key, int unused);
/// Replaces a channel's reading of code with the record's press, when the channel flags and port allow it.
void bRandomMonkeyOverride(const _TBIRandomMonkey* monkey, uint32_t channelFlags, uint32_t code, int mode, int* value);
