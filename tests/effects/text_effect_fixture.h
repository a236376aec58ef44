// Text effects in a test world: a resident font of fixed glyphs (every
// character 10 wide and a line height of 20, over no texture), a resident string
// table held in memory, and text-effect nodes read from a world script.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/font.h"
#include "framework/CFLightingContext.h"
#include "framework/CFResourceClient.h"
#include "framework/CFStringTableResource.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CTextEffect.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "kernel/crc.h"
#include "kernel/stringtable.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_text.h"

/// An in-memory string table whose entries keep the order given (so "_A" and "_B" follow their base).
struct TextEffectStrings {
  explicit TextEffectStrings(std::vector<std::pair<std::string, std::string>> rows) {
    for (const auto& [name, text] : rows) {
      texts.emplace_back(text.begin(), text.end());
      texts.back().push_back(0);
      entries.push_back(_TBStringTableString{});
      entries.back().crc = tools::nameCrc(name);  // made before the engine starts: the tools' own CRC
    }
    for (size_t i = 0; i < entries.size(); ++i) entries[i].text = texts[i].data();
    hash.assign(2 * entries.size(), nullptr);
    for (_TBStringTableString& e : entries) {
      size_t s = e.crc % hash.size();
      while (hash[s]) s = (s + 1) % hash.size();
      hash[s] = &e;
    }
    table.entries = entries.data();
    table.count = int(entries.size());
    table.hash = hash.data();
    client.table = &table;
  }
  std::vector<std::vector<unsigned short>> texts;
  std::vector<_TBStringTableString> entries;
  std::vector<_TBStringTableString*> hash;
  _TBStringTable table{};
  CFStringTableResource client{0, 0u};
};

inline std::vector<unsigned short> wide(const std::string& s) {
  std::vector<unsigned short> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

struct TextEffectTest : EffectsWorldTest {
  static constexpr float kGlyphWidth = 10.0f, kLineHeight = 20.0f;

  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CTextEffect", NodeFactory_CTextEffect);
    PowLookUpTablesInit();
    for (int code = BFONT_FIRSTCODE; code < 128; ++code)
      glyphs.push_back(_TBFontGlyphW{uint16_t(code), 0, 0, uint8_t(kGlyphWidth), uint8_t(kLineHeight)});
    font.type = 1;  // a Unicode glyph list
    font.glyphHeight = kLineHeight;
    font.texture = nullptr;
    font.glyphCount = int(glyphs.size());
    font.glyphs = glyphs.data();
    fontClient.resource = &font.info;
    g_globalData.m_pxFontResource = &fontClient;
    g_globalData.m_pxResidentStringTable = &strings.client;
    lighting = bkNew(0x100D) CFLightingContext("CFLightingContext");
    CTextEffect::s_pxLightingContext = lighting;
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
  }
  void TearDown() override {
    CTextEffect::s_pxLightingContext = nullptr;
    delete lighting;
    g_globalData.m_pxFontResource = nullptr;
    g_globalData.m_pxResidentStringTable = nullptr;
    g_boTextEffectHalftone = 1;
    EffectsWorldTest::TearDown();
  }
  /// A text effect read from a script with these values, at (x, y, z).
  CTextEffect* effect(const TECTextEffectParameters& v, float z = 1000.0f, bool enabled = true,
                      const tools::WorldEffectRecord& life = noLifetime()) {
    if (!load({tools::textEffectNode("Pow", v, 0.0f, 0.0f, z, enabled, life)})) return nullptr;
    return as<CTextEffect>("Pow");
  }
  static tools::WorldEffectRecord noLifetime() {
    tools::WorldEffectRecord r;
    r.noLifetime = 1;
    return r;
  }
  /// A block of defaults showing "POW" with no flash and no sprites.
  static TECTextEffectParameters textOnly(int mode = 0) {
    TECTextEffectParameters v = tools::textEffectDefaults();
    v.animationMode = mode;
    v.stringId = bkStringCRC("POW", 0);
    return v;
  }
  static void run(CTextEffect* e, int frames) {
    for (int i = 0; i < frames; ++i) e->Update();
  }

  TextEffectStrings strings{{{"POW", "POW"}, {"HELLO", "HELLO"}}};
  std::vector<_TBFontGlyphW> glyphs;
  _TBFont font{};
  CFResource fontClient{0, 0u, EFResourceClientType(3)};
  CFLightingContext* lighting = nullptr;
};
