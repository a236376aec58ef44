// Bounds-checked big-endian reader over untrusted bytes (disc files, package
// entries, save files). Every read checks the remaining length first; a read
// past the end returns 0, leaves the position alone and marks the reader
// failed, so a loader can read a whole record and test ok() once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class BEReader {
 public:
  BEReader() = default;
  BEReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

  bool ok() const { return !failed_; }
  size_t size() const { return size_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const uint8_t* data() const { return data_; }

  /// True when [offset, offset + length) lies inside the data (no overflow).
  bool fits(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
  /// True when count records of recordSize bytes fit at offset.
  bool fitsArray(size_t offset, size_t count, size_t recordSize) const {
    return recordSize == 0 || (count <= SIZE_MAX / recordSize && fits(offset, count * recordSize));
  }

  bool seek(size_t offset) {
    if (offset > size_) return fail();
    pos_ = offset;
    return true;
  }
  bool skip(size_t n) { return n <= remaining() ? (pos_ += n, true) : fail(); }

  uint8_t u8() { return need(1) ? data_[pos_++] : 0; }
  int8_t s8() { return static_cast<int8_t>(u8()); }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  int16_t s16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = uint32_t(data_[pos_]) << 24 | uint32_t(data_[pos_ + 1]) << 16 | uint32_t(data_[pos_ + 2]) << 8 |
                 uint32_t(data_[pos_ + 3]);
    pos_ += 4;
    return v;
  }
  int32_t s32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() {
    uint64_t hi = u32();
    return hi << 32 | u32();
  }
  float f32() {
    uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  /// Copies n bytes out; false (and nothing copied) when they are not there.
  bool bytes(void* out, size_t n) {
    if (!need(n)) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  /// Pointer to n bytes at the position, advancing past them; null if short.
  const uint8_t* view(size_t n) {
    if (!need(n)) return nullptr;
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  /// A reader over [offset, offset + length) of this one; a failed, empty one if it does not fit.
  BEReader sub(size_t offset, size_t length) const {
    if (!fits(offset, length)) {
      BEReader r;
      r.failed_ = true;
      return r;
    }
    return BEReader(data_ + offset, length);
  }
  /// Length of the NUL-terminated string at offset, or -1 when no terminator lies inside the data.
  long stringLength(size_t offset) const {
    if (offset >= size_) return -1;
    const void* end = std::memchr(data_ + offset, 0, size_ - offset);
    return end ? static_cast<const uint8_t*>(end) - (data_ + offset) : -1;
  }

 private:
  bool need(size_t n) { return n <= remaining() ? true : fail(); }
  bool fail() {
    failed_ = true;
    return false;
  }
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool failed_ = false;
};

/// Big-endian stores for writers and in-memory records.
inline void bePut16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void bePut32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
inline uint16_t beGet16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t beGet32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
