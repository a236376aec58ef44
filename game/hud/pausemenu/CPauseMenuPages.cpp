/*
 * Shows the pause menu's pages and decides where a choice leads. A page is tied to one named
 * sector of the pause world, shown by the base constructor and hidden by the base destructor; list
 * pages also hook up that sector's list, whose callback sets flags that Update later takes. Update
 * answers with a page id: its own to stay, another to move on. An interrupted page leaves a
 * pending flag on the owner, and closing goes back to it before the menu really shuts. Openers
 * follow events through the callback that Report calls.
 */
#include "game/hud/pausemenu/CPauseMenuPages.h"

#include <cstring>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseMenuHelpScreens.h"
#include "game/hud/pausemenu/CPauseMenuOptionScreens.h"
#include "game/hud/pausemenu/CPauseMenuProgressScreens.h"
#include "game/hud/pausemenu/CPauseMenuScreen_321Go.h"
#include "game/hud/pausemenu/CPauseMenuScreen_BonusItems.h"
#include "game/hud/pausemenu/CPauseMenuScreen_CharacterEntry.h"
#include "game/hud/pausemenu/CPauseMenuSaveScreens.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "framework/CFStringTableResource.h"
#include "game/core/GameNew.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kInputKind = fModeFocusBit(FMODESTACKFOCUS_INPUT);
constexpr uint32_t kUpdateKind = fModeFocusBit(FMODESTACKFOCUS_UPDATE);
constexpr float kInfoPromptDelay = 1.0f;  // seconds before the info page takes its choose press

bool pressed(const CFController* controller, int channel) { return gPauseChannelPressed(controller, channel); }
// Checks the node's type before the cast and answers null for a null node or another type, so
// lookups can be chained without tests between. An overlay set is another type too; RootOverlay
// deals with that.
CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
CFWorldNodeStringOverlay* asText(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = asOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}
void select() { gPauseMenuSound("s_select.wav"); }
CFStringTableResource* residentTable() {
  return static_cast<CFStringTableResource*>(g_globalData.m_pxResidentStringTable);
}
// The resident entry's text copied into the overlay, in the resident font: the pause world's own clients of them
// would not outlive the level's at the game's end. A missing table or entry leaves the text.
void useResidentFont(CFWorldNodeStringOverlay* text) {
  // Only a text without a font gets one, so showing the same text again takes no second reference.
  // The text holds its own reference to the font, and the layout flag goes up because a new font
  // changes how the text is laid out.
  if (text && !text->font) {
    // The resident font, shared by reference, as the texts name none.
    text->font = static_cast<CFResource*>(g_globalData.m_pxFontResource);
    if (text->font) text->font->AddRef();
    text->stringFlags |= FSTRING_LAYOUT;
  }
}
void showResident(CFWorldNodeStringOverlay* text, unsigned int crc, int index) {
  useResidentFont(text);
  CFStringTableResource* table = residentTable();
  // The table can answer with the shared badString, recognised by its address; an id of 0 is not
  // looked up at all. In these cases the font is still set and the old text stays.
  const unsigned short* entry = table && crc ? table->FindStringByCRC(crc, index) : nullptr;
  if (text && entry && entry != CFStringTableResource::badString) text->SetString(entry);
}
// The pause world's texts name their entries only: the first showing copies them from the resident table.
CFWorldNodeStringOverlay* residentText(CFWorldNode* node) {
  CFWorldNodeStringOverlay* text = asText(node);
  if (text && text->stringId) showResident(text, text->stringId, text->stringIndex);
  return text;
}
}  // namespace

void gShowResidentStringId(CFWorldNodeStringOverlay* text, unsigned int crc, int index) { showResident(text, crc, index); }

void gShowPauseText(CFWorldNodeStringOverlay* text, const unsigned short* wide) {
  if (!text) return;
  useResidentFont(text);
  text->SetString(wide);
}

void gShowResidentString(CFWorldNodeStringOverlay* text, const char* entry, int index) {
  showResident(text, bkStringCRC(entry, 0), index);
}

