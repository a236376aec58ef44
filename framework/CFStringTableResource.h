// String-table resource clients: the current language's "STAB" table of a
// package, with lookups that answer "NO STRING" when nothing is found.
#pragma once

#include "framework/CFResourceClient.h"
#include "kernel/stringtable.h"

class CFStringTableResource : public CFResourceClient {
 public:
  CFStringTableResource(unsigned int packageCrc, const char* name);
  CFStringTableResource(unsigned int packageCrc, unsigned int nameCrc);
  /// Finds the table under bkFixStringTableCRC of the name (the current language); 1 when found.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;

  /// The entry's text, or badString.
  const unsigned short* FindString(const char* name, int flags);
  const unsigned short* FindStringByCRC(unsigned int crc, int flags);
  /// The text of entry index (0 to count - 1), or badString.
  const unsigned short* FindStringByIndex(int index);
  /// The entry, or null.
  _TBStringTableString* FindStringTableEntry(const char* name, int flags);
  _TBStringTableString* FindStringTableEntryByCRC(unsigned int crc, int flags);
  /// The entry's audio name, or null.
  const char* FindAudioNameByCRC(unsigned int crc, int flags);

  /// "NO STRING", written by every construction.
  static unsigned short badString[16];

  _TBStringTable* table = nullptr;

 private:
  static const unsigned short* textOf(const _TBStringTableString* entry);
};
