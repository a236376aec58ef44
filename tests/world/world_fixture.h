// Shared set-up of the world tests: a small engine heap with pooling, the CRC
// table, the node subsystems' factories (unless a test asks for the runtime
// alone), and parsers over scripts built with the world-script writer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tests/support/log_capture.h"
#include "tests/support/node_subsystems.h"
#include "tools/world_writer.h"
#include "world/CFWorldFileParser.h"

struct WorldHeapTest : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    int ok = 0;
    LogOf([&] { ok = bInitHeap(nullptr, 8u << 20); });
    ASSERT_EQ(ok, 1);
    bkHeapEnablePooling(1);
    if (withNodeSubsystems) StartNodeSubsystems();
  }
  void TearDown() override {
    LogOf(bShutdownHeap);
  }
  bool withNodeSubsystems = true;  // false: the runtime's own node classes only (set before SetUp)
};

/// A parser over its own copy of the script's bytes.
struct ScriptParser {
  explicit ScriptParser(std::vector<uint8_t> script, int32_t version = 124) : bytes(std::move(script)) {
    parser.fBeginScript(bytes.data(), bytes.size());
    parser.version = version;
  }
  explicit ScriptParser(const std::string& text) : ScriptParser(std::vector<uint8_t>(text.begin(), text.end())) {}
  std::vector<uint8_t> bytes;
  CFWorldFileParser parser;
};

/// Both encodings of one script.
inline std::vector<std::vector<uint8_t>> bothEncodings(const tools::WorldScriptWriter& w) {
  return {w.text(), w.binary()};
}

#include "world/CFMode_World.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

/// Reads a whole script into the world and fixes its sectors up in every pass, as a level's load does without
/// the loader; the bytes must outlive the world. False when the script is refused.
inline bool parseAndFixUp(CFMode_World* world, const std::vector<uint8_t>& bytes) {
  world->state = FWORLDSTATE_PARSINGSCRIPT;
  world->parseBudget = 1e9f;
  if (!world->ParseFETHeader(bytes.data(), bytes.size())) return false;
  if (!world->ParseFETData() || world->state == FWORLDSTATE_PARSEFAILED) return false;
  world->BalanceBinarySearchTree();
  for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass)
    for (int i = 0; i < world->sectorCount; ++i) world->PostLoadFixup(pass, i);
  return true;
}

/// A world with sectors of its own (table filled by the test), over the engine heap.
struct WorldTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    world = bkNew(0x100D) CFMode_World();
    ASSERT_NE(world, nullptr);
  }
  void TearDown() override {
    for (CFWorldSector* s : sectors) s->Release();
    sectors.clear();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->Release();
    WorldHeapTest::TearDown();
  }
  CFWorldSector* addSector(const char* name) {
    CFWorldSector* s = bkNew(0x100D) CFWorldSector(name, nullptr, world);
    sectors.push_back(s);
    world->sectorTable = sectors.data();
    world->sectorCount = static_cast<int32_t>(sectors.size());
    return s;
  }
  /// Starts the world's parse of a script.
  void script(const std::vector<uint8_t>& bytes) {
    scriptBytes = bytes;
    world->fBeginScript(scriptBytes.data(), scriptBytes.size());
    world->version = 124;
  }
  CFMode_World* world = nullptr;
  std::vector<CFWorldSector*> sectors;
  std::vector<uint8_t> scriptBytes;
};
