/*
 * Exercises a sortable array that lives in one heap block, in a narrow and a wide element form.
 * The tests create an array, append through elements[count++], sort it and then read it back
 * through the array's own pointers, because a merge sort may exchange the element block with the
 * merge block. Stability is checked by storing the insertion index as payload and comparing with
 * std::stable_sort. The quicksort works on a bare element range instead of an array. A single
 * bkHeapFree releases an array together with its blocks.
 */
#include "kernel/maths/dataarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/heap.h"
#include "tests/kernel/maths/reference.h"

namespace {

// The sizes are 84 fixed bytes plus the element blocks. A narrow element takes 8 bytes, so 100 of
// them need 84 + 2 * 800 = 1684, or 884 when flag 1 drops the merge block. Wide elements take 16
// bytes: 84 + 2 * 1600 = 3284. A negative capacity yields size 0 and no array.
TEST(MathsDataArray, RequestSizes) {
  EXPECT_EQ(bmDataArraySize(100, 0), 1684u);
  EXPECT_EQ(bmDataArraySize(100, 1), 884u);
  EXPECT_EQ(bmDataArraySizeWide(100, 0), 3284u);
  EXPECT_EQ(bmDataArraySizeWide(100, 1), 1684u);
  EXPECT_EQ(bmDataArraySize(0, 0), 84u);
  EXPECT_EQ(bmDataArraySize(-1, 0), 0u);
  EXPECT_EQ(bmDataArrayCreate(-1, 0), nullptr);
}

TEST(MathsDataArray, LayoutInOneBlock) {
  for (int flags : {0, 1}) {
    for (int capacity : {0, 1, 7, 100}) {
      TBDataArray* a = bmDataArrayCreate(capacity, flags);
      ASSERT_NE(a, nullptr);
      const auto base = reinterpret_cast<uintptr_t>(a);
      const auto first = reinterpret_cast<uintptr_t>(a->elements);
      // The elements start at the first 64-byte boundary after the header, so the gap before them
      // is at most 63 bytes.
      EXPECT_EQ(first % 64, 0u);
      EXPECT_GE(first, base + sizeof(TBDataArray));
      EXPECT_LT(first, base + sizeof(TBDataArray) + 64);
      EXPECT_EQ(a->capacity, capacity);
      EXPECT_EQ(a->count, 0);
      EXPECT_EQ(a->flags, flags);
      if (flags & 1) {
        EXPECT_EQ(a->mergeBuffer, nullptr);
      } else {
        EXPECT_EQ(a->mergeBuffer, a->elements + capacity);
      }
      const size_t blocks = (flags & 1) ? 1 : 2;
      // The end of the last block, measured from the header, has to fit the requested size. With
      // capacity 100 and both blocks that leaves the first element an offset of at most 84.
      EXPECT_LE(first - base + blocks * capacity * sizeof(TBDataElement), bmDataArraySize(capacity, flags));
      // Every element of both blocks is usable (the sanitizer checks the bounds).
      for (int i = 0; i < capacity; ++i) {
        a->elements[i] = {static_cast<float>(i), 0u};
        if (a->mergeBuffer) a->mergeBuffer[i] = {0.0f, 0u};
      }
      bkHeapFree(a);
    }
  }
  TBDataArrayWide* w = bmDataArrayCreateWide(10, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w->elements) % 64, 0u);
  EXPECT_EQ(w->mergeBuffer, w->elements + 10);
  // Index 9 is the last slot of the second block, so this write touches the far end of the
  // allocation.
  w->mergeBuffer[9] = {1.0f, 2, {3u, 4u}};
  bkHeapFree(w);
}

