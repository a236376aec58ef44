// The parameter classes of a node's elements (a cell array's cells, a
// spline's knots and segments): one class header in the record is the
// template, and each element takes the shared template itself or, from a
// private one, a replica read from its own parameter record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/heap.h"

class CFEntityClass;
class CFWorldFileParser;

/// A zeroed engine-heap array of count elements; null for a count below 1 or one the heap cannot hold.
template <class T>
T* fZeroedArray(int32_t count) {
  if (count <= 0) return nullptr;
  const size_t bytes = sizeof(T) * size_t(count);
  if (bytes > 0xFFFFFFFFu) return nullptr;
  return static_cast<T*>(bkHeapCalloc(static_cast<unsigned int>(bytes), 0, __FILE__, __LINE__, 0x2001));
}

/// Passes over count values, stopping where the parser fails.
void fSkipTokens(CFWorldFileParser* p, int32_t count);

struct TFElementTemplate {
  CFEntityClass* model;  // null: no class of the name, or none named
  bool records;          // every element carries a parameter record (a named class, a non-zero mode)
};

/// The class header ahead, read with parsing off.
TFElementTemplate fReadElementTemplate(CFWorldFileParser* p);
/// One element's class: the shared template with one more reference, a private template's replica with its
/// parameter record read (its defaults, the record passed over, when the signature differs), or null (a record
/// of a class that no class bears still passed over).
CFEntityClass* fReadElementClass(CFWorldFileParser* p, const TFElementTemplate& t);
