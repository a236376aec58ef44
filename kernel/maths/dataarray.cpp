#include "kernel/maths/dataarray.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {

// Module "bMaths" (7) with the heap's allocation flag.
constexpr unsigned short kDataArrayTag = BHEAPTAG_MALLOC_MATHS;
// The console's 20-byte header plus 64 bytes of alignment slack. The host header is
// larger (two 8-byte pointers), which still fits as long as the heap hands out
// 16-byte aligned blocks (both the engine heap and malloc do): at most 32 + 48 bytes
// come before the element block. Create() checks this for every block.
constexpr unsigned int kHeaderSlack = 84;
constexpr int kElementAlign = 64;
static_assert(sizeof(TBDataArray) == sizeof(TBDataArrayWide));
static_assert(sizeof(TBDataArray) + (kElementAlign - 16) <= kHeaderSlack);
static_assert(sizeof(TBDataElement) == 8 && sizeof(TBDataElementWide) == 16);

unsigned int BlockSize(int capacity, int flags, unsigned int elementSize) {
  if (capacity < 0) return 0;
  const unsigned int blocks = (flags & BDATAARRAY_NOMERGEBUFFER) ? 1u : 2u;
  const unsigned long long size =
      static_cast<unsigned long long>(capacity) * elementSize * blocks + kHeaderSlack;
  return size > 0x7FFFFFFFull ? 0u : static_cast<unsigned int>(size);
}

template <class Array, class Element>
Array* Create(int capacity, int flags, unsigned int size) {
  if (size == 0) return nullptr;
  auto* block = static_cast<unsigned char*>(bkHeapAlloc(size, "File", 0, kDataArrayTag));
  if (!block) return nullptr;
  const uintptr_t headerEnd = reinterpret_cast<uintptr_t>(block) + sizeof(Array);
  const uintptr_t first = (headerEnd + (kElementAlign - 1)) & ~static_cast<uintptr_t>(kElementAlign - 1);
  const size_t blocks = (flags & BDATAARRAY_NOMERGEBUFFER) ? 1 : 2;
  const size_t used = (first - reinterpret_cast<uintptr_t>(block)) + blocks * sizeof(Element) * capacity;
  if (used > size) {
    bkPrintf("bmDataArrayCreate: ERROR - heap block at %p is not 16-byte aligned\n", static_cast<void*>(block));
    bkHeapFree(block);
    return nullptr;
  }
  auto* array = reinterpret_cast<Array*>(block);
  array->elements = reinterpret_cast<Element*>(first);
  array->mergeBuffer = blocks == 2 ? array->elements + capacity : nullptr;
  array->capacity = capacity;
  array->count = 0;
  array->flags = flags;
  return array;
}

bool RightBefore(const TBDataElement& left, const TBDataElement& right) { return left.key > right.key; }
bool RightBefore(const TBDataElementWide& left, const TBDataElementWide& right) {
  return right.key2 < left.key2 || (right.key2 == left.key2 && left.key > right.key);
}

// Bottom-up merge passes between src and dst; returns true when the sorted data
// end up in dst (an odd number of passes).
template <class Element>
bool MergePasses(Element* src, Element* dst, size_t count) {
  bool inDst = false;
  for (size_t w = 1; w < count; w *= 2) {
    for (size_t start = 0; start < count; start += 2 * w) {
      const size_t mid = start + w < count ? start + w : count;
      const size_t end = mid + w < count ? mid + w : count;
      size_t l = start, r = mid, o = start;
      while (l < mid && r < end) dst[o++] = RightBefore(src[l], src[r]) ? src[r++] : src[l++];
      while (l < mid) dst[o++] = src[l++];
      while (r < end) dst[o++] = src[r++];
    }
    std::swap(src, dst);
    inDst = !inDst;
  }
  return inDst;
}

