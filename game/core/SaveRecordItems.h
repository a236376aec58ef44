// Node save records declared as lists of items, so that a node's writer, its
// reader and the tests' stream builder share one layout. 32-bit items align to
// 4 first; packed vectors and quaternions do not (6 or 8 bytes as packed).
#pragma once
#include <cstddef>
#include <cstdint>

class CFSaveCursor;

enum ESaveItemKind : uint8_t {
  SAVEITEM_S32,
  SAVEITEM_U32,
  SAVEITEM_F32,
  SAVEITEM_NAMECRC,     // a node's name CRC, 0 for none
  SAVEITEM_VECTOR,      // packed position (UtilWriteShortVector)
  SAVEITEM_QUATERNION,  // packed unit quaternion
};

struct TSaveItem {
  ESaveItemKind kind;
  const char* name;  // what the value is, for logs and tests
};

/// One item's value: the scalar kinds use the first word, the packed kinds all four floats.
union TSaveValue {
  int32_t s;
  uint32_t u;
  float f;
  float v[4];
};

/// Writes the values in the items' layout at the cursor.
void gWriteSaveItems(CFSaveCursor* cursor, const TSaveItem* items, size_t count, const TSaveValue* values);
/// Reads the items into values; false (the cursor failed) when the stream ends inside them.
bool gReadSaveItems(CFSaveCursor* cursor, const TSaveItem* items, size_t count, TSaveValue* values);
/// Bytes the items take from an aligned start.
size_t gSaveItemsSize(const TSaveItem* items, size_t count);
