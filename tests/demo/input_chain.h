// One input script made of several, each moved to start at a given read pass:
// a run through many levels replays each level's own script from the pass at
// which that level starts in the run.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace demotest {

/// A script (a path under the source folder) and the read pass its "frame 0" falls on.
struct ChainedScript {
  const char* script;
  int offset;
};

/// Writes to `path` the scripts with every "frame N" line moved by its offset; false with a message when a
/// script cannot be read or a moved part would not start after the previous one ends.
inline bool chainInputScripts(const std::filesystem::path& path, const std::vector<ChainedScript>& parts,
                              std::string* error) {
  std::ostringstream out;
  int last = -1;
  for (const auto& [name, offset] : parts) {
    std::ifstream in(std::string(TESS_SOURCE_DIR) + "/" + name);
    if (!in) {
      *error = std::string(name) + ": cannot be read";
      return false;
    }
    out << "# " << name << " from pass " << offset << "\n";
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word;
      int frame = 0;
      if (words >> word && word == "frame" && words >> frame) {
        if (frame + offset <= last) {
          *error = std::string(name) + ": pass " + std::to_string(frame + offset) + " is not after " + std::to_string(last);
          return false;
        }
        last = frame + offset;
        out << "frame " << last << "\n";
      } else {
        out << line << "\n";
      }
    }
  }
  std::ofstream file(path);
  file << out.str();
  return bool(file);
}

}  // namespace demotest
