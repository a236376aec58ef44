// The one load and save flow of the game, kept in g_globalData from game
// start. A request names what is wanted (save, detect, load) and what follows
// it (the load/save mode). The save record does not fit beside a running
// level, so the flow borrows a block of the "TransWorld" reserved group, which
// normally holds the transition world's package, and drives the pause menu's
// question, slot and message pages through g_pauseMenuHooks.
#pragma once
#include <cstdint>

class CFMode;
class CFPackage;
struct CGameSaveSlot;

/// Bytes of one save slot's record: the smallest block the flow can borrow.
constexpr int32_t GAMESAVESLOT_SIZE = 93056;

/// What follows a flow.
enum ELoadSaveMode : int32_t {
  LOADSAVEMODE_BOOT = 0,
  LOADSAVEMODE_SAVEPOINT = 1,
  LOADSAVEMODE_SHOP = 2,
  LOADSAVEMODE_STORYLEVELEND = 3,  // a story game's save at a level's end, then its transition
  LOADSAVEMODE_LEAVINGLEVEL = 4,   // a save on the way out of a level (the level taken off the stack first)
  LOADSAVEMODE_FRONTENDLOAD = 6,
  LOADSAVEMODE_FRONTENDSAVE = 7,
  LOADSAVEMODE_FREELEVELEND = 9,   // a free game's save at a level's end, then its transition
  LOADSAVEMODE_FREELEAVINGLEVEL = 10,  // the same, the level taken off the stack first
  LOADSAVEMODE_STORYCREDITS = 8,   // a story game's save, then the credits
  LOADSAVEMODE_FREECREDITS = 11,   // a free game's save, then the credits
  LOADSAVEMODE_FREEFRONTEND = 12,  // a free game's save, then the front end
  LOADSAVEMODE_IDLE = 13,
};

/// The borrowed buffer's state.
enum : int32_t {
  LOADSAVEBUFFER_NONE = 0,
  LOADSAVEBUFFER_REQUESTED = 1,  // waiting for the borrowed package to leave
  LOADSAVEBUFFER_HELD = 2,
  LOADSAVEBUFFER_RETURNING = 3,  // waiting for the package to come back
  LOADSAVEBUFFER_UNAVAILABLE = 4,
};

/// Who asked for the flow: nobody, or a save point in the level.
enum : int32_t { LOADSAVEREQUEST_NONE = 0, LOADSAVEREQUEST_SAVEPOINT = 1 };

/// Flow states; 25 is idle.
enum : int32_t {
  LOADSAVE_SAVE = 0,
  LOADSAVE_DETECT = 1,
  LOADSAVE_LOAD = 2,
  LOADSAVE_DETECTING = 3,
  LOADSAVE_LOADPAGE_ALT = 4,
  LOADSAVE_LOADPAGE = 5,
  LOADSAVE_SAVEQUESTION = 6,
  LOADSAVE_SAVEPAGE = 7,
  LOADSAVE_LOADING = 9,
  LOADSAVE_LOADRETRY = 10,
  LOADSAVE_LOADQUESTION = 13,
  LOADSAVE_INVALID = 15,
  LOADSAVE_INVALIDSHOWN = 16,
  LOADSAVE_SAVING = 18,
  LOADSAVE_SAVERETRY = 22,
  LOADSAVE_FINISHING = 24,
  LOADSAVE_IDLE = 25,
};

/// Game flag set when a flow reaches its end (cleared again by the slot pages).
constexpr uint32_t LOADSAVE_FLOWENDFLAG = 0x01000000u;

class CLoadSaveManager {
 public:
  /// A block still held (the game ending mid-flow) goes back to its group, which can then be cleared.
  virtual ~CLoadSaveManager();

  /// Starts a flow in `state` (save, detect or load) followed by `mode`: the buffer is searched for when
  /// none is held (a package to give way is lowered for `borrower`), the screen fade's type is recorded. A
  /// request during a flow overwrites the state and mode.
  void Begin(int32_t state, ELoadSaveMode mode, CFMode* borrower = nullptr);
  /// The search for the save buffer: with a "TransWorld" group of blocks big enough for a save record, a free
  /// block is waited for, or, every block taken, the first one's package is lowered to priority 0 and kept as
  /// the one to wait for; state 1. Without such a group, state 4.
  void RequestSaveBuffer(CFMode* borrower);
  /// Back to idle, as at game start, keeping any buffer held (a reset's teardown).
  void ReturnToIdle() {
    m_nState = m_nPreviousState = LOADSAVE_IDLE;
    m_eLoadSaveMode = LOADSAVEMODE_IDLE;
    m_boPlayerSettled = 0;
  }
  /// A save point's in-game save: the save flow in the save-point mode (a package to give way is lowered for
  /// `borrower`).
  void BeginInGameSave(CFMode* borrower);
  /// Once a frame: the buffer's borrowing, then the flow.
  void Update();
  /// The flow's state machine.
  void UpdateLoadSaveMode();
  /// The buffer as a save record, null unless held.
  CGameSaveSlot* Slot() const;

  // The pages' answers (name, answer words, the manager).
  static void DetectingCallback(const char* name, int32_t* data, void* user);
  static void LoadingCallback(const char* name, int32_t* data, void* user);
  static void LoadingRetryCallback(const char* name, int32_t* data, void* user);
  static void LoadConfirmCallback(const char* name, int32_t* data, void* user);
  static void SaveConfirmCallback(const char* name, int32_t* data, void* user);
  static void SaveCallback(const char* name, int32_t* data, void* user);
  static void SaveRetryCallback(const char* name, int32_t* data, void* user);
  static void SaveInvalidCallback(const char* name, int32_t* data, void* user);

  /// Clears unlock bits 145, 143, 138, 140, 141 and 144 of the progress's bonus set and sets 142.
  static void ResetUnlockFlags();
  /// `slot` as a new game's record: format 31, saved as a save point, the default options, all else zero.
  static void FillEmptyRecord(CGameSaveSlot* slot);

  CFPackage* m_pxBorrowedPackage = nullptr;  // to wait for, or null when a block was free
  void* m_pBuffer = nullptr;                 // the borrowed block while held
  int32_t m_nBufferState = LOADSAVEBUFFER_NONE;
  int32_t m_nState = LOADSAVE_IDLE;
  int32_t m_nPreviousState = LOADSAVE_IDLE;
  ELoadSaveMode m_eLoadSaveMode = LOADSAVEMODE_IDLE;
  int32_t m_nFadeStateAtStart = 0;  // the screen fade's type when the request was made
  int32_t m_boPlayerSettled = 0;    // the player has stood still long enough in the new level
  int32_t m_nRequestKind = LOADSAVEREQUEST_NONE;
  int32_t m_nBlock = -1;            // the borrowed block's index in its group
  CFMode* m_pxBorrower = nullptr;   // the mode the borrowed package was lowered for
  int32_t m_boPageUnbuilt = 0;      // the page that just answered could not be made: no retry is offered

 private:
  void openPage(int page, void (*callback)(const char*, int32_t*, void*), bool alsoNext, const char* text = nullptr);
  void finish();
  /// A load given up: an empty record in the buffer, the unlock flags reset, the flow ended.
  void declineLoad();
  /// Whether the page that just answered could not be made (the mark is taken).
  bool takePageUnbuilt();
  void restoreFade() const;
  void takeBuffer();
  void giveBack();
  void followUp();
  bool ready() const;
};
