/*
 * Turns the save layer's status into screen texts, slot choices and yes/no answers for five menu
 * modes. biSaveMenuStart copies the caller's settings into globals and starts a media check. Each
 * biSaveMenuPoll then runs one step of the save layer, reads bCurrentGameSaveStatus, and lets
 * pollCommon or else the mode's own function pick texts and react to buttons. Answers go through
 * biGameSaveSetStatus, which rewrites that status, so their effect shows on the next poll. A poll
 * result of 0 means keep polling; 1 or 2 means the menu is over and polling should stop.
 */
#include "save/savemenu.h"

#include "kernel/debug.h"
#include "kernel/reset.h"
#include "kernel/stringtable.h"

#include <cstdio>
#include <cstring>

// Set from saveMenuStart's mode table. biGameSaveSetStatus tests its bits to decide whether a yes
// to formatting or managing files asks a second question first.
int bGameSaveFlags = 7;
// One element per slot letter, rebuilt from the listing by bExamineDirEntries. An element's index
// is a position in cardDirEntries, so it holds only for the listing it was built from.
_TBSaveMenuFileStatus saveFiles[3];
_TBGameSaveDirEntry cardDirEntries[BSAVEMENU_LISTING];
// Written by bGameSavePoll. Readers clamp it to BSAVEMENU_LISTING before using it as a loop bound.
int cardDirCount = 0;
_TBGameSaveInfo gameSaveInfo;
_TBFont* saveMenuFont = nullptr;

