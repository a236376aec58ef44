// Shared set-up of the file, package, resource and string-table tests: a
// temporary directory as the disc root, the kernel pieces those tests need,
// the log captured, and helpers that write fixtures with the tools' writers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "kernel/stringtable.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_system.h"
#include "tests/support/package_entry.h"
#include "tests/support/resource_types.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

namespace packagetest {

class DiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bkInitCRCTable();
    char pattern[] = "/tmp/tess-disc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    DVDInit();
    hostDvdSetRoot(root_);
    hostDvdSetDriveStatus(DVD_STATE_END);
    bInitEvents();
    bkCreateEvent("_DiskError");
    bInitResourceTree();
    registerEngineResourceTypes();
    bInitFilenameTables();
    bkEnableFilenameTables(1);
    bkSetLanguage(BLANGUAGE_UK);
    bkSetFileSearchPath(0, 2, "PACKAGES_REV", "AUDIOREV");
    hostOsCaptureReport(true);
  }
  void TearDown() override {
    hostDvdWaitIdle();
    hostDvdSetDriveStatus(DVD_STATE_END);
    bDeleteAllResources(nullptr);
    bShutdownFilenameTables();
    bShutdownEvents();
    hostOsTakeReport();
    hostOsCaptureReport(false);
    std::filesystem::remove_all(root_);
  }

  /// Writes bytes to a file under the disc root (path with '/').
  void writeDiscFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  /// The log so far, emptying it.
  std::string takeLog() { return hostOsTakeReport(); }
  /// A copy of bytes in an engine heap block, as the background loader hands images over.
  static unsigned char* heapImage(const std::vector<uint8_t>& bytes) {
    auto* p = static_cast<unsigned char*>(bkMalloc(bytes.size(), 0x2001));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};


/// A string table whose entries have these names and texts (ASCII).
inline std::vector<uint8_t> stringTable(const std::vector<std::pair<std::string, std::string>>& texts) {
  tools::StringTableSpec recipe;
  for (const auto& [name, text] : texts) {
    tools::StringTableEntrySpec e;
    e.name = name;
    e.text = std::u16string(text.begin(), text.end());
    recipe.entries.push_back(e);
  }
  return tools::writeStringTable(recipe);
}

/// UTF-16 text of an entry as a std::u16string.
inline std::u16string text16(const unsigned short* s) {
  std::u16string out;
  for (; s && *s; ++s) out.push_back(char16_t(*s));
  return out;
}

}  // namespace packagetest
