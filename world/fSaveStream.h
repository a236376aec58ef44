// The progress stream's cursor: every writer and reader of a level snapshot or
// a save slot's progress goes through the one that g_ppSaveDataPos points at,
// node hooks included. Big-endian; ints, unsigned words, floats and CRCs
// first align to 4 from the buffer's start, shorts, names and packed values do
// not. Writes stop at the buffer's end and reads at the bound given (a stored
// length, a record's end), with the reader's rules: a short access does
// nothing, yields 0 and marks the cursor failed.
#pragma once
#include <cstddef>
#include <cstdint>

/// Bytes of each stream buffer, and the most a stored stream may claim.
constexpr uint32_t FSAVESTREAM_SIZE = 92160;
/// Bytes of a stored name.
constexpr uint32_t FSAVESTREAM_NAMESIZE = 64;

class CFSaveCursor {
 public:
  /// Over [data, data + size); the position at 0.
  CFSaveCursor(uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  bool ok() const { return !failed_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  uint8_t* data() const { return data_; }
  /// False (and failed) beyond the bound.
  bool Seek(size_t offset);
  /// Up to the next multiple of 4; failed when that passes the bound.
  void Align();
  /// Marks the cursor failed: a value read is out of range.
  void Fail() { failed_ = true; }

  void PutInt(uint32_t v);
  void PutFloat(float v);
  void PutShort(int16_t v);
  /// The text, then zero bytes up to 64; 64 characters or more fill all 64 without a terminator.
  void PutName(const char* text);
  /// Bit count, the bytes holding that many bits, then zero bytes up to the next multiple of 4.
  void PutBits(uint32_t bits, const uint8_t* bytes);
  void PutBytes(const void* bytes, size_t n);

  uint32_t GetInt();
  float GetFloat();
  int16_t GetShort();
  /// Into out (64 bytes), always terminated: a 64-byte name loses its last character.
  void GetName(char* out);
  /// A pointer to n bytes at the position, advancing past them; null when short.
  const uint8_t* View(size_t n);

 private:
  uint8_t* need(size_t n);
  uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

/// The cursor of the stream operation running; valid only during one.
extern CFSaveCursor* g_ppSaveDataPos;

/// Points g_ppSaveDataPos at a cursor for a scope and puts back what it pointed at when the scope ends, so that
/// the global never outlives the cursor.
class CFSaveCursorScope {
 public:
  explicit CFSaveCursorScope(CFSaveCursor* cursor) : previous_(g_ppSaveDataPos) { g_ppSaveDataPos = cursor; }
  ~CFSaveCursorScope() { g_ppSaveDataPos = previous_; }
  CFSaveCursorScope(const CFSaveCursorScope&) = delete;
  CFSaveCursorScope& operator=(const CFSaveCursorScope&) = delete;

 private:
  CFSaveCursor* previous_;
};

/// A vector (x, y, z, w at value) as a 16-bit scale and three 16-bit components, or a unit quaternion
/// (isQuaternion) as x, y, z in 32000ths with w made positive; no alignment. 8 whatever was written.
int UtilWriteShortVector(CFSaveCursor* cursor, const float* value, bool isQuaternion);
/// The value back: a vector with w 1.0, a quaternion with w >= 0. 8 whatever was read.
int UtilReadShortVector(CFSaveCursor* cursor, float* value, bool isQuaternion);
