/*
 * Finds, writes, loads and deletes a title's saves on NAND through step machines that move forward
 * as they are polled. bGameSavePoll picks the machine by bCurrentGameSaveStatus; the machine runs
 * the step in nandCurState until it has issued an asynchronous call, and the matching callback
 * turns the result into the next step. An operation ends in step 1, where a poll publishes the
 * status held in nandPendGameSaveStatus. The media check fills bMatchFiles, which loading and save
 * replacement look files up in, so it has to run before them. The machines share one file handle,
 * path, header buffer and step number, so one operation must end before another begins.
 */
#include "save/gamesave.h"

#include "display/texture.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/reset.h"
#include "platform/os/os_calendar.h"
#include "platform/os/os_time.h"

#include <cstdio>
#include <cstring>

int bCurrentGameSaveStatus = BGAMESAVE_NOSTATE;
int bCurrentGameSaveMode = BGAMESAVEMODE_IDLE;
// Step numbers are shared by the machines: 0 begins an operation and 1 ends it. The media check
// owns 2 to 15 and 42 to 45, saving 16 to 31 and 46, loading 32 to 41. A callback knows which call
// has completed by this number alone.
int nandCurState = 0;
int nandPendGameSaveStatus = 0;
int nandNoofRetries = 0;
// Guards the plain variables around it: a callback stores its results and next step first and
// clears this with release order last, and a poll reads it with acquire order before it looks at
// them.
std::atomic<int> nandAsyncInProgress{0};
char nandCurrentDir[NAND_MAX_PATH + 1];
int bNandBannerFileExists = 0;
int bRvlNandEnableCheckMediaLoad = 1;
uint32_t nandAsyncReadSize = 0, nandAsyncWriteSize = 0;
int32_t nandAsyncSeekPos = 0;
// Entry i is the same file as entry i of the caller's directory list, so an index picked from that
// list can be used here as deleteIndex.
TBMatchFile bMatchFiles[BGAMESAVE_MAX_MATCHES];
int bNoofMatchFiles = 0;

uint16_t* bGameSavePrefix = nullptr;
uint16_t* bGameSaveName = nullptr;
void* bGameSaveData = nullptr;
int bGameSaveSize = 0;
// A negative index means that no existing file is to be replaced.
int bGameSaveDeleteIndex = -1;
uint16_t bGameSaveDescription[36];

