/*
 * Turns a stored big-endian set into a native record and tears it down again. Loading fetches the
 * entry by CRC, checks its counts and extents, and decodes it into one heap block. The stored kind
 * then picks a fix-up, which looks up the batch textures and creates the vertex buffer and the
 * corner array. Those last two live outside the block, so deletion has to run the kind's delete
 * routine before freeing the block.
 */
#include "actor/set.h"

#include <cstring>

#include "display/primitive.h"
#include "display/texture.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"

namespace {

constexpr unsigned short kSetTag = 0x2002;
// Sizes as stored, not as in memory: the native cell and batch records also hold pointers, so
// offsets into the entry use these and offsets into the heap block use sizeof.
constexpr size_t kCellsAt = 0xB0, kCellSize = 64, kBatchSize = 24, kVertexSize = 36;
constexpr int64_t kMostBytes = 0x7FFFFFF0;  // the heap's largest request

_TBSet* refuse(unsigned int crc, const char* why) {
  bkPrintf("bLoadSetByCRC: ERROR - set 0x%08X %s\n", crc, why);
  return nullptr;
}

// Rounds up to a multiple of 16: 20 becomes 32, while 32 stays 32.
size_t roundUp(size_t n) { return (n + 15) & ~size_t(15); }

}  // namespace

const TBSetFixup fixupSet[BSETKIND_COUNT] = {bRegCellsFixUp};
const TBSetDelete deleteSet[BSETKIND_COUNT] = {bRegCellsDelete};

_TBSet* bDecodeSet(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc) {
  if (!data || size <= 0) return nullptr;
  BEReader in(data, size_t(size));
  if (!in.fits(0, kCellsAt)) return refuse(crc, "is shorter than its header");
  const uint8_t* p = data;
  const int32_t kind = int32_t(beGet32(p + 0x20));
  // The kind indexes fixupSet and deleteSet, so it must be in range before either table is used.
  if (kind < 0 || kind >= BSETKIND_COUNT) return refuse(crc, "is of an unknown kind");
  int32_t counts[3];
  int64_t cells = 1, corners = 1;
  for (int a = 0; a < 3; ++a) {
    counts[a] = int32_t(beGet32(p + 0x50 + 4 * size_t(a)));
    if (counts[a] < 0) return refuse(crc, "has a negative cell count");
    cells *= counts[a];
    corners *= int64_t(counts[a]) + 1;
    // Checking after every axis keeps the next 64-bit product from overflowing. Corners are
    // limited to a quarter of the bytes because each takes a four-byte word. A 4 × 3 × 2 grid has
    // 24 cells and 5 × 4 × 3 = 60 corners, so 240 bytes.
    if (cells > kMostBytes || corners > kMostBytes / 4) return refuse(crc, "has more cells than fit in memory");
  }
  if (!in.fitsArray(kCellsAt, size_t(cells), kCellSize)) return refuse(crc, "has cells outside its entry");
  // The batches follow the cells, the vertices the batches.
  int64_t batches = 0;
  // The batch total is known only by summing word 0 of each cell, and the position of the vertices
  // depends on it.
  for (int64_t c = 0; c < cells; ++c) {
    const int32_t n = int32_t(beGet32(p + kCellsAt + size_t(c) * kCellSize));
    if (n < 0) return refuse(crc, "has a cell with a negative batch count");
    batches += n;
    if (batches > kMostBytes / int64_t(kBatchSize)) return refuse(crc, "has batches outside its entry");
  }
  const size_t batchesAt = kCellsAt + size_t(cells) * kCellSize;
  if (!in.fitsArray(batchesAt, size_t(batches), kBatchSize)) return refuse(crc, "has batches outside its entry");
  const size_t verticesAt = batchesAt + size_t(batches) * kBatchSize;
  // In display-list form the stored vertex count is neither checked nor used, and no vertices are
  // decoded.
  const bool displayList = beGet32(p + 0x94) != 0;
  const int32_t vertexCount = int32_t(beGet32(p + 0x88));
  if (!displayList && (vertexCount < 0 || !in.fitsArray(verticesAt, size_t(vertexCount), kVertexSize)))
    return refuse(crc, "has vertices outside its entry");

  // Each part is padded to 16 bytes so that the next one starts at a multiple of 16 from the
  // block's start.
  const size_t cellBytes = roundUp(size_t(cells) * sizeof(_TBSetCell));
  const size_t batchBytes = roundUp(size_t(batches) * sizeof(_TBSetBatch));
  const size_t vertexBytes = displayList ? 0 : size_t(vertexCount) * kVertexSize;
  const size_t total = roundUp(sizeof(_TBSet)) + cellBytes + batchBytes + vertexBytes;
  if (total > size_t(kMostBytes)) return refuse(crc, "does not fit in memory");
  auto* block = static_cast<uint8_t*>(bkMalloc(total, kSetTag));
  if (!block) return refuse(crc, "does not fit in memory");
  // Zeroing leaves the pointers that are not assigned below null, such as vertexData in
  // display-list form.
  std::memset(block, 0, total);
  auto* set = reinterpret_cast<_TBSet*>(block);
  set->info.package = packageWord;
  set->info.group = beGet16(p + 4);
  set->kind = kind;
  const size_t refs[10] = {0x40, 0x44, 0x48, 0x4C, 0x90, 0x94, 0xA0, 0xA4, 0xA8, 0xAC};
  for (int r = 0; r < 10; ++r) set->references[r] = beGet32(p + refs[r]);
  for (int a = 0; a < 3; ++a) set->cellCount[a] = counts[a];
  set->cells = int32_t(cells);
  set->cellArray = cells ? reinterpret_cast<_TBSetCell*>(block + roundUp(sizeof(_TBSet))) : nullptr;
  set->batchArray = batches ? reinterpret_cast<_TBSetBatch*>(block + roundUp(sizeof(_TBSet)) + cellBytes) : nullptr;
  set->batchCount = int32_t(batches);
  set->displayList = displayList ? 1 : 0;
  set->cornerCount = corners;
  size_t b = 0;
  for (int64_t c = 0; c < cells; ++c) {
    _TBSetCell& cell = set->cellArray[c];
    for (int w = 0; w < 16; ++w) cell.words[w] = beGet32(p + kCellsAt + size_t(c) * kCellSize + 4 * size_t(w));
    cell.batchCount = int32_t(cell.words[0]);
    // b runs on across cells: with batch counts 2, 0 and 3, the third cell starts at index 2 and
    // the empty one gets null.
    cell.batches = cell.batchCount ? set->batchArray + b : nullptr;
    for (int32_t k = 0; k < cell.batchCount; ++k, ++b)
      for (int w = 0; w < 6; ++w) set->batchArray[b].words[w] = beGet32(p + batchesAt + b * kBatchSize + 4 * size_t(w));
  }
  if (!displayList) {
    set->vertexCount = vertexCount;
    uint8_t* out = block + roundUp(sizeof(_TBSet)) + cellBytes + batchBytes;
    set->vertexData = vertexCount ? out : nullptr;
    // Words swapped, the colour's bytes kept.
    for (size_t w = 0; w < vertexBytes; w += 4) {
      // Bytes 24 to 27 of each 36-byte vertex are the colour, so this holds at w = 24, 60, 96 and
      // so on.
      if (w % kVertexSize == 24) {
        std::memcpy(out + w, p + verticesAt + w, 4);
      } else {
        const uint32_t word = beGet32(p + verticesAt + w);
        std::memcpy(out + w, &word, 4);
      }
    }
  }
  // A failed fix-up has already released what it created, so freeing the block is enough here.
  if (!fixupSet[kind](set)) {
    bkHeapFree(set);
    return refuse(crc, "has a corner array that does not fit in memory");
  }
  return set;
}

