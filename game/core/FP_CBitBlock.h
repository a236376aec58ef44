// A fixed-length set of flags with a running count of those set: the game
// progress keeps its pickups, objectives and bonus unlocks in them. A block
// owns its bytes, or uses a slice of a buffer its caller provides (a save
// buffer), which it then never frees. Flag i is bit i mod 8 of byte i / 8.
#pragma once
#include <cstdint>

class FP_CBitBlock {
 public:
  FP_CBitBlock() = default;
  /// Frees the bytes when the block owns them.
  ~FP_CBitBlock();
  FP_CBitBlock(const FP_CBitBlock&) = delete;
  FP_CBitBlock& operator=(const FP_CBitBlock&) = delete;

  /// Gives up the current bytes, then sizes the block to `bits` flags, all clear, in `storage` when given
  /// (cleared, not owned) or in bytes of its own. Out of memory: an empty block.
  void Init(unsigned int bits, unsigned char* storage = nullptr);
  /// 1 when the first `bits` flags of both blocks are equal; the caller passes a count both blocks have.
  int Equals(const FP_CBitBlock* other, unsigned int bits) const;

  /// False at or beyond the bit count.
  bool Test(unsigned int i) const { return i < m_unBitCount && (m_pbData[i >> 3] >> (i & 7)) & 1; }
  /// Sets a clear flag below the bit count and counts it.
  void Set(unsigned int i) {
    if (i < m_unBitCount && !Test(i)) {
      m_pbData[i >> 3] = static_cast<uint8_t>(m_pbData[i >> 3] | 1u << (i & 7));
      ++m_unSetCount;
    }
  }
  /// Clears a set flag below the bit count and uncounts it.
  void Clear(unsigned int i) {
    if (Test(i)) {
      m_pbData[i >> 3] = static_cast<uint8_t>(m_pbData[i >> 3] & ~(1u << (i & 7)));
      --m_unSetCount;
    }
  }
  /// Every flag set.
  void SetAll();
  /// The set count from the flags themselves.
  void Recount();

  uint32_t m_unBitCount = 0;
  uint32_t m_unByteSize = 0;
  uint8_t* m_pbData = nullptr;
  uint32_t m_unSetCount = 0;
  bool m_bOwnsData = false;

 private:
  void release();
};
