// Fonts for the text tests, written with the tools' font writer and loaded
// through an in-memory package: glyphs side by side in one texture row.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/font.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "tests/display/display_fixture.h"
#include "tools/font_writer.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/texr_writer.h"
#include "tests/support/log_capture.h"

// Builds fonts in memory and loads them through a package, as bLoadFontByCRC expects. recipe lays
// glyph rectangles over the opaque texture from sheet, loadSpec turns that into font bytes, and
// load wraps the bytes in a package of one entry. What was loaded is kept until TearDown, which
// deletes the fonts before it closes their packages.
struct FontTest : DisplayTest {
  static constexpr int kTexW = 256, kTexH = 16;
  static constexpr float kHeight = 14.0f;
  // The packages are opened on these bytes as BFIXUP_NOTOWNED, so they stay here until the test
  // ends. Growing the outer vector moves the inner ones and leaves their data in place.
  std::vector<std::vector<uint8_t>> images;
  std::vector<_TBPackageIndex*> packages;
  // Filled by loadSpec, not by load. A test that deletes one of these fonts itself must also erase
  // it here, or TearDown deletes it again.
  std::vector<_TBFont*> fonts;

  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  void TearDown() override {
    for (_TBFont* f : fonts) bDeleteFont(f);
    for (_TBPackageIndex* p : packages) bClosePackage(p, 1);
    DisplayTest::TearDown();
  }
  static std::vector<uint8_t> sheet() {
    tools::TexrSpec tex;
    tools::TexrImage im;
    im.width = kTexW;
    im.height = kTexH;
    im.rgba.assign(size_t(kTexW) * kTexH * 4, 255);
    tex.frames.push_back(im);
    return tools::writeTexture(tex);
  }
  // Glyph rectangles of the given widths, side by side from x 0 (heights 12 texels).
  static tools::FontSpec recipe(int type, const std::map<uint16_t, int>& widths) {
    tools::FontSpec s;
    s.type = type;
    s.glyphHeight = kHeight;
    int x = 0;
    // The map runs in ascending code order: widths 7 for code 27 and 10 for 'A' put 'A' at x 7.
    // The widths must sum to at most kTexW; nothing here checks it.
    for (const auto& [code, w] : widths) {
      s.glyphs.push_back({code, int16_t(x), 2, int16_t(w), 12});
      x += w;
    }
    s.texture = sheet();
    return s;
  }
  // Loads font bytes through a package; log receives what the load printed.
  _TBFont* load(const std::vector<uint8_t>& bytes, std::string* log = nullptr) {
    tools::PackageSpec ps;
    ps.id = 60 + static_cast<uint32_t>(packages.size());
    ps.filenames = false;
    ps.entries = {{"font", {}, {tools::fourCC("FONT")}, bytes}};
    images.push_back(tools::writePackage(ps));
    _TBPackageIndex* p = bFixupPackage("font", BFIXUP_NOTOWNED, images.back().data(),
                                       static_cast<unsigned>(images.back().size()));
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    packages.push_back(p);
    _TBFont* f = nullptr;
    const std::string out = LogOf([&] { f = bLoadFontByCRC(p, tools::nameCrc("font")); });
    if (log) *log = out;
    return f;
  }
  _TBFont* loadSpec(const tools::FontSpec& s) {
    std::string why;
    const std::vector<uint8_t> bytes = tools::writeFont(s, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    _TBFont* f = load(bytes);
    if (f) fonts.push_back(f);
    return f;
  }
  // Widens byte by byte, through unsigned char so that bytes above 127 do not sign-extend.
  static std::u16string u(const char* s) {
    std::u16string out;
    while (*s) out.push_back(static_cast<unsigned char>(*s++));
    return out;
  }
  static const unsigned short* p(const std::u16string& s) { return reinterpret_cast<const unsigned short*>(s.data()); }
  static int n(const std::u16string& s) { return static_cast<int>(s.size()); }
};
