// String tables ("STAB", resource type 4): the texts of a set of names in one
// language, with audio names, parameter slots and texture links. A table is
// decoded from its entry into one heap block that owns everything (texts as
// native UTF-16), so it never points into a package image; lookups go through
// a hash index over the names' CRCs.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

/// One entry; every text is NUL-terminated native UTF-16, NULL when absent.
struct _TBStringTableString {
  const unsigned short* extra;          // additional string (kept for callers)
  const unsigned short* text;
  uint32_t value;                       // kept unchanged
  const char* audio;                    // audio name
  uint32_t crc;                         // bkStringCRC of the entry's name
  const unsigned short* const* params;  // the table's slot count of texts (each NULL when absent), or NULL
};

/// A link: kind 1 is a texture, resolved at load (NULL when that texture is not loaded).
struct _TBStringTableLink {
  uint8_t kind;
  uint32_t crc;
  _TBResourceInfo* texture;
};

struct _TBStringTable {
  _TBResourceInfo info;
  _TBStringTableString* entries;
  int count;
  uint32_t flags;                  // bit 0: fixed up
  _TBStringTableString** hash;     // 2 × count slots, or NULL
  uint32_t slots;                  // parameter slots per entry
  _TBStringTableLink* links;
  int linkCount;
};

/// The "STAB" load function: decodes and checks the entry; NULL (with a log line) when it is bad.
_TBStringTable* bLoadStringTableByCRC(_TBPackageIndex* package, unsigned int crc);
/// Frees the hash index and the table.
void bDeleteStringTable(_TBStringTable* table);
/// The entry with that CRC, or the entry offset places after it; NULL when absent or past the end.
_TBStringTableString* bkFindStringByCRC(_TBStringTable* table, unsigned int crc, int offset);
/// bkFindStringByCRC with bkStringCRC(name, 0).
_TBStringTableString* bkFindString(_TBStringTable* table, const char* name, int offset);
/// The key of the current language's table of a base name: the CRC continued over "." and the language code.
unsigned int bkFixStringTableCRC(unsigned int crc);
