// Set resources ("SET ", resource type 6): a kind that picks a fix-up and a
// delete routine, and for kind 0, the only one, a grid of region cells, each
// with textured geometry batches, one vertex array and one word per grid
// corner. The stored block is big-endian; loading checks it and decodes it
// into the native record below, one heap block with its cells, batches and
// vertices. Nothing in the engine reads a set beyond
// loading and deleting it.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TBPackageIndex;
struct _TBTexture;
struct _TBVertexBuffer;

/// A batch of a cell (24 bytes stored): words 1 and 4 are the stage-0 and stage-1 texture CRCs.
struct _TBSetBatch {
  uint32_t words[6];       // as stored
  _TBTexture* texture[2];  // found by those CRCs, null when missing
};
/// A region cell (64 bytes stored): word 0 its batch count, word 2 its batch array.
struct _TBSetCell {
  uint32_t words[16];  // as stored
  int32_t batchCount;
  _TBSetBatch* batches;
};

enum { BSETKIND_REGIONCELLS = 0, BSETKIND_COUNT = 1 };

struct _TBSet {
  _TBResourceInfo info;  // info.package: package id × 2, bit 0 set inside an image
  int32_t kind;
  uint32_t references[10];  // the stored offsets at 0x40-0x4C, 0x90, 0x94 and 0xA0-0xAC, which nothing reads
  int32_t cellCount[3];     // along x, y and z
  int32_t cells;            // their product
  _TBSetCell* cellArray;
  _TBSetBatch* batchArray;  // every cell's batches, cell by cell
  int32_t batchCount;
  int32_t displayList;      // 1 when the stored word at 0x94 is set
  int32_t vertexCount;
  void* vertexData;         // type-0 vertices (native), null in display-list form
  _TBVertexBuffer* vertexBuffer;  // null in display-list form or when creation failed
  uint32_t* corners;        // (x + 1) × (y + 1) × (z + 1) words, zeroed
  int64_t cornerCount;
};

typedef int (*TBSetFixup)(_TBSet* set);
typedef void (*TBSetDelete)(_TBSet* set);
extern const TBSetFixup fixupSet[BSETKIND_COUNT];
extern const TBSetDelete deleteSet[BSETKIND_COUNT];

/// Loads and decodes the set under the CRC; null when absent or refused (with a log line).
_TBSet* bLoadSetByCRC(_TBPackageIndex* package, unsigned int crc);
/// Decodes a set from entry bytes; packageWord as the registry would give it.
_TBSet* bDecodeSet(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc);
/// Runs the kind's delete routine and frees the set.
void bDeleteSet(_TBSet* set);
/// Kind 0: textures of the batches, the vertex buffer and the corner array; 1 on success.
int bRegCellsFixUp(_TBSet* set);
/// Kind 0: destroys the vertex buffer and frees the corner array.
void bRegCellsDelete(_TBSet* set);
/// The registry's type-6 load and delete functions.
_TBResourceInfo* bLoadSetResource(_TBPackageIndex* package, unsigned int crc);
void bDeleteSetResource(_TBResourceInfo* resource);
