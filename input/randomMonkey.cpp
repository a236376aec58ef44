/*
 * Presses random keys on a timer and lets those presses stand in for real readings.
 * bRandomMonkeyInput ends and starts presses in the installed record's slots, leaving held values
 * in keyValues; bRandomMonkeyOverride later looks a channel's key up there. A 0 in that table
 * means no press.
 */
#include "input/randomMonkey.h"

#include <cstring>

#include "input/channelMap.h"
#include "input/input.h"
#include "input/inputRandom.h"
#include "kernel/heap.h"
#include "kernel/timer.h"

namespace {

constexpr int kMaxSlots = 64;

// A range of 0 takes no draw, leaving the global generator where it was. With minimum 0.5 and
// range 1.0, a draw of 16383 gives about 1000 ms.
uint64_t randomTicks(float minimum, float range) {
  float seconds = minimum;
  if (range != 0.0f) seconds += range * (static_cast<float>(biRandomDraw()) * (1.0f / 32767.0f));
  if (seconds < 0.0f) seconds = 0.0f;
  return bkMillisecondsToTimer(seconds * 1000.0f);
}

}  // namespace

_TBIRandomMonkey* biCreateRandomMonkey(int slots, float minHold, float holdRange, float minGap, float gapRange,
                                       uint32_t portMask, uint32_t flags) {
  if (slots < 0 || slots > kMaxSlots) return nullptr;
  const unsigned int size =
      static_cast<unsigned int>(sizeof(_TBIRandomMonkey) + sizeof(_TBIRandomPress) * static_cast<unsigned int>(slots));
  void* block = bkMalloc(size, BHEAPTAG_MALLOC_INPUT);
  if (!block) return nullptr;
  std::memset(block, 0, size);
  _TBIRandomMonkey* m = static_cast<_TBIRandomMonkey*>(block);
  m->minHold = minHold;
  m->holdRange = holdRange;
  m->minGap = minGap;
  m->gapRange = gapRange;
  m->flags = flags;
  m->slotCount = slots;
  m->portMask = portMask;
  m->presses = reinterpret_cast<_TBIRandomPress*>(m + 1);
  const uint64_t now = bkTimerRead();
  // gapTicks is still 0 from the memset, so the first bRandomMonkeyInput starts a press in each
  // slot.
  for (int i = 0; i < slots; ++i) m->presses[i].stamp = now;
  return m;
}

void biDeleteRandomMonkey(_TBIRandomMonkey* monkey) {
  if (monkey) bkHeapFree(monkey);
}

void bRandomMonkeyInput() {
  _TBIRandomMonkey* m = bRandomMonkey;
  if (!m || !m->presses) return;
  const uint64_t now = bkTimerRead();
  for (int i = 0; i < m->slotCount; ++i) {
    _TBIRandomPress& p = m->presses[i];
    // Hold and gap both count from the start of the press, as release leaves the stamp alone: hold
    // 2 s and gap 3 s leave the key up for 1 s.
    const uint64_t since = bkTimerDelta(p.stamp, now);
    if (p.active) {
      if (since >= p.holdTicks) {
        p.active = 0;
        if (p.key >= 0 && p.key < BI_MONKEY_KEYS) m->keyValues[p.key] = 0;
      }
    } else if (since >= p.gapTicks) {
      p.active = 1;
      p.stamp = now;
      p.holdTicks = randomTicks(m->minHold, m->holdRange);
      p.gapTicks = randomTicks(m->minGap, m->gapRange);
      // Even values from -32760 to 32758; a draw of 0 gives full negative.
      p.value = (biRandomDraw() % 32760) * 2 - 32760;
      do {
        p.key = biRandomDraw() % BI_MONKEY_KEYS;
      } while (!bKeyValidForPlatform(p.key, 0));
      m->keyValues[p.key] = p.value;
    }
  }
}

int bKeyValidForPlatform(int key, int) {
  return (key >= 250 && key <= 269) || (key >= 271 && key <= 292) || (key >= 295 && key <= 314) ||
         (key >= 317 && key <= 342);
}

void bRandomMonkeyOverride(const _TBIRandomMonkey* m, uint32_t channelFlags, uint32_t code, int mode, int* value) {
  if (!m || !value) return;
  if (channelFlags & BI_CHANNEL_NO_MONKEY) return;
  if ((channelFlags & BI_CHANNEL_MONKEY_OPT) && !(m->flags & BI_MONKEY_ALLOW_OPTIONAL)) return;
  const uint32_t port = (code & BI_CODE_PORT_MASK) >> BI_CODE_PORT_SHIFT;
  // Port fields 0xE and 0xF fall out here and keep their own reading.
  if (port >= static_cast<uint32_t>(BI_PORTS) || !(m->portMask & (1u << port))) return;
  const uint32_t key = code & BI_CODE_KEY_MASK;
  if (key >= static_cast<uint32_t>(BI_MONKEY_KEYS) || m->keyValues[key] == 0) return;
  const int press = m->keyValues[key];
  // A press of -20000 read in mode 2 at 50 percent becomes 20000, then 10000.
  int v = mode == 1 ? BI_FULL_SCALE : mode == 2 ? (press < 0 ? -press : press) : press;
  // The press stands for an unscaled reading, so it takes the code's percent like one.
  uint32_t percent = (code & BI_CODE_PERCENT_MASK) >> BI_CODE_PERCENT_SHIFT;
  if (percent == 0) percent = 100;
  *value = v * static_cast<int>(percent) / 100;
}
