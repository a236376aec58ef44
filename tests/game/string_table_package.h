// String tables for tests: named tables written with the tools' writers into
// one package and fixed up as a loaded package, so that the tables load from
// it as the game's do.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/CFStringTableResource.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

/// A fixed-up package holding each (name, table) as a string-table entry; null when the fix-up fails.
inline _TBPackageIndex* gPackStringTables(const std::vector<std::pair<std::string, tools::StringTableSpec>>& tables) {
  tools::PackageSpec pack;
  pack.id = 3;
  for (const auto& [name, table] : tables) {
    tools::PackageEntrySpec entry;
    entry.name = name;
    entry.tags.push_back(tools::fourCC("STAB"));
    entry.data = tools::writeStringTable(table);
    pack.entries.push_back(entry);
  }
  const std::vector<uint8_t> image = tools::writePackage(pack);
  auto* copy = static_cast<unsigned char*>(bkMalloc(image.size(), 0x2001));
  std::memcpy(copy, image.data(), image.size());
  return bFixupPackage("tables", 0, copy, unsigned(image.size()));
}

/// The package's table `name` as a string-table resource of that name, its table loaded (null when missing).
inline CFStringTableResource* gStringTableResource(_TBPackageIndex* package, const char* name) {
  auto* resource = new ("test", 0, 0x1001) CFStringTableResource(0u, name);
  resource->table = bLoadStringTableByCRC(package, bkStringCRC(name, 0));
  return resource;
}