namespace {
constexpr int kNameLength = 13;  // a 12-character save name and a slot letter

int saveMode = BSAVEMENU_LOAD;
unsigned int optionFlags = 0;
char saveNameSingle8[NAND_MAX_NAME + 1];
char multiSaveNames[3][kNameLength + 1];
char saveName[kNameLength + 1];  // the current name: the single name or one of the slot names
// The 16-bit form of saveName. Change both through setCurrentName only, because listing lookups
// use one and requests to the save layer use the other.
uint16_t saveNameWide[kNameLength + 1];
// Kept apart from saveNameWide so that picking a slot does not narrow the prefix of the listing:
// "GAME" has to go on matching "GAMEA" to "GAMEC".
uint16_t prefixName[kNameLength + 1];
// Storage behind bGameSaveName, so the name of a running operation does not depend on the buffer
// the answer came from.
uint16_t dataName[128];
uint16_t displayNames[3][128];
// -1 until pickSlot runs; from then on the save and load questions skip the slot list.
int chosenFile = -1;
int highlighted = -1;
// Listing index of the save that a yes would replace, or -1 when the name is new.
int dirToDelete = 0;
int yesNoSelection = 0;
// -1 matches no status, so the first poll after a start always counts as a change.
int prevStatus = -1;
int prevSimpleStatus = 0;
// Polls since the last status change, 0 on the poll that sees the change. It is handed to the text
// callback.
int bGameSaveStatusCount = 0;

_TBStringTable* stringTable = nullptr;
const uint32_t* messageIDs = bDefaultSaveMessageIDs;
const _TBFontFormatting* formats[6];
TBSaveMenuTextDisplay textDisplay = bDefaultTextDisplayCallback;
void* textContext = nullptr;
TBSaveMenuFileDisplay fileDisplay = bDefaultFileDisplayCallback;
void* fileContext = nullptr;
TBSaveMenuStatusChange statusChange = nullptr;
void* statusContext = nullptr;
int (*loadedAccepted)(const void* data, int32_t size) = nullptr;

bool threeSlots() { return (optionFlags & BSAVEMENU_THREESLOTS) != 0; }

// Writes up to max characters plus a terminator, so out needs room for max + 1. A null input gives
// an empty string.
void copyNarrow(const char* in, char* out, size_t max) {
  size_t n = 0;
  for (; in && n < max && in[n]; ++n) out[n] = in[n];
  out[n] = 0;
}

// Same contract as copyNarrow, counted in 16-bit units: a 128-unit buffer takes a max of 127.
void copyWide(const uint16_t* in, uint16_t* out, size_t max) {
  size_t n = 0;
  for (; in && n < max && in[n]; ++n) out[n] = in[n];
  out[n] = 0;
}

void widen(const char* in, uint16_t* out, size_t max) {
  size_t n = 0;
  // The cast stops sign extension where char is signed: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (; in && n < max && in[n]; ++n) out[n] = static_cast<unsigned char>(in[n]);
  out[n] = 0;
}

void setCurrentName(const char* name) {
  copyNarrow(name, saveName, kNameLength);
  widen(saveName, saveNameWide, kNameLength);
}

// Whether a listed entry's name is exactly the 8-bit name.
bool entryNamed(const _TBGameSaveDirEntry& e, const char* name) {
  size_t i = 0;
  for (; i < 128 && name[i]; ++i)
    if (e.fileName[i] != static_cast<unsigned char>(name[i])) return false;
  // The listed name must end where the 8-bit one does: "GAME" against a listed "GAMEA" matches
  // four characters, then finds 'A' instead of 0 and fails.
  return i < 128 && e.fileName[i] == 0;
}

// The listing index of the save named exactly like the current name, or -1:
// another save that merely begins with it must never be replaced.
int listedIndexOfCurrentName() {
  const int count = cardDirCount < BSAVEMENU_LISTING ? cardDirCount : BSAVEMENU_LISTING;
  for (int i = 0; i < count; ++i)
    if (entryNamed(cardDirEntries[i], saveName)) return i;
  return -1;
}

void report(int category) {
  // Tells the callback only about changes of category, so several statuses in a row that count as
  // working give a single call.
  if (!statusChange || category == prevSimpleStatus) return;
  prevSimpleStatus = category;
  statusChange(category, statusContext);
}

int categoryOf(int status) {
  // The numbers are EBGameSaveStatus values. Statuses 17 and 22 count as picking a slot only with
  // three slots. What the switch leaves over is working from 1 to 33 and nothing outside that,
  // which includes 0 and 37 to 39.
  switch (status) {
    case 12: case 19: case 25: case 34: return BSAVEMENUCAT_SUCCEEDED;
    case 3: case 11: case 20: case 21: case 23: case 26: case 27: case 28: case 29: case 32: case 35: case 36:
      return BSAVEMENUCAT_FAILED;
    case 17: case 22: return threeSlots() ? BSAVEMENUCAT_PICKSLOT : BSAVEMENUCAT_WORKING;
    default: break;
  }
  if (status >= 1 && status <= 33) return BSAVEMENUCAT_WORKING;  // working or asking
  return BSAVEMENUCAT_NOTHING;
}

int cancelStatus() {
  if (bCurrentGameSaveMode == BGAMESAVEMODE_LOAD) return BGAMESAVE_LOADCANCELED;
  if (bCurrentGameSaveMode == BGAMESAVEMODE_DELETE) return BGAMESAVE_DELETECANCELED;
  // Detect mode ends up here too, which is why pollDetectOrDelete looks for SAVECANCELED.
  return BGAMESAVE_SAVECANCELED;
}

// Starts a save-layer operation afresh: a finished one leaves its step at the finish step.
void begin(int status) {
  // The step state is cleared only when no NAND request is outstanding, because a completion still
  // to come moves that same state on. The status changes either way.
  if (nandAsyncInProgress.load() == 0) nandCurState = nandPendGameSaveStatus = nandNoofRetries = 0;
  bCurrentGameSaveStatus = status;
}

void setDataName(const unsigned short* name) {
  // A null name keeps the name already in dataName, so a plain yes without a name does not erase
  // it.
  if (name) copyWide(name, dataName, 127);
  bGameSaveName = dataName;
}

int endMenu(int result) {
  // Idle mode and no status leave no operation named for a later poll. The result passes straight
  // through, so callers can end the menu and return in one statement.
  bCurrentGameSaveMode = BGAMESAVEMODE_IDLE;
  bCurrentGameSaveStatus = BGAMESAVE_NOSTATE;
  return result;
}

// The status must still be the one being answered, since biGameSaveSetStatus chooses its action
// from it. A deleteIndex of -1 names no save to replace.
void answerYes(unsigned short* name = nullptr, int deleteIndex = -1) {
  biGameSaveSetStatus(BGAMESAVERESPONSE_YES, name, deleteIndex, &gameSaveInfo);
  report(BSAVEMENUCAT_ACCEPTED);
}

void answerNo() {
  biGameSaveSetStatus(BGAMESAVERESPONSE_NO, nullptr, -1, &gameSaveInfo);
  report(BSAVEMENUCAT_BACKEDOUT);
}

void buttons(int accept, int back, bool acceptAnswers, bool backAnswers) {
  // Accept wins when both buttons are down, but only on screens that offer it; otherwise back is
  // still looked at.
  if (accept && acceptAnswers) answerYes();
  else if (back && backAnswers) answerNo();
}

void text(_TBGameSaveScreenText& t, int message, int ok, int cancel) {
  t.message = message;
  t.ok = ok;
  t.cancel = cancel;
}

// Run while no media is present: a slot picked from an earlier listing is forgotten and the name
// returns to the one without a slot letter, so the choice starts over.
void resetSlotChoice() {
  chosenFile = -1;
  highlighted = -1;
  setCurrentName(saveNameSingle8);
  dirToDelete = 0;
}

void showFiles(EBSaveMenuDisplayReason reason) {
  if (fileDisplay) fileDisplay(reason, saveFiles, highlighted, fileContext);
}

// The next slot in a direction: in load mode only non-empty slots, staying put when there is none.
int stepSlot(int from, int direction, bool load) {
  const bool wrap = (optionFlags & BSAVEMENU_WRAP) != 0;
  // Saving may target an empty slot, so each slot can be reached; without wrapping, the ends hold
  // at 0 and 2.
  if (!load) {
    const int to = from + direction;
    if (to > 2) return wrap ? 0 : 2;
    if (to < 0) return wrap ? 2 : 0;
    return to;
  }
  // Two tries cover both other slots. With wrap, going forward from slot 2 gives 3, which becomes
  // (3 + 3) % 3 = 0, then 4, which becomes 1. Going back from slot 0 gives -1, which becomes 2.
  // The added 3 keeps the remainder from being negative.
  for (int k = 1; k <= 2; ++k) {
    int to = from + direction * k;
    if (to > 2 || to < 0) {
      if (!wrap) break;
      to = (to + 3) % 3;
    }
    if (saveFiles[to].status != BSAVESLOT_EMPTY) return to;
  }
  return from;
}

void slotList(int next, int previous, bool load) {
  // The first call only sets the starting highlight and ignores next and previous. After any call
  // highlighted is 0 to 2, which pickSlot and the load question rely on when they index by it.
  if (highlighted < 0) {
    highlighted = bExamineDirEntries();
    showFiles(BSAVEMENUDISPLAY_FIRST);
    return;
  }
  if (next) highlighted = stepSlot(highlighted, 1, load);
  else if (previous) highlighted = stepSlot(highlighted, -1, load);
  showFiles(BSAVEMENUDISPLAY_AGAIN);
  // Refreshes saveFiles for the next poll; the suggested slot is dropped so the player's highlight
  // stays.
  bExamineDirEntries();
}

void pickSlot() {
  showFiles(BSAVEMENUDISPLAY_GONE);
  // Needs a highlight of 0 to 2. Once this is set, biSaveMenuPoll no longer reports the list as
  // gone, so the file callback hears it once per pick.
  chosenFile = highlighted;
  setCurrentName(multiSaveNames[highlighted]);
  report(BSAVEMENUCAT_ACCEPTED);
}

// Statuses every mode treats alike; false when the status is the mode's own.
bool pollCommon(int accept, int back, int status, _TBGameSaveScreenText& t) {
  // The cancel text for the shared screens; load mode has its own.
  const int b = saveMode == BSAVEMENU_LOAD ? 26 : 24;
  const bool detect = saveMode == BSAVEMENU_DETECT;
  switch (status) {
    case BGAMESAVE_CHECKINGMEDIA: text(t, 0, -1, -1); return true;
    case BGAMESAVE_INVALIDMEDIA:
      // Detect mode asks nothing. The no turns the status into SAVECANCELED, and
      // pollDetectOrDelete then ends the menu with 2.
      if (detect) return answerNo(), true;
      text(t, 2, -1, b);
      buttons(accept, back, false, true);
      return true;
    // Goes on to reading the file system without asking the player.
    case BGAMESAVE_SELECTYN: biGameSaveSetStatus(BGAMESAVERESPONSE_YES, nullptr, -1, &gameSaveInfo); return true;
    case BGAMESAVE_READINGFILESYSTEM: text(t, 0, -1, -1); return true;
    case BGAMESAVE_UNFORMATED: return true;
    case BGAMESAVE_BROKENFORMATMEDIAYN:
    case BGAMESAVE_FORMATMEDIAYN:
      if (detect) return answerNo(), true;
      text(t, 3, 21, status == BGAMESAVE_FORMATMEDIAYN ? 27 : b);
      buttons(accept, back, true, true);
      return true;
    case BGAMESAVE_FORMATCONFIRMYN: text(t, 4, 30, 31); buttons(accept, back, true, true); return true;
    case BGAMESAVE_FORMATINPROGRESS: text(t, 5, -1, -1); return true;
    case BGAMESAVE_FORMATFAILED: text(t, 6, -1, b); buttons(accept, back, false, true); return true;
    case BGAMESAVE_MEDIAFULL_MANAGEYN:
    case BGAMESAVE_MEDIAFULL_MANAGEYNFILES:
      if (detect) return answerNo(), true;
      if (optionFlags & BSAVEMENU_PLAINFULL) {
        // Replaces the manage question with the plain media-full status, for which the save and
        // boot-check modes have a text with only a cancel button.
        bCurrentGameSaveStatus = BGAMESAVE_MEDIAFULL;
        return true;
      }
      text(t, status == BGAMESAVE_MEDIAFULL_MANAGEYN ? 38 : 6, 32, b);
      buttons(accept, back, true, true);
      return true;
    case BGAMESAVE_SYSTEMMENUYN: text(t, 39, 23, 33); buttons(accept, back, true, true); return true;
    case BGAMESAVE_DAMAGEDCARDRETRYYN:
      if (detect) return answerNo(), true;
      text(t, 14, -1, b);
      buttons(accept, back, false, true);
      return true;
    case BGAMESAVE_FORMATABORTED: text(t, 43, -1, b); buttons(accept, back, false, true); return true;
    default: return false;
  }
}

int pollSaveYN(int accept, int back, int next, int previous, _TBGameSaveScreenText& t) {
  if (optionFlags & BSAVEMENU_NOQUESTIONS) {
    // Answers yes without showing anything. The exact-name lookup passes the index of the save
    // being replaced, or -1 for a new one.
    biGameSaveSetStatus(BGAMESAVERESPONSE_YES, saveNameWide, listedIndexOfCurrentName(), &gameSaveInfo);
    return 0;
  }
  // With three slots the list comes first. The poll that picks a slot returns here, so the
  // question itself appears on a later poll and one press cannot answer both.
  if (threeSlots() && chosenFile < 0) {
    slotList(next, previous, false);
    if (accept) pickSlot();
    else if (back) answerNo();
    return 0;
  }
  // Message 8 is used when no save of that name is listed, 9 when a listed one would be replaced;
  // dirToDelete carries the matching index into the yes.
  int message;
  if (!threeSlots()) {
    dirToDelete = listedIndexOfCurrentName();
    message = dirToDelete < 0 ? 8 : 9;
  } else if (saveFiles[chosenFile].status == BSAVESLOT_EMPTY) {
    dirToDelete = -1;
    message = 8;
  } else {
    dirToDelete = saveFiles[chosenFile].index;
    message = 9;
  }
  text(t, message, 22, 24);
  if (accept) answerYes(saveNameWide, dirToDelete);
  else if (back) answerNo();
  return 0;
}

int pollSave(int accept, int back, int next, int previous, int status, _TBGameSaveScreenText& t) {
  switch (status) {
    case BGAMESAVE_NOMEDIA: text(t, 1, -1, 24); resetSlotChoice(); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_MEDIAFULL: text(t, 7, -1, 24); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_SAVEYN: return pollSaveYN(accept, back, next, previous, t);
    case BGAMESAVE_SAVEINPROGRESS: text(t, 10, -1, -1); return 0;
    case BGAMESAVE_SAVEOK:
      text(t, 11, 23, -1);
      if (!accept) return 0;
      report(BSAVEMENUCAT_ACCEPTED);
      return endMenu(1);
    case BGAMESAVE_SAVEFAILED: text(t, 12, -1, 24); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_SAVECANCELED: return endMenu(2);
    case BGAMESAVE_DAMAGEDSAVE:
      text(t, 13, 23, 24);
      if (accept) answerYes(saveNameWide, listedIndexOfCurrentName());
      else if (back) answerNo();
      return 0;
    // Moves on to the save question, where an existing save can still be replaced.
    case BGAMESAVE_NOSPACEFORNEWSAVES: bCurrentGameSaveStatus = BGAMESAVE_SAVEYN; return 0;
    default: return 0;
  }
}

int pollLoadYN(int accept, int back, int next, int previous) {
  // With a single name, or once a slot is picked, loading starts without a question.
  if (!threeSlots() || chosenFile >= 0) {
    biGameSaveSetStatus(BGAMESAVERESPONSE_YES, saveNameWide, -1, &gameSaveInfo);
    return 0;
  }
  if (highlighted < 0) {
    bExamineDirEntries();
    bool any = false;
    for (const _TBSaveMenuFileStatus& f : saveFiles) any = any || f.status != BSAVESLOT_EMPTY;
    if (!any) {
      // With all three slots empty there is nothing to choose, so the no leads to LOADCANCELED,
      // which ends the menu with 2.
      biGameSaveSetStatus(BGAMESAVERESPONSE_NO, nullptr, -1, &gameSaveInfo);
      return 0;
    }
  }
  // Must come before the test below, which indexes saveFiles by the highlight this call sets.
  // Accept on an empty slot does nothing; the highlight can start on one, as bExamineDirEntries
  // returns 0 when it finds no valid save.
  slotList(next, previous, true);
  // A damaged save is loaded too: its load fails as damaged, which offers to delete it.
  if (accept && saveFiles[highlighted].status != BSAVESLOT_EMPTY) pickSlot();
  else if (back) answerNo();
  return 0;
}

int pollLoad(int accept, int back, int next, int previous, int status, _TBGameSaveScreenText& t) {
  switch (status) {
    case BGAMESAVE_NOMEDIA: text(t, 1, -1, 26); resetSlotChoice(); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_LOADYN: return pollLoadYN(accept, back, next, previous);
    case BGAMESAVE_LOADNOTFOUND: text(t, 18, -1, 26); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_LOADINPROGRESS: text(t, 15, -1, -1); return 0;
    case BGAMESAVE_LOADOK:
      // When the callback returns 0 the menu ends at once with 1 and shows no text. Without a
      // callback, or with a nonzero answer, the text stays up until accept.
      if (loadedAccepted && !loadedAccepted(bGameSaveData, bGameSaveSize)) {
        report(BSAVEMENUCAT_ACCEPTED);
        return endMenu(1);
      }
      text(t, 16, 23, -1);
      if (!accept) return 0;
      report(BSAVEMENUCAT_ACCEPTED);
      return endMenu(1);
    case BGAMESAVE_LOADFAILED: text(t, 17, -1, 26); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_LOADFAILEDCRC:
      text(t, 37, 34, 26);
      if (accept) {
        // Delete the damaged save: a fresh check in delete mode.
        report(BSAVEMENUCAT_ACCEPTED);
        bGameSaveFlags = 3;
        // Has to precede begin, which clears the step state only when this is zero.
        nandAsyncInProgress.store(0);
        // Only the save layer's mode changes. saveMode stays at load, so this function goes on to
        // handle the delete statuses that follow.
        bCurrentGameSaveMode = BGAMESAVEMODE_DELETE;
        begin(BGAMESAVE_CHECKINGMEDIA);
        // The prefix becomes the full current name, in three-slot mode with its letter, so the
        // other slots drop out of the new listing.
        copyWide(saveNameWide, prefixName, kNameLength);
        bGameSavePrefix = prefixName;
        dataName[0] = 0;
        bGameSaveName = dataName;
        bGameSaveDeleteIndex = -1;
      } else if (back) {
        report(BSAVEMENUCAT_BACKEDOUT);
        // Ends the menu directly because biGameSaveSetStatus has no case for LOADFAILEDCRC, so a
        // no would leave the status unchanged.
        return endMenu(2);
      }
      return 0;
    case BGAMESAVE_LOADCANCELED: return endMenu(2);
    case BGAMESAVE_DAMAGEDSAVE: text(t, 14, -1, 26); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_DELETEYN:
      text(t, 40, 34, 28);
      if (accept) answerYes(saveNameWide, dirToDelete);
      else if (back) answerNo();
      return 0;
    case BGAMESAVE_DELETEOK:
    case BGAMESAVE_DELETEFAILED:
      text(t, status == BGAMESAVE_DELETEOK ? 41 : 42, 23, -1);
      if (!accept) return 0;
      report(BSAVEMENUCAT_ACCEPTED);
      // Ends with 2 even after a successful delete, since no data was loaded.
      return endMenu(2);
    case BGAMESAVE_DELETECANCELED: return endMenu(2);
    default: return 0;
  }
}

int pollBoot(int accept, int back, int status, _TBGameSaveScreenText& t) {
  switch (status) {
    case BGAMESAVE_NOMEDIA: return endMenu(1);
    case BGAMESAVE_MEDIAFULL: text(t, 20, -1, 24); buttons(accept, back, false, true); return 0;
    // Reaching the save question means the check got through, so the boot check reports 1; the no
    // keeps a save from starting.
    case BGAMESAVE_SAVEYN: biGameSaveSetStatus(BGAMESAVERESPONSE_NO, nullptr, -1, &gameSaveInfo); return 1;
    case BGAMESAVE_SAVEOK: return endMenu(1);
    case BGAMESAVE_SAVEFAILED: text(t, 12, -1, 24); buttons(accept, back, false, true); return 0;
    case BGAMESAVE_SAVECANCELED: return endMenu(2);
    case BGAMESAVE_DAMAGEDSAVE: text(t, 14, 23, 24); buttons(accept, back, true, true); return 0;
    default: return 0;
  }
}

// Takes no buttons and sets no texts; it only turns final statuses into results.
int pollDetectOrDelete(int status) {
  const bool detect = saveMode == BSAVEMENU_DETECT;
  if (status == BGAMESAVE_NOMEDIA || status == BGAMESAVE_INVALIDMEDIA) {
    biGameSaveSetStatus(BGAMESAVERESPONSE_NO, nullptr, -1, &gameSaveInfo);
    return 1;
  }
  if (status == BGAMESAVE_SAVECANCELED) return endMenu(2);
  if (detect && status == BGAMESAVE_SAVEOK) return endMenu(1);
  if (!detect && status == BGAMESAVE_DELETECANCELED) return endMenu(2);
  if (!detect && status == BGAMESAVE_DELETEOK) return endMenu(1);
  return 0;
}

void showText(int kind, int message, int formatIndex, int highlight) {
  // A message of -1 means no text, so fields the mode functions leave alone draw nothing.
  if (message < 0 || message >= BSAVEMENU_MESSAGES || !textDisplay) return;
  const uint32_t crc = messageIDs[message];
  _TBStringTableString* found = bkFindStringByCRC(stringTable, crc, 0);
  // A text missing from the table reaches the callback as "NO STRING", never as NULL.
  static _TBStringTableString missing;
  if (!found || !found->text) {
    // The record is static, so the pointer given to the callback outlives this call, but the next
    // missing text overwrites it. The crc goes along so the callback can tell which text was asked
    // for.
    missing = _TBStringTableString{};
    missing.text = bSaveMenuNoString;
    missing.crc = crc;
    found = &missing;
  }
  textDisplay(kind, found, formats[formatIndex], highlight, bGameSaveStatusCount, textContext);
}
}  // namespace

