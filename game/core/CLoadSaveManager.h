// The one load and save flow of the game, kept in g_globalData from game
// start. A request names what is wanted (save, detect, load) and what follows
// it (the load/save mode). The save record does not fit beside a running
// level, so the flow borrows a block of the "TransWorld" reserved group, which
// normally holds the transition world's package. Least form until the menus
// are built: the record, the request and the search for the buffer; the
// flow's pages come with the pause menu.
#pragma once
#include <cstdint>

class CFMode;
class CFPackage;

/// Bytes of one save slot's record: the smallest block the flow can borrow.
constexpr int32_t GAMESAVESLOT_SIZE = 93056;

/// What follows a flow.
enum ELoadSaveMode : int32_t {
  LOADSAVEMODE_BOOT = 0,
  LOADSAVEMODE_STORYLEVELEND = 3,  // a story game's save at a level's end, then its transition
  LOADSAVEMODE_LEAVINGLEVEL = 4,   // a save on the way out of a level (the level taken off the stack first)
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
/// Frames the least in-game save keeps the buffer before it hands it back.
constexpr int32_t LOADSAVE_INGAME_SAVE_FRAMES = 30;

/// Flow states a request starts; 25 is idle.
enum : int32_t { LOADSAVE_SAVE = 0, LOADSAVE_DETECT = 1, LOADSAVE_LOAD = 2, LOADSAVE_IDLE = 25 };

class CLoadSaveManager {
 public:
  virtual ~CLoadSaveManager() = default;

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
  /// A save point's in-game save: the buffer is searched for when none is held (a package to give way is lowered
  /// for `borrower`), the screen fade's type is recorded and the flow starts at its first step.
  void BeginInGameSave(CFMode* borrower);
  /// Runs the load or save under way, if any: the least in-game save hands its buffer back after
  /// LOADSAVE_INGAME_SAVE_FRAMES frames.
  void Update();

  CFPackage* m_pxBorrowedPackage = nullptr;  // to wait for, or null when a block was free
  void* m_pBuffer = nullptr;                 // the borrowed block while held
  int32_t m_nBufferState = LOADSAVEBUFFER_NONE;
  int32_t m_nState = LOADSAVE_IDLE;
  int32_t m_nPreviousState = LOADSAVE_IDLE;
  ELoadSaveMode m_eLoadSaveMode = LOADSAVEMODE_IDLE;
  int32_t m_nFadeStateAtStart = 0;  // the screen fade's type when the request was made
  int32_t m_boPlayerSettled = 0;    // the player has stood still long enough in the new level
  int32_t m_nUpdates = 0;
  int32_t m_nRequestKind = LOADSAVEREQUEST_NONE;
  int32_t m_nFlowStep = 0;
};
