// The save menu: the engine's ready-made dialogue around the game save. The
// game starts it in one of five modes (load, save, boot check, detect,
// delete) and polls it once a frame with the menu buttons; it runs the save
// layer's operations, decides per save status which message numbers to show
// and what accept and back answer, lets the player pick one of three slots,
// and reports through the game's text, file and status-change callbacks.
#pragma once
#include <cstdint>

#include "save/gamesave.h"

struct _TBFont;
struct _TBFontFormatting;
struct _TBStringTable;
struct _TBStringTableString;

enum EBGameSaveResponse { BGAMESAVERESPONSE_NONE = 0, BGAMESAVERESPONSE_YES = 1, BGAMESAVERESPONSE_NO = 2 };

/// Menu modes (the first argument of biSaveMenuStart).
enum { BSAVEMENU_LOAD = 0, BSAVEMENU_SAVE = 1, BSAVEMENU_BOOTCHECK = 2, BSAVEMENU_DETECT = 3, BSAVEMENU_DELETE = 4 };

/// Option flags (the third argument of biSaveMenuStart).
enum : unsigned int {
  BSAVEMENU_THREESLOTS = 0x1,   // slots named save name + "A", "B", "C"
  BSAVEMENU_WRAP = 0x2,         // slot selection wraps around
  BSAVEMENU_NOQUESTIONS = 0x4,  // questions are answered no at once; saves overwrite without asking
  BSAVEMENU_PLAINFULL = 0x8,    // a media-full status offering data management shows as plain media full
};

/// Save-layer flags (bGameSaveFlags).
enum : int { BGAMESAVEFLAG_CONFIRMFORMAT = 0x2, BGAMESAVEFLAG_CONFIRMMANAGE = 0x4 };

enum EBSaveMenuDisplayReason { BSAVEMENUDISPLAY_FIRST = 0, BSAVEMENUDISPLAY_AGAIN = 1, BSAVEMENUDISPLAY_GONE = 2 };

/// Status-change categories.
enum {
  BSAVEMENUCAT_NOTHING = 0, BSAVEMENUCAT_SUCCEEDED = 1, BSAVEMENUCAT_FAILED = 2, BSAVEMENUCAT_WORKING = 3,
  BSAVEMENUCAT_ACCEPTED = 4, BSAVEMENUCAT_BACKEDOUT = 5, BSAVEMENUCAT_PICKSLOT = 6,
};

/// Text kinds given to the text-display callback.
enum { BSAVEMENUTEXT_MESSAGE = 0, BSAVEMENUTEXT_OK = 1, BSAVEMENUTEXT_CANCEL = 2, BSAVEMENUTEXT_YES = 4,
       BSAVEMENUTEXT_NO = 5 };

/// Slot statuses.
enum { BSAVESLOT_EMPTY = 0, BSAVESLOT_VALID = 1, BSAVESLOT_CORRUPT = 2 };

constexpr int BSAVEMENU_MESSAGES = 46;
constexpr int BSAVEMENU_LISTING = 16;

struct _TBSaveMenuFileStatus {
  _TBGameSaveDirEntry entry;
  int32_t index;   // in the listing
  int32_t status;  // BSAVESLOT_…
};

/// Message numbers of one frame, -1 for none.
struct _TBGameSaveScreenText {
  int32_t message, ok, cancel, retry, yes, no;
};

typedef int (*TBSaveMenuTextDisplay)(int kind, _TBStringTableString* text, const _TBFontFormatting* format,
                                     int highlight, int frames, void* context);
typedef int (*TBSaveMenuFileDisplay)(EBSaveMenuDisplayReason reason, _TBSaveMenuFileStatus* files, int highlighted,
                                     void* context);
typedef void (*TBSaveMenuStatusChange)(int category, void* context);

