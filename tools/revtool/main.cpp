// revtool: packs a manifest into a ".rev" package, lists one, or extracts it.
#include <cstdio>
#include <string>

#include "tools/manifest.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: revtool pack MANIFEST OUT.rev\n"
               "       revtool list FILE.rev\n"
               "       revtool extract FILE.rev DIR\n");
  return 2;
}

int failed(const std::string& error) {
  std::fprintf(stderr, "revtool: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  std::string error;
  if (command == "pack" && argc == 4) return tools::packManifest(argv[2], argv[3], &error) ? 0 : failed(error);
  if ((command == "list" && argc == 3) || (command == "extract" && argc == 4)) {
    std::vector<uint8_t> bytes;
    if (!tools::readFile(argv[2], &bytes)) return failed(std::string("cannot read ") + argv[2]);
    if (command == "extract") return tools::extractPackage(bytes, argv[3], &error) ? 0 : failed(error);
    uint32_t id;
    std::vector<tools::PackageListing> entries;
    if (!tools::readPackage(bytes, &id, &entries, &error)) return failed(error);
    std::fputs(tools::listPackage(entries).c_str(), stdout);
    return 0;
  }
  return usage();
}
