// The package manifest read by `revtool pack` (format in tools/README.md),
// the string-table source files it names, and a reader of written packages
// for `revtool list` and `revtool extract`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/astr_writer.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

namespace tools {

/// Turns a model file and an events file (empty: none) into "ACTR" bytes (clipsOnly: nodes, clips and events
/// without meshes); false with error.
using ActorImporter = bool (*)(const std::string& model, const std::string& events, bool clipsOnly,
                               std::vector<uint8_t>* out, std::string* error);
/// The importer of `actor` lines; revtool installs its glTF importer (without one they are refused).
void setActorImporter(ActorImporter importer);

/// Reads a manifest; paths in it are relative to the manifest's folder. False with error ("file:line: why").
/// Its "stream" lines go to streams (a stream package holds nothing else); without streams they are refused.
bool readManifest(const std::string& path, PackageSpec* recipe, std::string* error,
                  std::vector<StreamSource>* streams = nullptr);
/// Reads a string-table source file into a recipe. False with error.
bool readStringSource(const std::string& path, StringTableSpec* recipe, std::string* error);
/// readManifest, writePackage and write the file. False with error.
bool packManifest(const std::string& manifestPath, const std::string& outPath, std::string* error);

/// One entry of a written package, as read back.
struct PackageListing {
  std::string name;  // from the filename block; empty when there is none
  uint32_t crc = 0;
  std::vector<uint32_t> tags;
  uint32_t offset = 0, size = 0;
};
/// Reads and checks a package's header, tables and entries. False with error.
bool readPackage(const std::vector<uint8_t>& bytes, uint32_t* id, std::vector<PackageListing>* entries,
                 std::string* error);
/// "NAME 0xCRC TAG,TAG SIZE" lines, in table order (name "-" when unnamed, tags "-" when none).
std::string listPackage(const std::vector<PackageListing>& entries);
/// Writes every entry's data under dir (names' "\" and "/" make folders; ".." and absolute names are refused).
bool extractPackage(const std::vector<uint8_t>& bytes, const std::string& dir, std::string* error);

/// The whole file, or false.
bool readFile(const std::string& path, std::vector<uint8_t>* out);
/// Writes the whole file, or false.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tools
