/*
 * Turns a stored big-endian string table into a native one and looks entries up in it. Loading
 * walks the same offsets twice: StoredTable::check() proves that what they reach lies inside the
 * data and adds up the sizes, then bLoadStringTableByCRC allocates one block of that total and
 * fills it without further bounds checks. The hash index is built last in a block of its own, and
 * lookups depend on it: a table without one finds nothing.
 */
#include "kernel/stringtable.h"

#include <cstring>

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"

namespace {

constexpr size_t kHeadSize = 0x3C;
// Six big-endian words: the offsets of the extra text and the text, the value, the audio name's
// offset, the CRC and the parameter list's offset. Offset 0 means absent.
constexpr size_t kEntrySize = 24;
constexpr size_t kLinkSize = 8;

bool refuse(unsigned int crc, const char* why) {
  bkPrintf("bLoadStringTableByCRC: ERROR - string table 0x%08X %s\n", crc, why);
  return false;
}

// Code units of the UTF-16 text at offset before its terminator, or -1 when it runs past the data.
long text16Length(const BEReader& in, uint32_t offset) {
  // Both bytes of a unit must be in range, so a text cut off in the middle of a unit gives -1. The
  // bytes 00 41 00 42 00 00 give 2.
  for (size_t at = offset, n = 0;; at += 2, ++n) {
    if (!in.fits(at, 2)) return -1;
    if (in.data()[at] == 0 && in.data()[at + 1] == 0) return long(n);
  }
}

// A checked view of the stored table; measure() sums what the decoded table needs.
struct StoredTable {
  BEReader in;
  unsigned int crc;
  uint32_t count, slots, linkOffset, linkCount;
  // Running totals raised by check(); decodedSize() is final only once check() has returned true.
  size_t textUnits = 0, audioBytes = 0, paramLists = 0;

  uint32_t word(size_t at) const { return beGet32(in.data() + at); }
  size_t entry(uint32_t i) const { return kHeadSize + size_t(i) * kEntrySize; }

  bool checkText(uint32_t offset) {
    if (offset == 0) return true;
    // The budget is tested before the scan, so once entries sharing one long text have used it up,
    // no further text is walked.
    long n = overBudget() ? -1 : text16Length(in, offset);
    if (n < 0) return false;
    // A text shared by several entries counts once per use, because decodeText() copies it each
    // time.
    textUnits += size_t(n) + 1;
    return true;
  }

  uint64_t decodedSize() const {
    // The terms must match the parts the loader lays out; a term too small would let the fill run
    // past the block.
    return sizeof(_TBStringTable) + uint64_t(count) * sizeof(_TBStringTableString) +
           uint64_t(paramLists) * slots * sizeof(unsigned short*) + uint64_t(linkCount) * sizeof(_TBStringTableLink) +
           uint64_t(textUnits) * 2 + audioBytes;
  }
  // The decoded table is bounded by a multiple of its entry, so data shared by many entries cannot blow it up
  // (and checking stays linear in the entry's size).
  bool overBudget() const { return decodedSize() > 8 * uint64_t(in.size()) + 4096; }

  bool check() {
    if (in.size() < kHeadSize) return refuse(crc, "is shorter than its header");
    count = word(0x24);
    if (word(0x28) & 1) return refuse(crc, "is stored already fixed up");
    slots = word(0x30);
    linkOffset = word(0x34);
    linkCount = word(0x38);
    // The upper limit keeps count valid as an int and lets buildHash() double it within 32 bits.
    if (count > 0x7FFFFFFF || !in.fitsArray(kHeadSize, count, kEntrySize)) return refuse(crc, "has more entries than data");
    if (linkCount && (linkOffset == 0 || linkCount > 0x7FFFFFFF || !in.fitsArray(linkOffset, linkCount, kLinkSize)))
      return refuse(crc, "has a link table outside its data");
    for (uint32_t i = 0; i < count; ++i) {
      const size_t e = entry(i);
      if (!checkText(word(e + 0x00)) || !checkText(word(e + 0x04))) return refuse(crc, "has a text outside its data");
      if (uint32_t audio = word(e + 0x0C)) {
        long n = in.stringLength(audio);
        if (n < 0) return refuse(crc, "has an audio name outside its data");
        audioBytes += size_t(n) + 1;
      }
      if (uint32_t list = word(e + 0x14)) {
        // This bounds slots by the data before paramLists makes it count in decodedSize().
        if (!in.fitsArray(list, slots, 4)) return refuse(crc, "has a parameter list outside its data");
        ++paramLists;
        if (overBudget()) return refuse(crc, "decodes to far more than its data");
        for (uint32_t s = 0; s < slots; ++s)
          if (!checkText(word(list + size_t(s) * 4))) return refuse(crc, "has a parameter outside its data");
      }
      if (overBudget()) return refuse(crc, "decodes to far more than its data");
    }
    return true;
  }
};

// Copies one text with its terminator to pool and moves pool past it, where the next text begins.
// The loop stops only at a terminator, so the offset must have passed checkText().
unsigned short* decodeText(const BEReader& in, uint32_t offset, unsigned short*& pool) {
  if (offset == 0) return nullptr;
  unsigned short* out = pool;
  for (size_t at = offset;; at += 2) {
    unsigned short c = beGet16(in.data() + at);
    *pool++ = c;
    if (c == 0) return out;
  }
}

void buildHash(_TBStringTable* table, _TBStringTableString** hash) {
  const uint32_t slots = uint32_t(table->count) * 2;
  for (int i = 0; i < table->count; ++i) {
    // With twice as many slots as entries, a free one is always found. Three entries give 6 slots:
    // CRC 11 starts at slot 5 and wraps to 0 if that is taken. Entries go in by index, so among
    // equal CRCs the lowest index is found first.
    uint32_t s = table->entries[i].crc % slots;
    while (hash[s]) s = (s + 1) % slots;
    hash[s] = &table->entries[i];
  }
  table->hash = hash;
}

}  // namespace

