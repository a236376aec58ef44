/*
 * Keeps the extents and the movable marks of two adjacent arenas in one shared record. The
 * accessors reach that record through get(), which builds it with the default sizes the first
 * time. From then on the getters and setters only read or replace marks, while hostArenaConfigure
 * swaps the whole block for a new one. Address translation relies on the extents alone, so moving
 * a mark does not change its result.
 */
#include "platform/os/os_arena.h"

#include <cstdlib>
#include <mutex>

namespace {
constexpr size_t kDefaultMem1 = 24u << 20;
constexpr size_t kDefaultMem2 = 64u << 20;
constexpr uint32_t kMem1Console = 0x80000000u;
constexpr uint32_t kMem2Console = 0x90000000u;

struct Arenas {
  void* host = nullptr;
  uint8_t* mem1Base = nullptr;
  uint8_t* mem1End = nullptr;
  uint8_t* mem2Base = nullptr;
  uint8_t* mem2End = nullptr;
  // Marks start at the extent's ends and move as memory is carved; the base and end pointers
  // change only in build.
  void* mem1Lo = nullptr;
  void* mem1Hi = nullptr;
  void* mem2Lo = nullptr;
  void* mem2Hi = nullptr;
};
Arenas arenas;
std::once_flag made;

// Adding 31 and clearing the low five bits rounds up: 33 becomes 64, 32 stays 32.
size_t round32(size_t n) { return (n + 31) & ~size_t(31); }

void build(size_t mem1, size_t mem2) {
  mem1 = round32(mem1);
  mem2 = round32(mem2);
  // Freeing null does nothing, so the first build needs no special case.
  std::free(arenas.host);
  // Never touched until carved: the host commits the pages lazily.
  arenas.host = std::aligned_alloc(1024, mem1 + mem2);
  if (!arenas.host) std::abort();
  arenas.mem1Base = static_cast<uint8_t*>(arenas.host);
  arenas.mem1End = arenas.mem1Base + mem1;
  // MEM2 starts where MEM1 ends; the rounded MEM1 size keeps this base 32-byte aligned.
  arenas.mem2Base = arenas.mem1End;
  arenas.mem2End = arenas.mem2Base + mem2;
  arenas.mem1Lo = arenas.mem1Base;
  arenas.mem1Hi = arenas.mem1End;
  arenas.mem2Lo = arenas.mem2Base;
  arenas.mem2Hi = arenas.mem2End;
}

Arenas& get() {
  std::call_once(made, [] {
    if (!arenas.host) build(kDefaultMem1, kDefaultMem2);
  });
  return arenas;
}
}  // namespace

void* OSGetMEM1ArenaLo() { return get().mem1Lo; }
void* OSGetMEM1ArenaHi() { return get().mem1Hi; }
void* OSGetMEM2ArenaLo() { return get().mem2Lo; }
void* OSGetMEM2ArenaHi() { return get().mem2Hi; }
void OSSetMEM1ArenaLo(void* lo) { get().mem1Lo = lo; }
void OSSetMEM1ArenaHi(void* hi) { get().mem1Hi = hi; }
void OSSetMEM2ArenaLo(void* lo) { get().mem2Lo = lo; }
void OSSetMEM2ArenaHi(void* hi) { get().mem2Hi = hi; }
void* OSGetArenaLo() { return OSGetMEM1ArenaLo(); }
void* OSGetArenaHi() { return OSGetMEM1ArenaHi(); }
void OSSetArenaLo(void* lo) { OSSetMEM1ArenaLo(lo); }
void OSSetArenaHi(void* hi) { OSSetMEM1ArenaHi(hi); }

void hostArenaConfigure(size_t mem1Size, size_t mem2Size) {
  get();
  // The new block may have another address, so callers must fetch bases and marks again.
  build(mem1Size, mem2Size);
}

uint8_t* hostArenaMem1Base() { return get().mem1Base; }
uint8_t* hostArenaMem1End() { return get().mem1End; }
uint8_t* hostArenaMem2Base() { return get().mem2Base; }
uint8_t* hostArenaMem2End() { return get().mem2End; }

uint32_t hostArenaConsoleAddress(const void* p) {
  const Arenas& a = get();
  const auto* b = static_cast<const uint8_t*>(p);
  if (b >= a.mem1Base && b <= a.mem1End) return kMem1Console + static_cast<uint32_t>(b - a.mem1Base);
  // A pointer 0x100 bytes past the MEM2 base gives 0x90000100.
  if (b > a.mem1End && b <= a.mem2End) return kMem2Console + static_cast<uint32_t>(b - a.mem2Base);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
