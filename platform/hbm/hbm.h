// The console's home-button menu library (HBM) as the game sees it, our own
// small menu: a panel with a title and three buttons ("Close", "Reset",
// "System menu"), chosen with the pointer or the d-pad and A, closed by HOME
// or B, drawn through the graphics host with the vertex format the game sets
// up (format 4: two float positions and an RGB colour, in a 608 × 456 space,
// origin at the centre, y up; its own identity position matrix in GX_PNMTX1
// and unlit vertex colours), with a sound when the cursor reaches a button
// and when one is chosen. HBMStartBlackOut fades the panel to black, after
// which HBMCalc gives HBM_SELECT_BTN2 (reset).
//
// Its data are four blocks handed to HBMCreate and one to HBMCreateMemorySound,
// each checked whole before anything is kept: a bad set is refused with a log
// line ("HBM: refused …") and the library stays uncreated. Formats (ours;
// big-endian; offsets from the start of the block):
//
//   layout ("homebtn" + language suffix)
//     0x00  magic "HBML"
//     0x04  version (1)                    0x06  button count (1..HBM_MAX_BUTTONS)
//     0x08  title message index            0x0A  title centre y (signed)
//     0x0C  button table offset: count × 12 bytes
//           {centre x, centre y (signed), width, height (HBM_MIN_BOX..the space), message index,
//            choice (HBM_SELECT_BTN1..HBM_SELECT_BTN3)}; every box lies inside the 608 × 456 space
//   messages ("home")
//     0x00  magic "HBMM"
//     0x04  language count (1..HBM_MAX_LANGUAGES)   0x06  message count (1..HBM_MAX_MESSAGES)
//     0x08  offset table offset: languages × messages offsets of NUL-ended ISO 8859-1 texts of at most
//           HBM_MAX_TEXT characters, each inside the block; a language index past the count reads language 0
//   configuration ("config")
//     0x00  magic "HBMC"
//     0x04  version (1)                    0x06  black-out frames (1..600)
//     0x08  colours 0xRRGGBB00: background, button, focused button, text, cursor (5 words)
//     0x1C  cursor size (2..64)            0x1E  zero
//   sounds ("speakerse" for the remote's speaker, "homebuttonse" for the menu's own)
//     0x00  magic "HBMS"
//     0x04  sound count (1..HBM_MAX_SOUNDS)         0x06  sample rate (32000)
//     0x08  count × {offset, sample count (1..HBM_MAX_SOUND_SAMPLES)}: 16-bit mono samples inside the block
//     The menu's own set has at least two: HBM_SOUND_CURSOR and HBM_SOUND_CHOICE.
//
// The host has no remote speaker: the speaker sounds are checked and kept unplayed. The menu's sounds
// are unpacked into the caller's buffer and played through the audio host's one-shot voice.
#pragma once
#include <cstdint>

#include "platform/kpad/kpad.h"

constexpr int HBM_MAX_BUTTONS = 8;
constexpr int HBM_MAX_LANGUAGES = 16;
constexpr int HBM_MAX_MESSAGES = 64;
constexpr int HBM_MAX_TEXT = 63;
constexpr int HBM_MAX_SOUNDS = 16;
constexpr uint32_t HBM_MAX_SOUND_SAMPLES = 32000 * 4;
constexpr int HBM_MIN_BOX = 8;
constexpr float HBM_SPACE_WIDTH = 608.0f;
constexpr float HBM_SPACE_HEIGHT = 456.0f;
constexpr uint32_t HBM_SOUND_RATE = 32000;

/// HBMCalc's answers: negative while the menu stays open, else the player's choice.
enum {
  HBM_SELECT_NULL = -1,
  HBM_SELECT_HOMEBTN = 0,  // closed by HOME or B
  HBM_SELECT_BTN1 = 1,     // "System menu"
  HBM_SELECT_BTN2 = 2,     // "Reset" (also the end of a black-out)
  HBM_SELECT_BTN3 = 3,     // "Close"
};
/// Sounds of the menu's own set.
enum { HBM_SOUND_CURSOR = 0, HBM_SOUND_CHOICE = 1 };

/// What the game hands to HBMCreate, in this order; the last four sizes are ours: no byte outside
/// them is read.
struct HBMDataInfo {
  const void* layoutBuf;
  const void* spkSeBuf;
  const void* msgBuf;
  const void* configBuf;
  void* mem;  // work memory (the host keeps nothing in it)
  void* callback;
  int32_t backFlag;
  int32_t region;  // language index: 0 Japanese, 1 English, 2 German, 3 French, 4 Spanish, 5 Italian, 6 Dutch
  int32_t cursor;
  uint32_t memSize;
  float frameDelta;      // frames a call of HBMCalc stands for (usually 1)
  float adjustX, adjustY;  // screen adjustment (832/608 on a wide screen; 1 otherwise)
  int32_t messageFlag;
  uint32_t layoutSize, spkSeSize, msgSize, configSize;  // bytes
};

/// One port's reading for HBMCalc: the port's KPAD status (null: no controller) and the cursor.
struct HBMKPadData {
  KPADStatus* kpad;
  float posX, posY;
  uint32_t useDevice;
};
struct HBMControllerData {
  HBMKPadData wiiCon[4];
};

/// Checks and keeps the data; 1 done, 0 refused (logged) and nothing kept.
int HBMCreate(const HBMDataInfo* info);
/// Unpacks the menu's sound set (dataSize bytes, ours: the host reads nothing past it) into buffer
/// (size bytes); 1 done, 0 refused (logged: a bad set, too large for the buffer, or no HBMCreate yet).
int HBMCreateMemorySound(const void* data, void* buffer, uint32_t size, uint32_t dataSize);
/// Opens the menu: the focus on the "Close" button, no black-out.
void HBMInit();
/// One frame of the menu; HBM_SELECT_NULL while it stays open, else the choice (the menu is then closed).
int HBMCalc(const HBMControllerData* controllers);
/// Starts the sound that the last HBMCalc asked for; while the menu is open, one game frame of the audio
/// host's pace (the game's frame service, which gives it otherwise, waits meanwhile).
void HBMUpdateSound();
/// Draws the menu through GX (vertex format 4, as the caller set it up).
void HBMDraw();
/// Fades the menu to black over the configuration's frames; HBMCalc then gives HBM_SELECT_BTN2.
void HBMStartBlackOut();

// --- host controls ---
/// Forgets everything (tests).
void hostHbmReset();
/// The next HBMCalc calls give HBM_SELECT_NULL for `frames` calls, then `choice` (tests, in place of the
/// controllers' readings).
void hostHbmScriptChoice(int choice, int frames);
/// True while the menu is open (HBMInit until a choice).
bool hostHbmOpen();
/// Index of the focused button; the number of HBMDraw calls since HBMCreate.
int hostHbmFocus();
int hostHbmFramesDrawn();
/// The text of message `index` in the created language ("" when none).
const char* hostHbmMessage(int index);
