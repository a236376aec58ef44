#include "game/core/FP_CBitBlock.h"

#include <bit>
#include <cstring>

#include "game/core/GameNew.h"
#include "kernel/heap.h"

FP_CBitBlock::~FP_CBitBlock() { release(); }

void FP_CBitBlock::release() {
  if (m_bOwnsData) delete[] m_pbData;
  m_pbData = nullptr;
  m_bOwnsData = false;
}

void FP_CBitBlock::Init(unsigned int bits, unsigned char* storage) {
  release();
  m_unBitCount = bits;
  m_unByteSize = bits ? (bits - 1) / 8 + 1 : 0;
  m_unSetCount = 0;
  if (!m_unByteSize) return;
  if (storage) {
    m_pbData = storage;
  } else {
    // The progress outlives every mode: its bytes never come from the pool a world is parsing into (the
    // front end re-initialises the progress while its world's parse has its pool active, and that pool goes
    // first at the game's end).
    _TBHeapPool* pool = bHeap.activePool;
    if (pool) bkHeapDeactivatePool(pool, 0);
    m_pbData = GAME_NEW uint8_t[m_unByteSize];
    if (pool) bkHeapActivatePool(pool);
    m_bOwnsData = m_pbData != nullptr;
  }
  if (!m_pbData) {
    m_unBitCount = m_unByteSize = 0;
    return;
  }
  std::memset(m_pbData, 0, m_unByteSize);
}

int FP_CBitBlock::Equals(const FP_CBitBlock* other, unsigned int bits) const {
  // Bytes past a block's end read as clear, so a count larger than a block cannot read beyond it.
  auto byteOf = [](const FP_CBitBlock* b, unsigned int i) -> unsigned int {
    return i < b->m_unByteSize ? b->m_pbData[i] : 0;
  };
  unsigned int byte = 0;
  for (; bits > 8; bits -= 8, ++byte)
    if (byteOf(this, byte) != byteOf(other, byte)) return 0;
  // The last byte: only its low `bits` flags count (none for a count of 0).
  const unsigned int mask = (1u << bits) - 1;
  return (byteOf(this, byte) & mask) == (byteOf(other, byte) & mask);
}

void FP_CBitBlock::SetAll() {
  for (unsigned int i = 0; i < m_unBitCount; ++i) Set(i);
}

void FP_CBitBlock::Recount() {
  uint32_t count = 0;
  for (unsigned int byte = 0; byte < m_unByteSize; ++byte) {
    unsigned int bits = m_pbData[byte];
    // Bits past the count in the last byte are not flags.
    if (byte == m_unByteSize - 1 && (m_unBitCount & 7)) bits &= (1u << (m_unBitCount & 7)) - 1;
    count += static_cast<uint32_t>(std::popcount(bits));
  }
  m_unSetCount = count;
}