template <class Array, class Element>
void SortMerge(Array* array) {
  if (array->count <= 1) return;
  if (array->count > array->capacity) {
    bkPrintf("bDataArraySortMerge: ERROR - count %d exceeds capacity %d\n", array->count, array->capacity);
    return;
  }
  const size_t count = static_cast<size_t>(array->count);
  if (array->mergeBuffer) {
    if (MergePasses(array->elements, array->mergeBuffer, count)) std::swap(array->elements, array->mergeBuffer);
    return;
  }
  // An array made without a merge buffer borrows one from the heap for the sort.
  auto* scratch = static_cast<Element*>(bkMalloc(count * sizeof(Element), kDataArrayTag));
  if (!scratch) {
    bkPrintf("bDataArraySortMerge: ERROR - no merge buffer for %d elements\n", array->count);
    return;
  }
  if (MergePasses(array->elements, scratch, count)) std::memcpy(array->elements, scratch, count * sizeof(Element));
  bkHeapFree(scratch);
}

void Swap(TBDataElement* e, ptrdiff_t a, ptrdiff_t b) { std::swap(e[a], e[b]); }

// Quicksort of e[lo..hi] around pivot p (the key of e[lo]). The smaller part is
// sorted by recursion and the larger by the loop, so the depth stays logarithmic;
// the parts are independent, so the order of doing them does not change the result.
void Partition(TBDataElement* e, ptrdiff_t lo, ptrdiff_t hi, float p) {
  while (lo < hi) {
    ptrdiff_t i = lo, j = hi;
    while (j > i) {
      while (e[i].key < p) ++i;
      while (e[j].key > p) --j;
      if (i >= j) break;
      if (e[i].key > e[j].key) {
        Swap(e, i, j);
        continue;
      }
      ptrdiff_t k = i + 1;
      while (k < j && e[k].key == p) ++k;
      if (k >= j) break;
      Swap(e, k, e[k].key > p ? j : i);
    }
    ptrdiff_t leftEnd, rightStart;
    if (i == j) {
      if (e[i].key > p) {
        leftEnd = i - 1;
        rightStart = i;
      } else if (e[i].key < p) {
        leftEnd = i;
        rightStart = i + 1;
      } else {
        leftEnd = i - 1;
        rightStart = i + 1;
      }
    } else if (i > j) {
      leftEnd = j;
      rightStart = i;
    } else {
      leftEnd = i - 1;
      rightStart = j + 1;
    }
    const bool leftWanted = lo < leftEnd, rightWanted = hi > rightStart;
    if (leftWanted && rightWanted && leftEnd - lo < hi - rightStart) {
      Partition(e, lo, leftEnd, e[lo].key);
      lo = rightStart;
      p = e[lo].key;
    } else if (leftWanted && rightWanted) {
      Partition(e, rightStart, hi, e[rightStart].key);
      hi = leftEnd;
      p = e[lo].key;
    } else if (leftWanted) {
      hi = leftEnd;
      p = e[lo].key;
    } else if (rightWanted) {
      lo = rightStart;
      p = e[lo].key;
    } else {
      return;
    }
  }
}

}  // namespace

unsigned int bmDataArraySize(int capacity, int flags) { return BlockSize(capacity, flags, sizeof(TBDataElement)); }
unsigned int bmDataArraySizeWide(int capacity, int flags) {
  return BlockSize(capacity, flags, sizeof(TBDataElementWide));
}

TBDataArray* bmDataArrayCreate(int capacity, int flags) {
  return Create<TBDataArray, TBDataElement>(capacity, flags, bmDataArraySize(capacity, flags));
}

TBDataArrayWide* bmDataArrayCreateWide(int capacity, int flags) {
  return Create<TBDataArrayWide, TBDataElementWide>(capacity, flags, bmDataArraySizeWide(capacity, flags));
}

void bDataArraySortMerge(TBDataArray* array) { SortMerge<TBDataArray, TBDataElement>(array); }
void bDataArraySortMerge(TBDataArrayWide* array) { SortMerge<TBDataArrayWide, TBDataElementWide>(array); }

void bDataArrayPartition(TBDataElement* first, TBDataElement* last, float pivot) {
  if (!first || !last || last <= first) return;
  Partition(first, 0, last - first, pivot);
}
