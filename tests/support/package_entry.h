// Package entries for the package writer, as the tests build their packages:
// a name, its four-character tags and its bytes.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/name_crc.h"
#include "tools/package_writer.h"

inline std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

inline tools::PackageEntrySpec entry(const std::string& name, const std::vector<std::string>& tags,
                                     std::vector<uint8_t> data) {
  tools::PackageEntrySpec e;
  e.name = name;
  for (const std::string& t : tags) e.tags.push_back(tools::fourCC(t));
  e.data = std::move(data);
  return e;
}
