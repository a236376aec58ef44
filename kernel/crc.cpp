#include "kernel/crc.h"

uint32_t bCRCtable[256];

void bkInitCRCTable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    bCRCtable[i] = r;
  }
}

unsigned int bkCRC32(const unsigned char* data, int length, unsigned int crc) {
  for (int i = 0; i < length; ++i) crc = (crc << 8) ^ bCRCtable[(crc >> 24) ^ data[i]];
  return crc;
}

unsigned int bkStringCRC(const char* name, unsigned int crc) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    crc = (crc << 8) ^ bCRCtable[(crc >> 24) ^ *p];
  return crc;
}

unsigned int bkStringLwrCRC(const char* name, unsigned int crc) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    unsigned char c = (*p >= 'A' && *p <= 'Z') ? static_cast<unsigned char>(*p + 32) : *p;
    crc = (crc << 8) ^ bCRCtable[(crc >> 24) ^ c];
  }
  return crc;
}
