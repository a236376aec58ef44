// Sortable data arrays: a fixed-capacity list of (float key, value) elements in
// one heap block, with an optional second block of the same size for merge sorting.
#pragma once
#include <cstdint>

/// An element: the key and a word the array never interprets (an index or handle).
struct TBDataElement {
  float key;
  uint32_t value;
};

/// An element of the wide form: sorted by the secondary key, then by the key.
struct TBDataElementWide {
  float key;
  int32_t key2;
  uint32_t data[2];
};

/// Flags bit 0: the array has no merge buffer.
enum { BDATAARRAY_NOMERGEBUFFER = 1 };

struct TBDataArray {
  TBDataElement* elements;     // 64-byte aligned
  TBDataElement* mergeBuffer;  // capacity elements, or null
  int capacity;
  int count;  // callers append by writing elements[count] and incrementing count
  int flags;
};

struct TBDataArrayWide {
  TBDataElementWide* elements;
  TBDataElementWide* mergeBuffer;
  int capacity;
  int count;
  int flags;
};

/// Bytes requested from the heap for an array of 8-byte elements (16 * capacity + 84 with a merge buffer).
unsigned int bmDataArraySize(int capacity, int flags);
/// Bytes requested for the wide form (32 * capacity + 84 with a merge buffer).
unsigned int bmDataArraySizeWide(int capacity, int flags);
/// A new empty array in one heap block (freed with bkHeapFree); null when it cannot be had.
TBDataArray* bmDataArrayCreate(int capacity, int flags);
/// A new empty wide array in one heap block; null when it cannot be had.
TBDataArrayWide* bmDataArrayCreateWide(int capacity, int flags);
/// Stable sort of the first count elements by ascending key.
void bDataArraySortMerge(TBDataArray* array);
/// Stable sort by ascending secondary key, then key.
void bDataArraySortMerge(TBDataArrayWide* array);
/// In-place quicksort of first..last inclusive by ascending key; pivot must be first->key.
void bDataArrayPartition(TBDataElement* first, TBDataElement* last, float pivot);
