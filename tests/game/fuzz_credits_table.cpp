// Fuzz target for the credits' header and command parser: the input becomes
// a string table (taken whole, or patching a seed), loaded from a package as
// the game loads it; its header is read and every later entry's additional
// string is narrowed and parsed as a line's commands. Seeds are tables from
// the string-table writer: a header of two pictures with pages, scrolling and
// the end, and one naming nine pictures with commands cut short.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/hud/frontend/fCreditsCommands.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

namespace {

void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    bInitHeap(nullptr, 4u << 20);
    return true;
  }();
  (void)started;
}

fuzz::Bytes table(const std::vector<std::pair<std::u16string, std::u16string>>& lines) {
  tools::StringTableSpec source;
  for (const auto& [text, extra] : lines) {
    tools::StringTableEntrySpec e;
    e.name = "line" + std::to_string(source.entries.size());
    e.text = text;
    e.extra = extra;
    source.entries.push_back(e);
  }
  return tools::writeStringTable(source);
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::dropLog();
  return {
      table({{u"TEXTURE_HEADER", {}}, {u"(2)", {}}, {u"crd_logo", {}}, {u"crd_team", {}},
             {u"", u"Ts(64,48)T(0)G(1)"}, {u"Producer", u"C(127,0,0,64)O(10.5,-20)"}, {u"A. Person", {}},
             {u"B. Person", u"G(2)"}, {u"", u"Sc()"}, {u"Thanks", u"o(0,0)g(1)"}, {u"", u"St()"}, {u"", u"E()"}}),
      table({{u"TEXTURE_HEADER", {}}, {u"(9)", {}}, {u"a", {}}, {u"b", {}}, {u"c", {}}, {u"d", {}}, {u"e", {}},
             {u"f", {}}, {u"g", {}}, {u"h", {}}, {u"i", {}}, {u"x", u"T(8)T(-1)Ts(1"}, {u"y", u"O(1,2G(4)"},
             {u"z", u"SxSc(G(99999999999)"}}),
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  static const std::vector<fuzz::Bytes> s_seeds = seeds();
  fuzz::dropLog();
  tools::PackageSpec pack;
  pack.id = 3;
  tools::PackageEntrySpec entry;
  entry.name = "GameCreditsStringTable";
  entry.tags.push_back(tools::fourCC("STAB"));
  entry.data = fuzz::fileFrom(data, size, s_seeds);
  pack.entries.push_back(entry);
  const std::vector<uint8_t> image = tools::writePackage(pack);
  auto* copy = static_cast<unsigned char*>(bkMalloc(image.size(), 0x2001));
  std::memcpy(copy, image.data(), image.size());
  _TBPackageIndex* package = bFixupPackage("credits", 0, copy, unsigned(image.size()));
  if (!package) return 0;
  if (_TBStringTable* t = bLoadStringTableByCRC(package, bkStringCRC("GameCreditsStringTable", 0))) {
    TCreditsHeader header;
    fReadCreditsHeader(t, &header);
    for (int i = header.firstLine; i < t->count; ++i) {
      char commands[CREDITS_COMMAND_SIZE];
      TCreditsLineValues line;
      const unsigned short* extra = t->entries[i].extra;
      if (extra) fCreditsNarrow(extra, commands, CREDITS_COMMAND_SIZE);
      fProcessCreditsCommands(extra ? commands : nullptr, header.pictureCount, &line);
    }
    bDeleteStringTable(t);
  }
  bkClosePackage(package);
  return 0;
}
