/*
 * Checks how a "world" line of a package recipe becomes the bytes that are packed. Each test
 * writes its scripts into a temporary directory, and entry() puts one recipe line beside them, has
 * readManifest read it and hands back the first entry's data. That data is compared with the
 * source bytes or read back through the engine's own parser, so the tool and the runtime must
 * agree on both encodings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/world/world_fixture.h"
#include "tools/manifest.h"

namespace {
namespace fs = std::filesystem;

struct WorldManifest : ::testing::Test {
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/tess-world-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(dir) / name, std::ios::binary) << text;
  }
  // The line names its files bare, and they are found beside the manifest. On refusal `data` keeps
  // its old contents and `error` holds the reason.
  bool entry(const std::string& line, std::vector<uint8_t>* data, std::string* error) {
    write("m.txt", line + "\n");
    tools::PackageSpec recipe;
    if (!tools::readManifest((fs::path(dir) / "m.txt").string(), &recipe, error)) return false;
    *data = recipe.entries.at(0).data;
    return true;
  }
  std::string dir;
};

TEST_F(WorldManifest, BinaryReadsTheSameValuesAsItsText) {
  const std::string script =
      "# a world\n"
      "124 NODE 0x0000ab12 1.5 -7 2e3 \"two words\" 70000 end\n";
  write("w.txt", script);
  std::vector<uint8_t> text, binary;
  std::string error;
  ASSERT_TRUE(entry("world w.fetm w.txt", &text, &error)) << error;
  ASSERT_TRUE(entry("world w.fetm w.txt binary", &binary, &error)) << error;
  // Without the word "binary" the text is packed byte for byte, its comment included.
  EXPECT_EQ(std::string(text.begin(), text.end()), script);
  ASSERT_FALSE(binary.empty());
  EXPECT_NE(binary[0], '#');
  // One sequence of reads serves both encodings. It must follow the script's order exactly,
  // because each call consumes the next value; 2e3, for instance, has to come back as 2000.
  for (const auto& bytes : {text, binary}) {
    ScriptParser s(bytes);
    CFWorldFileParser& p = s.parser;
    char token[64];
    EXPECT_EQ(p.fGetNextInt(), 124);
    p.fGetNextToken(token, sizeof token);
    EXPECT_STREQ(token, "NODE");
    EXPECT_EQ(p.fGetNextHex8(0), 0x0000AB12u);
    EXPECT_EQ(p.fGetNextFloat(), 1.5f);
    EXPECT_EQ(p.fGetNextInt(), -7);
    EXPECT_EQ(p.fGetNextFloat(), 2000.0f);
    p.fGetNextToken(token, sizeof token);
    EXPECT_STREQ(token, "two words");
    EXPECT_EQ(p.fGetNextInt(), 70000);
    p.fGetNextToken(token, sizeof token);
    EXPECT_STREQ(token, "end");
    EXPECT_TRUE(p.fAtEnd());
    EXPECT_FALSE(p.fFailed());
  }
}

// A source that is already binary passes through unchanged, whether or not the line asks for
// binary.
TEST_F(WorldManifest, ABinaryScriptIsPackedAsItIs) {
  tools::WorldScriptWriter w;
  w.comment("a world").integer(124).keyword("NODE").hex8(0xAB12).real(1.5f).quoted("two words").keyword("end");
  const std::vector<uint8_t> binary = w.binary();
  write("w.fetm", std::string(binary.begin(), binary.end()));
  for (const char* line : {"world w.fetm w.fetm", "world w.fetm w.fetm binary"}) {
    SCOPED_TRACE(line);
    std::vector<uint8_t> data;
    std::string error;
    ASSERT_TRUE(entry(line, &data, &error)) << error;
    EXPECT_EQ(data, binary);
  }
}

TEST_F(WorldManifest, BadWorldLinesAreRefused) {
  // Starts with a number where the recipe reader wants a comment first.
  write("plain.txt", "124 end\n");
  write("open.txt", "# c\n\"never closed\n");
  std::vector<uint8_t> data;
  std::string error;
  EXPECT_FALSE(entry("world w.fetm plain.txt", &data, &error));
  EXPECT_NE(error.find("begins with a comment"), std::string::npos) << error;
  EXPECT_FALSE(entry("world w.fetm open.txt binary", &data, &error));
  EXPECT_NE(error.find("not closed"), std::string::npos) << error;
  EXPECT_FALSE(entry("world w.fetm missing.txt", &data, &error));
  // A binary script is read to its end: a value cut short there is refused.
  tools::WorldScriptWriter w;
  w.integer(124).quoted("open");
  std::vector<uint8_t> cut = w.binary();
  // The quoted string is the last value, so dropping one byte leaves it without its end.
  cut.pop_back();  // the string's NUL
  write("cut.fetm", std::string(cut.begin(), cut.end()));
  EXPECT_FALSE(entry("world w.fetm cut.fetm", &data, &error));
  EXPECT_NE(error.find("ends inside a value"), std::string::npos) << error;
  write("empty.fetm", "");
  EXPECT_FALSE(entry("world w.fetm empty.fetm", &data, &error));
  EXPECT_FALSE(entry("world w.fetm plain.txt text", &data, &error));
}

}  // namespace