namespace {
constexpr int kMaxRetries = 5;
constexpr uint32_t kBannerBase = 0x60A0;
constexpr uint32_t kIconSize = 0x1200;
constexpr unsigned short kTag = BHEAPTAG_MALLOC_INPUT;

// These outlive the poll that issues a call, because the library goes on using them until the
// callback. There is one of each, which is why a second call must never be issued while one is
// outstanding.
NANDCommandBlock commandBlock;
NANDFileInfo fileInfo;
alignas(32) uint8_t safeWorkBuffer[4096];
alignas(32) uint8_t headerBuffer[BGAMESAVE_HEADER_SIZE];
char path[NAND_MAX_PATH + 1];

// Checking the media.
char checkPrefix[13];
char* dirNames = nullptr;
uint32_t dirCount = 0;
int checkFiles = 0;
int checkIndex = 0;
uint32_t checkAnswer = 0;
// A "banner.bin" found of another length than the banner this title writes (one a stopped save left cut
// short): taken as missing, and deleted before the next save writes it again.
bool bannerNotWhole = false;
// Saving.
NANDBanner* bannerBuffer = nullptr;
uint32_t bannerLength = 0;
// A save over the file of the same name is written into that file's safe copy,
// so the old save stays until the new one is in place.
bool replacing = false;
// A file this save created and has not yet completed: removed again on failure.
char createdPath[NAND_MAX_PATH + 1];
// What a failed save ends with: the medium full when a write found no room for its blocks.
int saveFailStatus = BGAMESAVE_SAVEFAILED;
// Loading.
char loadName[14];

enum Issued { ISSUED, RETRY, REFUSED };

// Clearing the retry count here gives each step its own allowance. To repeat a step without a
// fresh allowance, leave nandCurState alone instead of calling this.
void stepTo(int step) {
  nandCurState = step;
  nandNoofRetries = 0;
}

// The status is parked, not published: bCurrentGameSaveStatus changes on a poll that reaches step
// 1, so callers never see a result while the callback is still running.
void finish(int status) {
  nandPendGameSaveStatus = status;
  stepTo(1);
}

// Issues one asynchronous call: RETRY while the library is busy (five times
// in a row at most), REFUSED when it did not take the call.
template <typename Call>
Issued issue(Call call) {
  // Set before the call, since the callback may run before the call returns. Set afterwards, it
  // could overwrite the callback's clear and the machine would wait for ever.
  nandAsyncInProgress.store(1, std::memory_order_release);
  const int32_t r = call();
  if (r == NAND_RESULT_OK) return ISSUED;
  nandAsyncInProgress.store(0, std::memory_order_release);
  // With kMaxRetries at 5, busy answers one to five in a step raise the count and return RETRY;
  // the sixth finds the count at 5 and is REFUSED. Busy completions draw on the same count through
  // busyAgain.
  if (r == NAND_RESULT_BUSY && nandNoofRetries < kMaxRetries) {
    ++nandNoofRetries;
    return RETRY;
  }
  return REFUSED;
}

// A busy completion keeps the step, to be issued again on a later poll.
bool busyAgain(int32_t result) {
  // Once the allowance is spent this returns false, and the busy result goes on into the
  // callback's switch, where it is handled as a failure like other errors.
  if (result != NAND_RESULT_BUSY || nandNoofRetries >= kMaxRetries) return false;
  ++nandNoofRetries;
  return true;
}

void callDone() { nandAsyncInProgress.store(0, std::memory_order_release); }
bool outstanding() { return nandAsyncInProgress.load(std::memory_order_acquire) != 0; }

// "%s/%s" of the title's directory and a name; false when it does not fit a NAND path.
bool makePath(const char* name) {
  // Writes the shared path that the pending call points at, so it may run only when no call is
  // outstanding. snprintf returns the length it wanted, without the terminator, so a cut path
  // shows up as n above NAND_MAX_PATH, while n equal to it still fits the buffer.
  const int n = std::snprintf(path, sizeof path, "%s/%s", nandCurrentDir, name);
  return n > 0 && n <= NAND_MAX_PATH;
}

// Stops at max even without a terminator, and gives 0 for a null text.
size_t wideLength(const uint16_t* text, size_t max) {
  size_t n = 0;
  while (text && n < max && text[n]) ++n;
  return n;
}

// UTF-16 to 8-bit text of at most max characters (terminated).
void toNarrow(const uint16_t* in, char* out, size_t max) {
  size_t n = 0;
  // Only the low byte survives: 0x0041 stays 'A', and 0x0141 becomes 'A' as well. The buffer needs
  // max + 1 bytes, and a null input gives an empty text.
  for (; in && n < max && in[n]; ++n) out[n] = static_cast<char>(in[n] & 0xFF);
  out[n] = 0;
}

// The way through unsigned char keeps high characters positive: byte 0xE9 becomes 0x00E9, where a
// signed char would give 0xFFE9. The output needs room for max + 1 units.
void toWide(const char* in, uint16_t* out, size_t max) {
  size_t n = 0;
  for (; in && n < max && in[n]; ++n) out[n] = static_cast<unsigned char>(in[n]);
  out[n] = 0;
}

// Rounds up to whole blocks: exactly one block of bytes gives 1, one byte more gives 2, and 0
// bytes give 0.
uint32_t blocksFor(uint32_t bytes) { return (bytes + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE; }

// No icon still counts as one, so the banner keeps one icon slot, left without a picture. Frames
// beyond the eighth are dropped.
int iconCount(_TBTexture* icon) {
  if (!icon) return 1;
  return icon->frameCount > 8 ? 8 : icon->frameCount;
}

// A header of this title: its CRC holds and it names the format saves are written in (over zeros the CRC
// is 0 and holds, but the format is 0).
bool headerGood(const uint8_t* header) {
  // The CRC covers the bytes before 0x5C, where it is itself stored. That range includes the
  // data's own CRC at 0x58, so a good header also vouches for that value.
  return beGet32(header + 0x5C) == bkCRC32(header, 0x5C, 0) && beGet32(header + 0x08) == BGAMESAVE_FORMAT;
}

// Whether a save file of length bytes holds exactly the data its good header names.
bool lengthAgrees(const uint8_t* header, int64_t length) {
  // Added in 64 bits so that a huge size field cannot wrap round and match a short file.
  return length == int64_t(BGAMESAVE_HEADER_SIZE) + int64_t(beGet32(header + 0x0C));
}

void fillDateTime(uint64_t ticks, _TBGameSaveDateTime* out) {
  OSCalendarTime t{};
  OSTicksToCalendarTime(static_cast<OSTime>(ticks), &t);
  out->second = static_cast<uint8_t>(t.sec);
  out->minute = static_cast<uint8_t>(t.min);
  out->hour = static_cast<uint8_t>(t.hour);
  out->day = static_cast<uint8_t>(t.mday);
  // The calendar counts months from 0, the save entry from 1: January comes in as 0 and is stored
  // as 1.
  out->month = static_cast<uint8_t>(t.mon + 1);
  out->spare = 0;
  out->year = static_cast<uint16_t>(t.year);
}

// The length of the banner as written, which depends on the icon's frame count: one icon gives
// 0x60A0 + 0x1200 = 0x72A0 bytes, eight give 0x60A0 + 8 * 0x1200 = 0xF0A0. The media check
// compares the file on NAND with this, so it must be given the same icon as the save, or a good
// banner is taken for a cut one.
uint32_t bannerBytes(_TBGameSaveInfo* info) {
  return kBannerBase + static_cast<uint32_t>(iconCount(info ? info->iconTexture : nullptr)) * kIconSize;
}

// The two files are rounded up separately because they do not share a block. The banner is counted
// only while it is missing or not whole, as a save then writes it too.
uint32_t spaceBlocks(int size, _TBGameSaveInfo* info, uint32_t* files) {
  uint32_t blocks = blocksFor(static_cast<uint32_t>(size) + BGAMESAVE_HEADER_SIZE);
  *files = 1;
  if (!bNandBannerFileExists) {
    blocks += blocksFor(bannerBytes(info));
    *files = 2;
  }
  return blocks;
}

// The status a NANDCheck answer gives: 0 when the save fits.
int fullStatus(uint32_t answer) {
  int status = 0;
  // The later tests win when several bits are set: a full title directory outranks a lack of files
  // on the system, which outranks a lack of blocks there.
  if (answer & NAND_CHECK_SYS_NOSPACE) status = BGAMESAVE_MEDIAFULL_MANAGEYN;
  if (answer & NAND_CHECK_SYS_NOINODE) status = BGAMESAVE_MEDIAFULL_MANAGEYNFILES;
  if (answer & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOINODE)) status = BGAMESAVE_MEDIAFULL;
  return status;
}

int checkFailStatus() {
  if (bCurrentGameSaveMode == BGAMESAVEMODE_LOAD) return BGAMESAVE_LOADFAILED;
  if (bCurrentGameSaveMode == BGAMESAVEMODE_DELETE) return BGAMESAVE_DELETEFAILED;
  return BGAMESAVE_SAVEFAILED;
}

// Fills the whole header: time at 0x00, format at 0x08, data size at 0x0C, description from 0x10,
// CRC of the data at 0x58 and CRC of the header at 0x5C. The header CRC comes last because it
// covers all the fields before it.
void buildHeader(const void* data, int size) {
  std::memset(headerBuffer, 0, sizeof headerBuffer);
  const uint64_t now = static_cast<uint64_t>(OSGetTime());
  bePut32(headerBuffer + 0x00, static_cast<uint32_t>(now >> 32));
  bePut32(headerBuffer + 0x04, static_cast<uint32_t>(now));
  bePut32(headerBuffer + 0x08, BGAMESAVE_FORMAT);
  bePut32(headerBuffer + 0x0C, static_cast<uint32_t>(size));
  // At most 35 units are copied, the last at 0x10 + 2 * 34 = 0x54, so the 36th unit at 0x56 stays
  // zero and ends the text.
  const size_t n = wideLength(bGameSaveDescription, 35);
  for (size_t i = 0; i < n; ++i) bePut16(headerBuffer + 0x10 + 2 * i, bGameSaveDescription[i]);
  bePut32(headerBuffer + 0x58, bkCRC32(static_cast<const unsigned char*>(data), size, 0));
  bePut32(headerBuffer + 0x5C, bkCRC32(headerBuffer, 0x5C, 0));
}
}  // namespace