struct _TBSaveMenuInfo {
  int32_t textMode;                       // not read by the menu
  const char* saveName;                   // file name prefix, at most 12 characters
  const uint16_t* slotDisplayNames[3];    // UTF-16, at most 127 characters each
  void* data;                             // saved from or loaded into
  int32_t dataSize;                       // bytes
  const uint16_t* description;            // UTF-16 or NULL, at most 31 characters
  _TBStringTable* stringTable;
  const uint32_t* messageIDs;             // 46 string-ID CRCs, or NULL for bDefaultSaveMessageIDs
  _TBFont* font;
  const _TBFontFormatting* formats[6];    // message, ok, cancel, retry, yes, no
  TBSaveMenuFileDisplay fileDisplay;
  void* fileDisplayContext;
  TBSaveMenuTextDisplay textDisplay;
  void* textDisplayContext;
  TBSaveMenuStatusChange statusChange;
  void* statusChangeContext;
  const uint32_t* detectIDs;
  uint32_t* detectResults;
  int32_t detectCount;
  _TBTexture* bannerTexture;
  _TBTexture* iconTexture;
  const char* bannerTitle;                // at most 31 characters
  uint8_t menuInfo[2];                    // passed on to the banner information
  // Whether the game can use a load that passed its CRCs (NULL: every one). One it cannot is not reported
  // loaded: the menu ends at once, and the game says why.
  int (*loadedAccepted)(const void* data, int32_t size);
};

/// One print of the default callbacks: the game's format, or (format NULL) the box given here.
struct TBSaveMenuPrint {
  const _TBFont* font;
  const unsigned short* text;
  const _TBFontFormatting* format;
  float x, y, width, height;
  int32_t horizontalAlign, verticalAlign, wrap;
  float lineSpacing;
  int red, green, blue, alpha;
};
/// Where the default callbacks print (bSaveMenuPrintFont; NULL: nowhere); tests record here.
extern void (*bSaveMenuPrintHook)(const TBSaveMenuPrint& print);
/// Prints with bdPrintFont in the given format or box (nothing without a font).
void bSaveMenuPrintFont(const TBSaveMenuPrint& print);

extern const uint32_t bDefaultSaveMessageIDs[BSAVEMENU_MESSAGES];
/// "NO STRING": shown for a message the string table lacks.
extern const unsigned short bSaveMenuNoString[10];
/// The save-layer flags the answers consult (BGAMESAVEFLAG_…).
extern int bGameSaveFlags;
/// The three slots as last examined.
extern _TBSaveMenuFileStatus saveFiles[3];
extern _TBGameSaveDirEntry cardDirEntries[BSAVEMENU_LISTING];
extern int cardDirCount;
extern _TBGameSaveInfo gameSaveInfo;
/// The menu font the default callbacks print in.
extern _TBFont* saveMenuFont;

/// The status's name ("BGAMESAVE_SAVEYN"); "<unknown#%d>" in one static buffer for 16 and values outside 0-39.
const char* SaveStatusStr(int status);
/// Starts a menu run in a mode (BSAVEMENU_…) with the game's save description and option flags.
void biSaveMenuStart(int mode, _TBSaveMenuInfo* info, unsigned int flags);
/// Copies names, description, banner and detect list into the save layer's information.
void bPrepareSaveData(int mode, _TBSaveMenuInfo* info);
/// Sets the save layer up for the mode's check of the media; 1.
int saveMenuStart(int mode, void* data, int size);
/// One frame of the menu: 0 while it goes on, 1 when it ended with success, 2 without.
int biSaveMenuPoll(int accept, int back, int unused, int next, int previous);
/// Answers the current status (yes or no); the name and delete index go with answers that start an operation.
void biGameSaveSetStatus(EBGameSaveResponse response, unsigned short* name, int deleteIndex, _TBGameSaveInfo* info);
/// Fills the three slots from the listing; the slot to highlight first (latest valid save, else 0).
int bExamineDirEntries();
/// Prints the text in the menu font and format (alpha 0xFF when highlighted, else 0x7F); 0.
int bDefaultTextDisplayCallback(int kind, _TBStringTableString* text, const _TBFontFormatting* format, int highlight,
                                int frames, void* context);
/// Prints one "Game %c (%s), %s" line per slot, the highlighted one in green; 1.
int bDefaultFileDisplayCallback(EBSaveMenuDisplayReason reason, _TBSaveMenuFileStatus* files, int highlighted,
                                void* context);
