// What the fuzz targets share: a seed corpus that our writers build when the target starts, and the
// two ways an input becomes the bytes of a file (taken whole, or patching one of the seeds).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/os/os_system.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

/// Writes each seed, as an input taken whole, into the corpus folders named on the command line (the
/// arguments that are not flags), so that a run starts from well-formed files. Call from
/// LLVMFuzzerInitialize, which runs before the corpus is read.
inline void writeSeeds(int argc, char** argv, const std::vector<Bytes>& seeds) {
  for (int a = 1; a < argc; ++a) {
    if (argv[a][0] == '-') continue;
    for (size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream out(std::string(argv[a]) + "/seed" + std::to_string(i), std::ios::binary | std::ios::trunc);
      const char whole = 0;
      out.write(&whole, 1);
      out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
    }
  }
}

/// The input as a file's bytes. First byte even: the rest taken whole. Odd: the second byte picks a
/// seed, and the rest patches it in 3-byte records (offset high, offset low, xor).
inline Bytes fileFrom(const uint8_t* data, size_t size, const std::vector<Bytes>& seeds) {
  if (size == 0) return {};
  if ((data[0] & 1) == 0 || seeds.empty()) return Bytes(data + 1, data + size);
  Bytes out = seeds[(size > 1 ? data[1] : 0) % seeds.size()];
  if (out.empty()) return out;
  for (size_t i = 2; i + 3 <= size; i += 3) out[(size_t(data[i]) << 8 | data[i + 1]) % out.size()] ^= data[i + 2];
  return out;
}

/// Puts the bytes in the file at path, written over on a descriptor held open and cut to their length. A
/// file cut to nothing and written again is flushed to the disk when it closes (ext4 does so for files
/// replaced in place), which took more time than the input it held.
inline void putFile(const std::string& path, const Bytes& bytes) {
  static std::map<std::string, int> held;
  int& fd = held.try_emplace(path, -1).first->second;
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || ftruncate(fd, off_t(bytes.size())) != 0 ||
      (!bytes.empty() && pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())))
    std::abort();
}

/// The log of an input, dropped: a refused input's line each time would swamp the run's output.
/// Call at the start of each input. The buffer keeps its room: libFuzzer scans the whole heap for leaks
/// after any input that allocated more than it freed, which a buffer given back each time made most inputs.
inline void dropLog() {
  static const bool capturing = (hostOsCaptureReport(true), true);
  (void)capturing;
  hostOsDropReport();
}

}  // namespace fuzz