_TBStringTable* bLoadStringTableByCRC(_TBPackageIndex* package, unsigned int crc) {
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) return nullptr;
  auto release = [&] { bkReleaseEntry(package, data); };

  StoredTable st{BEReader(data, size_t(size)), crc, 0, 0, 0, 0};
  if (!st.check()) {
    release();
    return nullptr;
  }
  const uint64_t total = st.decodedSize();
  auto* table = static_cast<_TBStringTable*>(bkHeapAlloc(unsigned(total), "File", 0, BHEAPTAG_MALLOC_USER));
  _TBStringTableString** hash = nullptr;
  if (table && st.count) {
    hash = static_cast<_TBStringTableString**>(
        bkHeapCalloc(unsigned(st.count * 2 * sizeof(_TBStringTableString*)), 0, "File", 0, BHEAPTAG_MALLOC_KERNEL));
  }
  if (!table || (st.count && !hash)) {
    bkPrintf("bLoadStringTableByCRC: ERROR - out of memory for string table 0x%08X\n", crc);
    bkHeapFree(hash);
    bkHeapFree(table);
    release();
    return nullptr;
  }
  // Only the header is cleared; the loops below write every field of the entries and links.
  std::memset(table, 0, sizeof *table);
  // The parts follow in falling alignment (structures and pointers, then 16-bit units, then
  // bytes), so they need no padding between them and decodedSize() can be a plain sum.
  auto* entries = reinterpret_cast<_TBStringTableString*>(table + 1);
  auto* params = reinterpret_cast<const unsigned short**>(entries + st.count);
  auto* links = reinterpret_cast<_TBStringTableLink*>(params + st.paramLists * st.slots);
  auto* texts = reinterpret_cast<unsigned short*>(links + st.linkCount);
  auto* audio = reinterpret_cast<char*>(texts + st.textUnits);

  table->entries = entries;
  table->count = int(st.count);
  table->slots = st.slots;
  table->links = st.linkCount ? links : nullptr;
  table->linkCount = int(st.linkCount);
  for (uint32_t i = 0; i < st.count; ++i) {
    const size_t e = st.entry(i);
    _TBStringTableString& s = entries[i];
    s.extra = decodeText(st.in, st.word(e + 0x00), texts);
    s.text = decodeText(st.in, st.word(e + 0x04), texts);
    s.value = st.word(e + 0x08);
    s.audio = nullptr;
    if (uint32_t at = st.word(e + 0x0C)) {
      size_t n = size_t(st.in.stringLength(at)) + 1;
      std::memcpy(audio, st.in.data() + at, n);
      s.audio = audio;
      audio += n;
    }
    s.crc = st.word(e + 0x10);
    s.params = nullptr;
    if (uint32_t list = st.word(e + 0x14)) {
      for (uint32_t k = 0; k < st.slots; ++k) params[k] = decodeText(st.in, st.word(list + size_t(k) * 4), texts);
      s.params = params;
      params += st.slots;
    }
  }
  for (uint32_t i = 0; i < st.linkCount; ++i) {
    const size_t at = st.linkOffset + size_t(i) * kLinkSize;
    links[i].kind = st.in.data()[at];
    links[i].crc = st.word(at + 4);
    links[i].texture = links[i].kind == 1 ? bkFindResourceByCRC(EBRESTYPE_TEXTURE, links[i].crc, package->id, 0, 0)
                                          : nullptr;
  }
  if (hash) buildHash(table, hash);
  table->flags = 1;
  release();
  return table;
}

// Two frees are enough: entries, parameter lists, links, texts and audio names lie inside the
// table's own block.
void bDeleteStringTable(_TBStringTable* table) {
  if (!table) return;
  bkHeapFree(table->hash);
  bkHeapFree(table);
}

_TBStringTableString* bkFindStringByCRC(_TBStringTable* table, unsigned int crc, int offset) {
  if (!table || !table->hash || table->count <= 0) return nullptr;
  const uint32_t slots = uint32_t(table->count) * 2;
  uint32_t s = crc % slots;
  // An empty slot ends the search, since insertion would have used it; the probe count ends it
  // after one full round.
  for (uint32_t probes = 0; probes < slots && table->hash[s]; ++probes, s = (s + 1) % slots) {
    _TBStringTableString* e = table->hash[s];
    if (e->crc != crc) continue;
    // The 64-bit sum keeps a large offset from overflowing. In a table of 6, offset 1 from entry 4
    // gives entry 5 and offset 2 gives NULL; a negative offset steps back.
    const int64_t index = int64_t(e - table->entries) + offset;
    return index >= 0 && index < table->count ? &table->entries[index] : nullptr;
  }
  return nullptr;
}

_TBStringTableString* bkFindString(_TBStringTable* table, const char* name, int offset) {
  return name ? bkFindStringByCRC(table, bkStringCRC(name, 0), offset) : nullptr;
}

unsigned int bkFixStringTableCRC(unsigned int crc) {
  return bkStringCRC(bLanguageCode[bLanguage], bkStringCRC(".", crc));
}