// Must run before the first operation: it reads the title's directory, which all paths are built
// on, and puts the machine at step 0.
void bGameSaveInit() {
  nandCurState = nandPendGameSaveStatus = nandNoofRetries = 0;
  nandAsyncInProgress.store(0);
  NANDGetCurrentDir(nandCurrentDir);
}

void bGameSaveRegisterWithKernel() { bkResetHooks.gameSaveActive = bGameSaveActive; }

// Tells a load (1) from work that changes the medium (-1). A media check counts as inactive and
// gives 0, like the finished states.
int bGameSaveActive() {
  if (bCurrentGameSaveStatus == BGAMESAVE_LOADINPROGRESS) return 1;
  if (bCurrentGameSaveStatus == BGAMESAVE_SAVEINPROGRESS || bCurrentGameSaveStatus == BGAMESAVE_DELETEINPROGRESS)
    return -1;
  return 0;
}

// ---------------------------------------------------------------------------
// Checking the media

void nandAsyncCallback_CheckingMedia(int32_t result, NANDCommandBlock*) {
  // callDone comes last on each way out of the callback. Cleared earlier, the flag would let a
  // poll run the old step again before the new one is set.
  if (busyAgain(result)) return callDone();
  // Steps that expect no count: a positive result is a failure of the library.
  const bool countStep = nandCurState == 8 || nandCurState == 42 || nandCurState == 44;
  if (!countStep && result > 0) {
    stepTo(15);
    return callDone();
  }
  switch (nandCurState) {
    case 2:
      bannerNotWhole = false;
      if (result == NAND_RESULT_OK) {
        stepTo(44);
      } else if (result == NAND_RESULT_NOEXISTS) {
        bNandBannerFileExists = 0;
        stepTo(4);
      } else {
        stepTo(15);
      }
      break;
    case 44:
      // An error is stored as it is: being negative, it can never equal the banner's length, so
      // step 45 takes the banner as not whole.
      nandAsyncSeekPos = result;
      stepTo(45);
      break;
    case 3: stepTo(result == NAND_RESULT_OK ? 4 : 15); break;
    case 4: stepTo(result == NAND_RESULT_OK ? 5 : 15); break;
    case 5: stepTo(result == NAND_RESULT_OK ? 6 : 15); break;
    case 7: stepTo(result == NAND_RESULT_OK ? 8 : 11); break;
    case 8: stepTo(result >= 0 ? 9 : 10); break;  // a file shorter than a header is looked at too: damaged
    // The result of this close does not matter to the list, so a failed one still moves on to the
    // next file.
    case 10: stepTo(11); break;
    case 42:
      if (result >= 0) {
        nandAsyncSeekPos = result;
        stepTo(43);
      } else {
        stepTo(10);
      }
      break;
    case 13: stepTo(result == NAND_RESULT_OK ? 14 : 15); break;
    default: break;
  }
  callDone();
}

