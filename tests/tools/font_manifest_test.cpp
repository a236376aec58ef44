// The manifest's font line: a font file as the font builder writes it is
// packed as a "FONT" entry that the engine's loader reads back and prints
// with; damaged font files fail the pack with their line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/texture.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "tests/display/display_fixture.h"
#include "tools/font_writer.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {
namespace fs = std::filesystem;

// Glyph pictures of the given widths (white, 14 texels high), as the builder hands them to the writer.
std::vector<tools::FontGlyphImage> glyphs(const std::vector<std::pair<uint16_t, int>>& widths) {
  // A picture takes width x 14 x 4 bytes, so a glyph 9 wide has 504. Filling them all with 255
  // makes every texel white and fully opaque.
  std::vector<tools::FontGlyphImage> out;
  for (const auto& [code, w] : widths) {
    tools::FontGlyphImage g;
    g.code = code;
    g.image.width = w;
    g.image.height = 14;
    g.image.rgba.assign(size_t(w) * 14 * 4, 255);
    out.push_back(std::move(g));
  }
  return out;
}

// The package is fixed up over the bytes in image, so image has to stay alive and unchanged for as
// long as package is open.
struct FontManifest : DisplayTest {
  std::string dir;
  std::vector<uint8_t> image;
  _TBPackageIndex* package = nullptr;