TEST(MathsDataArray, WhereTheSortedDataEndUp) {
  struct Case {
    int count;
    bool swapped;  // an odd number of merge passes leaves the data in the second block
  };
  // The cases fit runs that double in length on each pass. Five elements take three passes (runs
  // of 1, 2, 4) and end in the second block; nine take four passes and end back in the first.
  const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, true}, {9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TBDataArray* a = bmDataArrayCreate(16, 0);
    ASSERT_NE(a, nullptr);
    // Both addresses are kept before the sort, since the sort may exchange the two fields.
    TBDataElement* first = a->elements;
    TBDataElement* second = a->mergeBuffer;
    // Keys descend from count to 1, so after sorting slot i must hold i + 1. The sort takes its
    // length from count, which the append keeps up to date.
    for (int i = 0; i < c.count; ++i) a->elements[a->count++] = {static_cast<float>(c.count - i), static_cast<uint32_t>(i)};
    bDataArraySortMerge(a);
    EXPECT_EQ(a->elements, c.swapped ? second : first);
    EXPECT_EQ(a->mergeBuffer, c.swapped ? first : second);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(a->elements[i].key, static_cast<float>(i + 1));
    bkHeapFree(a);
  }
}

TEST(MathsDataArray, MergeSortIsStable) {
  ref::Rng rng;
  for (int n : {2, 3, 17, 64, 100, 257}) {
    SCOPED_TRACE(n);
    TBDataArray* a = bmDataArrayCreate(n, 0);
    ASSERT_NE(a, nullptr);
    std::vector<TBDataElement> want;
    for (int i = 0; i < n; ++i) {
      // Truncating the keys to small whole numbers forces repeats in the longer arrays. The
      // insertion index in value then reveals any equal keys that changed places.
      const TBDataElement e = {static_cast<float>(static_cast<int>(rng.Next(0, 8))), static_cast<uint32_t>(i)};
      a->elements[a->count++] = e;
      want.push_back(e);
    }
    std::stable_sort(want.begin(), want.end(), [](const auto& l, const auto& r) { return l.key < r.key; });
    bDataArraySortMerge(a);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(a->elements[i].key, want[i].key);
      EXPECT_EQ(a->elements[i].value, want[i].value);
    }
    bkHeapFree(a);
  }
}

TEST(MathsDataArray, WideSortOrdersBySecondaryKeyFirst) {
  ref::Rng rng;
  const int n = 150;
  TBDataArrayWide* a = bmDataArrayCreateWide(n, 0);
  ASSERT_NE(a, nullptr);
  std::vector<TBDataElementWide> want;
  for (int i = 0; i < n; ++i) {
    // data[0] carries the insertion index, so elements equal in both keys can still be told apart.
    const TBDataElementWide e = {static_cast<float>(static_cast<int>(rng.Next(-5, 5))),
                                 static_cast<int32_t>(rng.Next(-3, 3)),
                                 {static_cast<uint32_t>(i), static_cast<uint32_t>(i * 7)}};
    a->elements[a->count++] = e;
    want.push_back(e);
  }
  // A lower secondary key wins over any key; equal pairs keep their order.
  a->elements[0] = {1000.0f, -100, {0u, 0u}};
  // The expected list needs the same replacement before it is sorted. Element 0 now has the
  // largest key but the smallest key2, and must still come first.
  want[0] = a->elements[0];
  std::stable_sort(want.begin(), want.end(), [](const auto& l, const auto& r) {
    return l.key2 != r.key2 ? l.key2 < r.key2 : l.key < r.key;
  });
  bDataArraySortMerge(a);
  EXPECT_EQ(a->elements[0].key, 1000.0f);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(a->elements[i].key2, want[i].key2);
    EXPECT_EQ(a->elements[i].key, want[i].key);
    EXPECT_EQ(a->elements[i].data[0], want[i].data[0]);
    EXPECT_EQ(a->elements[i].data[1], want[i].data[1]);
  }
  bkHeapFree(a);
}

