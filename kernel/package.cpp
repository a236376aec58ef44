/*
 * Opens packages from a file or from an image in memory, finds their entries by CRC and hands out
 * the entry data. Both ways in decode the same header, check its tables and then every entry
 * against the package length, and load the filename table last; lookups rely on those checks and
 * do not repeat them. A file package owns its open file and separate copies of the tables, while
 * an image package points into the image. The BPACKAGE_IMAGE bit in id records which kind it is
 * and steers loading, releasing and closing.
 */
#include "kernel/package.h"

#include <cstdio>
#include <cstring>

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/heap.h"


namespace {

constexpr int kPathMax = 256;

// Returns false so that a check can report and fail in one statement.
bool refuse(const char* function, const char* name, const char* why) {
  bkPrintf("%s: ERROR - %s: %s\n", function, name, why);
  return false;
}

// Reads the header's fields; the caller has checked that kHeaderSize bytes are there.
void decodeHeader(_TBPackageIndex* index, const uint8_t* bytes) {
  // The reads must follow the header's field order, because each one advances the reader. The
  // sixteen fields take 64 bytes.
  BEReader in(bytes, BPACKAGE_HEADER_SIZE);
  index->id = in.u32();
  index->blockSize = in.u32();
  index->flags = in.u32();
  index->entryCount = in.u32();
  index->entryBlock = in.u32();
  index->tagBlock = in.u32();
  index->tagCount = in.u32();
  index->reserved1C[0] = in.u32();
  index->reserved1C[1] = in.u32();
  index->word24 = in.u32();
  index->filenameBlock = in.u32();
  index->filenameSize = in.u32();
  index->word30 = in.u32();
  index->reserved34[0] = in.u32();
  index->reserved34[1] = in.u32();
  index->pinned = in.u32();
}

// Widened before multiplying: block 0x200000 with 2048-byte blocks lies at 2^32, which would wrap
// to 0 in 32 bits.
uint64_t blockOffset(const _TBPackageIndex* p, uint32_t block) { return uint64_t(block) * p->blockSize; }

// The header's tables against the file or image length.
bool checkHeader(const char* function, const char* name, const _TBPackageIndex* p) {
  // Compares against the space left rather than adding, so huge values cannot wrap. With length
  // 100 and offset 90, 20 bytes fail because only 10 remain.
  auto fits = [p](uint64_t offset, uint64_t bytes) { return offset <= p->length && bytes <= p->length - offset; };
  if (p->entryCount == 0) return refuse(function, name, "package has no entries");
  if (p->blockSize == 0) return refuse(function, name, "block size is 0");
  if (!fits(blockOffset(p, p->entryBlock), uint64_t(p->entryCount) * BPACKAGE_ENTRY_SIZE))
    return refuse(function, name, "entry table lies outside the package");
  // A package without tags skips this test, and a filenameBlock of 0 means there is no filename
  // block to test.
  if (p->tagCount && !fits(blockOffset(p, p->tagBlock), uint64_t(p->tagCount) * 4))
    return refuse(function, name, "tag table lies outside the package");
  if (p->filenameBlock && !fits(blockOffset(p, p->filenameBlock), p->filenameSize))
    return refuse(function, name, "filename block lies outside the package");
  return true;
}

// Every entry's data, tags and name against the package, once, so later lookups may trust them.
bool checkEntries(const char* function, const char* name, const _TBPackageIndex* p) {
  for (uint32_t i = 0; i < p->entryCount; ++i) {
    const _TBPackageEntry& e = p->entries[i];
    const uint64_t at = blockOffset(p, e.block());
    // The size limit is the largest int, since sizes are later handed out as int.
    if (e.size() > 0x7FFFFFFFu || at > p->length || e.size() > p->length - at)
      return refuse(function, name, "an entry's data lies outside the package");
    // Tag offsets count bytes, while tag counts are in 4-byte units. In a table of 10 tags (40
    // bytes), offset 32 with 2 tags ends at 40 and passes; 3 tags would end at 44 and fail.
    // p->tags must be set before this runs.
    if (e.tagCount() && (!p->tags || uint64_t(e.tagOffset()) + uint64_t(e.tagCount()) * 4 > uint64_t(p->tagCount) * 4))
      return refuse(function, name, "an entry's tags lie outside the tag table");
    if (p->filenameBlock && p->filenameSize && e.nameOffset() >= p->filenameSize)
      return refuse(function, name, "an entry's name lies outside the filename block");
  }
  return true;
}

bool readAt(_TBFileHandleType* file, uint64_t offset, void* buffer, uint64_t size) {
  // The file calls take int, so larger values are refused before the casts could change them.
  if (offset > 0x7FFFFFFF || size > 0x7FFFFFFF) return false;
  if (!bkSeekFile(file, int(offset), BHOSTSEEK_SET)) return false;
  // A short read counts as failure; a size of 0 succeeds without touching buffer.
  return size == 0 || bkReadFromFile(file, buffer, int(size)) == int(size);
}

const char* packageGroup() {
  const char* group = bGetCurrentGroup();
  return (!group || std::strcmp(group, "Default") == 0) ? "Package" : group;
}

}  // namespace

