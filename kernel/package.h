// ".rev" packages: a header, an entry table sorted by the unsigned CRC of the
// entry names, a tag table, an optional filename block and the entries' data,
// laid out in blocks. A package is opened as a file (tables in memory, data
// read on demand) or fixed up in place as an image loaded whole into memory.
// Every header field, table and entry is checked against the file or image
// length when the package is opened, so later lookups may trust them.
//
// Resources decoded from an image own their data: bkFreePackageMemory frees
// the image while its resources stay registered.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TBFileHandleType;

constexpr uint32_t BPACKAGE_HEADER_SIZE = 0x150;
constexpr uint32_t BPACKAGE_ENTRY_SIZE = 32;
constexpr uint32_t BPACKAGE_IMAGE = 1u;          // header word 0 bit 0: image form
constexpr uint32_t BPACKAGE_NOTOWNED = 1u;       // flags bit 0: the image is not the package's to free
constexpr uint32_t BPACKAGE_REDUCIBLE = 2u;      // flags bit 1: the image may be reduced to its header
constexpr uint32_t BPACKAGE_TABLESSET = 4u;      // flags bit 2: the image's table pointers are set
constexpr int BFIXUP_NOTOWNED = 0x100;           // bFixupPackage flag: the caller keeps the image

/// One 32-byte entry of the table, big-endian as stored (used in place in an image).
struct _TBPackageEntry {
  uint8_t raw[BPACKAGE_ENTRY_SIZE];
  uint32_t block() const { return get(0x00); }      // data block number
  uint32_t crc() const { return get(0x04); }        // name CRC
  uint32_t size() const { return get(0x08); }       // data size in bytes
  uint32_t nameOffset() const { return get(0x0C); } // in the filename block
  uint32_t tagCount() const { return get(0x10); }
  uint32_t tagOffset() const { return get(0x14) & ~3u; }  // byte offset in the tag table
 private:
  uint32_t get(int at) const {
    return uint32_t(raw[at]) << 24 | uint32_t(raw[at + 1]) << 16 | uint32_t(raw[at + 2]) << 8 | raw[at + 3];
  }
};

/// The open package: the header's fields as read, the path, and the run-time words.
struct _TBPackageIndex {
  uint32_t id;             // 0x000: package ID << 1; bit 0 set for an image
  uint32_t blockSize;      // 0x004
  uint32_t flags;          // 0x008
  uint32_t entryCount;     // 0x00C
  uint32_t entryBlock;     // 0x010
  uint32_t tagBlock;       // 0x014
  uint32_t tagCount;       // 0x018
  uint32_t reserved1C[2];  // 0x01C
  uint32_t word24;         // 0x024: cleared in a header-only copy
  uint32_t filenameBlock;  // 0x028
  uint32_t filenameSize;   // 0x02C
  uint32_t word30;         // 0x030: cleared in a header-only copy
  uint32_t reserved34[2];  // 0x034
  uint32_t pinned;         // 0x03C: must be 0 for the image to be reduced
  char path[256];          // 0x040: directory, "\" and name without extension
  // Run-time words.
  _TBPackageEntry* entries;
  const uint8_t* tags;      // big-endian u32 four-character codes, or NULL
  _TBFileHandleType* file;  // file form
  uint8_t* image;           // image form
  uint32_t length;          // bytes of the file or image the tables were checked against
};

typedef uint32_t _TBPackageID;

/// Two package IDs are equal when their values shifted right by 1 are.
inline bool bkPackageIDEqual(_TBPackageID a, _TBPackageID b) { return (a >> 1) == (b >> 1); }

/// An entry's tags: a pointer into the tag table (big-endian u32s) and the count.
struct _TBFileTagInfo {
  const uint8_t* tags;
  int count;
  uint32_t tag(int i) const {
    const uint8_t* p = tags + 4 * i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
};

/// Opens name + ".rev" through the search paths as a file package; NULL on failure.
_TBPackageIndex* bkOpenPackage(const char* name);
/// bClosePackage(package, 0).
void bkClosePackage(_TBPackageIndex* package);
/// The opening behind bkOpenPackage.
_TBPackageIndex* bOpenPackage(const char* name);
/// Closes a package; flags bit 0 keeps its resources and filename table registered.
void bClosePackage(_TBPackageIndex* package, int flags);
/// Makes an image of length bytes usable in place; BFIXUP_NOTOWNED: never freed with the package. NULL if bad.
_TBPackageIndex* bFixupPackage(const char* name, int flags, unsigned char* image, unsigned int length);
/// Binary search of the entry table by unsigned CRC; NULL when absent.
_TBPackageEntry* bFindIndexFileByCRC(_TBPackageIndex* package, unsigned int crc);
/// Loads one entry's data: into buffer (a heap block of at least size + extra), into a new heap block, or, for an
/// image with no buffer, in place. size and tags (either may be NULL) receive the entry's size and tags.
unsigned char* bkLoadFileByCRC(_TBPackageIndex* package, unsigned int crc, unsigned char* buffer, int* size,
                               _TBFileTagInfo* tags, int extra);
/// Gives back an entry bkLoadFileByCRC loaded without a buffer: a block read from a package file is freed, an
/// image's entry (read in place) is left alone. NULL is ignored.
void bkReleaseEntry(_TBPackageIndex* package, unsigned char* data);
/// Length of name + ".rev": the container's entry of that name, or the file on disc (flags bit 0: searched).
int bkPackageFileLength(_TBPackageIndex* container, const char* name, int flags);
/// Reduces an image whose flags allow it to a header-only copy; 1 when done or not allowed by flags, else 0.
int bkFreePackageMemory(_TBPackageIndex** package);
