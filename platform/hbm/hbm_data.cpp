/*
 * Decodes the menu's four kinds of data block, each reader going through magic word, header and
 * ranges before any table or text. BEReader gives zeros once the bytes run out, so one ok() test
 * after a header covers its reads before the values are judged. Results are built in a local and
 * reach the caller's record only on success; a refusal leaves the record alone and passes its
 * reason through fail().
 */
#include "platform/hbm/hbm_data.h"

#include <cmath>

#include "platform/hbm/hbm.h"
#include "platform/host/bereader.h"

namespace hbm {
namespace {

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Packs the letters with the first in the top byte, as u32() reads them: "HBML" gives 0x48424D4C.
// It uses up four bytes, leaving the reader at the next header field.
bool magic(BEReader& in, const char* want) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word = word << 8 | uint8_t(want[i]);
  return in.u32() == word && in.ok();
}

}  // namespace

bool readLayout(const void* data, uint32_t size, Layout* out, std::string* why) {
  BEReader in(data, size);
  if (!magic(in, "HBML")) return fail(why, "layout: not an \"HBML\" block");
  const uint16_t version = in.u16(), count = in.u16();
  Layout layout;
  layout.titleMessage = in.u16();
  layout.titleY = in.s16();
  const uint32_t table = in.u32();
  if (!in.ok()) return fail(why, "layout: header cut short");
  if (version != 1) return fail(why, "layout: version " + std::to_string(version) + ", not 1");
  if (count < 1 || count > HBM_MAX_BUTTONS) return fail(why, "layout: " + std::to_string(count) + " buttons");
  if (std::fabs(layout.titleY) > HBM_SPACE_HEIGHT / 2) return fail(why, "layout: title outside the space");
  // Six 16-bit fields make the 12 bytes of a row. Once the table is known to fit, no read in the
  // loop can run short, so ok() is not asked again.
  if (!in.fitsArray(table, count, 12)) return fail(why, "layout: button table outside the block");
  in.seek(table);
  for (int i = 0; i < count; ++i) {
    Button b;
    b.x = in.s16();
    b.y = in.s16();
    b.width = in.u16();
    b.height = in.u16();
    b.message = in.u16();
    b.choice = in.u16();
    const std::string which = "layout: button " + std::to_string(i);
    if (b.width < HBM_MIN_BOX || b.height < HBM_MIN_BOX) return fail(why, which + " smaller than its least size");
    // Sizes are floats, so half of an odd width counts: at x 200 a width of 208 reaches 304 and
    // passes, 209 reaches 304.5 and is refused.
    if (std::fabs(b.x) + b.width / 2 > HBM_SPACE_WIDTH / 2 || std::fabs(b.y) + b.height / 2 > HBM_SPACE_HEIGHT / 2)
      return fail(why, which + " outside the space");
    // 0 is refused too, since HBMCalc gives it for a menu closed by HOME or B.
    if (b.choice < HBM_SELECT_BTN1 || b.choice > HBM_SELECT_BTN3)
      return fail(why, which + " has choice " + std::to_string(b.choice));
    layout.buttons.push_back(b);
  }
  *out = std::move(layout);
  return true;
}