// On success the caller owns the index and ends it with bClosePackage. The file stays open because
// bkLoadFileByCRC reads entry data from it on demand.
_TBPackageIndex* bOpenPackage(const char* name) {
  if (!name) return nullptr;
  char fileName[kPathMax];
  int n = std::snprintf(fileName, sizeof fileName, "%s.rev", name);
  // snprintf returns the length it wanted to write, so a value at or above the buffer size means
  // the name was cut off.
  if (n < 0 || n >= int(sizeof fileName)) {
    refuse("bkOpenPackage", name, "name too long");
    return nullptr;
  }
  auto* index = static_cast<_TBPackageIndex*>(bkHeapAlloc(sizeof(_TBPackageIndex), "File", 0, BHEAPTAG_MALLOC_KERNEL));
  if (!index) return nullptr;
  // Zeroed so that the cleanup at the end finds null, not garbage, for tables that were not
  // allocated.
  std::memset(index, 0, sizeof *index);

  char directory[kPathMax];
  _TBFileHandleType* file = nullptr;
  if (!bkOpenFileReadOnlyWithSearch(fileName, &file, directory, sizeof directory, 1)) {
    bkHeapFree(index);
    return nullptr;
  }
  index->file = file;
  // Must be set before checkHeader and checkEntries, which measure everything against it.
  index->length = bkFileLength(file);
  bool ok = false;
  // Runs once; a break from any step leads to the shared cleanup below.
  do {
    uint8_t header[BPACKAGE_HEADER_SIZE];
    if (index->length < BPACKAGE_HEADER_SIZE || !readAt(file, 0, header, sizeof header)) {
      refuse("bkOpenPackage", fileName, "header cannot be read");
      break;
    }
    decodeHeader(index, header);
    // Directory "data" and name "level" give "data\level", without the .rev extension.
    n = std::snprintf(index->path, sizeof index->path, "%s%s%s", directory, directory[0] ? "\\" : "", name);
    if (n < 0 || n >= int(sizeof index->path)) {
      refuse("bkOpenPackage", fileName, "path too long");
      break;
    }
    // These bits describe how the package was loaded, so values stored in the file are dropped. A
    // stray BPACKAGE_IMAGE would make loading and closing treat this file package as an image.
    index->id &= ~BPACKAGE_IMAGE;
    index->flags &= ~(BPACKAGE_NOTOWNED | BPACKAGE_TABLESSET);
    if (!checkHeader("bkOpenPackage", fileName, index)) break;
    const uint64_t entryBytes = uint64_t(index->entryCount) * BPACKAGE_ENTRY_SIZE;
    index->entries = static_cast<_TBPackageEntry*>(bkHeapAlloc(unsigned(entryBytes), "File", 0, BHEAPTAG_MALLOC_KERNEL));
    if (!index->entries || !readAt(file, blockOffset(index, index->entryBlock), index->entries, entryBytes)) {
      refuse("bkOpenPackage", fileName, "entry table cannot be read");
      break;
    }
    if (index->tagCount) {
      auto* tags = static_cast<uint8_t*>(bkHeapAlloc(index->tagCount * 4, "File", 0, BHEAPTAG_MALLOC_KERNEL));
      // Stored before the read so that the cleanup frees the table if the read fails.
      index->tags = tags;
      if (!tags || !readAt(file, blockOffset(index, index->tagBlock), tags, uint64_t(index->tagCount) * 4)) {
        refuse("bkOpenPackage", fileName, "tag table cannot be read");
        break;
      }
    }
    // Has to follow the tag table, because it tests index->tags.
    if (!checkEntries("bkOpenPackage", fileName, index)) break;
    // Comes last because the cleanup below does not call bkDeleteFilenameTable.
    if (bkLoadFilenameTable(index, name) < 0) {
      refuse("bkOpenPackage", fileName, "filename block cannot be read");
      break;
    }
    ok = true;
  } while (false);
  if (ok) return index;
  bkCloseFile(file);
  bkHeapFree(index->entries);
  bkHeapFree(const_cast<uint8_t*>(index->tags));
  bkHeapFree(index);
  return nullptr;
}

