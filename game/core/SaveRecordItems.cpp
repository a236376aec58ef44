/*
 * Walks a list of items to write, read or measure a record, with items[i] giving the kind of
 * values[i]. All three functions must treat packed and 32-bit kinds alike, or the measured size
 * and the stream part ways.
 */
#include "game/core/SaveRecordItems.h"

#include "world/fSaveStream.h"

// The stream's 32-bit puts and gets align on their own.

namespace {
bool isPacked(ESaveItemKind kind) { return kind == SAVEITEM_VECTOR || kind == SAVEITEM_QUATERNION; }
// The packed quaternion keeps x, y and z only.
size_t packedSize(ESaveItemKind kind) { return kind == SAVEITEM_QUATERNION ? 6 : 8; }
}  // namespace

void gWriteSaveItems(CFSaveCursor* cursor, const TSaveItem* items, size_t count, const TSaveValue* values) {
  for (size_t i = 0; i < count; ++i) {
    const ESaveItemKind kind = items[i].kind;
    if (isPacked(kind)) {
      UtilWriteShortVector(cursor, values[i].v, kind == SAVEITEM_QUATERNION);
      continue;
    }
    if (kind == SAVEITEM_F32)
      cursor->PutFloat(values[i].f);
    else
      cursor->PutInt(values[i].u);
  }
}

bool gReadSaveItems(CFSaveCursor* cursor, const TSaveItem* items, size_t count, TSaveValue* values) {
  // Once the cursor fails the loop ends, and the values of the items not reached keep what they
  // held before.
  for (size_t i = 0; i < count && cursor->ok(); ++i) {
    const ESaveItemKind kind = items[i].kind;
    if (isPacked(kind)) {
      UtilReadShortVector(cursor, values[i].v, kind == SAVEITEM_QUATERNION);
      continue;
    }
    if (kind == SAVEITEM_F32)
      values[i].f = cursor->GetFloat();
    else
      values[i].u = cursor->GetInt();
  }
  return cursor->ok();
}

size_t gSaveItemsSize(const TSaveItem* items, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) {
    if (isPacked(items[i].kind)) {
      size += packedSize(items[i].kind);
      continue;
    }
    // Rounds up to a multiple of 4: after a quaternion's 6 bytes a float starts at 8 and ends at
    // 12. Nothing is added after the last item, so a lone quaternion measures 6.
    size = (size + 3) & ~size_t(3);
    size += 4;
  }
  return size;
}
