/*
 * Collects the elements to draw in a block of fixed capacity and sorts them by layer, then by
 * ascending key. A list is created once, then emptied, filled and sorted as often as needed.
 * Elements beyond the capacity are counted and dropped, as the block does not grow. The objects
 * are only pointed to and are not freed with the list.
 */
#include "world/TFVisibleList.h"

#include <cstring>

#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr int kMaxCapacity = 1 << 20;

bool before(const TFVisibleListElement& a, const TFVisibleListElement& b) {
  return a.layer < b.layer || (a.layer == b.layer && a.key < b.key);
}
}  // namespace

TFVisibleList* fCreateVisibleList(int capacity) {
  if (capacity < 1 || capacity > kMaxCapacity) {
    bkPrintf("fCreateVisibleList: ERROR - capacity %d refused\n", capacity);
    return nullptr;
  }
  // Header, elements and merge buffer share one block, so a single free releases them all.
  const size_t bytes = sizeof(TFVisibleList) + 2 * sizeof(TFVisibleListElement) * size_t(capacity);
  auto* list = static_cast<TFVisibleList*>(bkMalloc(bytes, kObjectTag));
  if (!list) return nullptr;
  auto* elements = reinterpret_cast<TFVisibleListElement*>(list + 1);
  *list = TFVisibleList{elements, elements + capacity, capacity, 0, 0};
  return list;
}

void fFreeVisibleList(TFVisibleList* list) { bkHeapFree(list); }

void fEmptyVisibleList(TFVisibleList* list) {
  list->count = 0;
  list->refused = 0;
}

int fAppendVisibleListElement(TFVisibleList* list, float key, int32_t layer, void* object, int8_t roomView,
                              int8_t pass) {
  if (list->count >= list->capacity) {
    // Warns only at the first refusal after the list was emptied.
    if (list->refused++ == 0)
      bkPrintf("fAppendVisibleListElement: WARNING - visible list full at %d elements, further elements not drawn\n",
               list->capacity);
    return 0;
  }
  list->elements[list->count++] = TFVisibleListElement{key, layer, object, roomView, pass};
  return 1;
}

void fSortVisibleList(TFVisibleList* list) {
  // Bottom-up merge sort between the elements and the merge buffer: stable, and no allocation.
  const int n = list->count;
  TFVisibleListElement* from = list->elements;
  TFVisibleListElement* to = list->mergeBuffer;
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = lo + width < n ? lo + width : n;
      const int hi = lo + 2 * width < n ? lo + 2 * width : n;
      // The right run wins only when strictly before the left, which keeps equal elements in
      // append order.
      int a = lo, b = mid, out = lo;
      while (a < mid && b < hi) to[out++] = before(from[b], from[a]) ? from[b++] : from[a++];
      while (a < mid) to[out++] = from[a++];
      while (b < hi) to[out++] = from[b++];
    }
    TFVisibleListElement* swap = from;
    from = to;
    to = swap;
  }
  // An odd number of passes ends in the merge buffer: five elements take widths 1, 2 and 4.
  if (from != list->elements) std::memcpy(list->elements, from, sizeof(TFVisibleListElement) * size_t(n));
}