bool readMessages(const void* data, uint32_t size, int language, std::vector<std::string>* out, std::string* why) {
  BEReader in(data, size);
  // A null block counts as zero bytes and is refused here, before the text loop below indexes data
  // directly.
  if (!magic(in, "HBMM")) return fail(why, "messages: not an \"HBMM\" block");
  const uint16_t languages = in.u16(), count = in.u16();
  const uint32_t table = in.u32();
  if (!in.ok()) return fail(why, "messages: header cut short");
  if (languages < 1 || languages > HBM_MAX_LANGUAGES) return fail(why, "messages: " + std::to_string(languages) + " languages");
  if (count < 1 || count > HBM_MAX_MESSAGES) return fail(why, "messages: " + std::to_string(count) + " messages");
  if (!in.fitsArray(table, size_t(languages) * count, 4)) return fail(why, "messages: offset table outside the block");
  // Every text is checked, not only the language's: a bad block is bad whatever the console's language.
  std::vector<std::string> texts;
  const int use = language >= 0 && language < languages ? language : 0;
  in.seek(table);
  for (int l = 0; l < languages; ++l)
    for (int m = 0; m < count; ++m) {
      const uint32_t at = in.u32();
      std::string text;
      size_t p = at;
      // Stops one character past the limit, so a text of 63 ends at its NUL and passes while one
      // of 64 shows up as too long. The test of p comes first, so an offset past the end reads
      // nothing.
      while (p < size && static_cast<const uint8_t*>(data)[p] != 0 && text.size() <= size_t(HBM_MAX_TEXT))
        text += char(static_cast<const uint8_t*>(data)[p++]);
      const std::string which = "messages: text " + std::to_string(l) + "." + std::to_string(m);
      if (at >= size || p >= size) return fail(why, which + " outside the block or not ended");
      if (text.size() > size_t(HBM_MAX_TEXT)) return fail(why, which + " longer than " + std::to_string(HBM_MAX_TEXT));
      if (l == use) texts.push_back(std::move(text));
    }
  *out = std::move(texts);
  return true;
}

bool readConfig(const void* data, uint32_t size, Config* out, std::string* why) {
  BEReader in(data, size);
  if (!magic(in, "HBMC")) return fail(why, "config: not an \"HBMC\" block");
  Config c;
  const uint16_t version = in.u16();
  c.blackOutFrames = in.u16();
  c.background = in.u32();
  c.button = in.u32();
  c.focused = in.u32();
  c.text = in.u32();
  c.cursor = in.u32();
  c.cursorSize = in.u16();
  // The value is dropped, but reading it makes a block of fewer than 32 bytes fail the ok() test.
  in.u16();
  if (!in.ok()) return fail(why, "config: cut short");
  if (version != 1) return fail(why, "config: version " + std::to_string(version) + ", not 1");
  // At least one frame, because HBMDraw divides by this count.
  if (c.blackOutFrames < 1 || c.blackOutFrames > 600) return fail(why, "config: black-out of " + std::to_string(c.blackOutFrames) + " frames");
  if (c.cursorSize < 2 || c.cursorSize > 64) return fail(why, "config: cursor size " + std::to_string(c.cursorSize));
  *out = c;
  return true;
}

bool readSounds(const void* data, uint32_t size, int least, std::vector<Sound>* out, std::string* why) {
  BEReader in(data, size);
  if (!magic(in, "HBMS")) return fail(why, "sounds: not an \"HBMS\" block");
  const uint16_t count = in.u16(), rate = in.u16();
  if (!in.ok()) return fail(why, "sounds: header cut short");
  if (count < least || count > HBM_MAX_SOUNDS) return fail(why, "sounds: " + std::to_string(count) + " sounds");
  if (rate != HBM_SOUND_RATE) return fail(why, "sounds: rate " + std::to_string(rate) + " Hz");
  // The header takes 4 + 2 + 2 = 8 bytes, so the reader already stands at the table and needs no
  // seek.
  if (!in.fitsArray(8, count, 8)) return fail(why, "sounds: table outside the block");
  std::vector<Sound> sounds;
  for (int i = 0; i < count; ++i) {
    Sound s;
    s.offset = in.u32();
    s.samples = in.u32();
    const std::string which = "sounds: sound " + std::to_string(i);
    if (s.samples < 1 || s.samples > HBM_MAX_SOUND_SAMPLES) return fail(why, which + " of " + std::to_string(s.samples) + " samples");
    // Offsets count bytes, lengths count samples of two bytes. Only the place is recorded; the
    // samples stay in the block, still big-endian.
    if (!in.fitsArray(s.offset, s.samples, 2)) return fail(why, which + " outside the block");
    sounds.push_back(s);
  }
  *out = std::move(sounds);
  return true;
}

}  // namespace hbm