  void SetUp() override {
    // The base fixture comes up first and goes down last, so the display is there whenever a font
    // or its texture is loaded or freed.
    DisplayTest::SetUp();
    // The tests look the font up by the CRC of its name, which needs the table.
    bkInitCRCTable();
    char pattern[] = "/tmp/tess-fontline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // A test may end with the package still open, or may never have opened one. It is closed here
    // while the display and the image bytes still exist.
    if (package) bClosePackage(package, 1);
    fs::remove_all(dir);
    DisplayTest::TearDown();
  }
  std::string path(const std::string& name) const { return (fs::path(dir) / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Packs "font NAME demo.font" and opens the package in memory; false with the pack's error.
  bool pack(const std::vector<uint8_t>& font, std::string* error) {
    EXPECT_TRUE(tools::writeFile(path("demo.font"), font));
    write("fonts.manifest", "id 0x77\n# the disc's font\nfont demofont demo.font\n");
    // The last package must be closed before image is refilled below, because it lies over those
    // bytes. The pointer is then cleared, so that a failed pack does not leave TearDown closing it
    // a second time.
    if (package) bClosePackage(package, 1);
    package = nullptr;
    // A false from here comes with the packer's message; a package that does not fix up also gives
    // false, but leaves error as it was.
    if (!tools::packManifest(path("fonts.manifest"), path("fonts.rev"), error)) return false;
    EXPECT_TRUE(tools::readFile(path("fonts.rev"), &image));
    package = bFixupPackage("fonts", BFIXUP_NOTOWNED, image.data(), static_cast<unsigned>(image.size()));
    return package != nullptr;
  }
};

TEST_F(FontManifest, APackedFontLoadsAndPrints) {
  std::string error;
  // The Unicode list with its stand-in (27), as the builder makes the demo's font.
  const std::vector<uint8_t> font =
      tools::writeFontFromImages(1, 14.0f, glyphs({{27, 5}, {' ', 4}, {'A', 9}, {'B', 7}}), 15, &error);
  ASSERT_FALSE(font.empty()) << error;
  ASSERT_TRUE(pack(font, &error)) << error;

  uint32_t id = 0;
  std::vector<tools::PackageListing> entries;
  // The tools' own reader checks the entry before the engine's loader sees it: one entry, under
  // the manifest's name, exactly as long as the font file.
  ASSERT_TRUE(tools::readPackage(image, &id, &entries, &error)) << error;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "demofont");
  EXPECT_EQ(entries[0].tags, std::vector<uint32_t>{tools::fourCC("FONT")});
  EXPECT_EQ(entries[0].size, font.size());

  _TBFont* loaded = bLoadFontByCRC(package, bkStringLwrCRC("demofont", 0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->type, BFONTTYPE_UNICODE);
  EXPECT_EQ(loaded->glyphCount, 4);
  EXPECT_FLOAT_EQ(loaded->glyphHeight, 14.0f);
  ASSERT_NE(loaded->texture, nullptr);
  EXPECT_EQ(loaded->texture->width, 256);

  // The glyphs lie in one row from texel 1, one texel apart, in the order given.
  std::vector<_TBPrimVertex> out(16);
  const unsigned short text[] = {'A', 'B', 'z'};
  // Each glyph takes four vertices, so the three glyphs start at out[0], out[4] and out[8] and use
  // 12 of the 16. The pen starts at x = 10 and moves on by each glyph's width.
  ASSERT_EQ(bPrintFontLiteVertsW(out.data(), loaded, text, 3, 10.0f, 0.0f, 128, 128, 128, 128, nullptr, nullptr), 3);
  EXPECT_FLOAT_EQ(out[0].x, 10.0f);
  EXPECT_FLOAT_EQ(out[4].x, 19.0f);   // after A's 9
  EXPECT_FLOAT_EQ(out[8].x, 26.0f);   // after B's 7; 'z' has no glyph and takes the stand-in
  EXPECT_FLOAT_EQ(out[0].u, (1 + 5 + 1 + 4 + 1) / 256.0f);
  EXPECT_FLOAT_EQ(out[4].u, (1 + 5 + 1 + 4 + 1 + 9 + 1) / 256.0f);
  EXPECT_FLOAT_EQ(out[8].u, 1 / 256.0f);
  bDeleteFont(loaded);
}

TEST_F(FontManifest, AnEightBitFontPacksToo) {
  std::string error;
  // Type 0 has a table indexed by character code instead of a sorted list of glyphs.
  const std::vector<uint8_t> font = tools::writeFontFromImages(0, 14.0f, glyphs({{27, 5}, {'A', 9}}), 15, &error);
  ASSERT_FALSE(font.empty()) << error;
  ASSERT_TRUE(pack(font, &error)) << error;
  _TBFont* loaded = bLoadFontByCRC(package, bkStringLwrCRC("demofont", 0));
  ASSERT_NE(loaded, nullptr);
  // The table starts at code 27, so 'A' (65) is entry 38 and at least 39 entries are needed,
  // though only two glyphs were given.
  EXPECT_GE(loaded->glyphCount, 'A' - 27 + 1);  // the table runs to the texture (padding included)
  EXPECT_EQ(loaded->table['A' - 27].width, 9);
  bDeleteFont(loaded);
}

TEST_F(FontManifest, DamagedFontFilesFailThePackWithTheirLine) {
  std::string error;
  const std::vector<uint8_t> good =
      tools::writeFontFromImages(1, 14.0f, glyphs({{27, 5}, {'A', 9}, {'B', 7}}), 15, &error);
  ASSERT_FALSE(good.empty()) << error;
  // The offset is read from the good file's header, so the cut-off case below follows the writer's
  // layout and keeps just 0x20 bytes of the texture.
  const uint32_t textureAt = beGet32(good.data() + tools::fontrec::kTextureOffset);
  // Works on a copy, so every case starts from the good file and differs from it in one field.
  auto patched = [&](uint32_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    bePut32(b.data() + at, value);
    return b;
  };
  std::vector<uint8_t> unsorted = good;  // 'A' and 'B' swap codes
  // The glyph records are 8 bytes apart with the code in the first two, so only the codes change
  // places and the list runs 27, 'B', 'A'.
  std::swap_ranges(unsorted.begin() + 0x48, unsorted.begin() + 0x4A, unsorted.begin() + 0x50);
  // The two bad counts are refused for different reasons: 0xFFFFFFFF is -1 as a signed number and
  // fails as a count, while 0x7FFFFFFF is positive and fails because such a list would run into
  // the texture.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 0x2c), "shorter than a font header"},
      {"texture past the end", patched(tools::fontrec::kTextureOffset, uint32_t(good.size()) - 0x10), "texture"},
      {"texture over the list", patched(tools::fontrec::kTextureOffset, 0x48), "texture"},
      {"huge count", patched(tools::fontrec::kGlyphCount, 0x7FFFFFFF), "texture"},
      {"negative count", patched(tools::fontrec::kGlyphCount, 0xFFFFFFFF), "glyph count"},
      {"8-bit without a table", patched(tools::fontrec::kType, 0), "texture"},
      {"texture cut off", std::vector<uint8_t>(good.begin(), good.begin() + textureAt + 0x20), "texture"},
      {"unsorted list", unsorted, "code order"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    // This case needs a second field changed: besides type 0, the texture is moved down to 0x30,
    // which leaves no room for a table before it.
    if (std::string(c.what) == "8-bit without a table") bePut32(bytes.data() + tools::fontrec::kTextureOffset, 0x30);
    EXPECT_FALSE(pack(bytes, &error)) << c.what;
    EXPECT_NE(error.find("fonts.manifest:3: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
  }
  // These two manifests hold the font line alone and go straight to the packer, as pack() would
  // write its own manifest over them.
  write("fonts.manifest", "font demofont\n");
  EXPECT_FALSE(tools::packManifest(path("fonts.manifest"), path("fonts.rev"), &error));
  EXPECT_NE(error.find("expected: font"), std::string::npos) << error;
  write("fonts.manifest", "font demofont missing.font\n");
  EXPECT_FALSE(tools::packManifest(path("fonts.manifest"), path("fonts.rev"), &error));
  EXPECT_NE(error.find("missing.font"), std::string::npos) << error;
}

}  // namespace