TEST(MathsDataArray, MergeSortWithoutMergeBufferBorrowsOne) {
  for (int n : {2, 3, 50}) {
    SCOPED_TRACE(n);
    TBDataArray* a = bmDataArrayCreate(n, BDATAARRAY_NOMERGEBUFFER);
    ASSERT_NE(a, nullptr);
    TBDataElement* first = a->elements;
    // 37 shares no factor with 2, 3 or 50, so this gives the keys 0 to n - 1 once each; for n = 50
    // they run 0, 37, 24, 11 and so on.
    for (int i = 0; i < n; ++i) a->elements[a->count++] = {static_cast<float>((i * 37) % n), static_cast<uint32_t>(i)};
    bDataArraySortMerge(a);
    // The result has to be back in the array's own block even for n = 2, where an array with a
    // merge block ends up in the other one.
    EXPECT_EQ(a->elements, first);
    EXPECT_EQ(a->mergeBuffer, nullptr);
    for (int i = 1; i < n; ++i) EXPECT_LE(a->elements[i - 1].key, a->elements[i].key);
    bkHeapFree(a);
    TBDataArrayWide* w = bmDataArrayCreateWide(n, BDATAARRAY_NOMERGEBUFFER);
    ASSERT_NE(w, nullptr);
    // The keys are all 0, so the descending key2 alone decides the order.
    for (int i = 0; i < n; ++i) w->elements[w->count++] = {0.0f, static_cast<int32_t>(n - i), {0u, 0u}};
    bDataArraySortMerge(w);
    for (int i = 0; i < n; ++i) EXPECT_EQ(w->elements[i].key2, i + 1);
    bkHeapFree(w);
  }
}

TEST(MathsDataArray, MergeSortRefusesACountBeyondCapacity) {
  TBDataArray* a = bmDataArrayCreate(4, 0);
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 4; ++i) a->elements[i] = {static_cast<float>(4 - i), 0u};
  a->count = 5;
  // With count above capacity the sort does nothing: key 4 stays in front, where a sort would have
  // put 1.
  bDataArraySortMerge(a);
  EXPECT_EQ(a->elements[0].key, 4.0f);
  bkHeapFree(a);
}

// Wraps bare keys as elements whose value is the original position, so a test can trace where an
// element came from.
std::vector<TBDataElement> Elements(const std::vector<float>& keys) {
  std::vector<TBDataElement> e;
  for (size_t i = 0; i < keys.size(); ++i) e.push_back({keys[i], static_cast<uint32_t>(i)});
  return e;
}

TEST(MathsDataArray, Quicksort) {
  ref::Rng rng;
  std::vector<std::pair<const char*, std::vector<float>>> cases = {
      {"one", {5}},
      {"pair", {2, 1}},
      {"all equal", std::vector<float>(40, 3.0f)},
      {"equal runs", {2, 1, 2, 2, 3, 1, 2, 3, 3, 1, 2}},
      {"pivot smallest", {1, 5, 4, 3, 2}},
  };
  // Sorted and reversed input make the first key the smallest or the largest, the most lopsided
  // split for a pivot taken from the front.
  std::vector<float> sorted, reversed, random;
  for (int i = 0; i < 3000; ++i) {
    sorted.push_back(static_cast<float>(i));
    reversed.push_back(static_cast<float>(3000 - i));
    random.push_back(static_cast<float>(static_cast<int>(rng.Next(0, 50))));
  }
  cases.push_back({"sorted", sorted});
  cases.push_back({"reversed", reversed});
  cases.push_back({"random with repeats", random});
  for (auto& [name, keys] : cases) {
    SCOPED_TRACE(name);
    std::vector<TBDataElement> e = Elements(keys);
    // The second pointer is the last element itself, not one past it, and the pivot is read from
    // e[0], so a case must hold at least one key.
    bDataArrayPartition(e.data(), e.data() + e.size() - 1, e[0].key);
    std::vector<float> want = keys;
    std::sort(want.begin(), want.end());
    // Quicksort does not promise to keep equal keys in order, so value is not compared with a
    // fixed list. Marking the original positions shows instead that no element was lost or
    // duplicated.
    std::vector<bool> seen(e.size(), false);
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(e[i].key, want[i]);
      // Stops the test before a corrupt value is used as an index into keys and seen.
      ASSERT_LT(e[i].value, e.size());
      EXPECT_EQ(e[i].key, keys[e[i].value]);  // elements move whole
      EXPECT_FALSE(seen[e[i].value]);
      seen[e[i].value] = true;
    }
  }
  // A range whose keys are all equal is left as it was.
  std::vector<TBDataElement> same = Elements(std::vector<float>(9, 1.5f));
  bDataArrayPartition(same.data(), same.data() + 8, 1.5f);
  for (size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i].value, i);
}

}  // namespace
