// What the string overlays' tests, fuzz target and benchmark draw with: a
// Unicode font of glyph 27, the space and A to Z over a texture made with the
// texture writer, behind a loaded font client; a loaded string table of one
// entry with its links, as a package's load leaves them; and, outside a test
// fixture, a world over an open display drawing into a one-pixel viewport.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/gcDisplay.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFProperty.h"
#include "framework/CFResourceClient.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "kernel/stringtable.h"
#include "tools/texr_writer.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

/// The heap, the display, the system object and a one-sector world with its own vertex buffer.
struct TextStageWorld {
  TextStageWorld(unsigned heapBytes, int vertices) {
    bkInitCRCTable();
    bInitHeap(nullptr, heapBytes);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    feInitPropertyHandler(256);
    system = bkNew(0x100D) CFSystem();
    system->width = 640, system->height = 480;
    feSystem = system;
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("text", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->vertices3D.Create(0, vertices);
    // What is timed or fuzzed is the overlays' own work, not the rasteriser's.
    bdSetViewport(0, 0, 1, 1);
  }
  /// A grey texture of w x h texels, not registered.
  static _TBTexture* texture(int w, int h) {
    tools::TexrSpec recipe;
    recipe.frames.push_back(tools::TexrImage{w, h, std::vector<uint8_t>(size_t(4 * w * h), 0x80)});
    const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
    return bDecodeTexture(bytes.data(), int(bytes.size()), 0, 1u);
  }
  CFSystem* system = nullptr;
  CFMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
};

struct TextStageFont {
  /// Glyph 27 glyph27Width wide, the space spaceWidth, the letters letterWidth, all of lineHeight.
  void build(_TBTexture* texture, int glyph27Width, int spaceWidth, int letterWidth, int lineHeight) {
    glyphs.clear();
    glyphs.push_back({27, 0, 0, uint8_t(glyph27Width), uint8_t(lineHeight)});
    glyphs.push_back({' ', int16_t(glyph27Width), 0, uint8_t(spaceWidth), uint8_t(lineHeight)});
    for (int c = 'A'; c <= 'Z'; ++c)
      glyphs.push_back({uint16_t(c), int16_t(glyph27Width + spaceWidth + letterWidth * (c - 'A')), 0,
                        uint8_t(letterWidth), uint8_t(lineHeight)});
    font = _TBFont{};
    font.type = BFONTTYPE_UNICODE;
    font.glyphHeight = float(lineHeight);
    font.texture = texture;
    relist();
    if (!client) client = bkNew(0x100D) CFResource(0, 1u, FRESCLIENT_FONT);
    client->resource = &font.info;
    client->flags |= FRESCLIENT_LOADED;
  }
  /// After the glyph list changed.
  void relist() {
    font.glyphCount = int32_t(glyphs.size());
    font.glyphs = glyphs.data();
  }
  std::vector<_TBFontGlyphW> glyphs;
  _TBFont font{};
  CFResource* client = nullptr;
};

/// A link as the file holds it: the kind and p0-p3.
struct TextStageLink {
  uint8_t kind;
  uint8_t p[4];
};

struct TextStageTable {
  /// The one entry (its CRC crc) and the links; kind 1 links show image. A new stamp, as after a reload.
  void set(const std::u16string& text, const std::vector<TextStageLink>& links = {}, uint32_t crc = 5u,
           _TBResourceInfo* image = nullptr) {
    entryText = text;
    entry = _TBStringTableString{nullptr, reinterpret_cast<const unsigned short*>(entryText.c_str()), 0, nullptr, crc,
                                 nullptr};
    records.clear();
    for (const TextStageLink& l : links) {
      _TBStringTableLink r{};
      r.kind = l.kind;
      r.crc = uint32_t(l.p[0]) << 24 | uint32_t(l.p[1]) << 16 | uint32_t(l.p[2]) << 8 | l.p[3];
      r.texture = l.kind == 1 ? image : nullptr;
      records.push_back(r);
    }
    table = _TBStringTable{};
    table.entries = &entry;
    table.count = 1;
    hash[0] = hash[1] = nullptr;
    hash[crc % 2] = &entry;
    table.hash = hash;
    table.links = records.empty() ? nullptr : records.data();
    table.linkCount = int(records.size());
    if (!client) client = bkNew(0x100D) CFStringTableResource(0, 2u);
    client->table = &table;
    client->flags |= FRESCLIENT_LOADED;
    client->validation.Renew();
  }
  /// Another text under the same name, the stamp left alone.
  void retext(const std::u16string& text) {
    entryText = text;
    entry.text = reinterpret_cast<const unsigned short*>(entryText.c_str());
  }
  std::u16string entryText;
  _TBStringTableString entry{};
  std::vector<_TBStringTableLink> records;
  _TBStringTable table{};
  _TBStringTableString* hash[2] = {};
  CFStringTableResource* client = nullptr;
};
