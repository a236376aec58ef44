// The menu's picture: plain coloured quads in the vertex format the caller set
// up (format 4: two float positions, an RGB colour), the texts from the ROM
// font drawn as runs of lit texels, all darkened together by the black-out;
// the library loads its own position matrix (identity, GX_PNMTX1) and lighting.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/hbm/hbm.h"
#include "platform/hbm/hbm_local.h"
#include "platform/os/os_romfont.h"

namespace hbm {
namespace {

constexpr float kTextScale = 2.0f;  // menu units a font texel

// Intensity (0-15) of texel (x, y) of an I4 sheet in the tiled layout: 8 × 8 blocks of 32 bytes.
int texelI4(const uint8_t* sheet, int sheetWidth, int x, int y) {
  const int block = (y / 8) * (sheetWidth / 8) + x / 8;
  const uint8_t byte = sheet[block * 32 + (y % 8) * 4 + (x % 8) / 2];
  return x % 2 ? byte & 15 : byte >> 4;
}

struct Painter {
  float shade;  // 1 bright .. 0 black
  void quad(float left, float bottom, float right, float top, uint32_t colour) const {
    const auto channel = [this, colour](int shift) {
      return static_cast<uint8_t>(static_cast<float>((colour >> shift) & 255) * shade);
    };
    const uint8_t r = channel(24), g = channel(16), b = channel(8);
    GXBegin(GX_QUADS, GX_VTXFMT4, 4);
    GXPosition2f32(left, top);
    GXColor3u8(r, g, b);
    GXPosition2f32(right, top);
    GXColor3u8(r, g, b);
    GXPosition2f32(right, bottom);
    GXColor3u8(r, g, b);
    GXPosition2f32(left, bottom);
    GXColor3u8(r, g, b);
    GXEnd();
  }
};

float textWidth(const Menu& m, const std::string& text) {
  float w = 0;
  for (unsigned char c : text) w += m.glyphWidth[c] * kTextScale;
  return w;
}

// The text centred on (x, y).
void drawText(const Menu& m, const Painter& p, const std::string& text, float x, float y, uint32_t colour) {
  float left = x - textWidth(m, text) / 2;
  const float top = y + m.cellHeight * kTextScale / 2;
  for (unsigned char c : text) {
    for (const Menu::Run& run : m.glyphRuns[c])
      p.quad(left + run.x * kTextScale, top - (run.y + 1) * kTextScale, left + (run.x + run.length) * kTextScale,
             top - run.y * kTextScale, colour);
    left += m.glyphWidth[c] * kTextScale;
  }
}

}  // namespace

void loadFont(Menu& m) {
  if (m.cellHeight) return;
  const uint32_t bytes = OSGetFontBufferSize(OSGetFontEncode());
  std::vector<uint64_t> buffer((bytes + 7) / 8 + 4);  // 32-byte alignment is all the builder asks
  auto* font = reinterpret_cast<OSFontHeader*>((reinterpret_cast<uintptr_t>(buffer.data()) + 31) & ~uintptr_t(31));
  if (!OSInitFont(font, bytes)) return;
  m.cellHeight = font->cellHeight;
  for (int c = font->firstChar; c <= font->lastChar && c < 256; ++c) {
    int32_t x = 0, y = 0, width = 0;
    const auto* sheet = static_cast<const uint8_t*>(OSGetFontTexture(font, static_cast<unsigned char>(c), &x, &y, &width));
    if (!sheet) continue;
    m.glyphWidth[c] = static_cast<uint8_t>(width);
    for (int row = 0; row < font->cellHeight; ++row)
      for (int col = 0; col < font->cellWidth;) {
        if (texelI4(sheet, font->sheetWidth, x + col, y + row) < 8) {
          ++col;
          continue;
        }
        int end = col;
        while (end < font->cellWidth && texelI4(sheet, font->sheetWidth, x + end, y + row) >= 8) ++end;
        m.glyphRuns[c].push_back({static_cast<uint8_t>(col), static_cast<uint8_t>(row), static_cast<uint8_t>(end - col)});
        col = end;
      }
  }
}

}  // namespace hbm

void HBMDraw() {
  hbm::Menu& m = hbm::menu();
  if (!m.open) return;
  ++m.framesDrawn;
  // Its own position matrix and unlit vertex colours, whatever the game's drawing left there.
  Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(identity, GX_PNMTX1);
  GXSetCurrentMtx(GX_PNMTX1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  const float fade = m.blackOut ? std::clamp(m.blackOutFrame / float(m.config.blackOutFrames), 0.0f, 1.0f) : 0.0f;
  const hbm::Painter p{1.0f - fade};
  const float w = HBM_SPACE_WIDTH / 2, h = HBM_SPACE_HEIGHT / 2;
  p.quad(-w, -h, w, h, m.config.background);
  drawText(m, p, m.messages[size_t(m.layout.titleMessage)], 0, m.layout.titleY, m.config.text);
  for (size_t i = 0; i < m.layout.buttons.size(); ++i) {
    const hbm::Button& b = m.layout.buttons[i];
    p.quad(b.x - b.width / 2, b.y - b.height / 2, b.x + b.width / 2, b.y + b.height / 2,
           int(i) == m.focus ? m.config.focused : m.config.button);
    drawText(m, p, m.messages[size_t(b.message)], b.x, b.y, m.config.text);
  }
  if (m.cursorSeen) {
    const float s = float(m.config.cursorSize) / 2;
    p.quad(m.cursorX - s, m.cursorY - s, m.cursorX + s, m.cursorY + s, m.config.cursor);
  }
}
