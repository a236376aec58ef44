// The game save in flash memory: lists the save files of a prefix with their
// headers, checks that a save fits, writes the title's "banner.bin" once,
// writes a save (a 96-byte header guarded by CRC-32, then the game's data)
// with the safe write, loads and verifies one, and deletes one. One operation
// at a time, a step per poll; NAND completions move the step on.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/nand/nand.h"

struct _TBTexture;

enum EBGameSaveStatus {
  BGAMESAVE_NOSTATE = 0, BGAMESAVE_CHECKINGMEDIA = 1, BGAMESAVE_NOMEDIA = 2, BGAMESAVE_INVALIDMEDIA = 3,
  BGAMESAVE_SELECTYN = 4, BGAMESAVE_READINGFILESYSTEM = 5, BGAMESAVE_UNFORMATED = 6,
  BGAMESAVE_BROKENFORMATMEDIAYN = 7, BGAMESAVE_FORMATMEDIAYN = 8, BGAMESAVE_FORMATCONFIRMYN = 9,
  BGAMESAVE_FORMATINPROGRESS = 10, BGAMESAVE_FORMATFAILED = 11, BGAMESAVE_FORMATSUCCESSFUL = 12,
  BGAMESAVE_MEDIAFULL = 13, BGAMESAVE_MEDIAFULL_MANAGEYN = 14, BGAMESAVE_MEDIAFULL_MANAGEYNFILES = 15,
  BGAMESAVE_SYSTEMMENUYN = 16, BGAMESAVE_SAVEYN = 17, BGAMESAVE_SAVEINPROGRESS = 18, BGAMESAVE_SAVEOK = 19,
  BGAMESAVE_SAVEFAILED = 20, BGAMESAVE_SAVECANCELED = 21, BGAMESAVE_LOADYN = 22, BGAMESAVE_LOADNOTFOUND = 23,
  BGAMESAVE_LOADINPROGRESS = 24, BGAMESAVE_LOADOK = 25, BGAMESAVE_LOADFAILED = 26, BGAMESAVE_LOADFAILEDCRC = 27,
  BGAMESAVE_LOADCANCELED = 28, BGAMESAVE_DAMAGEDSAVE = 29, BGAMESAVE_DAMAGEDCARDRETRYYN = 30,
  BGAMESAVE_DELETEYN = 31, BGAMESAVE_DELETENOTFOUND = 32, BGAMESAVE_DELETEINPROGRESS = 33,
  BGAMESAVE_DELETEOK = 34, BGAMESAVE_DELETEFAILED = 35, BGAMESAVE_DELETECANCELED = 36,
  BGAMESAVE_NOSPACEFORNEWSAVES = 37, BGAMESAVE_MAXSAVESPRESENT = 38, BGAMESAVE_FORMATABORTED = 39,
};

/// Save modes (bCurrentGameSaveMode): what a check of the media leads to.
enum { BGAMESAVEMODE_LOAD = 0, BGAMESAVEMODE_SAVE = 1, BGAMESAVEMODE_DELETE = 2, BGAMESAVEMODE_DETECT = 3,
       BGAMESAVEMODE_IDLE = 4 };

constexpr int BGAMESAVE_HEADER_SIZE = 0x60;
constexpr int BGAMESAVE_FORMAT = 4;
constexpr int BGAMESAVE_MAX_MATCHES = 32;

struct _TBGameSaveDateTime {
  uint8_t second, minute, hour, day, month, spare;  // month 1-12
  uint16_t year;
};

struct _TBGameSaveDirEntry {
  uint16_t fileName[128];
  uint16_t description[32];
  int32_t status;
  _TBGameSaveDateTime created, modified;
};

struct TBMatchFile {
  uint64_t saveTime;
  char name[14];
  uint16_t description[36];
};

struct _TBGameSaveInfo {
  char title[32];
  char comment[32];
  _TBTexture* bannerTexture;  // may be NULL
  _TBTexture* iconTexture;    // may be NULL
  uint8_t menuInfo[2];
};

extern int bCurrentGameSaveStatus;  // an EBGameSaveStatus
extern int bCurrentGameSaveMode;
extern int nandCurState;
extern int nandPendGameSaveStatus;
extern int nandNoofRetries;
extern std::atomic<int> nandAsyncInProgress;
extern char nandCurrentDir[NAND_MAX_PATH + 1];
extern int bNandBannerFileExists;
/// 1: read each found file's header while checking.
extern int bRvlNandEnableCheckMediaLoad;
extern uint32_t nandAsyncReadSize, nandAsyncWriteSize;
extern int32_t nandAsyncSeekPos;
extern TBMatchFile bMatchFiles[BGAMESAVE_MAX_MATCHES];
extern int bNoofMatchFiles;

// What the save menu asks of the save layer (biGameSaveGetStatus uses these).
extern uint16_t* bGameSavePrefix;
extern uint16_t* bGameSaveName;
extern void* bGameSaveData;
extern int bGameSaveSize;
extern int bGameSaveDeleteIndex;
/// The description written into the next save's header (UTF-16, at most 35 characters and a terminator).
extern uint16_t bGameSaveDescription[36];

/// Clears the step state and reads the title's directory (the input start-up calls it).
void bGameSaveInit();
/// One step of the operation the current status names.
void bGameSavePoll(void* data, uint16_t* prefix, uint16_t* name, int size, _TBGameSaveDirEntry* entries,
                   int maxEntries, int* found, _TBGameSaveInfo* info, int deleteIndex);
/// bGameSavePoll with the save menu's request (at most 32 entries); the current status.
int biGameSaveGetStatus(_TBGameSaveDirEntry* entries, int maxEntries, int* found, _TBGameSaveInfo* info);
void bGameSaveCheckingMedia(uint16_t* prefix, int size, _TBGameSaveDirEntry* entries, int maxEntries, int* found,
                            _TBGameSaveInfo* info);
void bGameSaveSave(void* data, uint16_t* name, int size, _TBGameSaveInfo* info, int deleteIndex);
void bGameSaveLoad(void* data, uint16_t* name, int size);
void bGameSaveDelete(uint16_t* name);
/// 1 while loading, -1 while saving or deleting, else 0.
int bGameSaveActive();
/// Lets the kernel's reset and power-off wait for a running save (bkResetHooks); engine start-up.
void bGameSaveRegisterWithKernel();
/// Builds the banner from the textures, title and comment; its length in bytes.
int nandPrepareBanner(NANDBanner* banner, _TBTexture* bannerTexture, _TBTexture* iconTexture, const char* title,
                      const char* comment);

void nandAsyncCallback_CheckingMedia(int32_t result, NANDCommandBlock* block);
void nandAsyncCallback_Save(int32_t result, NANDCommandBlock* block);
void nandAsyncCallback_Load(int32_t result, NANDCommandBlock* block);
void nandAsyncCallback_Delete(int32_t result, NANDCommandBlock* block);
