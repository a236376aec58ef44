/*
 * Binds a client to one string table and answers lookups from it. Load stores the table pointer
 * and Unload clears it; lookups made while it is null give the miss result instead of reading a
 * table. Text lookups end in textOf, which turns a missing entry, or an entry without text, into
 * the shared badString. Entry and audio-name lookups report a miss as null, so their callers must
 * test for it.
 */
#include "framework/CFStringTableResource.h"

#include "kernel/heap.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "kernel/strings.h"

namespace {
constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;  // module "feCore" with the new flag
}  // namespace

unsigned short CFStringTableResource::badString[16];

CFStringTableResource::CFStringTableResource(unsigned int packageCrc, unsigned int nameCrc) {
  type = FRESCLIENT_STRINGTABLE;
  nameCRC = nameCrc;
  // The size is passed in elements, not bytes: 16, of which the text and its terminator take 10.
  bkStringNSprintf16(badString, sizeof badString / sizeof badString[0], "NO STRING");
  SetPackageCRC(packageCrc);
}

CFStringTableResource::CFStringTableResource(unsigned int packageCrc, const char* name)
    : CFStringTableResource(packageCrc, name ? bkStringLwrCRC(name, 0) : 0u) {}

int CFStringTableResource::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  // nameCRC itself stays unfixed, so each Load works out the language's CRC afresh. A null index
  // leaves the table null and returns 0.
  _TBResourceInfo* r =
      index ? bkFindResourceByCRC(EBRESTYPE_STRINGTABLE, bkFixStringTableCRC(nameCRC), index->id, BRESGROUP_KEEP, 1)
            : nullptr;
  table = reinterpret_cast<_TBStringTable*>(r);
  return table ? 1 : 0;
}

void CFStringTableResource::Unload() {
  table = nullptr;
  CFResourceClient::Unload();
}

CFResourceClient* CFStringTableResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = new ("File", 0, kNewTag) CFStringTableResource(0, 0u);
  return CFResourceClient::ReplicateResourceClient(target, mode);
}

const unsigned short* CFStringTableResource::textOf(const _TBStringTableString* entry) {
  return entry && entry->text ? entry->text : badString;
}

const unsigned short* CFStringTableResource::FindString(const char* name, int flags) {
  return textOf(FindStringTableEntry(name, flags));
}

const unsigned short* CFStringTableResource::FindStringByCRC(unsigned int crc, int flags) {
  return textOf(FindStringTableEntryByCRC(crc, flags));
}

const unsigned short* CFStringTableResource::FindStringByIndex(int index) {
  // With a count of 3, indices 0 to 2 reach the entries; -1 and 3 give badString.
  if (!table || !table->entries || index < 0 || index >= table->count) return badString;
  return textOf(&table->entries[index]);
}

_TBStringTableString* CFStringTableResource::FindStringTableEntry(const char* name, int flags) {
  return table && name ? bkFindString(table, name, flags) : nullptr;
}

_TBStringTableString* CFStringTableResource::FindStringTableEntryByCRC(unsigned int crc, int flags) {
  return table ? bkFindStringByCRC(table, crc, flags) : nullptr;
}

const char* CFStringTableResource::FindAudioNameByCRC(unsigned int crc, int flags) {
  const _TBStringTableString* e = FindStringTableEntryByCRC(crc, flags);
  return e ? e->audio : nullptr;
}
