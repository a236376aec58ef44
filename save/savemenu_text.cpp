// The save menu's words: status names, the default message table and the
// default text and file display callbacks.
#include "save/savemenu.h"

#include "display/font.h"
#include "kernel/stringtable.h"

#include <cstdio>

// Puts the save menu's words on screen and gives save statuses readable names. The two default
// display callbacks choose or compose zero-terminated 16-bit text and pass it to a shared helper,
// which fills a TBSaveMenuPrint and sends it through bSaveMenuPrintHook. Unless the hook is
// replaced, the print ends here, where the characters are counted up to the zero and drawn in the
// given format, or in a box built from the print's own fields when the format is null.
void bSaveMenuPrintFont(const TBSaveMenuPrint& p) {
  if (!p.font || !p.text) return;
  int count = 0;
  while (p.text[count]) ++count;
  _TBFontFormatting box{p.x, p.y, p.width, p.height, p.horizontalAlign, p.verticalAlign, p.wrap, p.lineSpacing};
  bdPrintFont(p.font, p.text, count, p.format ? p.format : &box, p.red, p.green, p.blue, p.alpha, nullptr, nullptr);
}

void (*bSaveMenuPrintHook)(const TBSaveMenuPrint& print) = bSaveMenuPrintFont;

const uint32_t bDefaultSaveMessageIDs[BSAVEMENU_MESSAGES] = {
    0xC98F5907, 0x09ED3D3E, 0x5D2876F8, 0xFDAEFB65, 0x5A09B867, 0x6A08FBC5, 0xD9A6217C, 0xF88940EF, 0x642CDD1E,
    0x44AEF7C9, 0x7AE5C2E8, 0x39775F90, 0x86B242D7, 0x65D4345C, 0xAC57B6B3, 0xB1040197, 0xF2969CEF, 0x13DDAA06,
    0xEFB49D93, 0xC6BDFDA9, 0x593595AC, 0x078C1212, 0x07C1D13A, 0xCCD02C4F, 0xE353BEDA, 0x3CF4ED0C, 0xD86682EC,
    0xE2BEB1B9, 0xD42300F2, 0x941FA6E2, 0xC7B2E0E8, 0x2211FCB2, 0xD619732C, 0x975ABD42, 0xED47C812, 0x2A3BF99B,
    0x9BB40627, 0x7C710DB4, 0xAFCA458B, 0xF524566B, 0x98BCFF32, 0xE542E778, 0x6EBA7B7D, 0x0B29C65A, 0x3F9D7F05,
    0x5C35E990,
};

const unsigned short bSaveMenuNoString[10] = {'N', 'O', ' ', 'S', 'T', 'R', 'I', 'N', 'G', 0};