_TBPackageIndex* bkOpenPackage(const char* name) { return bOpenPackage(name); }

// Without BFIXUP_NOTOWNED the package takes over the image and frees it even when this call fails,
// so the caller must not use it after a null return. With the flag the caller keeps the image and
// must hold it as long as the package, since entries and tags point into it.
_TBPackageIndex* bFixupPackage(const char* name, int flags, unsigned char* image, unsigned int length) {
  if (!image) return nullptr;
  const bool owned = !(flags & BFIXUP_NOTOWNED);
  const char* shown = name ? name : "(image)";
  auto* index = static_cast<_TBPackageIndex*>(bkHeapAlloc(sizeof(_TBPackageIndex), "File", 0, BHEAPTAG_MALLOC_KERNEL));
  bool ok = false;
  do {
    if (!index) break;
    std::memset(index, 0, sizeof *index);
    if (length < BPACKAGE_HEADER_SIZE) {
      refuse("bFixupPackage", shown, "image is shorter than a header");
      break;
    }
    decodeHeader(index, image);
    index->length = length;
    // Set after decodeHeader, which overwrites id.
    index->id |= BPACKAGE_IMAGE;
    index->flags &= ~(BPACKAGE_NOTOWNED | BPACKAGE_TABLESSET);
    if (!owned) index->flags |= BPACKAGE_NOTOWNED;
    if (!checkHeader("bFixupPackage", shown, index)) break;
    // The table is used in place; checkHeader has just shown that it fits in the image.
    index->entries = reinterpret_cast<_TBPackageEntry*>(image + blockOffset(index, index->entryBlock));
    index->tags = index->tagCount ? image + blockOffset(index, index->tagBlock) : nullptr;
    index->flags |= BPACKAGE_TABLESSET;
    index->image = image;
    if (!checkEntries("bFixupPackage", shown, index)) break;
    if (bkLoadFilenameTable(index, name) < 0) break;
    ok = true;
  } while (false);
  if (!ok) {
    bkHeapFree(index);
    if (owned) bkHeapFree(image);
    return nullptr;
  }
  // The path is the name without its extension.
  std::snprintf(index->path, sizeof index->path, "%s", name ? name : "");
  if (char* dot = std::strrchr(index->path, '.')) *dot = 0;
  return index;
}

_TBPackageEntry* bFindIndexFileByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package || !package->entries) return nullptr;
  // Binary search over the half-open range lo..hi, so the entries must be in ascending CRC order.
  // For CRCs 10, 20, 30, 40 a search for 40 tries index 2, moves lo to 3 and finds it. If several
  // entries share a CRC, whichever is hit first is returned.
  uint32_t lo = 0, hi = package->entryCount;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    uint32_t c = package->entries[mid].crc();
    if (c == crc) return &package->entries[mid];
    if (c < crc) lo = mid + 1;
    else hi = mid;
  }
  return nullptr;
}

unsigned char* bkLoadFileByCRC(_TBPackageIndex* package, unsigned int crc, unsigned char* buffer, int* size,
                               _TBFileTagInfo* tags, int extra) {
  _TBPackageEntry* e = bFindIndexFileByCRC(package, crc);
  if (!e) return nullptr;
  // size and tags are filled as soon as the entry is found, so they can be set even when a later
  // step returns null.
  if (size) *size = int(e->size());
  if (tags) {
    tags->tags = e->tagCount() ? package->tags + e->tagOffset() : nullptr;
    tags->count = int(e->tagCount());
  }
  const uint64_t offset = blockOffset(package, e->block());
  // extra asks for spare room behind the data, and its contents are not set. Summed in 64 bits, so
  // it cannot wrap before the limit test.
  const uint64_t need = uint64_t(e->size()) + uint64_t(extra < 0 ? 0 : extra);
  if (extra < 0 || need > 0x7FFFFFFF) return nullptr;
  // buffer must be the start of a heap block, as its capacity is asked of the heap.
  if (buffer && uint64_t(bkHeapGetBlockSize(buffer)) < need) return nullptr;

  if (package->id & BPACKAGE_IMAGE) {
    if (!package->image) return nullptr;
    // Points into the image itself, so nothing is copied, no extra room is added, and the pointer
    // is good only while the image exists.
    if (!buffer) return package->image + offset;
    std::memcpy(buffer, package->image + offset, e->size());
    return buffer;
  }
  if (!package->file) return nullptr;
  unsigned char* out = buffer;
  if (!out) {
    out = static_cast<unsigned char*>(bkHeapAllocEx(unsigned(need), "File", 0, BHEAPTAG_MALLOC_USER, packageGroup(), 0));
    if (!out) return nullptr;
  }
  if (!readAt(package->file, offset, out, e->size())) {
    // A buffer supplied by the caller stays the caller's, even on failure.
    if (!buffer) bkHeapFree(out);
    return nullptr;
  }
  return out;
}

