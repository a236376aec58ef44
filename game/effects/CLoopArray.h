// A ring of fixed-size records: new ones are taken at the front, the oldest
// fall off the back once the ring is full, and the owner walks the live ones
// from the newest (head) to the oldest (tail). It knows nothing of what the
// records hold; owners drop old records by lowering used and moving tail.
#pragma once
#include <cstdint>

class CLoopArray {
 public:
  /// An empty ring of count records of elementSize bytes, named by the formatted text (31 characters kept).
  CLoopArray(uint8_t elementSize, int count, const char* format, ...);
  /// Empties the ring and allocates new storage for count records (the old freed); renames it when format is
  /// not null. Without room the storage stays null and GetNew gives null.
  void Init(uint8_t elementSize, int count, const char* format, ...);
  /// Makes n (1 to capacity) new records the newest, giving up the oldest where no slot is free: the address of
  /// the new front record when n is 1, else null (the records then start at head, wrapping). Null too when the
  /// ring has no storage.
  void* GetNew(int n);
  /// The record in slot i (0 to capacity - 1).
  void* Slot(int i) const { return data + i * elementSize; }

  char name[32];
  uint8_t* data;
  uint8_t elementSize;
  int32_t capacity;
  int32_t used;
  int32_t tail;  // -1 until first used
  int32_t head;  // -1 until first used
};