CPauseMenuScreen::CPauseMenuScreen(CGameMode_PauseMenu* owner, const char* name) : m_pxOwner(owner) {
  if (!owner || !name) return;
  const uint32_t crc = bkStringLwrCRC(name, 0);
  for (int i = 0; i < owner->sectorCount && !m_pxSector; ++i)
    if (CFWorldSector* s = owner->sectorTable[i]; s && bkStringLwrCRC(s->name, 0) == crc) m_pxSector = s;
  // The page still exists without its sector: m_pxSector stays null, and the methods that use it
  // test for that.
  if (!m_pxSector) {
    bkPrintf("CPauseMenuScreen: no sector \"%s\" in the pause world\n", name);
    return;
  }
  m_pxSector->sectorFlags |= FSECTOR_ENABLED;
  m_pxSector->SetVisible(1);
  m_pxSector->ValidatePollFlags();
}

CPauseMenuScreen::~CPauseMenuScreen() {
  if (!m_pxSector) return;
  m_pxSector->sectorFlags &= ~FSECTOR_ENABLED;
  m_pxSector->SetVisible(0);
  m_pxSector->ValidatePollFlags();
}

CFWorldNodeOverlay* CPauseMenuScreen::RootOverlay() const {
  if (m_pxMainNode && m_pxMainNode->type == FNODETYPE_OVERLAYSET)
    return &static_cast<CFWorldNodeOverlaySet*>(m_pxMainNode)->root;
  return asOverlay(m_pxMainNode);
}

// The record is the caller's local array, so the opener must read it during the call and not keep
// the pointer. The name tells the opener which page's layout it has.
void CPauseMenuScreen::Report(const char* name, int32_t* data) const {
  if (m_pxOwner && m_pxOwner->m_pfnScreenCallback) m_pxOwner->m_pfnScreenCallback(name, data, m_pxOwner->m_pxCallbackUser);
}

CFWorldNode* CPauseMenuScreen::Find(const char* name) const {
  // The page's own sector comes first, so a name used in several sectors finds this page's node;
  // only then does the search go to the owner's whole world.
  if (m_pxSector)
    if (CFWorldNode* node = m_pxSector->FindNode(name)) return node;
  return m_pxOwner ? m_pxOwner->FindNode(name, nullptr, 0) : nullptr;
}

void CPauseMenuScreen::Input() {
  if (!m_pxOwner || g_globalData.m_pxFullFrontEnd) return;
  CFController* controller = m_pxOwner->Controller();
  if (!controller) return;
  // Pause closes only these menu pages, and only outside the front end. The question, the message
  // box and others fall to the default here; the info page has its own Input.
  switch (m_pxOwner->m_eCurrentPage) {
    case PAUSEMENU_MAIN: case PAUSEMENU_OPTIONS: case PAUSEMENU_CUTSCENE: case PAUSEMENU_AUDIOOPTIONS:
    case PAUSEMENU_VIDEOOPTIONS: case PAUSEMENU_CONTROLLEROPTIONS: case PAUSEMENU_OBJECTIVES:
      break;
    default:
      return;
  }
  // CloseMenu can end this page, so it stays the last thing done here.
  if (pressed(controller, PAUSECHANNEL_PAUSE) && g_globalData.m_boControllerReady) CloseMenu(1);
}