// Rebuilds saveFiles from the current listing and returns the slot to highlight first: the valid
// save modified last, the lower slot on a tie, or 0 when there is none.
int bExamineDirEntries() {
  for (_TBSaveMenuFileStatus& f : saveFiles) {
    std::memset(&f.entry, 0, sizeof f.entry);
    // Passed on as a delete index, -1 means that no save is replaced.
    f.index = -1;
    f.status = BSAVESLOT_EMPTY;
  }
  const int count = cardDirCount < BSAVEMENU_LISTING ? cardDirCount : BSAVEMENU_LISTING;
  for (int i = 0; i < count; ++i) {
    for (int slot = 0; slot < 3; ++slot) {
      if (!entryNamed(cardDirEntries[i], multiSaveNames[slot])) continue;
      saveFiles[slot].entry = cardDirEntries[i];
      saveFiles[slot].index = i;
      // A corrupt save keeps its listing index, so it can still be chosen and overwritten, but it
      // does not compete for the first highlight.
      saveFiles[slot].status = cardDirEntries[i].status == -1 ? BSAVESLOT_CORRUPT : BSAVESLOT_VALID;
    }
  }
  int best = -1;
  auto later = [](const _TBGameSaveDateTime& a, const _TBGameSaveDateTime& b) {
    // Ordered from year down to second, so the first difference decides: January 2010 is later
    // than December 2009 because 2010 > 2009, and the months are never compared.
    const int ka[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int kb[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
      if (ka[i] != kb[i]) return ka[i] > kb[i];
    return false;
  };
  for (int slot = 0; slot < 3; ++slot) {
    if (saveFiles[slot].status != BSAVESLOT_VALID) continue;
    if (best < 0 || later(saveFiles[slot].entry.modified, saveFiles[best].entry.modified)) best = slot;
  }
  return best < 0 ? 0 : best;
}

void bPrepareSaveData(int, _TBSaveMenuInfo* info) {
  const int names = threeSlots() ? 3 : 1;
  for (int i = 0; i < 3; ++i) displayNames[i][0] = 0;
  for (int i = 0; i < names; ++i) copyWide(info->slotDisplayNames[i], displayNames[i], 127);
  std::memset(bGameSaveDescription, 0, sizeof bGameSaveDescription);
  // At most 31 characters and a terminator, which fits the 32 units a listing entry has for its
  // description. The rest of the buffer is already zero.
  copyWide(info->description, bGameSaveDescription, 31);
  std::memset(&gameSaveInfo, 0, sizeof gameSaveInfo);
  copyNarrow(info->bannerTitle, gameSaveInfo.title, 31);
  size_t n = 0;
  // Takes the low byte of each character of the first display name, so only codes up to 0xFF
  // survive: 0x0141 would come out as 0x41, 'A'. displayNames must be filled before this.
  for (; n < 31 && displayNames[0][n]; ++n) gameSaveInfo.comment[n] = static_cast<char>(displayNames[0][n] & 0xFF);
  gameSaveInfo.comment[n] = 0;
  gameSaveInfo.bannerTexture = info->bannerTexture;
  gameSaveInfo.iconTexture = info->iconTexture;
  gameSaveInfo.menuInfo[0] = info->menuInfo[0];
  gameSaveInfo.menuInfo[1] = info->menuInfo[1];
  if (info->detectResults)
    for (int i = 0; i < info->detectCount; ++i) info->detectResults[i] = 0;
}

int saveMenuStart(int mode, void* data, int size) {
  // Indexed by menu mode, giving the save layer's mode and the flags. Two menu modes share the
  // save layer's save mode and differ in their flags.
  static const struct {
    int saveMode, flags;
  } kModes[5] = {{BGAMESAVEMODE_LOAD, 7}, {BGAMESAVEMODE_SAVE, 7}, {BGAMESAVEMODE_SAVE, 3},
                 {BGAMESAVEMODE_DETECT, 7}, {BGAMESAVEMODE_DELETE, 3}};
  // A mode outside the table starts nothing and leaves the running status alone, yet the function
  // still returns 1.
  if (mode >= 0 && mode <= 4) {
    saveMode = mode;
    bGameSaveData = data;
    bGameSaveSize = size;
    nandCurState = nandPendGameSaveStatus = nandNoofRetries = 0;
    nandAsyncInProgress.store(0);
    bCurrentGameSaveMode = kModes[mode].saveMode;
    bGameSaveFlags = kModes[mode].flags;
    // The name must be set before this runs. The prefix is the name without a slot letter, so one
    // listing covers all three slots.
    copyWide(saveNameWide, prefixName, kNameLength);
    bGameSavePrefix = prefixName;
    dataName[0] = 0;
    bGameSaveName = dataName;
    bGameSaveDeleteIndex = -1;
    bCurrentGameSaveStatus = BGAMESAVE_CHECKINGMEDIA;
  }
  prevStatus = -1;
  bGameSaveStatusCount = 0;
  return 1;
}

void biSaveMenuStart(int mode, _TBSaveMenuInfo* info, unsigned int flags) {
  // Without settings nothing is started or changed.
  if (!info) return;
  optionFlags = flags;
  chosenFile = -1;
  highlighted = -1;
  dirToDelete = 0;
  // Cut to 12 characters so that a slot letter and terminator still fit in the 14-byte name
  // buffers.
  copyNarrow(info->saveName, saveNameSingle8, 12);
  setCurrentName(saveNameSingle8);
  // Slot names are the base name plus a letter: "GAME" gives "GAMEA", "GAMEB" and "GAMEC".
  for (int i = 0; i < 3; ++i)
    std::snprintf(multiSaveNames[i], sizeof multiSaveNames[i], "%s%c", saveNameSingle8, 'A' + i);
  saveMenuFont = info->font;
  // The table is kept by pointer, as are the font, formats, contexts, textures and save data, so
  // the caller must keep them alive until the menu ends.
  stringTable = info->stringTable;
  textDisplay = info->textDisplay ? info->textDisplay : bDefaultTextDisplayCallback;
  textContext = info->textDisplayContext;
  fileDisplay = info->fileDisplay ? info->fileDisplay : bDefaultFileDisplayCallback;
  fileContext = info->fileDisplayContext;
  statusChange = info->statusChange;
  statusContext = info->statusChangeContext;
  loadedAccepted = info->loadedAccepted;
  messageIDs = info->messageIDs ? info->messageIDs : bDefaultSaveMessageIDs;
  for (int i = 0; i < 6; ++i) formats[i] = info->formats[i];
  prevSimpleStatus = 0;
  // Depends on optionFlags set above, which tells it how many display names to read. Modes outside
  // this range skip it and keep the earlier banner details and description.
  if (mode >= BSAVEMENU_SAVE && mode <= BSAVEMENU_DETECT) bPrepareSaveData(mode, info);
  saveMenuStart(mode, info->data, info->dataSize);
}

// Applies a yes or no to the current status; the case numbers are EBGameSaveStatus values. A
// status without a case stays as it is, though the delete index is still cleared. Yes to a failure
// usually starts a new media check, and no leads to a cancelled status that the mode functions
// turn into a result.
void biGameSaveSetStatus(EBGameSaveResponse response, unsigned short* name, int deleteIndex, _TBGameSaveInfo*) {
  if (response == BGAMESAVERESPONSE_NONE) return;
  // Cleared before each answer so that an index from an earlier one cannot reach the next save or
  // delete.
  bGameSaveDeleteIndex = -1;
  const bool yes = response == BGAMESAVERESPONSE_YES;
  // With the confirm flag a yes first leads to status 16, whose own yes makes the same bResetCheck
  // call.
  auto manage = [yes] {
    if (!yes) bCurrentGameSaveStatus = cancelStatus();
    else if (bGameSaveFlags & BGAMESAVEFLAG_CONFIRMMANAGE) bCurrentGameSaveStatus = BGAMESAVE_SYSTEMMENUYN;
    else bResetCheck(2);
  };
  // Stores the name and index along with the new status, because the next bGameSavePoll call reads
  // all three.
  auto startWith = [&](int status) {
    setDataName(name);
    if (deleteIndex >= 0) bGameSaveDeleteIndex = deleteIndex;
    begin(status);
  };
  switch (bCurrentGameSaveStatus) {
    // A yes changes nothing here: the status stays until the save layer moves it or the player
    // cancels.
    case 2: case 3: if (!yes) bCurrentGameSaveStatus = cancelStatus(); break;
    case 4: bCurrentGameSaveStatus = yes ? 5 : cancelStatus(); break;
    case 6: yes ? begin(BGAMESAVE_CHECKINGMEDIA) : void(bCurrentGameSaveStatus = cancelStatus()); break;
    case 7: case 8:
      // With the confirm flag a yes goes to 9, the second question; without it, straight to 10,
      // which is formatting in progress.
      bCurrentGameSaveStatus = !yes ? cancelStatus() : (bGameSaveFlags & BGAMESAVEFLAG_CONFIRMFORMAT) ? 9 : 10;
      break;
    case 9: bCurrentGameSaveStatus = yes ? 10 : cancelStatus(); break;
    case 11: case 13: case 20: case 39:
      yes ? begin(BGAMESAVE_CHECKINGMEDIA) : void(bCurrentGameSaveStatus = cancelStatus());
      break;
    case 14: case 15: case 37: case 38: manage(); break;
    case 16: yes ? void(bResetCheck(2)) : void(bCurrentGameSaveStatus = cancelStatus()); break;
    case 17: case 29:
      if (yes) startWith(BGAMESAVE_SAVEINPROGRESS);
      else bCurrentGameSaveStatus = BGAMESAVE_SAVECANCELED;
      break;
    case 22:
      if (yes) {
        // The delete index stays at -1, as loading replaces nothing.
        setDataName(name);
        begin(BGAMESAVE_LOADINPROGRESS);
      } else {
        bCurrentGameSaveStatus = BGAMESAVE_LOADCANCELED;
      }
      break;
    case 23: case 26:
      yes ? begin(BGAMESAVE_CHECKINGMEDIA) : void(bCurrentGameSaveStatus = BGAMESAVE_LOADCANCELED);
      break;
    case 30: bCurrentGameSaveStatus = yes ? 5 : cancelStatus(); break;
    case 31:
      if (yes) startWith(BGAMESAVE_DELETEINPROGRESS);
      else bCurrentGameSaveStatus = BGAMESAVE_DELETECANCELED;
      break;
    case 32: case 35:
      yes ? begin(BGAMESAVE_CHECKINGMEDIA) : void(bCurrentGameSaveStatus = BGAMESAVE_DELETECANCELED);
      break;
    default: break;
  }
}

int biSaveMenuPoll(int accept, int back, int, int next, int previous) {
  // The save layer moves first, so the rest of the poll reacts to the status it has just reached.
  bGameSavePoll(bGameSaveData, bGameSavePrefix, bGameSaveName, bGameSaveSize, cardDirEntries, BSAVEMENU_LISTING,
                &cardDirCount, &gameSaveInfo, bGameSaveDeleteIndex);
  ++bGameSaveStatusCount;
  // A snapshot: an answer given during this poll changes the global, and the change is logged and
  // reported on the next one.
  int status = bCurrentGameSaveStatus;
  if (status != prevStatus) {
    // The status left the slot question with no slot picked, so the list is still on screen and
    // has to be taken down here.
    if (threeSlots() && chosenFile < 0 && (prevStatus == BGAMESAVE_SAVEYN || prevStatus == BGAMESAVE_LOADYN))
      showFiles(BSAVEMENUDISPLAY_GONE);
    char old[32];
    std::snprintf(old, sizeof old, "%s", SaveStatusStr(prevStatus));  // the names share one buffer
    bkPrintf("\nSTATUS CHANGE: %s -> %s\n", old, SaveStatusStr(status));
    report(categoryOf(status));
    prevStatus = status;
    bGameSaveStatusCount = 0;
    yesNoSelection = 0;
  }
  if (optionFlags & BSAVEMENU_NOQUESTIONS) {
    // These statuses would otherwise wait for the player. The menu ends with 2 before the mode
    // functions run and before any text is shown.
    switch (status) {
      case 2: case 7: case 9: case 13: case 14: case 15: case 16: case 20: case 29: case 30:
        biGameSaveSetStatus(BGAMESAVERESPONSE_NO, nullptr, -1, &gameSaveInfo);
        return endMenu(2);
      default: break;
    }
  }
  // All fields start at -1, so only texts chosen during this poll are drawn.
  _TBGameSaveScreenText t = {-1, -1, -1, -1, -1, -1};
  int result = 0;
  if (!pollCommon(accept, back, status, t)) {
    switch (saveMode) {
      case BSAVEMENU_LOAD: result = pollLoad(accept, back, next, previous, status, t); break;
      case BSAVEMENU_SAVE: result = pollSave(accept, back, next, previous, status, t); break;
      case BSAVEMENU_BOOTCHECK: result = pollBoot(accept, back, status, t); break;
      default: result = pollDetectOrDelete(status); break;
    }
  }
  if (next || previous) yesNoSelection ^= 1;
  showText(BSAVEMENUTEXT_MESSAGE, t.message, 0, 0);
  showText(BSAVEMENUTEXT_OK, t.ok, 1, 0);
  showText(BSAVEMENUTEXT_CANCEL, t.cancel, 2, 0);
  showText(BSAVEMENUTEXT_YES, t.yes, 4, yesNoSelection == 1);
  showText(BSAVEMENUTEXT_NO, t.no, 5, yesNoSelection == 0);
  return result;
}
