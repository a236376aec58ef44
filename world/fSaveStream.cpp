/*
 * Moves values between memory and a bounded big-endian buffer. Reads and writes alike claim their
 * bytes through need(), which advances the position or marks the cursor failed. Failure sticks:
 * later accesses do nothing, so a caller can run a whole sequence and test ok() once. The two
 * vector functions build on the unaligned shorts, and each must read exactly what the other wrote.
 */
#include "world/fSaveStream.h"

#include <cmath>
#include <cstring>

#include "kernel/bereader.h"

CFSaveCursor* g_ppSaveDataPos = nullptr;

// The subtraction cannot wrap, because Seek, Align and this function never let pos_ pass size_. A
// refused request leaves the position where it was.
uint8_t* CFSaveCursor::need(size_t n) {
  if (failed_ || n > size_ - pos_) {
    failed_ = true;
    return nullptr;
  }
  uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

// A successful seek does not clear an earlier failure.
bool CFSaveCursor::Seek(size_t offset) {
  if (offset > size_) {
    failed_ = true;
    return false;
  }
  pos_ = offset;
  return true;
}

void CFSaveCursor::Align() {
  size_t aligned = (pos_ + 3) & ~size_t(3);
  if (aligned > size_) failed_ = true;
  else pos_ = aligned;
}

void CFSaveCursor::PutInt(uint32_t v) {
  Align();
  if (uint8_t* p = need(4)) bePut32(p, v);
}

void CFSaveCursor::PutFloat(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutInt(bits);
}

void CFSaveCursor::PutShort(int16_t v) {
  if (uint8_t* p = need(2)) bePut16(p, static_cast<uint16_t>(v));
}

void CFSaveCursor::PutName(const char* text) {
  if (uint8_t* p = need(FSAVESTREAM_NAMESIZE)) std::strncpy(reinterpret_cast<char*>(p), text, FSAVESTREAM_NAMESIZE);
}

// 10 bits take 4 bytes of count, 2 of data and 2 of padding; the padding is at most 3 bytes, hence
// the size of kZero.
void CFSaveCursor::PutBits(uint32_t bits, const uint8_t* bytes) {
  PutInt(bits);
  if (bits == 0) return;
  PutBytes(bytes, (size_t(bits) + 7) / 8);
  static constexpr uint8_t kZero[3] = {};
  PutBytes(kZero, ((pos_ + 3) & ~size_t(3)) - pos_);
}

void CFSaveCursor::PutBytes(const void* bytes, size_t n) {
  if (uint8_t* p = need(n); p && n) std::memcpy(p, bytes, n);
}

uint32_t CFSaveCursor::GetInt() {
  Align();
  const uint8_t* p = need(4);
  return p ? beGet32(p) : 0;
}

float CFSaveCursor::GetFloat() {
  uint32_t bits = GetInt();
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

int16_t CFSaveCursor::GetShort() {
  const uint8_t* p = need(2);
  return p ? static_cast<int16_t>(beGet16(p)) : 0;
}

void CFSaveCursor::GetName(char* out) {
  const uint8_t* p = need(FSAVESTREAM_NAMESIZE);
  if (!p) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out, p, FSAVESTREAM_NAMESIZE - 1);
  out[FSAVESTREAM_NAMESIZE - 1] = '\0';
}

const uint8_t* CFSaveCursor::View(size_t n) { return need(n); }

namespace {
// Beyond these a component cannot be packed: the scale would pass a short.
constexpr float kVectorLimit = 1.0e9f;

float clamped(float c, float limit) {
  // NaN and infinities must go before the casts to integer, which are undefined for them.
  if (!std::isfinite(c)) return std::isnan(c) ? 0.0f : std::copysign(limit, c);
  return c < -limit ? -limit : c > limit ? limit : c;
}
}  // namespace

int UtilWriteShortVector(CFSaveCursor* cursor, const float* value, bool isQuaternion) {
  if (isQuaternion) {
    // q and -q are the same rotation, so flipping the signs lets the reader take w as positive.
    float sign = value[3] >= 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) {
      float c = clamped(value[i], 1.0f);
      cursor->PutShort(static_cast<int16_t>(sign * std::trunc(32000.0f * c)));
    }
    return 8;
  }
  float c[3];
  int largest = 0;
  for (int i = 0; i < 3; ++i) {
    c[i] = clamped(value[i], kVectorLimit);
    int m = static_cast<int>(std::fabs(c[i]));
    if (m > largest) largest = m;
  }
  // A largest component of 64000 gives scale 3 and stores 21333, which reads back as 63999.
  // Fractions are dropped even at scale 1.
  int scale = largest / 32000 + 1;
  cursor->PutShort(static_cast<int16_t>(scale));
  for (float v : c) cursor->PutShort(static_cast<int16_t>(v / static_cast<float>(scale)));
  return 8;
}

int UtilReadShortVector(CFSaveCursor* cursor, float* value, bool isQuaternion) {
  if (isQuaternion) {
    for (int i = 0; i < 3; ++i) value[i] = static_cast<float>(cursor->GetShort()) / 32000.0f;
    // Rounding can push the sum just above 1, and the root of a negative would be NaN.
    float rest = 1.0f - ((value[0] * value[0] + value[1] * value[1]) + value[2] * value[2]);
    value[3] = std::sqrt(rest > 0.0f ? rest : 0.0f);
    return 8;
  }
  int32_t scale = cursor->GetShort();
  for (int i = 0; i < 3; ++i) value[i] = static_cast<float>(int32_t(cursor->GetShort()) * scale);
  value[3] = 1.0f;
  return 8;
}