// One waiting page is taken per call, in the order countdown, info, objectives, and its flag is
// cleared. With info and objectives both waiting, the first call brings back the info and the next
// one the objectives. While the quit question is up only the countdown can return.
int CPauseMenuScreen::ReturnToPending(bool includeCountdown) {
  CGameMode_PauseMenu* o = m_pxOwner;
  if (!o) return 0;
  if (includeCountdown && o->m_boCountdownPending) {
    o->m_boCountdownPending = 0;
    o->m_eNextPage = PAUSEMENU_COUNTDOWN;
  } else if (!o->m_boQuitQuestionUp && o->m_boInfoPending) {
    o->m_boInfoPending = 0;
    o->m_eNextPage = PAUSEMENU_INFO;
  } else if (!o->m_boQuitQuestionUp && o->m_boObjectivesPending) {
    o->m_boObjectivesPending = 0;
    o->m_eNextPage = PAUSEMENU_OBJECTIVES;
  } else {
    return 0;
  }
  // The opener's callback is carried over, so the page coming back reports to the same listener.
  o->m_pfnNextCallback = o->m_pfnScreenCallback;
  o->m_pxNextUser = o->m_pxCallbackUser;
  // The mask names both kinds, but only the input bit can be set here, following
  // m_boPassInputThrough; the info page sets both when the main page opens over it.
  o->SetOpaqueFlags(o->m_boPassInputThrough ? kInputKind : 0, kInputKind | kUpdateKind);
  return 1;
}

void CPauseMenuScreen::CloseMenu(int arg) {
  if (!ReturnToPending(true) && m_pxOwner) m_pxOwner->Deactivate(arg);
}

// The set's entity class settings name its list and highlight nodes. On 0 the menu has already
// been told to close, so the caller must stop building its page.
int CPauseMenuScreen::AttachList(const char* setName, TPauseMenuListCallback callback) {
  CFWorldNode* set = m_pxSector ? m_pxSector->FindNode(setName) : nullptr;
  const auto* binding = set ? static_cast<TECPauseMenuScreenSectorParameters*>(
                                  fPauseMenuClassSettings(set->entityClass, FENTCLASS_PAUSEMENUSCREENSECTOR))
                            : nullptr;
  CFWorldNode* listNode = binding ? binding->list.node : nullptr;
  CFController* controller = m_pxOwner ? m_pxOwner->Controller() : nullptr;
  if (!listNode || !controller) {
    bkPrintf("CPauseMenuScreen: \"%s\" has no list or no controller: the page closes\n", setName);
    CloseMenu(0);
    return 0;
  }
  // The list is a node of the pause world and outlives the page, so what it may still hold from an
  // earlier showing is replaced before anything is selected.
  m_pxMainNode = set;
  m_pxList = static_cast<CPauseOverlayMenu*>(listNode);
  m_pxList->m_pfnCallback = callback;
  m_pxList->m_pxCallbackUser = this;
  m_pxList->m_pxHighlight = asOverlay(binding->highlight.node);
  m_pxList->m_pxOwnerScreen = this;
  m_pxList->m_pxController = controller;
  m_pxList->m_pxSoundContext = m_pxOwner->soundContext;
  m_pxList->m_pxCurrentItem = nullptr;
  for (int i = 0; i < m_pxList->memberCount; ++i) {
    residentText(m_pxList->members[i]);
    m_pxList->SetOverlaySelected(m_pxList->members[i], 0);
  }
  m_pxList->SelectIndex(0);
  // Polling starts only once the list is fully set up, so no update meets a half-filled one.
  m_pxList->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  return 1;
}

void CPauseMenuScreen::DetachList() {
  // Does nothing after a failed attach. Otherwise polling stops first, and the callback and its
  // user are cleared, or the list would keep pointing at a deleted page.
  if (!m_pxList) return;
  m_pxList->SetPollingFlags(0, FPOLL_UPDATE);
  m_pxList->m_pfnCallback = nullptr;
  m_pxList->m_pxCallbackUser = nullptr;
}

void CPauseMenuListScreen::ReportPauseMenu(int page, int index, int event) const {
  int32_t record[4] = {page, index, event, 1};
  Report("pausemenu", record);
}