namespace {
// Indexed by status number, so the order is fixed. The null at 16 holds that place and keeps
// BGAMESAVE_SAVEYN at 17; SaveStatusStr reports it as unknown.
const char* const kStatusNames[40] = {
    "BGAMESAVE_NOSTATE", "BGAMESAVE_CHECKINGMEDIA", "BGAMESAVE_NOMEDIA", "BGAMESAVE_INVALIDMEDIA",
    "BGAMESAVE_SELECTYN", "BGAMESAVE_READINGFILESYSTEM", "BGAMESAVE_UNFORMATED", "BGAMESAVE_BROKENFORMATMEDIAYN",
    "BGAMESAVE_FORMATMEDIAYN", "BGAMESAVE_FORMATCONFIRMYN", "BGAMESAVE_FORMATINPROGRESS", "BGAMESAVE_FORMATFAILED",
    "BGAMESAVE_FORMATSUCCESSFUL", "BGAMESAVE_MEDIAFULL", "BGAMESAVE_MEDIAFULL_MANAGEYN",
    "BGAMESAVE_MEDIAFULL_MANAGEYNFILES", nullptr, "BGAMESAVE_SAVEYN", "BGAMESAVE_SAVEINPROGRESS",
    "BGAMESAVE_SAVEOK", "BGAMESAVE_SAVEFAILED", "BGAMESAVE_SAVECANCELED", "BGAMESAVE_LOADYN",
    "BGAMESAVE_LOADNOTFOUND", "BGAMESAVE_LOADINPROGRESS", "BGAMESAVE_LOADOK", "BGAMESAVE_LOADFAILED",
    "BGAMESAVE_LOADFAILEDCRC", "BGAMESAVE_LOADCANCELED", "BGAMESAVE_DAMAGEDSAVE", "BGAMESAVE_DAMAGEDCARDRETRYYN",
    "BGAMESAVE_DELETEYN", "BGAMESAVE_DELETENOTFOUND", "BGAMESAVE_DELETEINPROGRESS", "BGAMESAVE_DELETEOK",
    "BGAMESAVE_DELETEFAILED", "BGAMESAVE_DELETECANCELED", "BGAMESAVE_NOSPACEFORNEWSAVES",
    "BGAMESAVE_MAXSAVESPRESENT", "BGAMESAVE_FORMATABORTED",
};

const char* const kSlotWords[3] = {"empty", "valid", "corrupt"};

void print(const _TBFont* font, const unsigned short* text, const _TBFontFormatting* format, float y, int red,
           int green, int blue, int alpha) {
  if (!bSaveMenuPrintHook) return;
  TBSaveMenuPrint p{};
  p.font = font;
  p.text = text;
  p.format = format;
  // The file list's box: centred lines of 400 units from x -200.
  p.x = -200.0f;
  // Only the height varies between prints; bSaveMenuPrintFont ignores this whole box when a format
  // is given.
  p.y = y;
  p.width = 400.0f;
  p.height = 200.0f;
  p.horizontalAlign = 2;
  p.verticalAlign = 1;
  p.wrap = 1;
  p.lineSpacing = 0.0f;
  p.red = red;
  p.green = green;
  p.blue = blue;
  p.alpha = alpha;
  bSaveMenuPrintHook(p);
}
}  // namespace

const char* SaveStatusStr(int status) {
  static char unknown[32];
  if (status >= 0 && status < 40 && kStatusNames[status]) return kStatusNames[status];
  // The next unknown status overwrites this text, so a caller that keeps it must copy it. The
  // longest, "<unknown#-2147483648>", is 21 characters and fits.
  std::snprintf(unknown, sizeof unknown, "<unknown#%d>", status);
  return unknown;
}

int bDefaultTextDisplayCallback(int, _TBStringTableString* text, const _TBFontFormatting* format, int highlight, int,
                                void*) {
  // A text missing from the table (or an entry without text) shows as "NO STRING".
  const unsigned short* words = text && text->text ? text->text : bSaveMenuNoString;
  // Only a highlight of exactly 1 gives full alpha; other nonzero values print dimmed.
  print(saveMenuFont, words, format, 0.0f, 0x7F, 0x7F, 0x7F, highlight == 1 ? 0xFF : 0x7F);
  return 0;
}

int bDefaultFileDisplayCallback(EBSaveMenuDisplayReason, _TBSaveMenuFileStatus* files, int highlighted, void*) {
  if (!files) return 1;
  for (int slot = 0; slot < 3; ++slot) {
    const _TBSaveMenuFileStatus& f = files[slot];
    char description[33];
    int n = 0;
    // Keeps the low byte of each unit, so 0x0141 comes out as 0x41, "A". It stops at 31 units,
    // leaving room for the zero even if the description has none.
    for (; n < 31 && f.entry.description[n]; ++n) description[n] = static_cast<char>(f.entry.description[n] & 0xFF);
    description[n] = 0;
    // A status outside 0-2 reads as "empty", which keeps the index inside kSlotWords.
    const int word = f.status >= 0 && f.status < 3 ? f.status : 0;
    char line[96];
    std::snprintf(line, sizeof line, "Game %c (%s), %s", 'A' + slot, kSlotWords[word], description);
    unsigned short wide[96];
    int i = 0;
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would widen
    // to 0xFFE9.
    for (; i < 95 && line[i]; ++i) wide[i] = static_cast<unsigned char>(line[i]);
    wide[i] = 0;
    // The slots print at y 50, 0 and -50. A highlighted value outside 0-2 leaves all three grey.
    if (slot == highlighted) print(saveMenuFont, wide, nullptr, 50.0f - 50.0f * slot, 0, 0x7F, 0, 0x7F);
    else print(saveMenuFont, wide, nullptr, 50.0f - 50.0f * slot, 0x7F, 0x7F, 0x7F, 0x7F);
  }
  return 1;
}
