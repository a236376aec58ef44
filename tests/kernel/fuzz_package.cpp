// Fuzz target for package opening (image and file forms), entry loading and
// string-table decoding. The first byte picks the mode:
//   0: the input is a package image;
//   1: the input patches a valid package image (3-byte records: offset, xor);
//   2: the input is the data of a "STAB" entry in a valid package;
//   3: as 1, opened as a file from the disc.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "kernel/stringtable.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_system.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/package_entry.h"
#include "tests/support/resource_types.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

namespace {

// The four strings differ in their optional parts: s0 has extra text, s1 audio, s2 extra text and
// parameters, s3 none of them.
std::vector<uint8_t> templateTable() {
  tools::StringTableSpec recipe;
  recipe.slots = 2;
  for (int i = 0; i < 4; ++i) {
    tools::StringTableEntrySpec e;
    e.name = "s" + std::to_string(i);
    e.text = u"text";
    e.extra = i % 2 ? u"x" : u"";
    e.audio = i == 1 ? "vo" : "";
    // Two parameters, one for each of the table's slots.
    if (i == 2) e.params = {u"p", u"q"};
    recipe.entries.push_back(e);
  }
  // The first link carries the CRC of "tex", the name of an entry that templatePackage adds; the
  // second is all zero.
  recipe.links = {{1, tools::nameCrc("tex")}, {0, 0}};
  return tools::writeStringTable(recipe);
}

// The table is a parameter so that mode 2 can put raw input bytes where the valid string table
// would be.
std::vector<uint8_t> templatePackage(const std::vector<uint8_t>& table) {
  tools::PackageSpec recipe;
  recipe.id = 5;
  recipe.blockSize = 32;
  recipe.reducible = true;
  auto add = [&](const char* name, const char* tag, std::vector<uint8_t> data) {
    recipe.entries.push_back(entry(name, {tag}, std::move(data)));
  };
  add("words.uk", "STAB", table);
  add("tex", "TEXR", std::vector<uint8_t>(40, 7));
  add("mesh", "CMES", std::vector<uint8_t>(8, 1));
  // Index 1 is "tex", so this depends on the order of the add calls above. It gives one entry two
  // tags.
  recipe.entries[1].tags.push_back(tools::fourCC("STAB"));
  return tools::writePackage(recipe);
}

std::string discRoot;

void setUp() {
  bkInitCRCTable();
  hostOsCaptureReport(true);
  char pattern[] = "/tmp/tess-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  discRoot = pattern;
  std::filesystem::create_directories(discRoot + "/PACKAGES_REV");
  DVDInit();
  hostDvdSetRoot(discRoot);
  bInitEvents();
  bInitResourceTree();
  registerEngineResourceTypes();
  bInitFilenameTables();
  // The count must match the number of folder names that follow it.
  bkSetFileSearchPath(0, 2, "PACKAGES_REV", "AUDIOREV");
  std::atexit([] { std::filesystem::remove_all(discRoot); });
}

// Everything a game does with an open package.
void exercise(_TBPackageIndex* p) {
  for (uint32_t i = 0; i < p->entryCount; ++i) {
    const unsigned crc = p->entries[i].crc();
    int size = 0;
    _TBFileTagInfo tags{};
    unsigned char* data = bkLoadFileByCRC(p, crc, nullptr, &size, &tags, 0);
    for (int t = 0; t < tags.count; ++t) (void)tags.tag(t);
    // Data of an image package is not freed on its own; otherwise the load's result belongs to the
    // caller.
    if (data && !(p->id & BPACKAGE_IMAGE)) bkHeapFree(data);
    // The second load goes into a buffer owned here, which is freed whatever the load returns.
    auto* buffer = static_cast<unsigned char*>(bkMalloc(64, 0x2001));
    bkLoadFileByCRC(p, crc, buffer, nullptr, nullptr, 8);
    bkHeapFree(buffer);
  }
  bLoadPackageResources(p, 0xFFFFFFFFu, 1, 0);
  for (_TBResourceInfo* r = bkWalkResourceList(EBRESTYPE_STRINGTABLE, nullptr); r;
       r = bkWalkResourceList(EBRESTYPE_STRINGTABLE, r)) {
    // The cast relies on a string table beginning with its _TBResourceInfo.
    auto* t = reinterpret_cast<_TBStringTable*>(r);
    for (int i = 0; i < t->count; ++i) {
      const _TBStringTableString& s = t->entries[i];
      // A string present in the table must be found by its own CRC. Only the CRCs are compared,
      // not the addresses, because patched input can give two strings the same one. The abort
      // turns a failed lookup into a fuzzer finding.
      _TBStringTableString* found = bkFindStringByCRC(t, s.crc, 0);
      if (!found || found->crc != s.crc) std::abort();
      // Counting up to each terminator makes the loop read all the text; the sum itself is not
      // used.
      size_t units = 0;
      for (const unsigned short* c = s.text; c && *c; ++c) ++units;
      if (s.audio) units += std::strlen(s.audio);
      for (uint32_t k = 0; s.params && k < t->slots; ++k)
        for (const unsigned short* c = s.params[k]; c && *c; ++c) ++units;
      (void)units;
      bkFindStringByCRC(t, s.crc, 1);
    }
    bkFindString(t, "absent", 0);
  }
  bkFreePackageMemory(&p);
  bkClosePackage(p);
  // Resources outlive this call unless deleted, and the walk above would then meet tables from an
  // earlier input.
  bDeleteAllResources(nullptr);
}

void openImage(const std::vector<uint8_t>& bytes) {
  // Empty input still gets a one-byte block, and the copy is skipped because an empty vector's
  // data may be null. The size passed on stays 0.
  auto* image = static_cast<unsigned char*>(bkMalloc(bytes.size() ? bytes.size() : 1, 0x2001));
  if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
  if (_TBPackageIndex* p = bFixupPackage("fuzz.rev", 0, image, unsigned(bytes.size()))) exercise(p);
}

void openFile(const std::vector<uint8_t>& bytes) {
  fuzz::putFile(discRoot + "/PACKAGES_REV/fuzz.rev", bytes);
  if (_TBPackageIndex* p = bkOpenPackage("fuzz")) exercise(p);
}

std::vector<uint8_t> patched(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> base = templatePackage(templateTable());
  std::vector<uint8_t> out = base;
  // Bytes 01 02 FF flip all bits of the byte at offset 0x0102 = 258, taken modulo the package size
  // so that it stays in range. One or two bytes left over at the end are ignored, and records for
  // the same offset add up by xor.
  for (size_t i = 0; i + 3 <= size; i += 3) out[(size_t(data[i]) << 8 | data[i + 1]) % out.size()] ^= data[i + 2];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initializer runs setUp once, on the first input.
  static bool ready = (setUp(), true);
  (void)ready;
  // Needed before the mode byte is read; --size would also wrap round from 0.
  if (size == 0) return 0;
  // Only the low two bits count: a first byte of 0x07 gives mode 3, the default case.
  const uint8_t mode = data[0] & 3;
  ++data;
  --size;
  switch (mode) {
    case 0: openImage(std::vector<uint8_t>(data, data + size)); break;
    case 1: openImage(patched(data, size)); break;
    case 2: openImage(templatePackage(std::vector<uint8_t>(data, data + size))); break;
    default: openFile(patched(data, size)); break;
  }
  // Takes out the report text captured since setUp turned capture on, so it does not pile up from
  // input to input.
  hostOsTakeReport();
  return 0;
}