// Page changes are left to Update, which takes the flags raised here, so the page is not swapped
// out while its list is still inside this call. A reason other than chosen or moved counts as
// back.
void CPauseMenuListScreen::MenuCallback(EMenuCallbackReason reason, unsigned int item, void* user) {
  auto* page = static_cast<CPauseMenuListScreen*>(user);
  if (!page) return;
  if (reason == MENUCALLBACK_CHOSEN) {
    page->m_boChosen = 1;
    page->m_nHighlighted = int32_t(item);
    // The main and cutscene pages tell their opener what was chosen.
    const int shown = page->m_pxOwner ? page->m_pxOwner->m_eCurrentPage : PAUSEMENU_NONE;
    if (shown == PAUSEMENU_MAIN || shown == PAUSEMENU_CUTSCENE) page->ReportPauseMenu(shown, int32_t(item), PAUSEMENUEVENT_CHOSEN);
  } else if (reason == MENUCALLBACK_MOVED) {
    page->m_nHighlighted = int32_t(item);
  } else {
    page->m_boBackPressed = 1;
  }
}

// The main page.
CPauseMenuScreen_VariableMenu::CPauseMenuScreen_VariableMenu(CGameMode_PauseMenu* owner)
    : CPauseMenuListScreen(owner, "Variable Menu") {
  if (!AttachList("Variable Menu Set", MenuCallback)) return;
  if (CFWorldNodeOverlay* quit = asOverlay(Find("5 Quit"))) quit->AlterToPosition(96.0f, -128.0f, 0.0f, 0, 0);
  select();
  ReportPauseMenu(PAUSEMENU_MAIN, 0, PAUSEMENUEVENT_OPENED);
}

CPauseMenuScreen_VariableMenu::~CPauseMenuScreen_VariableMenu() {
  DetachList();
  ReportPauseMenu(PAUSEMENU_MAIN, m_nHighlighted, PAUSEMENUEVENT_CLOSED);
}

int CPauseMenuScreen_VariableMenu::Update() {
  if (!m_boChosen) return PAUSEMENU_MAIN;
  m_boChosen = 0;
  CGameMode_PauseMenu* o = m_pxOwner;
  switch (m_nHighlighted) {
    case 0:  // resume, or back to the page the menu interrupted
      select();
      // When a page is waiting, ReturnToPending has already set the owner's next page; answering
      // with the own id leaves that request as it is, while the close answer is for a menu with
      // nothing to go back to.
      return ReturnToPending(true) ? PAUSEMENU_MAIN : PAUSEMENU_CLOSE;
    case 1:
      select();
      return PAUSEMENU_OPTIONS;
    case 2:
      select();
      // If the objectives page is waiting, this menu was opened over it, so closing goes back to
      // it rather than opening a second one. Countdown and info, if waiting, still come first.
      if (!o->m_boObjectivesPending) {
        o->m_boObjectivesFromMenu = 1;
        return PAUSEMENU_OBJECTIVES;
      }
      CloseMenu(0);
      return PAUSEMENU_MAIN;
    case 3: {
      const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
      const TECWorldSectorParameters* w = level ? level->WorldSettings() : nullptr;
      // A level without a help record refuses the item silently: no sound and no page change.
      if (level && !(w && w->controllerHelpNode.node)) return PAUSEMENU_MAIN;
      select();
      return PAUSEMENU_CONTROLLERHELP;
    }
    case 4:
      // A waiting countdown or next page would otherwise compete with the quit question.
      o->m_boCountdownPending = 0;
      o->m_eNextPage = PAUSEMENU_NONE;
      select();
      return PAUSEMENU_QUIT;
    default:
      return PAUSEMENU_MAIN;
  }
}

// The cutscene's page.
CPauseMenuScreen_CutsceneMenu::CPauseMenuScreen_CutsceneMenu(CGameMode_PauseMenu* owner)
    : CPauseMenuListScreen(owner, "Cutscene Menu") {
  if (AttachList("Cutscene Menu Set", MenuCallback)) ReportPauseMenu(PAUSEMENU_CUTSCENE, 0, PAUSEMENUEVENT_OPENED);
}

CPauseMenuScreen_CutsceneMenu::~CPauseMenuScreen_CutsceneMenu() {
  DetachList();
  ReportPauseMenu(PAUSEMENU_CUTSCENE, m_nHighlighted, PAUSEMENUEVENT_CLOSED);
}

