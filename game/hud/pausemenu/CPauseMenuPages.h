// The pause menu's page objects. Every page is a screen on its own sector of
// "Pause Menu World" (shown while the page lives); its Update answers the
// page to show next, its own number to stay. List pages drive the sector's
// CPauseOverlayMenu through the page's list callback.
#pragma once
#include <cstdint>

#include "game/hud/pausemenu/CPauseOverlayMenu.h"

class CFWorldNodeOverlay;
class CFWorldNodeStringOverlay;
class CFWorldSector;
class CGameMode_PauseMenu;

class CPauseMenuScreen {
 public:
  /// The owner's first sector whose name has the lower-case CRC of `name`, shown and enabled.
  CPauseMenuScreen(CGameMode_PauseMenu* owner, const char* name);
  /// Hides and disables the sector again.
  virtual ~CPauseMenuScreen();
  /// Channel 0 closes the main, options, cutscene, option and objectives pages.
  virtual void Input();
  virtual int Update() = 0;
  /// Back to an interrupted page (countdown, info, objectives), else the menu closes.
  virtual void CloseMenu(int arg);

  /// The main node as an overlay, for the pause mode's fade-in.
  CFWorldNodeOverlay* RootOverlay() const;
  /// Reports to the opener's screen callback.
  void Report(const char* name, int32_t* data) const;

  CFWorldNode* m_pxMainNode = nullptr;
  CGameMode_PauseMenu* m_pxOwner;
  CFWorldSector* m_pxSector = nullptr;
  CPauseOverlayMenu* m_pxList = nullptr;
  int32_t m_boOpenedAtLevelStart = 0;  // the level's start opened the page

 protected:
  /// Wires the set's list (its "Pause Menu Screen Sector" class names list and bar); 0 (and closed) without.
  int AttachList(const char* setName, TPauseMenuListCallback callback);
  /// The node `name` of the page's sector, else of the world.
  CFWorldNode* Find(const char* name) const;
  /// Leaves for an interrupted page; 1 when there was one.
  int ReturnToPending(bool includeCountdown);
  void DetachList();
};

/// A list page: the highlighted and chosen item from its list.
class CPauseMenuListScreen : public CPauseMenuScreen {
 public:
  using CPauseMenuScreen::CPauseMenuScreen;
  enum EPauseMenuEvent : int { PAUSEMENUEVENT_OPENED = 0, PAUSEMENUEVENT_CLOSED = 1, PAUSEMENUEVENT_CHOSEN = 2 };
  static void MenuCallback(EMenuCallbackReason reason, unsigned int item, void* user);
  /// The main and cutscene pages' "pausemenu" report {page, item, event, 1}.
  void ReportPauseMenu(int page, int index, int event) const;
  int32_t m_nHighlighted = 0;
  int32_t m_boChosen = 0;
  int32_t m_boBackPressed = 0;
};

class CPauseMenuScreen_VariableMenu : public CPauseMenuListScreen {
 public:
  explicit CPauseMenuScreen_VariableMenu(CGameMode_PauseMenu* owner);
  ~CPauseMenuScreen_VariableMenu() override;
  int Update() override;
};

class CPauseMenuScreen_Options : public CPauseMenuListScreen {
 public:
  explicit CPauseMenuScreen_Options(CGameMode_PauseMenu* owner);
  ~CPauseMenuScreen_Options() override;
  int Update() override;
  int32_t m_boReportOnBack = 0;  // an option page's answer 16 came back here
};

class CPauseMenuScreen_Question : public CPauseMenuListScreen {
 public:
  explicit CPauseMenuScreen_Question(CGameMode_PauseMenu* owner);
  ~CPauseMenuScreen_Question() override;
  int Update() override;
  static void QuestionCallback(EMenuCallbackReason reason, unsigned int item, void* user);
  /// The question's text, the resident string-table entry `entry`.
  void SetText(const char* entry);
  /// The list starts on `index`, or on the next enabled item after it.
  void StartOnItem(int index);
  CFWorldNodeStringOverlay* m_pxText = nullptr;
  int32_t m_boAnswered = 0;
  int32_t m_nAnswer = 3;  // 1 first item, 2 second, 3 none
};

class CPauseMenuScreen_Message : public CPauseMenuScreen {
 public:
  explicit CPauseMenuScreen_Message(CGameMode_PauseMenu* owner);
  int Update() override;
  CFWorldNodeStringOverlay* m_pxText = nullptr;
};

class CPauseMenuScreen_Info : public CPauseMenuScreen {
 public:
  explicit CPauseMenuScreen_Info(CGameMode_PauseMenu* owner);
  int Update() override;
  void Input() override;
  /// The text from the resident string table by its name CRC.
  void SetTextId(unsigned int id);
  CFWorldNodeStringOverlay* m_pxText = nullptr;
  CFWorldNodeOverlay* m_pxPrompt = nullptr;
  float m_fShownTime = 0.0f;
};

/// The cutscene's pause page: skip the cutscene (the level's help may follow) or go back to it.
class CPauseMenuScreen_CutsceneMenu : public CPauseMenuListScreen {
 public:
  explicit CPauseMenuScreen_CutsceneMenu(CGameMode_PauseMenu* owner);
  ~CPauseMenuScreen_CutsceneMenu() override;
  int Update() override;
};

/// The band game's page, least until the band game: it closes on back.
class CPauseMenuScreen_FennBand : public CPauseMenuScreen {
 public:
  explicit CPauseMenuScreen_FennBand(CGameMode_PauseMenu* owner);
  int Update() override;
};

/// The page's screen, or null for a page that builds none; *holdsAudio says whether the page holds the game's audio.
CPauseMenuScreen* gBuildPauseMenuScreen(CGameMode_PauseMenu* owner, int page, int argument, bool* holdsAudio);
/// Shows `wide` (null empties it) in `text`, in the resident font when the text names none.
void gShowPauseText(CFWorldNodeStringOverlay* text, const unsigned short* wide);
/// Shows the resident string-table entry named `entry` (entry `index` after it) in `text`.
void gShowResidentString(CFWorldNodeStringOverlay* text, const char* entry, int index);
/// The same by the entry's name CRC; 0, a missing table or entry leaves the text.
void gShowResidentStringId(CFWorldNodeStringOverlay* text, unsigned int crc, int index);