int bRegCellsFixUp(_TBSet* set) {
  for (int32_t b = 0; b < set->batchCount; ++b) {
    _TBSetBatch& batch = set->batchArray[b];
    for (int s = 0; s < 2; ++s) {
      const uint32_t crc = batch.words[s ? 4 : 1];
      batch.texture[s] = crc ? reinterpret_cast<_TBTexture*>(bkFindResourceByCRC(EBRESTYPE_TEXTURE, crc,
                                                                                 set->info.package, set->info.group, 0))
                             : nullptr;
    }
  }
  set->vertexBuffer = nullptr;
  // A failed vertex buffer does not fail the load; the set just keeps a null pointer. A failed
  // corner array does.
  if (!set->displayList && set->vertexCount > 0 &&
      !bVertexBufferCreateCopy(&set->vertexBuffer, set->vertexCount, BVERTTYPE_SINGLE, 16, set->vertexData, 1))
    set->vertexBuffer = nullptr;
  // The count is at least 1, even for a grid with no cells, and bDecodeSet has bounded its byte
  // size.
  set->corners = static_cast<uint32_t*>(bkMalloc(size_t(set->cornerCount) * 4, kSetTag));
  if (!set->corners) {
    if (set->vertexBuffer) bdVertexBufferDestroy(set->vertexBuffer);
    set->vertexBuffer = nullptr;
    return 0;
  }
  std::memset(set->corners, 0, size_t(set->cornerCount) * 4);
  return 1;
}

void bRegCellsDelete(_TBSet* set) {
  if (set->vertexBuffer) bdVertexBufferDestroy(set->vertexBuffer);
  set->vertexBuffer = nullptr;
  if (set->corners) bkHeapFree(set->corners);
  set->corners = nullptr;
}

_TBSet* bLoadSetByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) return nullptr;
  // Decoding copies what it keeps, so the entry can be released straight afterwards, whether or
  // not the set was refused.
  _TBSet* set = bDecodeSet(data, size, package->id, crc);
  bkReleaseEntry(package, data);
  return set;
}

void bDeleteSet(_TBSet* set) {
  if (!set) return;
  if (set->kind >= 0 && set->kind < BSETKIND_COUNT) deleteSet[set->kind](set);
  // This also frees the cells, batches and vertex data, which share the set's block.
  bkHeapFree(set);
}

_TBResourceInfo* bLoadSetResource(_TBPackageIndex* package, unsigned int crc) {
  _TBSet* s = bLoadSetByCRC(package, crc);
  return s ? &s->info : nullptr;
}

// The cast back relies on info being the first member of _TBSet.
void bDeleteSetResource(_TBResourceInfo* resource) { bDeleteSet(reinterpret_cast<_TBSet*>(resource)); }