int CPauseMenuScreen_CutsceneMenu::Update() {
  if (!m_boChosen) return PAUSEMENU_CUTSCENE;
  m_boChosen = 0;
  if (m_nHighlighted == 1) {
    select();
    return PAUSEMENU_CLOSE;
  }
  if (m_nHighlighted != 0) return PAUSEMENU_CUTSCENE;
  // Skip: the cutscene ends and the level may show its help, which replaces this page (and deletes it) at once.
  CGameMode_PauseMenu* owner = m_pxOwner;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (CCutsceneManager* cutscenes = resident ? resident->m_pxCutsceneManager : nullptr) cutscenes->EndCutscene();
  select();
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  // After this call the page may be gone, so only the local owner is used: the help counts as
  // opened if the call says so or if the owner already shows it.
  const int opened = level ? level->ShowControllerHelpMenu(1) : 0;
  return opened || owner->m_eCurrentPage == PAUSEMENU_CONTROLLERHELP ? PAUSEMENU_CONTROLLERHELP : PAUSEMENU_CLOSE;
}

// The options page.
CPauseMenuScreen_Options::CPauseMenuScreen_Options(CGameMode_PauseMenu* owner)
    : CPauseMenuListScreen(owner, "Options Menu") {
  if (!AttachList("Options Menu Set", MenuCallback)) return;
  if (const TGameOptions* options = g_globalData.m_pxGameOptions)
    std::memcpy(owner->m_aucOptionsBackup, options, sizeof owner->m_aucOptionsBackup);
  int32_t record[1] = {0};
  Report("Options", record);
}

CPauseMenuScreen_Options::~CPauseMenuScreen_Options() { DetachList(); }

int CPauseMenuScreen_Options::Update() {
  if (m_boChosen) {
    m_boChosen = 0;
    // Items 0, 1 and 2 are video, controller and audio; this order must match the list in the
    // pause world.
    static constexpr int kPages[3] = {PAUSEMENU_VIDEOOPTIONS, PAUSEMENU_CONTROLLEROPTIONS, PAUSEMENU_AUDIOOPTIONS};
    if (m_nHighlighted >= 0 && m_nHighlighted < 3) {
      select();
      return kPages[m_nHighlighted];
    }
  }
  if (!m_boBackPressed) return PAUSEMENU_OPTIONS;
  m_boBackPressed = 0;
  // With m_boReportOnBack the opener decides what back does: it hears the 1, and the page stays
  // until the opener acts.
  if (m_boReportOnBack) {
    int32_t record[1] = {1};
    Report("Options", record);
    return PAUSEMENU_OPTIONS;
  }
  return g_globalData.m_pxBandMode ? PAUSEMENU_FENNBAND : PAUSEMENU_MAIN;
}

// The question.
CPauseMenuScreen_Question::CPauseMenuScreen_Question(CGameMode_PauseMenu* owner)
    : CPauseMenuListScreen(owner, "Question Menu") {
  if (!AttachList("Question Menu Set", QuestionCallback)) return;
  m_pxText = residentText(Find("Question String"));
  int32_t record[1] = {0};
  Report("Question", record);
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(FADETYPE_FROMBLACK, 0.0f, nullptr, nullptr);
}

CPauseMenuScreen_Question::~CPauseMenuScreen_Question() { DetachList(); }

void CPauseMenuScreen_Question::QuestionCallback(EMenuCallbackReason reason, unsigned int item, void* user) {
  auto* page = static_cast<CPauseMenuScreen_Question*>(user);
  if (!page) return;
  // Back counts as answered without choosing, so m_nAnswer keeps its earlier value and Update
  // reports that.
  if (reason == MENUCALLBACK_BACK)
    page->m_boAnswered = 1;
  else
    MenuCallback(reason, item, user);
}

void CPauseMenuScreen_Question::SetText(const char* entry) { gShowResidentString(m_pxText, entry, 0); }

