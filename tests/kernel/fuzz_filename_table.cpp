// Fuzz target for packages' filename tables: a package our writer made, with names of several
// lengths, patched by the input (tests/support/fuzz_input.h; the seeds pick the form). A
// package that opens, from memory and from the disc, has every entry's name looked up and read.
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
#include "platform/dvd/dvd.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"

namespace {

// Builds two packages that differ only in block size, 32 and 2048. The same list is written out as
// the seed corpus and later serves as the templates that inputs patch.
std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> out;
  for (uint32_t blockSize : {32u, 2048u}) {
    tools::PackageSpec recipe;
    recipe.id = 11;
    recipe.blockSize = blockSize;
    // Lengths run from 1 to 32 characters, with one backslash path and one slash path among them.
    for (const char* name : {"a", "textures\\wall.tex", "sounds/chime", "x1234567890123456789012345678901"})
      recipe.entries.push_back({name, {}, {tools::fourCC("DATA")}, fuzz::Bytes(8, uint8_t(name[0]))});
    out.push_back(tools::writePackage(recipe));
  }
  return out;
}

std::string discRoot;

// strlen reads each name found up to its terminator, so a sanitizer build notices one that runs
// out of its memory.
void lookUp(_TBPackageIndex* p) {
  for (uint32_t i = 0; i < p->entryCount; ++i)
    if (const char* name = bkFilenameFromCRC(p->id, p->entries[i].crc())) (void)std::strlen(name);
  // This CRC is taken from no entry, so the lookup that normally misses runs too.
  bkFilenameFromCRC(p->id, 0x12345678u);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bkInitCRCTable();
  // Must be a writable array: mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/tess-fuzz-names-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  discRoot = pattern;
  // discRoot was constructed before this registration, so the handler runs before its destructor.
  std::atexit([] { std::filesystem::remove_all(discRoot); });
  std::filesystem::create_directories(discRoot + "/PACKAGES_REV");
  DVDInit();
  hostDvdSetRoot(discRoot);
  bInitEvents();
  bInitResourceTree();
  bInitFilenameTables();
  bkSetFileSearchPath(0, 1, "PACKAGES_REV");
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  fuzz::Bytes bytes = fuzz::fileFrom(data, size, templates);
  if (bytes.empty()) return 0;
  // No heap is started here, so the host allocator serves this block at the input's own size.
  auto* image = static_cast<unsigned char*>(bkMalloc(bytes.size(), 0x2001));
  std::memcpy(image, bytes.data(), bytes.size());
  if (_TBPackageIndex* p = bFixupPackage("names.rev", 0, image, unsigned(bytes.size()))) {
    lookUp(p);
    // Takes the address of p, so the close below uses whatever pointer this call leaves there.
    bkFreePackageMemory(&p);
    bkClosePackage(p);
  }
  fuzz::putFile(discRoot + "/PACKAGES_REV/names.rev", bytes);
  if (_TBPackageIndex* p = bkOpenPackage("names")) {
    lookUp(p);
    bkClosePackage(p);
  }
  bkDeleteFilenameTable(0);
  return 0;
}
