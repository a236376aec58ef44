// The one manager of the HUD's variable overlays: a ring of every registered
// overlay with its state, which slides and fades them in and out by game
// variable, hides a shown one after its display time, suspends and restores
// the HUD around camera takeovers, cutscenes and minigames, keeps the 17
// objective slots and rescales every overlay set for the aspect ratio. The
// resident-data mode owns it.
#pragma once
#include <cstdint>

#include "game/core/CGameProgress.h"
#include "game/core/Util_CList.h"
#include "game/hud/overlays/CVariablePointer.h"

class COverlayVariableSet;
struct TECVariableOverlaySetParameters;
class CFWorldNodeOverlay;
class CFMode_World;

enum EOverlayState : int32_t {
  OVERLAYSTATE_SHOWN = 0,
  OVERLAYSTATE_HIDDEN = 1,
  OVERLAYSTATE_SLIDINGIN = 2,
  OVERLAYSTATE_SLIDINGOUT = 3,
  OVERLAYSTATE_FADINGIN = 4,
  OVERLAYSTATE_FADINGOUT = 5,
};
/// Shown or showing: 0, 2, 4.
inline bool fOverlayStateShowing(int32_t state) { return state == 0 || state == 2 || state == 4; }

enum EOverlayFindReason : int32_t {
  OVERLAYFIND_ANY = 0,
  OVERLAYFIND_HIDDEN = 1,  // hidden or hiding
  OVERLAYFIND_SHOWN = 2,   // shown or showing
};

typedef void (*TOverlayStateCallback)(EOverlayState state, void* user);

/// One registered overlay.
class COverlayData : public Util_CListEntry {
 public:
  COverlayVariableSet* m_pxOverlay = nullptr;
  int32_t m_eState = OVERLAYSTATE_HIDDEN;
  float m_afHome[4] = {};
  float m_fDisplayTimer = 0.0f;
  TOverlayStateCallback m_pfnCallback = nullptr;
  void* m_pUser = nullptr;
};

class COverlayManager {
 public:
  static constexpr int OBJECTIVESLOTS = 17;

  COverlayManager();
  /// Frees every record still in the ring.
  virtual ~COverlayManager();
  COverlayManager(const COverlayManager&) = delete;
  COverlayManager& operator=(const COverlayManager&) = delete;

  /// A record for the overlay (shown when its class starts it shown, else hidden); null or classless: nothing.
  void RegisterOverlay(COverlayVariableSet* overlay);
  /// Takes the overlay's record out of the ring and frees it.
  void UnregisterOverlay(COverlayVariableSet* overlay);
  /// The first record after `after` (from the start when null) of the variable whose state fits the reason.
  COverlayData* FindOverlayByGameType(EQMVGameVariable variable, EOverlayFindReason reason, COverlayData* after);

  void ShowOverlayByType(EQMVGameVariable variable);
  void HideOverlayByType(EQMVGameVariable variable, int instant);
  void ShowOverlay(EQMVGameVariable variable);
  void HideOverlay(EQMVGameVariable variable);
  void ShowAllNonExclusiveOverlays();
  /// Every registered set in a sector of `world` binds its variable again (Refresh).
  void RefreshWorldSets(CFMode_World* world);
  void HideAllNonExclusiveOverlay(int instant);
  void SuspendHud(int instant);
  void RestoreHud(int instant);
  void ResetHudSuspension() { m_nSuspendDepth = 0; }
  /// Slot 0 to 16 on or off; a slot holding an overlay shows or hides its variable with it.
  void SetHudObjectiveEnabled(int slot, int enabled);
  /// Empties the 17 slots (a level is loading).
  void ClearObjectiveSlots();
  /// Shows the HUD counter that slot `kind` holds, unless it is showing; an empty slot or a kind outside: nothing.
  void ShowObjectiveCounter(int kind);
  /// A counted object of the progress type was taken or destroyed: its HUD counter is shown unless it is showing
  /// or its overlay is not shown by changes; a type without a counter or outside 0 to 11: nothing.
  void ShowProgressCounter(int type);

  void SetState(COverlayData* record, int32_t state);
  void SetStateInstant(COverlayData* record, int32_t state);
  /// Once a frame: ends finished slides and fades, counts shown overlays' display time down.
  void PostUpdate();
  /// Scales every overlay set of every world mode on the stack for the ratio (nothing when it is the last one).
  void SetAspectRatio(int numerator, int denominator);

  /// seconds as "m:ss", or as "s" under a minute unless alwaysMinutes.
  static void ConvertSecondsToTime(unsigned short* text, int length, int seconds, int alwaysMinutes);

  struct TObjectiveSlot {
    COverlayVariableSet* m_pxOverlay;
    int32_t m_boEnabled;
  };

  Util_CList m_xOverlays;
  int32_t m_nOverlayCount = 0;
  int32_t m_nAspectDenominator = 0;
  int32_t m_nAspectNumerator = 0;
  float m_fAspect = 0.0f;
  int32_t m_nSuspendDepth = 0;
  int32_t m_anWanted[NOOF_GAMEVARIABLES] = {};
  TObjectiveSlot m_axObjectiveSlots[OBJECTIVESLOTS] = {};
  /// Per progress type: the first registered overlay of the variable that counts it, and whether a change shows it.
  struct TProgressCounter {
    COverlayData* m_pxRecord;
    int32_t m_boShowOnChange;
  };
  TProgressCounter m_axProgressCounters[NOOF_PICKUPTYPES] = {};
  COverlayData* m_apxFirst[NOOF_GAMEVARIABLES] = {};  // each variable's first record, which overlays ask for

 private:
  // Whether a disabled objective slot holds an overlay of the variable.
  bool blockedBySlot(EQMVGameVariable variable) const;
  void beginShow(COverlayData* record, bool clearHeld);
  void beginHide(COverlayData* record, bool setHeld, int instant);
  void slide(COverlayData* record, bool in, bool instant);
  // The progress type's counter becomes the first record left of its variable.
  void rebindProgressCounter(int type, EQMVGameVariable variable);
  // While the HUD is suspended a state is only remembered in the wanted table (unless the overlay ignores
  // suspension): true when nothing more is to be done.
  bool onlyRemembered(const TECVariableOverlaySetParameters* c, int32_t state);
};

/// The resident-data mode's manager (global data word 501), or null.
COverlayManager* fResidentOverlayManager();
/// Fills the game core's table of what it asks of the overlay manager.
void fInstallOverlayManagerHooks();