// Moves the highlight without answering. FindNextItem can move off a disabled item, so the index
// is read back from the list afterwards. After StartOnItem(1) on an enabled item, a choose press
// gives answer 2.
void CPauseMenuScreen_Question::StartOnItem(int index) {
  if (!m_pxList || index < 0 || index >= m_pxList->memberCount) return;
  m_pxList->SetOverlaySelected(m_pxList->m_pxCurrentItem, 0);
  m_pxList->m_nSelectedIndex = index;
  if (!(m_pxList->members[index]->nodeFlags & FNODE_ENABLED)) m_pxList->FindNextItem(0);
  m_pxList->SelectIndex(m_pxList->m_nSelectedIndex);
  m_nHighlighted = m_pxList->m_nSelectedIndex;
}

int CPauseMenuScreen_Question::Update() {
  if (m_boChosen) {
    m_boChosen = 0;
    if (m_nHighlighted == 0) {
      select();
      m_boAnswered = 1;
      m_nAnswer = 1;
    } else if (m_nHighlighted == 1) {
      gPauseMenuSound("s_cancel.wav");
      m_boAnswered = 1;
      m_nAnswer = 2;
    }
  }
  // Update does not clear m_boAnswered, so the answer goes out again on later frames until the
  // opener takes the page down; the opener must accept repeats.
  if (m_boAnswered) {
    int32_t record[1] = {m_nAnswer};
    Report("Question", record);
  }
  return PAUSEMENU_QUESTION;
}

// The message box.
CPauseMenuScreen_Message::CPauseMenuScreen_Message(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Message Menu") {
  m_pxText = residentText(Find("Message String"));
  int32_t record[1] = {0};
  Report("Message", record);
}

int CPauseMenuScreen_Message::Update() {
  if (pressed(m_pxOwner ? m_pxOwner->Controller() : nullptr, PAUSECHANNEL_CHOOSE)) {
    select();
    int32_t record[1] = {1};
    // Reported before closing, since CloseMenu may move the owner on to another page.
    Report("Message", record);
    CloseMenu(0);
  }
  return PAUSEMENU_MESSAGE;
}

// The info box.
CPauseMenuScreen_Info::CPauseMenuScreen_Info(CGameMode_PauseMenu* owner) : CPauseMenuScreen(owner, "Info Screen") {
  m_pxText = residentText(Find("Info String"));
  m_pxPrompt = residentText(Find("Info Ok"));
  if (m_pxPrompt) m_pxPrompt->AlterToAlpha(0, 0.0f, 0);
}

void CPauseMenuScreen_Info::SetTextId(unsigned int id) {
  showResident(m_pxText, id, 0);
}

int CPauseMenuScreen_Info::Update() {
  // The clock stops once past the delay, so the fade-in starts a single time. With frames of 0.4
  // seconds it reads 0.4, 0.8, 1.2: the third frame starts the fade and later ones skip the block.
  if (m_fShownTime <= kInfoPromptDelay) {
    m_fShownTime += CFSystem::deltaTSeconds;
    if (m_fShownTime > kInfoPromptDelay && m_pxPrompt) m_pxPrompt->AlterToAlpha(127, 0.25f, 0);
  }
  return PAUSEMENU_INFO;
}

void CPauseMenuScreen_Info::Input() {
  CFController* controller = m_pxOwner ? m_pxOwner->Controller() : nullptr;
  // Pause works at once, while choose waits for the delay, so an early press cannot dismiss the
  // text. The base Input is not called; it would ignore pause on the info page.
  if (pressed(controller, PAUSECHANNEL_PAUSE)) {
    // The main page opens over the info, which comes back when it closes.
    m_pxOwner->m_boInfoPending = 1;
    m_pxOwner->m_eNextPage = PAUSEMENU_MAIN;
    m_pxOwner->SetOpaqueFlags(kInputKind | kUpdateKind, kInputKind | kUpdateKind);
  } else if (pressed(controller, PAUSECHANNEL_CHOOSE) && m_fShownTime > kInfoPromptDelay) {
    CloseMenu(0);
  }
}

// The band game's page.
CPauseMenuScreen_FennBand::CPauseMenuScreen_FennBand(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "FennBand Menu") {}

