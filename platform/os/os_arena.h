// The console's two memory arenas: MEM1 (24 MB by default) and MEM2 (64 MB),
// carved from one host allocation made on first use. Each arena has a low and
// a high mark; start-up code takes memory by moving the low mark up.
#pragma once
#include <cstddef>
#include <cstdint>

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void OSSetMEM1ArenaHi(void* hi);
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);
/// The MEM1 arena's marks under their short names.
void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);

// --- host controls ---
/// Makes the arenas afresh with the given sizes (rounded up to 32), marks at
/// their ends; everything carved from the old ones is gone. Tests only.
void hostArenaConfigure(size_t mem1Size, size_t mem2Size);
/// Whole extent of each arena: [base, end).
uint8_t* hostArenaMem1Base();
uint8_t* hostArenaMem1End();
uint8_t* hostArenaMem2Base();
uint8_t* hostArenaMem2End();
/// The address the console would show for p: MEM1 from 0x80000000, MEM2 from
/// 0x90000000 (so logs are the same on every run); other memory its low 32 bits.
uint32_t hostArenaConsoleAddress(const void* p);
