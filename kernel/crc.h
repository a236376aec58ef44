// CRC-32 of names: polynomial 0x04C11DB7, most significant bit first, not
// reflected, no final XOR. The key of a name is bkStringCRC(name, 0).
#pragma once
#include <cstdint>

extern uint32_t bCRCtable[256];

/// Fills bCRCtable; bRun calls it before anything else runs.
void bkInitCRCTable();
/// Continues crc over length bytes.
unsigned int bkCRC32(const unsigned char* data, int length, unsigned int crc);
/// CRC of a NUL-terminated string, terminator excluded.
unsigned int bkStringCRC(const char* name, unsigned int crc);
/// As bkStringCRC with A-Z folded to lower case first.
unsigned int bkStringLwrCRC(const char* name, unsigned int crc);
