// Shared set-up of the world tests: a small engine heap with pooling, the CRC
// table, and parsers over scripts built with the world-script writer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tools/world_writer.h"
#include "world/CFWorldFileParser.h"

struct WorldHeapTest : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    testing::internal::CaptureStdout();
    const int ok = bInitHeap(nullptr, 4u << 20);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1);
    bkHeapEnablePooling(1);
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    bShutdownHeap();
    testing::internal::GetCapturedStdout();
  }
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