int CPauseMenuScreen_FennBand::Update() {
  const CFController* controller = m_pxOwner ? m_pxOwner->Controller() : nullptr;
  if (pressed(controller, PAUSECHANNEL_BACK)) return PAUSEMENU_CLOSE;
  // The band's page has one choice, leaving the band, asked again by the quit question.
  if (pressed(controller, PAUSECHANNEL_CHOOSE)) return PAUSEMENU_QUIT;
  return PAUSEMENU_FENNBAND;
}

// The caller owns the new page and must cope with null for an unknown id. holdsAudio is written
// first, so it must not be null; it stays false for the info page and the countdown, which return
// early, and for a message in the front end, and is true for the other known pages. Only the
// countdown uses argument.
CPauseMenuScreen* gBuildPauseMenuScreen(CGameMode_PauseMenu* owner, int page, int argument, bool* holdsAudio) {
  *holdsAudio = false;
  CPauseMenuScreen* screen = nullptr;
  switch (page) {
    case PAUSEMENU_MAIN: screen = GAME_NEW CPauseMenuScreen_VariableMenu(owner); break;
    case PAUSEMENU_OPTIONS: screen = GAME_NEW CPauseMenuScreen_Options(owner); break;
    case PAUSEMENU_CUTSCENE: screen = GAME_NEW CPauseMenuScreen_CutsceneMenu(owner); break;
    case PAUSEMENU_LICENSE: screen = GAME_NEW CPauseMenuScreen_License(owner); break;
    case PAUSEMENU_CONTROLLERHELP: screen = GAME_NEW CPauseMenuScreen_ControllerHelp(owner); break;
    case PAUSEMENU_QUESTION: screen = GAME_NEW CPauseMenuScreen_Question(owner); break;
    case PAUSEMENU_MESSAGE: screen = GAME_NEW CPauseMenuScreen_Message(owner); break;
    case PAUSEMENU_INFO: return GAME_NEW CPauseMenuScreen_Info(owner);
    case PAUSEMENU_FENNBAND: screen = GAME_NEW CPauseMenuScreen_FennBand(owner); break;
    case PAUSEMENU_LOADGAME: screen = GAME_NEW CPauseMenuScreen_LoadSaveGame(owner, 0); break;
    case PAUSEMENU_SAVEGAME: screen = GAME_NEW CPauseMenuScreen_LoadSaveGame(owner, 1); break;
    case PAUSEMENU_BOOTCHECK: screen = GAME_NEW CPauseMenuScreen_Bootcheck(owner, 1); break;
    case PAUSEMENU_DETECTSAVE: screen = GAME_NEW CPauseMenuScreen_DetectSave(owner); break;
    case PAUSEMENU_CHARACTERENTRY: screen = GAME_NEW CPauseMenuScreen_CharacterEntry(owner); break;
    case PAUSEMENU_COUNTDOWN: return GAME_NEW CPauseMenuScreen_321Go(owner, argument);
    case PAUSEMENU_OBJECTIVES: screen = GAME_NEW CPauseMenuScreen_Objectives(owner); break;
    case PAUSEMENU_AUDIOOPTIONS: screen = GAME_NEW CPauseMenuScreen_AudioOptions(owner); break;
    case PAUSEMENU_VIDEOOPTIONS: screen = GAME_NEW CPauseMenuScreen_VideoOptions(owner); break;
    case PAUSEMENU_CONTROLLEROPTIONS: screen = GAME_NEW CPauseMenuScreen_ControllerOptions(owner); break;
    case PAUSEMENU_BONUSITEMS: screen = GAME_NEW CPauseMenuScreen_BonusItems(owner); break;
    case PAUSEMENU_GAMESTATUS: screen = GAME_NEW CPauseMenuScreen_GameStatus(owner); break;
    default: return nullptr;
  }
  *holdsAudio = !(page == PAUSEMENU_MESSAGE && g_globalData.m_pxFullFrontEnd);
  return screen;
}
