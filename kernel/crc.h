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

/// bkStringCRC at compile time (bitwise; for tables built before the program runs).
constexpr unsigned int bkConstStringCRC(const char* name, unsigned int crc = 0) {
  for (; *name; ++name) {
    crc ^= static_cast<unsigned int>(static_cast<unsigned char>(*name)) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}
/// bkStringLwrCRC at compile time.
constexpr unsigned int bkConstStringLwrCRC(const char* name, unsigned int crc = 0) {
  for (; *name; ++name) {
    unsigned char c = static_cast<unsigned char>(*name);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    crc ^= static_cast<unsigned int>(c) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}
