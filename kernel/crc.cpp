#include "kernel/crc.h"

#include <bit>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

uint32_t bCRCtable[256];

namespace {
constexpr uint32_t kPoly = 0x04C11DB7u;
// crcSlice[k][i]: the CRC register after byte i followed by k zero bytes, so
// several bytes can be folded in with independent lookups.
uint32_t crcSlice[16][256];
// Four bytes as a big-endian word (one load and a byte swap on this host).
inline uint32_t load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return v;
}

inline uint32_t fold16(uint32_t crc, const unsigned char* p) {
  uint32_t a = crc ^ load32(p);
  uint32_t b = load32(p + 4);
  uint32_t c = load32(p + 8);
  uint32_t d = load32(p + 12);
  return crcSlice[15][a >> 24] ^ crcSlice[14][(a >> 16) & 0xFF] ^ crcSlice[13][(a >> 8) & 0xFF] ^
         crcSlice[12][a & 0xFF] ^ crcSlice[11][b >> 24] ^ crcSlice[10][(b >> 16) & 0xFF] ^
         crcSlice[9][(b >> 8) & 0xFF] ^ crcSlice[8][b & 0xFF] ^ crcSlice[7][c >> 24] ^
         crcSlice[6][(c >> 16) & 0xFF] ^ crcSlice[5][(c >> 8) & 0xFF] ^ crcSlice[4][c & 0xFF] ^
         crcSlice[3][d >> 24] ^ crcSlice[2][(d >> 16) & 0xFF] ^ crcSlice[1][(d >> 8) & 0xFF] ^
         crcSlice[0][d & 0xFF];
}
// x^n mod P: a register of 1 run over n zero bits.
uint32_t xPowMod(int n) {
  uint32_t r = 1;
  for (int i = 0; i < n; ++i) r = (r & 0x80000000u) ? (r << 1) ^ kPoly : r << 1;
  return r;
}

#if defined(__x86_64__)
// Long data on processors with a carry-less multiply: the data is read as one
// long polynomial, 16 bytes at a time, and the leading 128 bits are folded
// forward (A * x^128 == A_hi * (x^192 mod P) + A_lo * (x^128 mod P)) instead
// of being divided out. The last 128 bits and the tail then go through the
// table, from 0, which leaves the same remainder.
uint64_t foldFar[2];   // x^576 mod P, x^512 mod P: four blocks ahead
uint64_t foldNear[2];  // x^192 mod P, x^128 mod P: one block ahead
bool haveClmul = false;

#define TESS_CLMUL __attribute__((target("pclmul,ssse3")))
TESS_CLMUL inline __m128i loadBlock(const unsigned char* data, int block) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * block)), reverse);
}
TESS_CLMUL inline __m128i fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

TESS_CLMUL uint32_t crcFolded(const unsigned char* data, int blocks, uint32_t crc, int* used) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i far = _mm_set_epi64x(static_cast<long long>(foldFar[0]), static_cast<long long>(foldFar[1]));
  const __m128i near = _mm_set_epi64x(static_cast<long long>(foldNear[0]), static_cast<long long>(foldNear[1]));
  auto load = [data](int block) { return loadBlock(data, block); };
  // The register's start value is the same as XOR-ing it into the first four bytes.
  __m128i x0 = _mm_xor_si128(load(0), _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
  __m128i x1 = load(1), x2 = load(2), x3 = load(3);
  int b = 4;
  for (; b + 4 <= blocks; b += 4) {
    x0 = _mm_xor_si128(fold(x0, far), load(b));
    x1 = _mm_xor_si128(fold(x1, far), load(b + 1));
    x2 = _mm_xor_si128(fold(x2, far), load(b + 2));
    x3 = _mm_xor_si128(fold(x3, far), load(b + 3));
  }
  __m128i x = _mm_xor_si128(fold(x0, near), x1);
  x = _mm_xor_si128(fold(x, near), x2);
  x = _mm_xor_si128(fold(x, near), x3);
  for (; b < blocks; ++b) x = _mm_xor_si128(fold(x, near), load(b));
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), _mm_shuffle_epi8(x, reverse));
  *used = 16 * blocks;
  return fold16(0, last);
}
#endif
}  // namespace

void bkInitCRCTable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ kPoly : r << 1;
    bCRCtable[i] = r;
  }
  std::memcpy(crcSlice[0], bCRCtable, sizeof bCRCtable);
  for (int k = 1; k < 16; ++k)
    for (int i = 0; i < 256; ++i) {
      uint32_t prev = crcSlice[k - 1][i];
      crcSlice[k][i] = (prev << 8) ^ bCRCtable[prev >> 24];
    }
#if defined(__x86_64__)
  foldFar[0] = xPowMod(576);
  foldFar[1] = xPowMod(512);
  foldNear[0] = xPowMod(192);
  foldNear[1] = xPowMod(128);
  haveClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
#endif
}

unsigned int bkCRC32(const unsigned char* data, int length, unsigned int crc) {
  int i = 0;
#if defined(__x86_64__)
  if (haveClmul && length >= 256) crc = crcFolded(data, length / 16, crc, &i);
#endif
  for (; i + 16 <= length; i += 16) crc = fold16(crc, data + i);
  for (; i < length; ++i) crc = (crc << 8) ^ bCRCtable[(crc >> 24) ^ data[i]];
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