// Lists the files that begin with prefix, reads each one's header and ends with a question for the
// player, a "not found" or a failure, by the current mode. In the loop, break goes straight on to
// the next step, while return waits for a later poll. A busy call returns with the step unchanged,
// so that poll issues it again.
void bGameSaveCheckingMedia(uint16_t* prefix, int size, _TBGameSaveDirEntry* entries, int maxEntries, int* found,
                            _TBGameSaveInfo* info) {
  for (;;) {
    if (outstanding()) return;
    switch (nandCurState) {
      case 0:
        // The prefix is cut to 12 characters, which with the terminator fill checkPrefix.
        toNarrow(prefix, checkPrefix, 12);
        dirNames = nullptr;
        stepTo(2);
        break;
      case 2: {
        if (!makePath("banner.bin")) {
          stepTo(15);
          break;
        }
        const Issued r = issue([] {
          return NANDOpenAsync(path, &fileInfo, NAND_ACCESS_READ, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) stepTo(15);
        return;
      }
      case 44: {
        // The banner's length: one not whole is written again by the next save.
        const Issued r = issue([] {
          return NANDSeekAsync(&fileInfo, 0, NAND_SEEK_END, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) {
          nandAsyncSeekPos = -1;
          stepTo(45);
          break;
        }
        return;
      }
      case 45:
        // A banner of the wrong length counts as missing for the space check, while bannerNotWhole
        // remembers that a file is there and must be deleted before a new one can be created.
        bannerNotWhole = nandAsyncSeekPos != static_cast<int32_t>(bannerBytes(info));
        bNandBannerFileExists = bannerNotWhole ? 0 : 1;
        stepTo(3);
        break;
      case 3: {
        if (issue([] { return NANDCloseAsync(&fileInfo, nandAsyncCallback_CheckingMedia, &commandBlock); }) == REFUSED)
          stepTo(15);
        return;
      }
      case 4: {
        const Issued r = issue([] {
          // With no name buffer the call gives just the number of names, which sizes the buffer
          // for step 5. The count is cleared inside the call so that a retry starts from 0 too.
          dirCount = 0;
          return NANDReadDirAsync(nandCurrentDir, nullptr, &dirCount, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) stepTo(15);
        return;
      }
      case 5: {
        if (dirCount == 0) {
          stepTo(6);
          break;
        }
        // Allocated once per check: a busy retry comes through here again and must keep the buffer
        // it has.
        if (!dirNames) {
          dirNames = static_cast<char*>(
              bkHeapAllocEx(dirCount * (NAND_MAX_NAME + 1), "File", 0, kTag, bGetCurrentGroup(), 32));
          if (!dirNames) {
            stepTo(15);
            break;
          }
        }
        const Issued r = issue([] {
          return NANDReadDirAsync(nandCurrentDir, dirNames, &dirCount, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) stepTo(15);
        return;
      }
      case 6: {
        // The found list holds 32 records: no more entries than that are listed.
        int limit = maxEntries < BGAMESAVE_MAX_MATCHES ? maxEntries : BGAMESAVE_MAX_MATCHES;
        if (!entries || limit < 0) limit = 0;
        const size_t prefixLength = std::strlen(checkPrefix);
        int count = 0;
        const char* name = dirNames;
        // The names lie end to end, each with its own terminator, so the walk moves on by length +
        // 1: after "ab" the next name starts 3 bytes later. Names that do not match are stepped
        // over without using up a record.
        for (uint32_t i = 0; name && i < dirCount && count < limit; ++i) {
          const size_t length = strnlen(name, NAND_MAX_NAME);
          if (std::strncmp(name, checkPrefix, prefixLength) == 0) {
            _TBGameSaveDirEntry& e = entries[count];
            std::memset(&e, 0, sizeof e);
            toWide(name, e.fileName, length);
            TBMatchFile& m = bMatchFiles[count];
            std::memset(&m, 0, sizeof m);
            std::memcpy(m.name, name, length);
            ++count;
          }
          name += length + 1;
        }
        if (found) *found = count;
        bNoofMatchFiles = count;
        checkFiles = count;
        checkIndex = 0;
        // With the header check switched off, the entries keep just their names, with zero status,
        // empty description and zero dates.
        stepTo(count == 0 || !bRvlNandEnableCheckMediaLoad ? 12 : 7);
        break;
      }
      case 7: {
        if (!makePath(bMatchFiles[checkIndex].name)) {
          stepTo(11);
          break;
        }
        const Issued r = issue([] {
          return NANDOpenAsync(path, &fileInfo, NAND_ACCESS_READ, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) stepTo(11);
        return;
      }
      case 8: {
        // Cleared first so that a file shorter than a header leaves zeros behind it, not bytes of
        // the previous file's header that could pass for this one's.
        std::memset(headerBuffer, 0, sizeof headerBuffer);
        nandAsyncReadSize = BGAMESAVE_HEADER_SIZE;
        const Issued r = issue([] {
          return NANDReadAsync(&fileInfo, headerBuffer, BGAMESAVE_HEADER_SIZE, nandAsyncCallback_CheckingMedia,
                               &commandBlock);
        });
        if (r == REFUSED) stepTo(10);
        return;
      }
      case 9: {
        _TBGameSaveDirEntry& e = entries[checkIndex];
        if (headerGood(headerBuffer)) {
          TBMatchFile& m = bMatchFiles[checkIndex];
          m.saveTime = uint64_t(beGet32(headerBuffer)) << 32 | beGet32(headerBuffer + 4);
          // The 36 units run from 0x10 up to 0x58, where the data's CRC begins. The last is forced
          // to 0 so that the text ends whatever the file held.
          for (int i = 0; i < 36; ++i) m.description[i] = beGet16(headerBuffer + 0x10 + 2 * i);
          m.description[35] = 0;
          // The entry's field is shorter than the header's: copied bounded.
          const size_t n = wideLength(m.description, 31);
          std::memcpy(e.description, m.description, n * sizeof(uint16_t));
          e.description[n] = 0;
          fillDateTime(m.saveTime, &e.created);
          e.modified = e.created;
          stepTo(42);
        } else {
          e.status = -1;  // damaged: the save menu lists it so
          stepTo(10);
        }
        break;
      }
      case 42: {
        // The file's length, to see that it holds what its header names.
        const Issued r = issue([] {
          return NANDSeekAsync(&fileInfo, 0, NAND_SEEK_END, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) stepTo(10);
        return;
      }
      case 43:
        // The header was good, so the entry keeps its description and date, but the status still
        // marks it damaged.
        if (!lengthAgrees(headerBuffer, nandAsyncSeekPos)) entries[checkIndex].status = -1;
        stepTo(10);
        break;
      case 10: {
        if (issue([] { return NANDCloseAsync(&fileInfo, nandAsyncCallback_CheckingMedia, &commandBlock); }) == REFUSED)
          stepTo(11);
        return;
      }
      case 11:
        stepTo(++checkIndex < checkFiles ? 7 : 12);
        break;
      case 12:
        // Space is checked here only when a save finds no files. Otherwise the player is asked
        // first, and the save does its own check at step 17 unless it writes over the file of the
        // same name.
        if (bNoofMatchFiles > 0) {
          if (bCurrentGameSaveMode == BGAMESAVEMODE_SAVE) finish(BGAMESAVE_SAVEYN);
          else if (bCurrentGameSaveMode == BGAMESAVEMODE_LOAD) finish(BGAMESAVE_LOADYN);
          else if (bCurrentGameSaveMode == BGAMESAVEMODE_DELETE) finish(BGAMESAVE_DELETEYN);
          else finish(BGAMESAVE_SAVEFAILED);
        } else {
          if (bCurrentGameSaveMode == BGAMESAVEMODE_SAVE) stepTo(13);
          else if (bCurrentGameSaveMode == BGAMESAVEMODE_LOAD) finish(BGAMESAVE_LOADNOTFOUND);
          else if (bCurrentGameSaveMode == BGAMESAVEMODE_DELETE) finish(BGAMESAVE_DELETENOTFOUND);
          else finish(BGAMESAVE_SAVEFAILED);
        }
        break;
      case 13: {
        uint32_t files = 0;
        const uint32_t blocks = spaceBlocks(size, info, &files);
        const Issued r = issue([blocks, files] {
          return NANDCheckAsync(blocks, files, &checkAnswer, nandAsyncCallback_CheckingMedia, &commandBlock);
        });
        if (r == REFUSED) stepTo(15);
        return;
      }
      case 14: {
        const int status = fullStatus(checkAnswer);
        finish(status ? status : BGAMESAVE_SAVEYN);
        break;
      }
      case 15:
        finish(checkFailStatus());
        break;
      case 1:
        // The finished status takes the machine out of bGameSavePoll's choice, and step 0 is set
        // again so that the operation that follows can begin.
        bCurrentGameSaveStatus = nandPendGameSaveStatus;
        bkHeapFree(dirNames);
        dirNames = nullptr;
        nandCurState = 0;
        nandPendGameSaveStatus = 0;
        nandNoofRetries = 0;
        return;
      default:
        return;
    }
  }
}

// ---------------------------------------------------------------------------
// Saving

// A failed save removes the file it created (an empty or partial file is never left behind).
void failSave() {
  // createdPath is set only between a file's creation and its safe close. With it empty nothing is
  // deleted, which is what keeps the old save when replacing fails.
  if (createdPath[0]) stepTo(25);
  else finish(saveFailStatus);
}

// A write that did not move every byte: the medium full when the library said it has no room.
void writeDone(int32_t result, int32_t expected, int next) {
  // On a short or failed write the file is still open, so it goes to the close at step 31 and not
  // to failSave directly. saveFailStatus carries the reason through that close and the removal.
  if (result == expected) return stepTo(next);
  if (result == NAND_RESULT_MAXBLOCKS) saveFailStatus = BGAMESAVE_MEDIAFULL;
  stepTo(31);
}

// Takes a save to its next step. Failures before a file is created finish at once; later ones go
// through failSave, or through step 31 when the file must be closed first.
void nandAsyncCallback_Save(int32_t result, NANDCommandBlock*) {
  if (busyAgain(result)) return callDone();
  switch (nandCurState) {
    case 16: result == NAND_RESULT_OK ? stepTo(19) : finish(BGAMESAVE_SAVEFAILED); break;
    case 17: result == NAND_RESULT_OK ? stepTo(18) : finish(BGAMESAVE_SAVEFAILED); break;
    case 46:
      // A banner that is already gone is as good as one deleted, since step 20 only needs it out
      // of the way.
      if (result == NAND_RESULT_OK || result == NAND_RESULT_NOEXISTS) {
        bannerNotWhole = false;
        stepTo(20);
      } else {
        finish(BGAMESAVE_SAVEFAILED);
      }
      break;
    case 21:
    case 26:
      if (result == NAND_RESULT_OK) {
        // Recorded only after a successful create, so a file that was there already and made the
        // create fail is never deleted. Adding 1 leads on to the safe open: 21 to 22 for the
        // banner, 26 to 27 for the save.
        std::memcpy(createdPath, path, sizeof createdPath);
        stepTo(nandCurState + 1);
      } else {
        finish(BGAMESAVE_SAVEFAILED);
      }
      break;
    case 22: result == NAND_RESULT_OK ? stepTo(23) : failSave(); break;
    case 23: writeDone(result, static_cast<int32_t>(nandAsyncWriteSize), 24); break;
    case 24:
      if (result == NAND_RESULT_OK) {
        bNandBannerFileExists = 1;
        // The banner is complete, so a failure in the save file that follows must not remove it.
        createdPath[0] = 0;
        stepTo(26);
      } else {
        failSave();
      }
      break;
    case 25:
      // Ends with the status of the failure that led here, whether or not the removal worked.
      createdPath[0] = 0;
      finish(saveFailStatus);
      break;
    case 27: stepTo(result == NAND_RESULT_OK ? 28 : 31); break;
    case 28: writeDone(result, BGAMESAVE_HEADER_SIZE, 29); break;
    case 29: writeDone(result, static_cast<int32_t>(nandAsyncWriteSize), 30); break;
    case 30:
      if (result == NAND_RESULT_OK) {
        createdPath[0] = 0;
        finish(BGAMESAVE_SAVEOK);
      } else {
        failSave();
      }
      break;
    case 31: failSave(); break;
    default: break;
  }
  callDone();
}

// Removes or reuses the old file, checks the space, writes the banner if needed, then the header
// and the data. The data must stay in place and unchanged until the save ends: its CRC is taken at
// step 28, while the bytes are written from the caller's memory at step 29. A change in between
// would make the file fail its CRC on load.
void bGameSaveSave(void* data, uint16_t* name, int size, _TBGameSaveInfo* info, int deleteIndex) {
  // Steps whose call the library refuses go to the close after a failure, the others fail at once.
  auto refused = [](Issued r, int onRefusal) {
    if (r == REFUSED) onRefusal ? stepTo(onRefusal) : failSave();
  };
  for (;;) {
    if (outstanding()) return;
    switch (nandCurState) {
      case 0:
        bkHeapFree(bannerBuffer);  // a save given up half-way (a reset) left it
        bannerBuffer = nullptr;
        replacing = false;
        createdPath[0] = 0;
        saveFailStatus = BGAMESAVE_SAVEFAILED;
        if (size < 0 || (!data && size > 0)) {
          finish(BGAMESAVE_SAVEFAILED);
          break;
        }
        stepTo(16);
        break;
      case 16:
        if (deleteIndex >= 0 && deleteIndex < bNoofMatchFiles && bMatchFiles[deleteIndex].name[0]) {
          char name8[NAND_MAX_PATH + 1];
          toNarrow(name, name8, NAND_MAX_PATH);
          // The same name is written in place through the safe copy, and the space check is
          // skipped; a lack of room then shows up as a failed write. A different name means the
          // chosen file is deleted first, so that its blocks are free when step 17 counts them.
          if (std::strcmp(name8, bMatchFiles[deleteIndex].name) == 0) {
            replacing = true;
            stepTo(19);
            break;
          }
          if (!makePath(bMatchFiles[deleteIndex].name)) {
            finish(BGAMESAVE_SAVEFAILED);
            break;
          }
          refused(issue([] { return NANDDeleteAsync(path, nandAsyncCallback_Save, &commandBlock); }), 0);
          return;
        }
        stepTo(17);
        break;
      case 17: {
        uint32_t files = 0;
        const uint32_t blocks = spaceBlocks(size, info, &files);
        refused(issue([blocks, files] {
          return NANDCheckAsync(blocks, files, &checkAnswer, nandAsyncCallback_Save, &commandBlock);
        }), 0);
        return;
      }
      case 18: {
        const int status = fullStatus(checkAnswer);
        if (status) finish(status);
        else stepTo(19);
        break;
      }
      case 19:
        // A whole banner is kept, one cut short is deleted first, and a missing one is simply
        // written.
        stepTo(bNandBannerFileExists ? 26 : bannerNotWhole ? 46 : 20);
        break;
      case 46:
        if (!makePath("banner.bin")) {
          finish(BGAMESAVE_SAVEFAILED);
          break;
        }
        refused(issue([] { return NANDDeleteAsync(path, nandAsyncCallback_Save, &commandBlock); }), 0);
        return;
      case 20:
        bannerBuffer = static_cast<NANDBanner*>(
            bkHeapAllocEx(sizeof(NANDBanner), "File", 0, kTag, bGetCurrentGroup(), 32));
        // Nothing is open or created yet, so this can finish without cleaning up.
        if (!bannerBuffer) {
          finish(BGAMESAVE_SAVEFAILED);
          break;
        }
        std::memset(bannerBuffer, 0, sizeof(NANDBanner));
        bannerLength = static_cast<uint32_t>(nandPrepareBanner(bannerBuffer, info ? info->bannerTexture : nullptr,
                                                               info ? info->iconTexture : nullptr,
                                                               info ? info->title : "", info ? info->comment : ""));
        stepTo(21);
        break;
      case 21:
        if (!makePath("banner.bin")) {
          finish(BGAMESAVE_SAVEFAILED);
          break;
        }
        refused(issue([] { return NANDCreateAsync(path, 0x34, 0, nandAsyncCallback_Save, &commandBlock); }), 0);
        return;
      case 22:
        // path still holds the banner's name from step 21, as no step between them builds another.
        refused(issue([] {
          return NANDSafeOpenAsync(path, &fileInfo, NAND_ACCESS_WRITE, safeWorkBuffer, sizeof safeWorkBuffer,
                                   nandAsyncCallback_Save, &commandBlock);
        }), 0);
        return;
      case 23:
        // Only the icon slots in use are written, so the file's length is what bannerBytes gives
        // and the next media check accepts it.
        nandAsyncWriteSize = bannerLength;
        refused(issue([] {
          return NANDWriteAsync(&fileInfo, bannerBuffer, bannerLength, nandAsyncCallback_Save, &commandBlock);
        }), 31);
        return;
      case 24:
        refused(issue([] { return NANDSafeCloseAsync(&fileInfo, nandAsyncCallback_Save, &commandBlock); }), 0);
        return;
      case 25:
        // path may have been reused since the file was created, so the name comes from the copy
        // taken then.
        std::memcpy(path, createdPath, sizeof path);
        if (issue([] { return NANDDeleteAsync(path, nandAsyncCallback_Save, &commandBlock); }) == REFUSED) {
          createdPath[0] = 0;
          finish(BGAMESAVE_SAVEFAILED);
        }
        return;
      case 26: {
        char name8[NAND_MAX_PATH + 1];
        toNarrow(name, name8, NAND_MAX_PATH);
        if (!name8[0] || !makePath(name8)) {
          finish(BGAMESAVE_SAVEFAILED);
          break;
        }
        // The file exists already, so creating it would fail. createdPath also stays empty, and a
        // failed save then leaves the old file alone.
        if (replacing) {
          stepTo(27);
          break;
        }
        refused(issue([] { return NANDCreateAsync(path, 0x34, 0, nandAsyncCallback_Save, &commandBlock); }), 0);
        return;
      }
      case 27:
        refused(issue([] {
          return NANDSafeOpenAsync(path, &fileInfo, NAND_ACCESS_WRITE, safeWorkBuffer, sizeof safeWorkBuffer,
                                   nandAsyncCallback_Save, &commandBlock);
        }), 0);
        return;
      case 28:
        // Built again if the write is retried, so the time stamp is that of the last attempt.
        buildHeader(data, size);
        nandAsyncWriteSize = BGAMESAVE_HEADER_SIZE;
        refused(issue([] {
          return NANDWriteAsync(&fileInfo, headerBuffer, BGAMESAVE_HEADER_SIZE, nandAsyncCallback_Save,
                                &commandBlock);
        }), 31);
        return;
      case 29:
        nandAsyncWriteSize = static_cast<uint32_t>(size);
        refused(issue([data, size] {
          return NANDWriteAsync(&fileInfo, data, static_cast<uint32_t>(size), nandAsyncCallback_Save, &commandBlock);
        }), 31);
        return;
      case 30:
        // The safe close is what puts the new contents in place of the old, so it comes only after
        // both writes moved all their bytes.
        refused(issue([] { return NANDSafeCloseAsync(&fileInfo, nandAsyncCallback_Save, &commandBlock); }), 0);
        return;
      case 31:
        // A plain close drops the safe copy: nothing half-written is put in place.
        refused(issue([] { return NANDCloseAsync(&fileInfo, nandAsyncCallback_Save, &commandBlock); }), 0);
        return;
      case 1:
        bkHeapFree(bannerBuffer);
        bannerBuffer = nullptr;
        // nandCurState stays at 1 here, unlike after a media check, so it must be set to 0 before
        // another operation can begin.
        bCurrentGameSaveStatus = nandPendGameSaveStatus;
        return;
      default:
        return;
    }
  }
}

// ---------------------------------------------------------------------------
// Loading

void nandAsyncCallback_Load(int32_t result, NANDCommandBlock*) {
  // The steps 32 to 38 send failures to the close at step 40. The two closes differ: 39 ends a
  // good read and leads to the CRC check, 40 ends a failed load.
  if (busyAgain(result)) return callDone();
  switch (nandCurState) {
    case 32: stepTo(result == NAND_RESULT_OK ? 33 : 40); break;
    case 33:
      if (result >= 0) {
        nandAsyncSeekPos = result;
        stepTo(34);
      } else {
        stepTo(40);
      }
      break;
    case 35: stepTo(result >= 0 ? 36 : 40); break;
    case 36: stepTo(result == BGAMESAVE_HEADER_SIZE ? 37 : 40); break;
    case 38: stepTo(result == static_cast<int32_t>(nandAsyncReadSize) ? 39 : 40); break;
    case 39: result == NAND_RESULT_OK ? stepTo(41) : finish(BGAMESAVE_LOADFAILED); break;
    case 40:
      // A reason noted before the close, such as a damaged file, is kept; without one, or when the
      // close fails too, the result is a plain load failure.
      finish(result == NAND_RESULT_OK && nandPendGameSaveStatus ? nandPendGameSaveStatus : BGAMESAVE_LOADFAILED);
      break;
    default: break;
  }
  callDone();
}

// Finds the file in the list of the last media check, measures it, checks the header and then
// reads straight into data. When the CRC of the data fails at step 41, data has already been
// overwritten, so its contents count only after BGAMESAVE_LOADOK.
void bGameSaveLoad(void* data, uint16_t* name, int size) {
  auto refused = [](Issued r, int onRefusal) {
    if (r == REFUSED) onRefusal ? stepTo(onRefusal) : finish(BGAMESAVE_LOADFAILED);
  };
  for (;;) {
    if (outstanding()) return;
    switch (nandCurState) {
      case 0: {
        // At most 13 units are compared, and an empty or null name matches nothing.
        const size_t length = wideLength(name, 13);
        int match = -1;
        for (int i = 0; i < bNoofMatchFiles && match < 0 && length; ++i) {
          uint16_t wide[14];
          toWide(bMatchFiles[i].name, wide, 13);
          // The whole name: another save that merely begins with it is not the one asked for.
          if (std::memcmp(wide, name, length * sizeof(uint16_t)) == 0 && wide[length] == 0) match = i;
        }
        if (match < 0) {
          finish(BGAMESAVE_LOADNOTFOUND);
          break;
        }
        std::memcpy(loadName, bMatchFiles[match].name, sizeof loadName);
        loadName[sizeof loadName - 1] = 0;
        // Cleared because step 40 reads it as the reason for a failure, and a status left by an
        // earlier operation would be reported instead.
        nandPendGameSaveStatus = 0;
        stepTo(32);
        break;
      }
      case 32:
        if (!makePath(loadName)) {
          finish(BGAMESAVE_LOADFAILED);
          break;
        }
        refused(issue([] {
          return NANDOpenAsync(path, &fileInfo, NAND_ACCESS_READ, nandAsyncCallback_Load, &commandBlock);
        }), 0);
        return;
      case 33:
        refused(issue([] { return NANDSeekAsync(&fileInfo, 0, NAND_SEEK_END, nandAsyncCallback_Load, &commandBlock); }),
                40);
        return;
      case 34:
        if (size < 0) {
          // The file must be exactly one header longer than the caller's buffer: with size 1000, a
          // file of header plus 999 bytes is refused. Together with step 37 this makes the
          // header's size field equal to size, so the read fits the buffer.
          stepTo(40);
        } else if (int64_t(nandAsyncSeekPos) != int64_t(BGAMESAVE_HEADER_SIZE) + size) {
          // Cut short (a save stopped before it was whole, an empty file among them) or with bytes beyond
          // its data: damaged, so that the menu offers to delete it.
          nandPendGameSaveStatus = BGAMESAVE_LOADFAILEDCRC;
          stepTo(40);
        } else {
          stepTo(35);
        }
        break;
      case 35:
        // Finding the length left the position at the end of the file, so it goes back to the
        // start before the header is read.
        refused(issue([] { return NANDSeekAsync(&fileInfo, 0, NAND_SEEK_SET, nandAsyncCallback_Load, &commandBlock); }),
                40);
        return;
      case 36:
        nandAsyncReadSize = BGAMESAVE_HEADER_SIZE;
        refused(issue([] {
          return NANDReadAsync(&fileInfo, headerBuffer, BGAMESAVE_HEADER_SIZE, nandAsyncCallback_Load, &commandBlock);
        }), 40);
        return;
      case 37:
        if (headerGood(headerBuffer) && lengthAgrees(headerBuffer, nandAsyncSeekPos)) {
          stepTo(38);
        } else {
          nandPendGameSaveStatus = BGAMESAVE_LOADFAILEDCRC;
          stepTo(40);
        }
        break;
      case 38:
        nandAsyncReadSize = static_cast<uint32_t>(size);
        refused(issue([data, size] {
          return NANDReadAsync(&fileInfo, data, static_cast<uint32_t>(size), nandAsyncCallback_Load, &commandBlock);
        }), 40);
        return;
      case 39:
        refused(issue([] { return NANDCloseAsync(&fileInfo, nandAsyncCallback_Load, &commandBlock); }), 0);
        return;
      case 40:
        refused(issue([] { return NANDCloseAsync(&fileInfo, nandAsyncCallback_Load, &commandBlock); }), 0);
        return;
      case 41:
        // headerBuffer still holds this file's header from step 36. The check waits until the file
        // is closed, so a mismatch needs no further cleaning up.
        finish(beGet32(headerBuffer + 0x58) == bkCRC32(static_cast<const unsigned char*>(data), size, 0)
                   ? BGAMESAVE_LOADOK
                   : BGAMESAVE_LOADFAILEDCRC);
        break;
      case 1:
        bCurrentGameSaveStatus = nandPendGameSaveStatus;
        return;
      default:
        return;
    }
  }
}

// ---------------------------------------------------------------------------
// Deleting

void nandAsyncCallback_Delete(int32_t result, NANDCommandBlock*) {
  if (busyAgain(result)) return callDone();
  // Deleting needs a single call, made in step 0, so the callback goes straight to the result. A
  // file that is not there counts as a failure here.
  if (nandCurState == 0) finish(result == NAND_RESULT_OK ? BGAMESAVE_DELETEOK : BGAMESAVE_DELETEFAILED);
  callDone();
}

// One poll issues the delete and a later one publishes its result. A busy call stays in step 0 and
// is issued again on the next poll.
void bGameSaveDelete(uint16_t* name) {
  if (outstanding()) return;
  if (nandCurState == 0) {
    char name8[NAND_MAX_PATH + 1];
    toNarrow(name, name8, NAND_MAX_PATH);
    if (!name8[0] || !makePath(name8)) {
      finish(BGAMESAVE_DELETEFAILED);
      return;
    }
    if (issue([] { return NANDDeleteAsync(path, nandAsyncCallback_Delete, &commandBlock); }) == REFUSED)
      finish(BGAMESAVE_DELETEFAILED);
  } else if (nandCurState == 1) {
    bCurrentGameSaveStatus = nandPendGameSaveStatus;
  }
}

// ---------------------------------------------------------------------------

void bGameSavePoll(void* data, uint16_t* prefix, uint16_t* name, int size, _TBGameSaveDirEntry* entries,
                   int maxEntries, int* found, _TBGameSaveInfo* info, int deleteIndex) {
  // Other statuses are results or idle states, for which a poll does nothing. An operation
  // therefore begins when its status is set, with nandCurState at 0.
  switch (bCurrentGameSaveStatus) {
    case BGAMESAVE_CHECKINGMEDIA: bGameSaveCheckingMedia(prefix, size, entries, maxEntries, found, info); break;
    case BGAMESAVE_SAVEINPROGRESS: bGameSaveSave(data, name, size, info, deleteIndex); break;
    case BGAMESAVE_LOADINPROGRESS: bGameSaveLoad(data, name, size); break;
    case BGAMESAVE_DELETEINPROGRESS: bGameSaveDelete(name); break;
    default: break;
  }
}

// Asking for the status is also what drives the work: each call polls once, so a caller has to
// keep asking until the status is no longer one of those in progress. The buffers behind the
// bGameSave pointers must stay valid all that time.
int biGameSaveGetStatus(_TBGameSaveDirEntry* entries, int maxEntries, int* found, _TBGameSaveInfo* info) {
  bGameSavePoll(bGameSaveData, bGameSavePrefix, bGameSaveName, bGameSaveSize, entries,
                maxEntries < BGAMESAVE_MAX_MATCHES ? maxEntries : BGAMESAVE_MAX_MATCHES, found, info,
                bGameSaveDeleteIndex);
  return bCurrentGameSaveStatus;
}

// Fills a banner and returns how many bytes of it to write, by the same sum as bannerBytes. Title
// and comment are cut to 31 characters, and null textures leave their slots without a picture.
int nandPrepareBanner(NANDBanner* banner, _TBTexture* bannerTexture, _TBTexture* iconTexture, const char* title,
                      const char* comment) {
  uint16_t wideTitle[32], wideComment[32];
  toWide(title, wideTitle, 31);
  toWide(comment, wideComment, 31);
  NANDInitBanner(banner, 16, wideTitle, wideComment);
  auto copyFrame = [](_TBTexture* texture, int frame, uint8_t* out, size_t bytes) {
    int width = 0, height = 0, pitch = 0;
    EBTextureFormat format{};
    unsigned char* palette = nullptr;
    unsigned char* pixels = bdLockTexture(texture, frame, &width, &height, &pitch, &format, &palette);
    // Without pixels the lock gave nothing to copy, so the slot stays as it is and no unlock
    // follows.
    if (!pixels) return;
    // A texture smaller than the slot gives what it has; one without a whole byte a row (a 4-bit texture
    // one texel wide) gives nothing rather than a slot's worth read past its pixels.
    const size_t has = pitch > 0 && height > 0 ? size_t(pitch) * size_t(height) : 0;
    // Copies the smaller of the two sizes: a texture with pitch 64 and height 16 gives 1024 bytes
    // and leaves the rest of the slot untouched, while a larger one is cut at the slot's end.
    if (has < bytes) bytes = has;
    if (bytes) std::memcpy(out, pixels, bytes);
    bdUnlockTexture(texture, frame, 0);
  };
  if (bannerTexture) copyFrame(bannerTexture, 0, banner->bannerTexture, sizeof banner->bannerTexture);
  const int icons = iconCount(iconTexture);
  if (iconTexture)
    for (int i = 0; i < icons; ++i) copyFrame(iconTexture, i, banner->iconTexture[i], sizeof banner->iconTexture[i]);
  return static_cast<int>(kBannerBase + static_cast<uint32_t>(icons) * kIconSize);
}