void bkReleaseEntry(_TBPackageIndex* package, unsigned char* data) {
  // Image data belongs to the image and is left alone; data from a file package was allocated by
  // bkLoadFileByCRC. Call this before closing the package, because id is read here.
  if (data && package && !(package->id & BPACKAGE_IMAGE)) bkHeapFree(data);
}

int bkPackageFileLength(_TBPackageIndex* container, const char* name, int flags) {
  if (!name) return 0;
  char fileName[kPathMax];
  int n = std::snprintf(fileName, sizeof fileName, "%s.rev", name);
  if (n < 0 || n >= int(sizeof fileName)) return 0;
  if (container) {
    // Entries are looked up by the CRC of the name with .rev added. An absent entry gives 0, the
    // same as an empty one.
    _TBPackageEntry* e = bFindIndexFileByCRC(container, bkStringCRC(fileName, 0));
    return e ? int(e->size()) : 0;
  }
  _TBFileHandleType* file = nullptr;
  int opened = (flags & 1) ? bkOpenFileReadOnlyWithSearch(fileName, &file, nullptr, 0, 0)
                           : bkOpenFileReadOnly(fileName, &file);
  if (!opened) return 0;
  int length = int(bkFileLength(file));
  bkCloseFile(file);
  return length;
}

void bClosePackage(_TBPackageIndex* package, int flags) {
  if (!package) return;
  // Bit 0 of flags keeps the filename table and resources registered under the id, which
  // bkFreePackageMemory needs.
  if (!(flags & 1)) bkDeleteFilenameTable(package->id);
  if (package->id & BPACKAGE_IMAGE) {
    if (!(flags & 1)) bDeletePackageResources(package->id, 0xFFFFFFFFu);
    if (package->image && !(package->flags & BPACKAGE_NOTOWNED)) bkHeapFree(package->image);
  } else {
    if (package->file) bkCloseFile(package->file);
    // Separate allocations in a file package. In an image package they point into the image, so
    // that branch must not free them.
    bkHeapFree(package->entries);
    bkHeapFree(const_cast<uint8_t*>(package->tags));
  }
  bkHeapFree(package);
}

void bkClosePackage(_TBPackageIndex* package) { bClosePackage(package, 0); }

// Swaps a reducible package for a bare index that keeps its id, and returns 0 if package is null,
// pinned or memory runs out. A package that is not reducible is left as it is and still returns 1.
// After a swap, other copies of the old pointer are dangling.
int bkFreePackageMemory(_TBPackageIndex** package) {
  if (!package || !*package) return 0;
  _TBPackageIndex* old = *package;
  if (old->pinned != 0) return 0;
  if (!(old->flags & BPACKAGE_REDUCIBLE)) return 1;
  auto* copy = static_cast<_TBPackageIndex*>(bkHeapAlloc(sizeof(_TBPackageIndex), "File", 0, BHEAPTAG_MALLOC_KERNEL));
  if (!copy) return 0;
  *copy = *old;
  // Clears BPACKAGE_REDUCIBLE too, so a second call returns 1 without another swap.
  copy->flags = 0;
  copy->entryCount = 0;
  copy->tagCount = 0;
  copy->word24 = 0;
  copy->filenameSize = 0;
  copy->word30 = 0;
  // Closing old releases what these pointers refer to, so the copy must drop them or a later close
  // would free them twice. id stays, so that close can still remove the filename table and, for an
  // image package, the resources.
  copy->entries = nullptr;
  copy->tags = nullptr;
  copy->file = nullptr;
  copy->image = nullptr;
  copy->length = 0;
  // Resources decoded from the image own their data, so the image may go while they stay registered.
  bClosePackage(old, 1);
  *package = copy;
  return 1;
}
